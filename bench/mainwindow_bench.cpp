// Start-up and configuration save of a user with 5,000 sites, on the real windows (offscreen). The settings
// file holds every persisted field of every site, lists of a few lines in the list fields, and each site's
// category tree as a byte value beside it.
//   start_up: from the program's globals to the main window shown with the remembered site in its editor.
//     The first run also loads the word segmenter's dictionary, as the program's own start does. Counter:
//     the resident memory afterwards, in MB.
//   save_unchanged: saveConfiguration when nothing changed.
//   save_one_site_changed: saveConfiguration after an edit of the shown site.
//   start_up_category_tree/N: start-up with one site whose category tree holds N top items, until the main
//     window is shown with that tree in its editor.

#include "mainwindow/configuration_save.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/program_start.h"
#include "mainwindow/site_list_persistence.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"
#include "platform/system_actions.h"
#include "platform/tree_content.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSites = 5000;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_mainwindow";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* made = new QApplication(argc, argv);
        installQtPlatform();
        return made;
    }();
    return *instance;
}

// Nothing is asked and nothing is opened while the benchmarks run.
class QuietActions final : public SystemActions {
public:
    bool openWithDesktop(const std::string&) override { return false; }
    bool showInFileManager(const std::string&) override { return false; }
};

class QuietPrompts final : public Prompts {
public:
    void showMessage(const std::string&, const std::string&, MessageIcon) override {}
    void setClipboardText(const std::string&) override {}
};

SiteRecord sampleSite(int number) {
    SiteRecord site = makeSiteRecord();
    site.enabled = number % 3 != 0;
    site.domain = "www.site" + std::to_string(number) + ".example.com";
    site.user = "admin";
    site.password = "secret" + std::to_string(number);
    site.keywordData = GBK("关键词一\r\n关键词二\r\n关键词三");
    site.tagData = GBK("标签一\r\n标签二");
    site.authorData = GBK("编辑部");
    site.articleFolder = "/data/articles/site" + std::to_string(number);
    site.fileFilter = "*.txt";
    site.intervalMin = 1.5f;
    site.intervalMax = 3;
    site.categoryIds = "3,12,17";
    site.categoryTreeData = std::string(240, static_cast<char>('A' + number % 26));
    return site;
}

const fs::path& programFolder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("bench_mainwindow_" + std::to_string(::getpid()));
        fs::create_directories(made);
        SettingsStore store;
        store.open((made / "settings.ini").string(), SettingsStoreMode::Memory);
        SiteList sites;
        for (int number = 1; number <= kSites; ++number)
            sites.append(sampleSite(number));
        QWidget holder;
        (new QListWidget(&holder))->setObjectName(qtFromGbk(GBK("选择列表框")));
        QtControlRegistry registry(holder);
        persistSiteList(store, true, sites, *registry.find(GBK("选择列表框")));
        store.selectSection(GBK("站点配置"));
        store.writeNumber(GBK("现行项"), kSites / 2);
        store.save();
        return made;
    }();
    return folder;
}

std::string settingsFile() {
    return settingsFilePath(programFolder().string(), productName());
}

void copySettingsIntoProgramFolder() {
    static bool done = false;
    if (done)
        return;
    fs::copy_file(programFolder() / "settings.ini", nativePath(settingsFile()),
                  fs::copy_options::overwrite_existing);
    done = true;
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

struct Program {
    Program() {
        setPrompts(&prompts);
        setSystemActions(&actions);
        commonInit(globals, programFolder().string());
        windows = std::make_unique<MainWindowController>(globals);
        windows->show();
        QCoreApplication::processEvents();
    }
    ~Program() {
        windows.reset();
        setPrompts(nullptr);
        setSystemActions(nullptr);
    }

    QuietPrompts prompts;
    QuietActions actions;
    ProgramGlobals globals;
    std::unique_ptr<MainWindowController> windows;
};

void startUp(benchmark::State& state) {
    application();
    copySettingsIntoProgramFolder();
    double resident = 0;
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        benchmark::DoNotOptimize(program->windows->mainWindow().form().编辑框域名->text());
        state.PauseTiming();
        state.counters["loaded"] = program->globals.siteList.count();
        resident = residentMegabytes();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = resident;
    state.counters["sites"] = kSites;
}

void saveUnchanged(benchmark::State& state) {
    application();
    copySettingsIntoProgramFolder();
    Program program;
    for (auto _ : state)
        saveConfiguration(program.windows->parts(), program.windows->editor(), false);
}

void saveOneSiteChanged(benchmark::State& state) {
    application();
    copySettingsIntoProgramFolder();
    Program program;
    Control* folderBox = program.windows->parts().controls.find(GBK("编辑框文章目录"));
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folderBox->setText("/data/edited/" + std::to_string(++edit));
        state.ResumeTiming();
        saveConfiguration(program.windows->parts(), program.windows->editor(), false);
    }
    state.counters["dirty_after"] = program.globals.configuration.configDirty ? 1 : 0;
}

// The generated files go when the program ends.
struct RemoveProgramFolder {
    ~RemoveProgramFolder() {
        std::error_code error;
        fs::remove_all(fs::temp_directory_path() / ("bench_mainwindow_" + std::to_string(::getpid())), error);
    }
} removeProgramFolder;

} // namespace

BENCHMARK(startUp)->Name("start_up/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startUp)->Name("start_up/warm")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(saveUnchanged)->Name("save_unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(saveOneSiteChanged)->Name("save_one_site_changed")->Iterations(5)->Unit(benchmark::kMillisecond);

namespace {

// One site whose category tree holds that many top items, a third of them ticked.
fs::path programFolderWithOneTree(int items) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("bench_mainwindow_tree_" + std::to_string(::getpid()) + "_" + std::to_string(items));
    fs::create_directories(folder);
    SiteRecord site = sampleSite(1);
    site.categoryTreeData.clear();
    for (int item = 0; item < items; ++item)
        appendTreeContentRecord(site.categoryTreeData,
                                {GBK("栏目") + "[" + std::to_string(item) + "]", 0, 0, item, 0,
                                 checkStateByteFor(item % 3 == 0 ? 1 : 0), 1});
    SiteList sites;
    sites.append(std::move(site));
    SettingsStore store;
    store.open(settingsFilePath(folder.string(), productName()), SettingsStoreMode::Memory);
    QWidget holder;
    (new QListWidget(&holder))->setObjectName(qtFromGbk(GBK("选择列表框")));
    QtControlRegistry registry(holder);
    persistSiteList(store, true, sites, *registry.find(GBK("选择列表框")));
    store.selectSection(GBK("站点配置"));
    store.writeNumber(GBK("现行项"), 0);
    store.save();
    return folder;
}

void startUpWithALargeCategoryTree(benchmark::State& state) {
    application();
    const int items = static_cast<int>(state.range(0));
    const fs::path folder = programFolderWithOneTree(items);
    QuietPrompts prompts;
    QuietActions actions;
    setPrompts(&prompts);
    setSystemActions(&actions);
    for (auto _ : state) {
        ProgramGlobals globals;
        commonInit(globals, folder.string());
        MainWindowController windows(globals);
        windows.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["shown"] = windows.mainWindow().form().树型框->topLevelItemCount();
        state.ResumeTiming();
    }
    setPrompts(nullptr);
    setSystemActions(nullptr);
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace

BENCHMARK(startUpWithALargeCategoryTree)
    ->Name("start_up_category_tree")
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
