#include "mainwindow/log_window.h"

#include "platform/embedded_data.h"
#include "ui_log_window.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QResizeEvent>

DECLARE_EMBEDDED_DATA(log_row_picture_png);

namespace {

// Where the form places the window on the screen.
constexpr QPoint kFormPosition(50, 50);

// Widths of the columns time, site and message.
constexpr int kColumnWidths[] = {100, 150, 350};

constexpr int kMessageColumn = 2;
// The message column is this much narrower than the window, so the rows are wider than it and scroll.
constexpr int kMessageColumnInset = 12;

QIcon rowPictureFromData() {
    const std::string_view bytes = EMBEDDED_DATA(log_row_picture_png);
    QPixmap picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()),
                         "PNG");
    return QIcon(picture);
}

} // namespace

LogWindow::LogWindow(QWidget* parent) : QWidget(parent), form_(std::make_unique<Ui::LogWindow>()) {
    form_->setupUi(this);
    move(kFormPosition);
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        form_->列表框->setColumnWidth(column, kColumnWidths[column]);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    rowPicture_ = rowPictureFromData();
}

LogWindow::~LogWindow() = default;

void LogWindow::closeEvent(QCloseEvent* event) {
    if (closeHandler_ && !closeHandler_())
        event->ignore();
    else
        event->accept();
}

// The first size a window gets when it is shown is its form's, which keeps the form's column width.
void LogWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().isValid())
        form_->列表框->setColumnWidth(kMessageColumn, event->size().width() - kMessageColumnInset);
}
