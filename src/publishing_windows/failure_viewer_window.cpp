#include "publishing_windows/failure_viewer_window.h"

#include "platform/qt/qt_text.h"
#include "publishing_windows/failure_viewer.h"
#include "ui_failure_viewer_window.h"

namespace {

// Rendering takes seconds per megabyte, text seconds per twenty: a huge page is rendered only as far as a
// person reads it, and shown whole as text.
constexpr qsizetype kRenderedCharacters = 512 * 1024;

} // namespace

FailureViewerWindow::FailureViewerWindow(const FailureView& view, QWidget* owner)
    : QDialog(owner), form_(std::make_unique<Ui::FailureViewerWindow>()) {
    form_->setupUi(this);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    setWindowTitle(qtFromGbk(view.caption));
    const QString page = qtFromGbk(view.page);
    form_->超文本浏览框1->setHtml(page.left(kRenderedCharacters));
    form_->编辑框1->setPlainText(page);
}

FailureViewerWindow::~FailureViewerWindow() = default;
