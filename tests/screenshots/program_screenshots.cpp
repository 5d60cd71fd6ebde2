#include "foundation/files/autostart_entry.h"
#include "foundation/files/file_bytes.h"
#include "http/http_transfer.h"
#include "mainwindow/main_category_read_view.h"
#include "mainwindow/main_run_window.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/program_launch.h"
#include "mainwindow/program_start.h"
#include "mainwindow/text_dialog_window.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "platform/qt/qt_platform.h"
#include "publishing/article_step.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "publishing/update_run.h"
#include "publishing_windows/countdown_clock.h"
#include "publishing_windows/failure_viewer_window.h"
#include "publishing_windows/main_engine_windows.h"
#include "publishing_windows/service_window_host.h"
#include "publishing_windows/shutdown_countdown_window.h"
#include "sites/date_time_text.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"
#include "tools/batch_tools_window.h"
#include "tools/pinyin_converter_window.h"
#include "tools/random_text_window.h"
#include "tools/scheduler_window.h"
#include "tools/scheduler_windows.h"
#include "ui_main_window.h"
#include "ui_pinyin_converter_window.h"
#include "ui_random_text_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

// Starts the program as its main does, on the program folder of the command line (--home DIR), writes a few
// lines into the run log, opens the log window with the main window's log button and saves a PNG of each
// window into the folder given as the last argument; then the editor after a category read from a stub CMS,
// the other windows, and last the log window after a run of three sites against a stub CMS.

namespace {

void writeSampleLogLines() {
    writeLogLine(GBK("站群更新开始，当前时间点是：") + formatDateTime(0));
    writeLogLine(GBK("读取文章列表成功，总共 12 篇文章！"), 1);
    writeLogLine(GBK("登录失败，正在重试.."), 2);
}

bool saveShot(QWidget& window, const QDir& folder, const char* fileName) {
    const QString path = folder.filePath(QString::fromLatin1(fileName));
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "program_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The editor with the remembered site and its category tree, the tree's current item in view.
bool saveCategoryTreeShot(MainWindowController& windows, const QDir& folder) {
    QTreeWidget* tree = windows.mainWindow().form().树型框;
    if (tree->currentItem())
        tree->scrollToItem(tree->currentItem());
    return saveShot(windows.mainWindow(), folder, "editor_category_tree.png");
}

// The editor after "读取栏目列表" read the shown site's categories from a stub CMS: one category of the
// site's tree is gone, one is new, the ticked ones are still ticked.
bool saveCategoryReadShot(MainWindowController& windows, const std::string& programFolder,
                          const QDir& folder) {
    StubCms cms;
    CmsSiteSetup setup;
    setup.categories = {{1, utf8Bytes(u8"新闻中心"), 1, true},  {2, utf8Bytes(u8"公司新闻"), 2, true},
                        {7, utf8Bytes(u8"企业文化"), 2, true},  {4, utf8Bytes(u8"产品中心"), 1, true},
                        {12, utf8Bytes(u8"智能家居"), 2, true}, {13, utf8Bytes(u8"安防设备"), 2, true},
                        {14, utf8Bytes(u8"智能门锁"), 3, true}, {5, utf8Bytes(u8"关于我们"), 1, false},
                        {6, utf8Bytes(u8"联系我们"), 1, false}};
    const int site = cms.addSite(setup);
    cms.start();
    Ui::MainWindow& form = windows.mainWindow().form();
    form.编辑框域名->setText(QString::fromStdString(cms.domain(site)));
    form.编辑框用户->setText("admin");
    form.编辑框密码->setText("secret");
    form.选择框https->setChecked(false);
    MainCategoryReadView view(windows.parts(), windows.editor().categoryTree());
    CategoryReader reader(view, loginFailureRecordPath(programFolder));
    windows.installCategoryReader(&reader);
    form.按钮读取栏目列表->click();
    windows.installCategoryReader(nullptr);
    if (form.树型框->topLevelItemCount() == 0) {
        std::fprintf(stderr, "program_screenshots: the category read gave no tree\n");
        return false;
    }
    return saveShot(windows.mainWindow(), folder, "editor_category_read.png");
}

// Three stub sites named as the sample sites, each publishing the three articles of a folder of its own.
std::vector<SiteRecord> runSites(StubCms& cms, const std::string& programFolder) {
    const char* const hosts[] = {"www.example.com", "news.example.com", "shop.example.com"};
    const std::string titles[] = {GBK("春季新品发布会"), GBK("行业动态周报"), GBK("门店营业时间调整")};
    std::vector<SiteRecord> sites;
    std::vector<std::string> resolved;
    for (const char* host : hosts) {
        CmsSiteSetup setup;
        setup.host = host;
        const int stubSite = cms.addSite(setup);
        resolved.push_back(std::string(host) + ":" + std::to_string(cms.port()) + ":127.0.0.1");
        SiteRecord site = makeSiteRecord();
        site.enabled = true;
        site.domain = cms.domain(stubSite);
        site.user = setup.user;
        site.password = setup.password;
        site.categoryIds = "1";
        site.articleFolder = programFolder + "/articles/" + host;
        site.fileFilter = "*.txt";
        site.fileEncoding = static_cast<int>(TextEncoding::Ansi);
        std::filesystem::create_directories(site.articleFolder);
        for (const std::string& title : titles)
            replaceFileAtomically(site.articleFolder + "/" + title + ".txt",
                                  title + GBK("\r\n本站编辑整理，欢迎转载。"));
        sites.push_back(std::move(site));
    }
    setTestHostResolution(resolved);
    return sites;
}

// The log window after an independent run of the three sites without pauses, through the program's own run
// and article step; the run's closing message box is dropped.
bool saveRunLogShot(MainWindowController& windows, ProgramGlobals& globals, const QDir& folder) {
    StubCms cms;
    cms.start();
    globals.siteList.clear();
    windows.parts().siteListBox().setItems({});
    appendSites(globals.siteList, windows.parts().siteListBox(), runSites(cms, globals.programFolder));
    MainRunWindow runWindow(windows.parts(), windows.editor(), windows.shell(), windows,
                            [&](const std::string& logFileName) { windows.resetLogWindow(logFileName); });
    UpdateRun run({globals.siteList, globals.runLog, globals.run, globals.settingsStore,
                   globals.configuration, globals.programFolder, runWindow},
                  updateOneArticle);
    globals.run.installControl(&run);
    Ui::MainWindow& form = windows.mainWindow().form();
    form.单选框先后独立->setChecked(true);
    form.编辑框循环间隔->setText("0");
    Prompts& shownPrompts = prompts();
    setPrompts(nullptr);
    form.按钮开始更新->click();
    setPrompts(&shownPrompts);
    globals.run.installControl(nullptr);
    LogWindow* logWindow = windows.logWindow();
    return logWindow && saveShot(*logWindow, folder, "log_window_after_run.png");
}

// Clicks the button that opens a text dialog and saves the dialog once it has been painted; the dialog is
// closed then, which ends the click.
bool saveTextDialogShot(QAbstractButton& opener, const QDir& folder, const char* fileName) {
    bool saved = false;
    // Owned here, so a click that opens nothing leaves no timer behind for the next dialog.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        TextDialogWindow* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<TextDialogWindow*>(window); shown && shown->isVisible())
                dialog = shown;
        if (!dialog)
            return;
        saved = saveShot(*dialog, folder, fileName);
        dialog->done(QDialog::Rejected);
    });
    timer.start(300);
    opener.click();
    if (!saved)
        std::fprintf(stderr, "program_screenshots: no text dialog for %s\n", fileName);
    return saved;
}

