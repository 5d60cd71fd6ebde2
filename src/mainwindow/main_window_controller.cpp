/*
 * Owns the program's windows and joins them to the logic behind them. Signals from the forms go to
 * the shell, the editor or the installed controls, and the shell and the run log call back through
 * the ShellWindows and LogView interfaces. Construction wires the windows, makes this object the
 * run log's view, lets the shell load its state and then starts the banner. After closeLogWindow
 * the log window is gone for good, so later calls that need it do nothing.
 */
#include "mainwindow/main_window_controller.h"

#include "mainwindow/list_button_wiring.h"
#include "mainwindow/program_start.h"
#include "mainwindow/qt_category_tree.h"
#include "mainwindow/site_editor_wiring.h"
#include "mainwindow/site_list_transfer.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "ui_log_window.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The tray's events as the main window's logic numbers them.
int trayEventCode(QSystemTrayIcon::ActivationReason reason) {
    // A single click gives 1, a double click 2 and a request for the menu 3. Other reasons, such
    // as a middle click, give 0, which showTrayIcon doesn't pass on.
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return 1;
    case QSystemTrayIcon::DoubleClick:
        return 2;
    case QSystemTrayIcon::Context:
        return 3;
    default:
        return 0;
    }
}

// On X11 a raise is enough to lift a window above the others without keeping it on top.
void bringToFront(QWidget& window) {
    // Minimised is tested before hidden, since Qt counts a minimised window as visible. The
    // restored window is centred on its screen: an 800x600 window in a free area of 1920x1040
    // starting at 0,0 moves to 560,220. A hidden one is shown without being moved.
    if (window.isMinimized()) {
        window.showNormal();
        if (const QScreen* screen = window.screen())
            window.move(screen->availableGeometry().center() - window.rect().center());
    } else if (!window.isVisible()) {
        window.show();
    }
    window.raise();
    window.activateWindow();
}

} // namespace

// Members are built in the order the class declares them, whatever the order written here. The
// window and widgets_ must come before parts_, which refers to them, and parts_ before the editor,
// the list helpers and the shell.
MainWindowController::MainWindowController(ProgramGlobals& globals)
    : globals_(globals),
      logWindow_(std::make_unique<LogWindow>()), parts_{mainWindow_.controls(), widgets_,
                                                        globals.settingsStore, globals.siteList,
                                                        globals.configuration},
      shell_(parts_, editor_, globals.run, *this) {
    // The program ends only through the main window's close, never because its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow_.setWindowTitle(qtFromGbk(mainWindowTitle()));
    wireMainWindow();
    wireLogWindow();
    globals_.runLog.setView(this);
    shell_.onMainWindowCreated();
    startBanner();
}

MainWindowController::~MainWindowController() {
    // The run log is held by the globals and not by this object, so it must let go of the view
    // before the view is destroyed.
    globals_.runLog.setView(nullptr);
}

void MainWindowController::show() {
    mainWindow_.show();
}

void MainWindowController::wireMainWindow() {
    Ui::MainWindow& form = mainWindow_.form();
    wireSiteEditor(form, parts_, siteListOperations_);
    QObject::connect(form.选择框全局更新数量, &QCheckBox::clicked, [this] { shell_.applyGlobalQuotaRule(); });
    QObject::connect(form.按钮导入, &QPushButton::clicked, [this] { importSites(parts_, editor_); });
    QObject::connect(form.按钮导出, &QPushButton::clicked, [this] { exportSites(parts_); });
    QObject::connect(form.按钮选择目录, &QPushButton::clicked, [this] { shell_.chooseArticleFolder(); });
    // Qt sends customContextMenuRequested under this policy alone; it makes a right click open the
    // folder while a left click chooses one.
    form.按钮选择目录->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form.按钮选择目录, &QWidget::customContextMenuRequested,
                     [this] { shell_.openArticleFolder(); });
    QObject::connect(form.按钮查看日志, &QPushButton::clicked, [this] { shell_.toggleLogWindow(); });
    QObject::connect(form.按钮开始更新, &QPushButton::clicked, [this] {
        // The run control is asked for at the click, not when wiring, so one set later is found;
        // without one the button does nothing.
        if (RunControl* run = globals_.run.control())
            run->toggleUpdateRun(false);
    });
    QObject::connect(form.按钮停止更新, &QPushButton::clicked, [this] {
        if (RunControl* run = globals_.run.control())
            run->stopSelectedSite();
    });
    QObject::connect(form.按钮读取栏目列表, &QPushButton::clicked, [this] {
        if (categoryReader_)
            categoryReader_->readCategoryList(false);
    });
    mainWindow_.setCloseHandler([this] { return shell_.onMainWindowClosing(); });
    wireCategoryTree(form, editor_.categoryTree());
    wireTextDialogUsers(mainWindow_, listButtons_);
    wireServiceWindowLinks();
}

