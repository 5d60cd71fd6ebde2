#include "mainwindow/program_launch.h"

#include "mainwindow/program_folder.h"
#include "mainwindow/program_start.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"

std::unique_ptr<MainWindowController> startProgram(ProgramGlobals& globals,
                                                   const ProgramFolderSources& sources) {
    const std::string folder = chooseProgramFolder(sources);
    if (!claimProgramFolder(globals, folder))
        return nullptr;
    if (!commonInit(globals, folder))
        prompts().showMessage(GBK("无法创建程序文件夹，配置将无法保存：") + folder, {}, MessageIcon::Warning);
    auto windows = std::make_unique<MainWindowController>(globals);
    windows->show();
    return windows;
}