// Saves the engine's modal window that the call opens once it has been painted, then closes it.
template <typename Window>
bool saveModalShot(const std::function<void()>& open, const QDir& folder, const char* fileName) {
    bool saved = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
            saved = saveShot(*window, folder, fileName);
            window->done(QDialog::Rejected);
        }
    });
    timer.start(300);
    open();
    if (!saved)
        std::fprintf(stderr, "program_screenshots: no window for %s\n", fileName);
    return saved;
}

// The failure viewer on a sample failed post, and the power-off countdown as it opens.
bool saveEngineWindowShots(MainWindowController& windows, ProgramGlobals& globals, const QDir& folder) {
    const std::string page = utf8Bytes(u8"<html><head><meta charset=\"gb2312\"></head><body><h3>发布失败</h3>"
                                       u8"<p>标题不能为空！</p><p><a href=\"javascript:history.back(-1);\">"
                                       u8"返回上一页</a></p></body></html>");
    if (!replaceFileAtomically(postFailureRecordPath(globals.programFolder),
                               transcode(page, Charset::Utf8, Charset::Gbk)))
        return false;
    QtCountdownClock clock;
    MainEngineWindows engineWindows(windows.mainWindow(), globals.programFolder, globals.run, clock);
    const bool viewerSaved = saveModalShot<FailureViewerWindow>(
        [&] { engineWindows.showFailurePage(FailurePage::Post, "www.example.com(admin)"); }, folder,
        "failure_viewer.png");
    return viewerSaved && saveModalShot<ShutdownCountdownWindow>(
                              [&] { engineWindows.runShutdownCountdown([] { return false; }); }, folder,
                              "shutdown_countdown.png");
}

// The text dialog in input mode as a list button opens it, and in information mode with the help text.
bool saveTextDialogShots(Ui::MainWindow& form, const QDir& folder) {
    return saveTextDialogShot(*form.按钮输入作者组, folder, "text_dialog_input.png") &&
           saveTextDialogShot(*form.图片疑点说明, folder, "text_dialog_info.png");
}

