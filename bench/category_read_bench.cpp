// Reading the category list of a site with 5,000 categories (three levels, one in seven of another model, a
// third of the article categories ticked before) into the real main window's tree, offscreen:
//   page_into_tree/5000: the page as the engine hands it over (GBK text) read into rows and shown in the
//   tree,
//     ticks kept, until the window has laid out and painted it. The target is under 200 ms.
//   read_category_list/5000: the whole quiet reading against the stub CMS on this machine: login, the fetch
//     of the page (page_MB) through the request-object engine, reading and showing, as above.

#include "foundation/files/file_bytes.h"
#include "mainwindow/main_category_read_view.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_harness.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "publishing/category_page.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"
#include "ui_main_window.h"
#include "window_bench_support.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCategories = 5000;

std::vector<CmsCategory> sampleCategories() {
    std::vector<CmsCategory> categories;
    for (int id = 1; id <= kCategories; ++id)
        categories.push_back({id, utf8Bytes(u8"栏目") + std::to_string(id), 1 + id % 3, id % 7 != 0});
    return categories;
}

// The shown tree before the reading: the same categories, a third of them ticked.
std::string earlierTree() {
    std::vector<TreeViewItem> items;
    for (int id = 1; id <= kCategories; ++id)
        items.push_back({-1, std::to_string(id), 0, 0, id, false, false, id % 3 == 0 ? 1 : 0});
    return encodeTreeContent(items);
}

// The real main window on an empty site list, with the reader on its button and one stub site in its login
// controls.
class BenchWindow {
public:
    BenchWindow() {
        application();
        setPrompts(&prompts_);
        setSystemActions(&actions_);
        replaceFileAtomically(settingsPath(), iniLines({GBK("[站点配置]"), GBK("站点数=0")}));
        globals_.settingsStore.open(settingsPath(), SettingsStoreMode::Memory);
        globals_.programFolder = folder_.path().string();
        controller_ = std::make_unique<MainWindowController>(globals_);
        controller_->show();
        view_ = std::make_unique<MainCategoryReadView>(controller_->parts(), tree());
        reader_ = std::make_unique<CategoryReader>(*view_, loginFailureRecordPath(globals_.programFolder));
        CmsSiteSetup setup;
        setup.categories = sampleCategories();
        const int site = cms_.addSite(setup);
        cms_.start();
        Ui::MainWindow& form = controller_->mainWindow().form();
        form.编辑框域名->setText(QString::fromStdString(cms_.domain(site)));
        form.编辑框用户->setText("admin");
        form.编辑框密码->setText("secret");
        form.组合框访问方式->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    ~BenchWindow() {
        controller_.reset();
        setPrompts(nullptr);
        setSystemActions(nullptr);
    }

    CategoryTree& tree() { return controller_->editor().categoryTree(); }
    CategoryReadView& view() { return *view_; }
    CategoryReader& reader() { return *reader_; }
    int shownItems() const {
        return static_cast<int>(controller_->parts().controls.find(GBK("树型框"))->treeItemMarks().size());
    }

private:
    std::string settingsPath() const { return (folder_.path() / "settings.ini").string(); }

    TemporaryFolder folder_;
    ScriptedPrompts prompts_;
    RecordingActions actions_;
    ProgramGlobals globals_;
    std::unique_ptr<MainWindowController> controller_;
    std::unique_ptr<MainCategoryReadView> view_;
    std::unique_ptr<CategoryReader> reader_;
    StubCms cms_;
};

void pageIntoTree(benchmark::State& state) {
    BenchWindow window;
    const std::string page = transcode(cmsCategoryPage(sampleCategories()), Charset::Utf8, Charset::Gbk);
    const std::string before = earlierTree();
    for (auto _ : state) {
        state.PauseTiming();
        window.tree().showCategories(before, -1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const std::vector<CategoryRow> rows = readCategoryRows(page);
        window.view().showCategories(
            encodeTreeContent(categoryTreeItems(rows, window.view().tickedCategoryIds())),
            window.view().currentCategory());
        QCoreApplication::processEvents();
    }
    state.counters["categories"] = window.shownItems();
}

void readCategoryList(benchmark::State& state) {
    BenchWindow window;
    for (auto _ : state) {
        if (!window.reader().readCategoryList(true))
            state.SkipWithError("the reading failed");
        QCoreApplication::processEvents();
    }
    state.counters["categories"] = window.shownItems();
    state.counters["page_MB"] = static_cast<double>(cmsCategoryPage(sampleCategories()).size()) / (1 << 20);
}

} // namespace

BENCHMARK(pageIntoTree)->Name("page_into_tree/5000")->Unit(benchmark::kMillisecond);
BENCHMARK(readCategoryList)->Name("read_category_list/5000")->Unit(benchmark::kMillisecond);
