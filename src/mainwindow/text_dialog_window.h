#pragma once

#include "mainwindow/qt_window_widgets.h"
#include "mainwindow/text_dialog_actions.h"
#include "mainwindow/text_dialog_layout.h"
#include "mainwindow/text_dialog_request.h"
#include "platform/qt/qt_controls.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TextDialogWindow;
}

// The text dialog as its form defines it, set up for one request. Its buttons run TextDialogActions; its
// parts are placed by layoutTextDialog whenever its size changes.
class TextDialogWindow final : public QDialog {
    Q_OBJECT

public:
    TextDialogWindow(const TextDialogRequest& request, QWidget* owner);
    ~TextDialogWindow() override;

    Ui::TextDialogWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    TextDialogActions& actions() { return *actions_; }
    // Whether the dialog was closed with "确定", and the text it handed back then.
    bool accepted() const { return accepted_; }
    const std::string& acceptedText() const { return acceptedText_; }

    // Closes the dialog the way the close box does, asking first when edits would be dropped.
    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measureGlyphs();
    void applyRequest();
    void applyInfoMode();
    void sizeToRequest();
    void layOut();
    void wireButtons();
    void accept() override;

    const TextDialogRequest& request_;
    std::unique_ptr<Ui::TextDialogWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::unique_ptr<QtWindowWidgets> widgets_;
    std::unique_ptr<TextDialogActions> actions_;
    GlyphMetrics glyphs_;
    int margin_ = 0;
    bool closing_ = false;
    bool accepted_ = false;
    std::string acceptedText_;
};
