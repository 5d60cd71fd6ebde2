/*
 * Builds the main window from its form and turns two window events into handler calls. Closing
 * asks closeHandler_, and the first showing queues firstShownHandler_ for the event loop. The form
 * must be set up before anything touches its controls.
 */
#include "mainwindow/main_window.h"

#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "ui_main_window.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QStyle>
#include <QTimer>

namespace {

// Where the form places the window on the screen.
constexpr QPoint kFormPosition(50, 50);

// The timer fires 50 times a second; as the banner moves one pixel a tick, it slides about 50
// pixels a second.
constexpr int kBannerTickMs = 20;

} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), form_(std::make_unique<Ui::MainWindow>()) {
    form_->setupUi(this);
    move(kFormPosition);
    decorateTopStrip();
    new FileDialogControl(GBK("通用对话框导入"), this);
    new FileDialogControl(GBK("通用对话框导出"), this);
    bannerTimer_ = new QTimer(this);
    bannerTimer_->setObjectName(qtFromGbk(GBK("时钟官网")));
    bannerTimer_->setInterval(kBannerTickMs);
    controls_ = std::make_unique<QtControlRegistry>(*this);
}

// Defined here because the form's class is complete in this file, which unique_ptr needs to delete
// it.
MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event) {
    // With no handler installed the window simply closes.
    if (closeHandler_ && !closeHandler_())
        event->ignore();
    else
        event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window again, after it was hidden to the tray for instance, must not repeat the
    // start-up work.
    if (shownBefore_)
        return;
    shownBefore_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (firstShownHandler_)
                firstShownHandler_();
        },
        Qt::QueuedConnection);
}

// The strip's picture buttons show the style's own icons until the program has pictures of its own.
void MainWindow::decorateTopStrip() {
    const std::pair<QToolButton*, QStyle::StandardPixmap> pictures[] = {
        {form_->图片疑点说明, QStyle::SP_MessageBoxQuestion},
        {form_->图片软件主页, QStyle::SP_MessageBoxInformation},
        {form_->图片客服号, QStyle::SP_DialogHelpButton},
        {form_->图片框批处理, QStyle::SP_FileDialogDetailedView},
        {form_->图片框计划, QStyle::SP_BrowserReload},
        {form_->图片框接口, QStyle::SP_FileDialogContentsView},
    };
    for (const auto& [picture, icon] : pictures)
        picture->setIcon(style()->standardIcon(icon));
}
