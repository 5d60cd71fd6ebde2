/*
 * Builds the form, hands its controls to the logic and turns widget signals into calls of that
 * logic. The constructor's order matters: form, registries, logic, wiring, and then the restore of
 * the stored values. Closing stops the hint timer and lets the logic save, but deletion waits
 * while a preview or batch is on the stack, and runBusy then makes up for it.
 */
#include "publishing_windows/service_settings_window.h"

#include "mainwindow/list_button_wiring.h"
#include "platform/qt/qt_text.h"
#include "ui_service_settings_window.h"

#include <QCloseEvent>
#include <QListView>

#include <functional>

namespace {

// Only a stored index selects the AI rewriting type, so its item is not offered in the list.
constexpr int kStoredOnlyRewriteType = 2;
constexpr int kHintTimerMs = 1000;

// A link reports every move of the pointer over it.
class HoverFilter final : public QObject {
public:
    // The link becomes the filter's parent and deletes it, so the caller keeps no pointer.
    HoverFilter(QWidget& link, std::function<void()> hovered) : QObject(&link), hovered_(std::move(hovered)) {
        // Without tracking, Qt reports moves only while a mouse button is held down.
        link.setMouseTracking(true);
        link.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            hovered_();
        // False passes the event on, so the link still handles it itself.
        return false;
    }

private:
    std::function<void()> hovered_;
};

} // namespace

ServiceSettingsWindow::ServiceSettingsWindow(SettingsStore& store, std::atomic<bool>& configDirty,
                                             QWidget* owner)
    : QWidget(owner, Qt::Window), form_(std::make_unique<Ui::ServiceSettingsWindow>()) {
    form_->setupUi(this);
    if (auto* list = qobject_cast<QListView*>(form_->组合框伪原创类型->view()))
        list->setRowHidden(kStoredOnlyRewriteType, true);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    widgets_ = std::make_unique<QtWindowWidgets>(*this);
    // The logic works through controls_ and widgets_, so both must exist before it.
    logic_ =
        std::make_unique<ServiceWindowLogic>(ServiceWindowParts{*controls_, *widgets_, store, configDirty});
    wireButtons();
    wireLinks();
    // Filling the boxes from code sets off neither textEdited nor activated, which Qt emits for
    // user input only, so the restore does not run the rewriting handlers wired above.
    logic_->onWindowCreated();
    hintTimer_.setInterval(kHintTimerMs);
    connect(&hintTimer_, &QTimer::timeout, this, [this] { logic_->onTimerTick(); });
    hintTimer_.start();
}

ServiceSettingsWindow::~ServiceSettingsWindow() = default;

void ServiceSettingsWindow::wireButtons() {
    Ui::ServiceSettingsWindow& form = *form_;
    connect(form.组合框伪原创类型, &QComboBox::activated, this, [this] { logic_->onRewriteTypeSelected(); });
    connect(form.编辑框伪原创APIKey, &QLineEdit::textEdited, this, [this] { logic_->onRewriteKeyEdited(); });
    connect(form.按钮复制配置, &QPushButton::clicked, this, [this] { logic_->copySettings(); });
    connect(form.按钮粘贴配置, &QPushButton::clicked, this, [this] { logic_->pasteSettings(); });
    connect(form.按钮粘贴原文, &QPushButton::clicked, this, [this] { logic_->pasteSourceText(); });
    connect(form.按钮复制结果, &QPushButton::clicked, this, [this] { logic_->copyResultText(); });
    connect(form.按钮开始调用, &QPushButton::clicked, this,
            [this] { runBusy([this] { logic_->startPreview(); }); });
    connect(form.按钮批量处理, &QPushButton::clicked, this,
            [this] { runBusy([this] { logic_->onBatchButtonClicked(); }); });
    // Unlike those signals, toggled also fires when code changes the box, so the echo mode follows
    // such a change too.
    connect(form.显示秘钥, &QCheckBox::toggled, this, [this](bool shown) { showKeys(shown); });
}

void ServiceSettingsWindow::wireLinks() {
    const std::pair<QWidget*, ServiceHint> links[] = {
        {form_->超级链接框2, ServiceHint::Baidu},
        {form_->超级链接框1, ServiceHint::Iflytek},
        {form_->超级链接框3, ServiceHint::CoreWord},
        {form_->超级链接框4, ServiceHint::Rewrite},
    };
    for (const auto& [link, hint] : links) {
        new HoverFilter(*link, [this, hint] { logic_->onLinkHovered(hint); });
        onLeftPress(*link, [this, hint] { logic_->onLinkClicked(hint); });
    }
}

void ServiceSettingsWindow::showKeys(bool shown) {
    for (const std::string& name : ServiceWindowLogic::keyBoxNames())
        if (auto* box = findChild<QLineEdit*>(qtFromGbk(name)))
            box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

template <typename Handler> void ServiceSettingsWindow::runBusy(Handler handler) {
    handler();
    // The window may have been closed while the handler ran; closeEvent then found the logic busy
    // and left the release to this call.
    if (logic_->isClosed())
        releaseWhenIdle();
}

void ServiceSettingsWindow::closeEvent(QCloseEvent* event) {
    // The logic saves the controls here, while they still exist, and asks a running batch to stop.
    logic_->onWindowClosing();
    hintTimer_.stop();
    event->accept();
    releaseWhenIdle();
}

// A preview or batch that runs below this call still uses the window; the last of them to return
// releases it.
void ServiceSettingsWindow::releaseWhenIdle() {
    if (!logic_->isBusy())
        deleteLater();
}
