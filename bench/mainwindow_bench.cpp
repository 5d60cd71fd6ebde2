// Start-up and configuration save of a user with 5,000 sites, on the real windows (offscreen). The settings
// file holds every persisted field of every site, lists of a few lines in the list fields, and each site's
// category tree as a byte value beside it.
//   start_up: from the program's globals to the main window shown with the remembered site in its editor.
//     The first run also loads the word segmenter's dictionary, as the program's own start does. Counter:
//     the resident memory afterwards, in MB.
//   save_unchanged: saveConfiguration when nothing changed.
//   save_one_site_changed: saveConfiguration after an edit of the shown site.
//   save_all_sites_added: the first saveConfiguration after every site was added, each tree file new.
//   save_all_sites_changed: saveConfiguration after every site's category tree changed, each tree file
//     replaced.
//   start_up/sites/50000: start-up as above on 50,000 sites; peak_MB is the peak resident memory (VmHWM,
//     reset just before) during it.
//   start_up_category_tree/N: start-up with one site whose category tree holds N top items, until the main
//     window is shown with that tree in its editor.
//   show_site_category_tree/5000: showSite of a site whose category tree holds 5,000 categories, until the
//     window has laid out and painted it.

#include "mainwindow/configuration_save.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/program_start.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "platform/prompts.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"
#include "platform/system_actions.h"
#include "platform/tree_content.h"
#include "sites/site_list_persistence.h"
#include "ui_main_window.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSites = 5000;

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

fs::path benchFolder() {
    return fs::temp_directory_path() / ("bench_mainwindow_" + std::to_string(::getpid()));
}

// A program folder holding the settings of that many sites under "settings.ini".
fs::path makeProgramFolder(const fs::path& made, int siteCount) {
    fs::create_directories(made);
    SettingsStore store;
    store.open((made / "settings.ini").string(), SettingsStoreMode::Memory);
    SiteList sites;
    for (int number = 1; number <= siteCount; ++number)
        sites.append(sampleSite(number));
    QWidget holder;
    (new QListWidget(&holder))->setObjectName(qtFromGbk(GBK("选择列表框")));
    QtControlRegistry registry(holder);
    persistSiteList(store, true, sites, *registry.find(GBK("选择列表框")));
    store.selectSection(GBK("站点配置"));
    store.writeNumber(GBK("现行项"), siteCount / 2);
    store.save();
    return made;
}

const fs::path& programFolder() {
    static const fs::path folder = makeProgramFolder(benchFolder(), kSites);
    return folder;
}

std::string settingsFile(const fs::path& folder = programFolder()) {
    return settingsFilePath(folder.string(), productName());
}

void copySettingsIntoProgramFolder(const fs::path& folder = programFolder()) {
    static std::set<fs::path> done;
    if (!done.insert(folder).second)
        return;
    fs::copy_file(folder / "settings.ini", nativePath(settingsFile(folder)),
                  fs::copy_options::overwrite_existing);
}

