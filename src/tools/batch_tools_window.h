#pragma once

#include "mainwindow/qt_window_widgets.h"
#include "platform/qt/qt_controls.h"
#include "tools/batch_job_window_view.h"
#include "tools/batch_tools.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class BatchToolsWindow;
}

// What the batch tools window works with besides its own controls.
struct BatchToolsLinks {
    MainWindowParts& main;
    SiteEditor& editor;
    UpdateRunState& run;
    CategoryReadControl* categoryReader = nullptr;
    std::string loginFailurePath{};
    // Replaces network jobs of the window's own (tests put in jobs of theirs).
    std::function<void(BatchTools& tools)> installNetworkJobs{};
};

// "批处理工具": the batch tools form wired to its jobs. It belongs to its owner window, is not modal, and is
// gone once closed.
class BatchToolsWindow final : public QWidget {
    Q_OBJECT

public:
    BatchToolsWindow(QWidget& owner, const BatchToolsLinks& links);
    ~BatchToolsWindow() override;

    Ui::BatchToolsWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    BatchTools& tools() { return *tools_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The right button released on "按钮创建栏目" creates categories from files.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wire(const BatchToolsLinks& links);
    void installNetworkJobs();

    std::unique_ptr<Ui::BatchToolsWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::unique_ptr<QtWindowWidgets> widgets_;
    std::unique_ptr<BatchTools> tools_;
    std::unique_ptr<BatchJobWindowView> jobView_;
};

// Opens the one batch tools window, or brings it to the front when it is open.
class BatchToolsOpener {
public:
    BatchToolsOpener(QWidget& owner, BatchToolsLinks links) : owner_(owner), links_(std::move(links)) {}

    void open();
    // None while it is closed.
    BatchToolsWindow* window() const { return window_.data(); }

private:
    QWidget& owner_;
    BatchToolsLinks links_;
    QPointer<BatchToolsWindow> window_;
};