void MainWindowController::wireServiceWindowLinks() {
    // The opener is read when the link is used, so it may be installed after the wiring. The
    // picture button and the text link share this one action.
    const auto open = [this] {
        if (serviceWindowOpener_)
            serviceWindowOpener_->openServiceWindow();
    };
    QObject::connect(mainWindow_.form().图片框接口, &QToolButton::clicked, open);
    onLeftPress(*mainWindow_.form().超级链接框接口, open);
}

void MainWindowController::wireLogWindow() {
    // The path is read at the click, so the button follows the log of the latest run.
    QObject::connect(logWindow_->form().按钮定位日志, &QPushButton::clicked,
                     [this] { locateRunLog(globals_.runLog.path()); });
    logWindow_->setCloseHandler([this] { return shell_.onLogWindowClosing(); });
}

void MainWindowController::startBanner() {
    QObject::connect(&mainWindow_.bannerTimer(), &QTimer::timeout, [this] { moveBanner(); });
    mainWindow_.bannerTimer().start();
}

// On its first move, once the window is laid out, the banner leaves the strip's layout (which would put it
// back) where the layout placed it, and from there slides over the room it had.
void MainWindowController::moveBanner() {
    Ui::MainWindow& form = mainWindow_.form();
    QWidget* banner = form.图片砚汀软件;
    QWidget* strip = form.图片框1;
    // A hidden strip leaves the banner and its direction as they are, and the slide resumes from
    // there when the strip shows again.
    if (!strip->isVisible())
        return;
    // indexOf gives -1 once the banner has been taken out, so this block runs a single time. The
    // geometry is read before the removal, while it is still the layout's.
    if (form.stripLayout->indexOf(banner) >= 0) {
        const QRect placed = banner->geometry();
        form.stripLayout->removeWidget(banner);
        banner->setGeometry(placed);
    }
    // Both limits are turned into the strip's own coordinates, which the banner's position uses
    // too. They are worked out again on each tick, so the banner keeps to its room when the window
    // is resized.
    const int contactRight = form.图片客服号->mapTo(strip, QPoint(form.图片客服号->width(), 0)).x();
    const int batchToolsLeft = form.图片框批处理->mapTo(strip, QPoint(0, 0)).x();
    const BannerStep step =
        nextBannerStep(banner->x(), banner->width(), bannerDirection_, contactRight, batchToolsLeft);
    // Kept for the next tick, as nextBannerStep holds no state of its own.
    bannerDirection_ = step.direction;
    // The banner is centred in height: a strip of 60 and a banner of 40 put its top at 10.
    banner->move(step.left, (strip->height() - banner->height()) / 2);
}

bool MainWindowController::isMainWindowVisible() const {
    return mainWindow_.isVisible();
}

void MainWindowController::hideMainWindow() {
    mainWindow_.hide();
}

void MainWindowController::bringMainWindowToFront() {
    bringToFront(mainWindow_);
}

void MainWindowController::bringLogWindowToFront() {
    if (logWindow_)
        bringToFront(*logWindow_);
}

void MainWindowController::hideLogWindow() {
    if (logWindow_)
        logWindow_->hide();
}

void MainWindowController::closeLogWindow() {
    // The view is withdrawn before the window is destroyed, so the run log has nowhere to send
    // rows from then on.
    globals_.runLog.setView(nullptr);
    logWindow_.reset();
}

bool MainWindowController::isTrayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void MainWindowController::showTrayIcon(const std::string& tip) {
    if (!isTrayAvailable())
        return;
    // A window without an icon gets the style's computer picture, so the tray entry isn't blank.
    const QIcon icon = mainWindow_.windowIcon().isNull()
                           ? mainWindow_.style()->standardIcon(QStyle::SP_ComputerIcon)
                           : mainWindow_.windowIcon();
    tray_ = std::make_unique<QSystemTrayIcon>(icon);
    tray_->setToolTip(qtFromGbk(tip));
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (const int code = trayEventCode(reason))
                             shell_.onTrayEvent(code);
                     });
    tray_->show();
}

// quit asks the event loop to end and returns, so the closing code that called it can still
// finish.
void MainWindowController::endProgram() {
    QCoreApplication::quit();
}

void MainWindowController::resetLogWindow(const std::string& logFileName) {
    if (!logWindow_)
        return;
    logWindow_->form().按钮定位日志->setText(qtFromGbk(GBK("点击定位日志文件：") + logFileName));
    logWindow_->form().列表框->clear();
}

void MainWindowController::appendLogRow(const std::string& time, const std::string& site,
                                        const std::string& message) {
    if (!logWindow_)
        return;
    QTreeWidget* list = logWindow_->form().列表框;
    // Passing the list as parent adds the row at the end and makes the list its owner, so clear()
    // in resetLogWindow also deletes it.
    auto* row = new QTreeWidgetItem(list, {qtFromGbk(time), qtFromGbk(site), qtFromGbk(message)});
    row->setIcon(0, logWindow_->rowPicture());
    // Keeps the newest row in sight, even if the user had scrolled up.
    list->scrollToItem(row);
}