struct Program {
    explicit Program(const fs::path& folder = programFolder()) {
        setPrompts(&prompts);
        setSystemActions(&actions);
        commonInit(globals, folder.string());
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

// Every site's category tree changed, as after adding that many sites: each save replaces every tree file.
void saveAllSitesChanged(benchmark::State& state) {
    application();
    copySettingsIntoProgramFolder();
    Program program;
    char filler = 'a';
    for (auto _ : state) {
        state.PauseTiming();
        filler = filler == 'z' ? 'a' : static_cast<char>(filler + 1);
        for (int position = 1; position <= program.globals.siteList.count(); ++position)
            program.globals.siteList.at(position)->categoryTreeData = std::string(240, filler);
        program.globals.configuration.configDirty = true;
        state.ResumeTiming();
        saveConfiguration(program.windows->parts(), program.windows->editor(), false);
    }
    state.counters["dirty_after"] = program.globals.configuration.configDirty ? 1 : 0;
    state.counters["sites"] = kSites;
}

// The first save after 5,000 sites were added: every category tree file is new.
void saveAllSitesAdded(benchmark::State& state) {
    application();
    copySettingsIntoProgramFolder();
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(programFolder() / "inibin");
        ::sync();
        program.globals.configuration.configDirty = true;
        state.ResumeTiming();
        saveConfiguration(program.windows->parts(), program.windows->editor(), false);
    }
    state.counters["dirty_after"] = program.globals.configuration.configDirty ? 1 : 0;
    state.counters["sites"] = kSites;
}

// Start-up on many sites. Counters: the resident memory when the process waits for start-up (the
// windows and dictionaries of earlier runs included), and the peak resident memory during the start-up.
void startUpManySites(benchmark::State& state) {
    const int siteCount = static_cast<int>(state.range(0));
    application();
    const fs::path folder = makeProgramFolder(benchFolder() / std::to_string(siteCount), siteCount);
    copySettingsIntoProgramFolder(folder);
    double peak = 0;
    double before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakResident();
        before = residentMegabytes();
        state.ResumeTiming();
        auto program = std::make_unique<Program>(folder);
        benchmark::DoNotOptimize(program->windows->mainWindow().form().编辑框域名->text());
        state.PauseTiming();
        peak = peakResidentMegabytes();
        state.counters["loaded"] = program->globals.siteList.count();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["resident_before_MB"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["sites"] = siteCount;
}

// The generated files go when the program ends.
struct RemoveProgramFolder {
    ~RemoveProgramFolder() {
        std::error_code error;
        fs::remove_all(benchFolder(), error);
    }
} removeProgramFolder;

} // namespace

BENCHMARK(startUp)->Name("start_up/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startUp)->Name("start_up/warm")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(saveUnchanged)->Name("save_unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(saveOneSiteChanged)->Name("save_one_site_changed")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(saveAllSitesAdded)->Name("save_all_sites_added")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(saveAllSitesChanged)->Name("save_all_sites_changed")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(startUpManySites)->Name("start_up/sites")->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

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

namespace {

// showSite of a site whose category tree holds 5,000 categories, a third of them ticked, its remembered item
// the last one; the window lays the tree out and paints it before the time stops.
void showSiteWithCategoryTree(benchmark::State& state) {
    application();
    constexpr int kCategories = 5000;
    const fs::path folder = programFolderWithOneTree(kCategories);
    QuietPrompts prompts;
    QuietActions actions;
    setPrompts(&prompts);
    setSystemActions(&actions);
    {
        ProgramGlobals globals;
        commonInit(globals, folder.string());
        MainWindowController windows(globals);
        globals.siteList.at(1)->categoryTreeSelection = kCategories - 1;
        windows.show();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            windows.editor().showSite();
            QCoreApplication::processEvents();
        }
        state.counters["categories"] = windows.mainWindow().form().树型框->topLevelItemCount();
    }
    setPrompts(nullptr);
    setSystemActions(nullptr);
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace

// Site list work on 5,000 sites, on the real main window:
//   select_another_site: the user selects another site after an edit of the shown one (store + show).
//   move_site_to_top: the second site moved up, to the top, its edit committed first.
//   shift_range_all_sites: a Shift selection of the last site with the anchor on the first: every site is
//     ticked and its tick stored.
namespace {

bool settingsReady() {
    application();
    copySettingsIntoProgramFolder();
    return true;
}

// The program on 5,000 sites, with its site list and an edit box of the shown site at hand.
struct SiteListProgram {
    bool ready = settingsReady();
    Program program;
    QListWidget* list = program.windows->mainWindow().form().选择列表框;
    Control* folderBox = program.windows->parts().controls.find(GBK("编辑框文章目录"));
    SiteListOperations& operations = program.windows->siteListOperations();
};

void selectAnotherSite(benchmark::State& state) {
    SiteListProgram bench;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.folderBox->setText("/data/edited/" + std::to_string(++edit));
        const int next = bench.list->currentRow() == 10 ? kSites - 10 : 10;
        state.ResumeTiming();
        bench.list->setCurrentRow(next);
    }
    state.counters["stored"] = edit;
}

void moveSiteToTop(benchmark::State& state) {
    SiteListProgram bench;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.list->setCurrentRow(1);
        bench.folderBox->setText("/data/moved/" + std::to_string(++edit));
        state.ResumeTiming();
        bench.operations.moveSiteUp();
    }
    state.counters["top_is_moved"] = bench.list->currentRow() == 0 ? 1 : 0;
}

void shiftRangeAllSites(benchmark::State& state) {
    SiteListProgram bench;
    QListWidget* list = bench.list;
    SiteListOperations& operations = bench.operations;
    for (auto _ : state) {
        state.PauseTiming();
        installKeyState({});
        list->setCurrentRow(0);
        operations.setSiteChecks(SiteCheckMode::UntickAll);
        installKeyState([](int key) { return key == kShiftKey; });
        state.ResumeTiming();
        list->setCurrentRow(kSites - 1);
    }
    installKeyState({});
    state.counters["ticked_last"] = list->item(kSites - 1)->checkState() == Qt::Checked ? 1 : 0;
    state.counters["sites"] = kSites;
}

} // namespace

BENCHMARK(showSiteWithCategoryTree)->Name("show_site_category_tree/5000")->Unit(benchmark::kMillisecond);
BENCHMARK(selectAnotherSite)->Name("select_another_site")->Unit(benchmark::kMillisecond);
BENCHMARK(moveSiteToTop)->Name("move_site_to_top")->Unit(benchmark::kMillisecond);
BENCHMARK(shiftRangeAllSites)->Name("shift_range_all_sites")->Unit(benchmark::kMillisecond);