// Opened the way the user opens it, from the top strip's picture button.
bool saveServiceWindowShot(MainWindowController& windows, ServiceWindowHost& host, const QDir& folder) {
    windows.installServiceWindowOpener(&host);
    windows.mainWindow().form().图片框接口->click();
    QApplication::processEvents();
    ServiceSettingsWindow* window = host.window();
    const bool saved = window && saveShot(*window, folder, "service_settings_window.png");
    if (window)
        window->close();
    windows.installServiceWindowOpener(nullptr);
    return saved;
}

// The batch tools window as the top strip's batch picture opens it.
bool saveBatchToolsShot(MainWindowController& windows, ProgramGlobals& globals, const QDir& folder) {
    BatchToolsOpener opener(windows.mainWindow(),
                            {.main = windows.parts(), .editor = windows.editor(), .run = globals.run});
    windows.installBatchToolsOpener([&opener] { opener.open(); });
    windows.mainWindow().form().图片框批处理->click();
    QApplication::processEvents();
    const bool saved = opener.window() && saveShot(*opener.window(), folder, "batch_tools.png");
    windows.installBatchToolsOpener(nullptr);
    delete opener.window();
    return saved;
}

// The scheduler window as its picture button opens it, with a daily and a dated time point.
bool saveSchedulerShot(MainWindowController& windows, SchedulerWindows& scheduler, const QDir& folder) {
    windows.mainWindow().form().图片框计划->click();
    return scheduler.window() && saveShot(*scheduler.window(), folder, "scheduler_window.png");
}

// The pinyin converter after a conversion and the random text generator after a job, each owned by the main
// window and closed once saved.
bool saveToolWindowShots(QWidget& owner, SettingsStore& settings, const QDir& folder) {
    PinyinConverterWindow& pinyin = showPinyinConverterWindow(owner, settings);
    pinyin.controls().find(GBK("编辑框汉字"))->setText(GBK("城市分站文章更新\r\n汉字拼音转换"));
    pinyin.form().按钮转换拼音->click();
    RandomTextWindow& random = showRandomTextWindow(owner, settings);
    random.form().按钮生成数母->click();
    QApplication::processEvents();
    const bool saved = saveShot(pinyin, folder, "pinyin_converter.png") &&
                       saveShot(random, folder, "random_text_generator.png");
    pinyin.close();
    random.close();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    const ProgramFolderSources folderSources = programFolderSources(argc, argv);
    QApplication application(argc, argv);
    if (argc < 2 || folderSources.homeOption.empty()) {
        std::fprintf(stderr, "usage: program_screenshots --home PROGRAM_FOLDER PICTURE_FOLDER\n");
        return 2;
    }
    const QDir pictures(QString::fromLocal8Bit(argv[argc - 1]));
    installQtPlatform();
    ProgramGlobals globals;
    const std::unique_ptr<MainWindowController> windows = startProgram(globals, folderSources);
    if (!windows)
        return 1;
    writeSampleLogLines();
    replaceFileAtomically(timePointFilePath(globals.programFolder),
                          "08:30:00||0||" + GBK("真") + "\r\n2024-06-01 20:00:00||0||" + GBK("假") + "\r\n");
    // Pointed at the program folder, so the picture never touches the desktop's own autostart entries.
    const AutostartEntry autostart(globals.programFolder, "autostart-sample");
    SchedulerWindows scheduler(windows->mainWindow(), {globals.settingsStore,
                                                       globals.configuration,
                                                       globals.programFolder,
                                                       windows->parts().widgets,
                                                       globals.run,
                                                       autostart,
                                                       programFilePath(),
                                                       {}});
    windows->installScheduler(&scheduler);
    windows->mainWindow().form().按钮查看日志->click();
    ServiceWindowHost serviceWindow(windows->mainWindow(), globals.settingsStore,
                                    globals.configuration.configDirty);
    int result = 1;
    // Grabbed once both windows have been laid out and painted.
    QTimer::singleShot(500, [&] {
        LogWindow* logWindow = windows->logWindow();
        const bool saved = logWindow && saveShot(windows->mainWindow(), pictures, "main_window.png") &&
                           saveShot(*logWindow, pictures, "log_window.png") &&
                           saveCategoryTreeShot(*windows, pictures) &&
                           saveTextDialogShots(windows->mainWindow().form(), pictures) &&
                           saveCategoryReadShot(*windows, globals.programFolder, pictures) &&
                           saveServiceWindowShot(*windows, serviceWindow, pictures) &&
                           saveBatchToolsShot(*windows, globals, pictures) &&
                           saveEngineWindowShots(*windows, globals, pictures) &&
                           saveSchedulerShot(*windows, scheduler, pictures) &&
                           saveToolWindowShots(windows->mainWindow(), globals.settingsStore, pictures) &&
                           saveRunLogShot(*windows, globals, pictures);
        result = saved ? 0 : 1;
        // The way the user ends the program: a plain quit would ask the log window to close, which it
        // refuses.
        windows->mainWindow().close();
    });
    QApplication::exec();
    windows->installScheduler(nullptr);
    return result;
}
