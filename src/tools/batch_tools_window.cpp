/*
 * Connects the batch tools form to BatchTools and ties the window's lifetime to its jobs. The
 * constructor builds the form, wraps it in the control and widget adapters, and hands those to
 * BatchTools; after that, clicks go straight to its methods. A close during a job is refused and
 * repeated once the job has ended. The opener creates the window on demand and reuses it while it
 * exists.
 */
#include "tools/batch_tools_window.h"

#include "mainwindow/main_window_parts.h"
#include "publishing/batch_categories.h"
#include "publishing/batch_deletion.h"
#include "tools/pinyin_converter_window.h"
#include "tools/random_text_window.h"
#include "ui_batch_tools_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>

BatchToolsWindow::BatchToolsWindow(QWidget& owner, const BatchToolsLinks& links)
    : QWidget(&owner, Qt::Window), form_(std::make_unique<Ui::BatchToolsWindow>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The form's children must exist before wire() connects them. BatchTools keeps references to
    // controls_ and widgets_, which are declared before tools_ in the class and so are destroyed
    // after it.
    form_->setupUi(this);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    widgets_ = std::make_unique<QtWindowWidgets>(*this);
    jobView_ = std::make_unique<BatchJobWindowView>(*controls_, *widgets_, links.main.controls);
    tools_ = std::make_unique<BatchTools>(BatchToolsSetup{*controls_, *widgets_, links.main, links.editor,
                                                          links.run, links.categoryReader,
                                                          links.loginFailurePath});
    wire(links);
    tools_->onWindowCreated();
}

// Defined here because form_'s deleter needs the complete Ui::BatchToolsWindow, which the header
// only declares.
BatchToolsWindow::~BatchToolsWindow() = default;

void BatchToolsWindow::wire(const BatchToolsLinks& links) {
    BatchTools& tools = *tools_;
    connect(form_->按钮批量导入, &QPushButton::clicked, [&tools] { tools.importSitesInBulk(); });
    connect(form_->按钮批量读取, &QPushButton::clicked, [&tools] { tools.readCategoryListsInBulk(); });
    connect(form_->按钮复制站点配置, &QPushButton::clicked, [&tools] { tools.copySiteConfiguration(); });
    connect(form_->按钮创建栏目, &QPushButton::clicked,
            [&tools] { tools.startNetworkJob(BatchNetworkJob::CreateCategories); });
    connect(form_->按钮删除栏目, &QPushButton::clicked,
            [&tools] { tools.startNetworkJob(BatchNetworkJob::DeleteCategories); });
    connect(form_->按钮删除文章, &QPushButton::clicked,
            [&tools] { tools.startNetworkJob(BatchNetworkJob::DeleteArticles); });
    // activated reports a user's choice and not an index set by code, so restoring the settings
    // relies on onWindowCreated to apply the rule.
    connect(form_->组合框栏目方式, &QComboBox::activated, [&tools] { tools.applyCategoryModeRule(); });
    // clicked does not report the right button, so that one is caught in eventFilter.
    form_->按钮创建栏目->installEventFilter(this);
    SettingsStore& settings = links.main.settings;
    connect(form_->按钮汉字拼音转换器, &QPushButton::clicked,
            [this, &settings] { showPinyinConverterWindow(*this, settings); });
    connect(form_->按钮随机文本生成器, &QPushButton::clicked,
            [this, &settings] { showRandomTextWindow(*this, settings); });
    installNetworkJobs();
    // Comes after the window's own makers, because installing a maker replaces the earlier one for
    // the same job.
    if (links.installNetworkJobs)
        links.installNetworkJobs(tools);
}

void BatchToolsWindow::installNetworkJobs() {
    BatchJobView& view = *jobView_;
    tools_->installNetworkJob(BatchNetworkJob::CreateCategories,
                              [&view] { return CategoryCreationJob::fromTypedList(view); });
    tools_->installNetworkJob(BatchNetworkJob::CreateCategoriesFromFiles,
                              [&view] { return CategoryCreationJob::fromFiles(view); });
    tools_->installNetworkJob(BatchNetworkJob::DeleteCategories,
                              [&view] { return CategoryDeletionJob::confirmed(view); });
    tools_->installNetworkJob(BatchNetworkJob::DeleteArticles,
                              [&view] { return ArticleDeletionJob::confirmed(view); });
}

void BatchToolsWindow::closeEvent(QCloseEvent* event) {
    // The closer posts a new close to the event loop and does not close from inside the ending
    // job. With this as the timer's context, nothing is called if the window is destroyed first.
    if (tools_->onWindowClosing([this] { QTimer::singleShot(0, this, &QWidget::close); }))
        event->accept();
    else
        event->ignore();
}

bool BatchToolsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->按钮创建栏目 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        tools_->startNetworkJob(BatchNetworkJob::CreateCategoriesFromFiles);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BatchToolsOpener::open() {
    // The QPointer turns null when the closed window is deleted, so the next open() builds a new
    // one.
    if (!window_)
        window_ = new BatchToolsWindow(owner_, links_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
