#include "mainwindow/text_dialog_window.h"

#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "ui_text_dialog_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>

namespace {

// The strip of the screen's height that the centring leaves for the task bar.
constexpr int kTaskBarAllowance = 30;

QRect qtRect(const DialogRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

DialogSize dialogSize(const QSize& size) {
    return {size.width(), size.height()};
}

} // namespace

TextDialogWindow::TextDialogWindow(const TextDialogRequest& request, QWidget* owner)
    : QDialog(owner), request_(request), form_(std::make_unique<Ui::TextDialogWindow>()) {
    form_->setupUi(this);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    widgets_ = std::make_unique<QtWindowWidgets>(*this);
    actions_ = std::make_unique<TextDialogActions>(request_, *controls_, *widgets_);
    // The prompt's estimated height is its lines' and nothing more; it wraps anywhere, as the estimate does.
    form_->编辑框提示->document()->setDocumentMargin(0);
    form_->编辑框提示->setWordWrapMode(QTextOption::WrapAnywhere);
    measureGlyphs();
    wireButtons();
    applyRequest();
}

TextDialogWindow::~TextDialogWindow() = default;

void TextDialogWindow::measureGlyphs() {
    const QFontMetrics metrics = form_->画板1->fontMetrics();
    const QString water = qtFromGbk(GBK("水"));
    glyphs_.glyphWidth =
        static_cast<float>(metrics.horizontalAdvance(water) + metrics.horizontalAdvance(QLatin1Char('A'))) /
        3;
    // A line of the prompt box takes the font's line spacing, which can exceed the glyph's own height.
    glyphs_.lineHeight = static_cast<float>(metrics.lineSpacing());
}

void TextDialogWindow::wireButtons() {
    connect(form_->按钮确定, &QPushButton::clicked, this, &TextDialogWindow::accept);
    connect(form_->按钮取消, &QPushButton::clicked, this, [this] { done(Rejected); });
    connect(form_->按钮恢复, &QPushButton::clicked, this, [this] { actions_->restore(); });
    connect(form_->按钮清空, &QPushButton::clicked, this, [this] { actions_->clear(); });
    connect(form_->按钮粘贴, &QPushButton::clicked, this, [this] { actions_->paste(); });
    connect(form_->按钮文件, &QPushButton::clicked, this, [this] { actions_->importFiles(true); });
    connect(form_->按钮文件名, &QPushButton::clicked, this, [this] { actions_->importFiles(false); });
}

void TextDialogWindow::applyRequest() {
    form_->按钮文件->setVisible(request_.showsContentsButton());
    form_->按钮文件名->setVisible(request_.showsFileNameButton());
    form_->编辑框提示->setPlainText(qtFromGbk(request_.prompt));
    setWindowTitle(qtFromGbk(request_.caption));
    controls_->find(GBK("编辑框正文"))->setText(request_.initialText);
    if (request_.infoMode)
        applyInfoMode();
    if (request_.scrollBars) {
        form_->编辑框正文->setLineWrapMode(QPlainTextEdit::NoWrap);
        form_->编辑框正文->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        form_->编辑框正文->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    margin_ = textDialogMargin(request_.margin);
    layOut();
    sizeToRequest();
    if (request_.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    form_->编辑框正文->setFocus();
}

void TextDialogWindow::applyInfoMode() {
    form_->按钮确定->hide();
    form_->外形框->hide();
    QPalette palette = form_->编辑框正文->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    form_->编辑框正文->setPalette(palette);
    form_->编辑框正文->setReadOnly(true);
    form_->按钮取消->setText(qtFromGbk(GBK("关闭")));
    form_->按钮取消->setDefault(true);
}

void TextDialogWindow::sizeToRequest() {
    const DialogSize current = dialogSize(size());
    const DialogSize widened =
        textDialogClientSize(current, request_.wantedWidth, 0, margin_, 0, form_->按钮确定->height());
    if (!(widened == current)) {
        resize(widened.width, widened.height);
        layOut();
    }
    const DialogSize wanted = textDialogClientSize(widened, 0, request_.wantedHeight, margin_,
                                                   form_->编辑框提示->height(), form_->按钮确定->height());
    resize(wanted.width, wanted.height);
    layOut();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.width() / 2 - width() / 2, (area.height() - kTaskBarAllowance) / 2 - height() / 2);
    }
}

void TextDialogWindow::layOut() {
    const TextDialogFixedParts parts{dialogSize(form_->外形框->size()), dialogSize(form_->按钮确定->size()),
                                     dialogSize(form_->按钮取消->size())};
    const TextDialogLayout layout =
        layoutTextDialog(dialogSize(size()), margin_, request_.prompt, glyphs_, parts);
    form_->编辑框提示->setGeometry(qtRect(layout.prompt));
    form_->编辑框正文->setGeometry(qtRect(layout.text));
    form_->外形框->setGeometry(qtRect(layout.toolRow));
    form_->按钮确定->setGeometry(qtRect(layout.okButton));
    form_->按钮取消->setGeometry(qtRect(layout.cancelButton));
}

void TextDialogWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
}

void TextDialogWindow::accept() {
    acceptedText_ = actions_->acceptedText();
    accepted_ = true;
    done(Accepted);
}

void TextDialogWindow::reject() {
    if (actions_->mayClose())
        done(Rejected);
}

void TextDialogWindow::done(int result) {
    closing_ = true;
    QDialog::done(result);
}

// A close by done() has been decided already; only the close box goes through the question.
void TextDialogWindow::closeEvent(QCloseEvent* event) {
    if (!closing_ && isVisible() && !actions_->mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    setResult(Rejected);
}
