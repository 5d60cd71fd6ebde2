#include "mainwindow/program_start.h"

#include "foundation/cleaning/word_segmenter.h"
#include "mainwindow/program_folder.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/byte_value_files.h"

const std::string& productName() {
    return GBK("砚汀·墨栈城市分站文章更新器");
}

const std::string& mainWindowTitle() {
    static const std::string title = productName() + " v1.0.0.0";
    return title;
}

ProgramGlobals::ProgramGlobals() {
    installRunLog(&runLog);
    // Its dictionary is loaded now rather than in the first run.
    wordSegmenter();
}

ProgramGlobals::~ProgramGlobals() {
    installRunLog(nullptr);
}

bool commonInit(ProgramGlobals& globals, const std::string& programFolder, SettingsStoreMode mode) {
    globals.programFolder = programFolder;
    const bool folderReady = ensureFolder(programFolder);
    globals.settingsStore.open(settingsFilePath(programFolder, productName()), mode);
    return folderReady;
}

bool claimProgramFolder(ProgramGlobals& globals, const std::string& programFolder) {
    ensureFolder(programFolder);
    if (!globals.folderLock.take(programFolder)) {
        prompts().showMessage(GBK("程序文件夹正被另一个运行中的本软件使用，本次启动将退出：\r\n") +
                                  programFolder,
                              {}, MessageIcon::Warning);
        return false;
    }
    removeLeftoverWrites(programFolder);
    removeLeftoverWrites(byteValueFolder(settingsFilePath(programFolder, productName())));
    return true;
}
