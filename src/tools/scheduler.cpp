/*
 * Runs the scheduled-update window: edits the list of time points, keeps it in a file and the
 * options in the settings, and fires the points while the task runs. The task button's caption
 * holds the task's state: toggleScheduleTask changes it and starts the timer, and onSchedulerTick
 * acts on it once a second. A tick merely reports a fired point; the update itself is started
 * through startScheduledUpdate afterwards. The fingerprint taken when the window is created is
 * compared at closing to tell whether the configuration changed.
 */
#include "tools/scheduler.h"

#include "foundation/files/autostart_entry.h"
#include "foundation/files/file_bytes.h"
#include "foundation/files/text_files.h"
#include "mainwindow/configuration_save.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/program_start.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "platform/system_actions.h"
#include "settings/settings_store.h"
#include "settings/window_control_state.h"
#include "sites/date_time_text.h"
#include "sites/update_run_state.h"

namespace {

const std::string& dateBox() {
    return GBK("选择框日期");
}
const std::string& datePicker() {
    return GBK("日期框日期");
}
const std::string& timeBox() {
    return GBK("编辑框时间");
}
const std::string& timePointList() {
    return GBK("选择列表框计划列表");
}
const std::string& taskButton() {
    return GBK("按钮开始任务");
}
const std::string& helpButton() {
    return GBK("按钮使用前必看");
}
const std::string& startWithDesktopBox() {
    return GBK("选择框开机启动");
}
const std::string& startTaskBox() {
    return GBK("选择框开始任务");
}
const std::string& startTaskKey() {
    return GBK("自动开启计划任务");
}
const std::string& startWithDesktopKey() {
    return GBK("开机自动启动本软件");
}
const std::string& stoppedCaption() {
    return GBK("开始任务");
}
const std::string& runningCaption() {
    return GBK("停止任务");
}

const std::string& helpText() {
    static const std::string text = [] {
        const std::string paragraphs[] = {
            GBK("计划任务提供了可以24小时挂机自动执行定时发布的功能。"),
            GBK("计划任务：添加时间点并打勾，点击“开始任务”按钮，") +
                GBK("当按钮显示为“停止任务”时，说明计划任务已经在运行。") +
                GBK("这样当系统时间到了这个时间点，程序就会自动点击主界面“开始站群更新”按钮。"),
            GBK("在计划任务开启之前，请先在主界面设置好所有参数，") +
                GBK("然后当计划任务被执行时才能顺利实现指定时间段的定时更新。"),
            GBK("最后，你可以随时停止计划任务，只需点击“停止任务”按钮即可。"),
            GBK("日期：设定了日期将只在指定日期的指定钟点发布，否则是每天的指定钟点发布。"),
            GBK("文章读取模式：默认是鼠标左键读取，可以确保读取所有文章不遗漏，但速度相对较慢；") +
                GBK("鼠标右键读取速度极快但遇到文件名超长时可能导致读取文章数不完整。"),
        };
        std::string joined;
        // The separator goes in front of each paragraph but the first, which leaves a blank line
        // between paragraphs and none at the end.
        for (const std::string& paragraph : paragraphs)
            joined += (joined.empty() ? "" : "\r\n\r\n") + paragraph;
        return joined;
    }();
    return text;
}

// The pass over the one check box "选择框日期", which keeps its state under its own name.
ControlPassOptions dateBoxPass(bool load) {
    ControlPassOptions options;
    options.load = load;
    options.includeNames = std::vector<std::string>{dateBox()};
    return options;
}

} // namespace

std::string timePointFilePath(const std::string& programFolder) {
    return programFolder + GBK("/时间点.计划任务");
}

// Selects the main options section and leaves it selected. A missing key counts as off.
bool startsTaskAtLaunch(SettingsStore& settings) {
    settings.selectSection(mainOptionsSection());
    return settings.readBool(startTaskKey(), false);
}

void startScheduledUpdate(const WindowWidgets& mainWindow, UpdateRunState& run) {
    if (isRunActive(mainWindow))
        return;
    // Without a registered control there is nothing to press, and the fired point passes without
    // an update.
    if (RunControl* control = run.control())
        control->toggleUpdateRun(true);
}

Scheduler::Scheduler(ControlRegistry& controls, WindowWidgets& widgets, SchedulerView& view,
                     SchedulerSetup setup)
    : controls_(controls), widgets_(widgets), view_(view), setup_(std::move(setup)) {
    // Tests the member, since the parameter has been moved from. A setup that brings its own clock
    // decides the time for both the ticks and 读取 of the current time.
    if (!setup_.clock)
        setup_.clock = [] { return currentDateTime(); };
}

// A control that is not found counts as unticked. The other lookups in this class dereference the
// result directly, so those controls have to exist on the window.
bool Scheduler::isTicked(const std::string& control) const {
    const Control* box = controls_.find(control);
    return box && box->isChecked();
}

void Scheduler::onWindowCreated() {
    const std::string bytes = readTextFileOrDefault(timePointFilePath(setup_.programFolder), {});
    controls_.find(timePointList())->setItems(readTimePointLines(bytes));
    SettingsStore& settings = setup_.settings;
    settings.selectSection(mainOptionsSection());
    // Each box's present tick is the fallback, so a key not yet stored leaves the form's default.
    for (const auto& [box, key] :
         {std::pair{startTaskBox(), startTaskKey()}, std::pair{startWithDesktopBox(), startWithDesktopKey()}})
        controls_.find(box)->setChecked(settings.readBool(key, isTicked(box)));
    processWindowControls(settings, controls_, dateBoxPass(true));
    updateDateBoxEnabled();
    // Taken last, once all stored values are in the controls; taken earlier, the restoring itself
    // would look like a change made by the user.
    fingerprint_ = fingerprintWindowControls(controls_);
}

bool Scheduler::onWindowClosing() {
    saveSchedule();
    // The flag is set on a difference and left as it is otherwise, so a change marked elsewhere is
    // not lost.
    if (fingerprintWindowControls(controls_) != fingerprint_)
        setup_.configuration.configDirty = true;
    // A task that is stopping still has its timer until the next tick, so it counts as running
    // here.
    return !view_.isTimerRunning();
}

void Scheduler::saveSchedule() {
    // Even 10,000 points are written at once: processing events midway would let a second close of the
    // window run inside this one.
    replaceFileAtomically(timePointFilePath(setup_.programFolder),
                          timePointLines(controls_.find(timePointList())->items()));
    SettingsStore& settings = setup_.settings;
    settings.selectSection(mainOptionsSection());
    settings.writeBool(startTaskKey(), isTicked(startTaskBox()));
    settings.writeBool(startWithDesktopKey(), isTicked(startWithDesktopBox()));
    processWindowControls(settings, controls_, dateBoxPass(false));
}

// With the date box unticked a typed 08:30:00 is the whole time point, valid daily; ticked, the
// picked date and a blank go in front and bind it to that day.
std::string Scheduler::editedTimePoint() const {
    const std::string time = controls_.find(timeBox())->text();
    if (!isTicked(dateBox()))
        return time;
    return formatDateTime(1, {}, view_.pickedDate()) + " " + time;
}

bool Scheduler::acceptsTimePoint(const std::string& text) const {
    // The text is judged by the same timePointMoment kinds for daily and dated points; just
    // Invalid is refused, so a moment already past can still be entered.
    if (timePointMoment(text).kind != TimePointKind::Invalid)
        return true;
    prompts().showMessage(GBK("这个时间点不是有效的时间，到时不会执行：") + text +
                              GBK("\r\n\r\n请填写如 08:30:00 的时间。"),
                          {}, MessageIcon::Warning);
    return false;
}

void Scheduler::addTimePoint() {
    const std::string text = editedTimePoint();
    if (!acceptsTimePoint(text))
        return;
    Control& list = *controls_.find(timePointList());
    // The selection is read before setItems replaces the list and put back afterwards. The new
    // point goes to the end, so the old index still names the same item. Duplicates are not looked
    // for.
    const int selected = list.selectedIndex();
    std::vector<ListItem> items = list.items();
    items.push_back({text, 0, true});
    list.setItems(items);
    list.setSelectedIndex(selected);
}

void Scheduler::modifyTimePoint() {
    Control& list = *controls_.find(timePointList());
    const int selected = list.selectedIndex();
    if (selected < 0)
        return;
    const std::string text = editedTimePoint();
    if (!acceptsTimePoint(text))
        return;
    // Works on a copy of the item and changes its text alone, so its other values, such as the
    // tick, stay as they were.
    ListItem item = list.item(selected);
    item.text = text;
    list.setItem(selected, item);
}

void Scheduler::deleteTimePoint() {
    Control& list = *controls_.find(timePointList());
    const int selected = list.selectedIndex();
    std::vector<ListItem> items = list.items();
    if (selected >= 0 && selected < static_cast<int>(items.size()))
        items.erase(items.begin() + selected);
    list.setItems(items);
    // The same index now names the point that followed the deleted one. If the last was deleted
    // and the list reports no selection, the new last is taken: with three points and index 2
    // removed, that is 2 - 1 = 1. An emptied list gives -1, and the edit boxes keep their
    // contents.
    list.setSelectedIndex(selected);
    if (list.selectedIndex() < 0)
        list.setSelectedIndex(static_cast<int>(items.size()) - 1);
    if (list.selectedIndex() >= 0)
        showSelectedTimePoint();
}

void Scheduler::clearTimePoints() {
    if (prompts().askOkCancel(GBK("确定要全部删除时间点吗？"), {}))
        controls_.find(timePointList())->setItems({});
}

void Scheduler::readCurrentTime() {
    const DateTime now = setup_.clock();
    controls_.find(timeBox())->setText(formatDateTime(2, {}, now));
    view_.setPickedDate(now);
}

void Scheduler::showSelectedTimePoint() {
    const Control& list = *controls_.find(timePointList());
    if (list.selectedIndex() < 0)
        return;
    const std::string text = list.item(list.selectedIndex()).text;
    const std::optional<DateTime> moment = readDateTimeText(text);
    // Text that cannot be read as a moment, or that reads with the year 100, is taken as a daily
    // point: it is shown as it stands, the date box is unticked and the picker keeps its date.
    const bool daily = !moment || moment->year == 100;
    controls_.find(timeBox())->setText(daily ? text : formatDateTime(2, {}, *moment));
    if (!daily)
        view_.setPickedDate(*moment);
    controls_.find(dateBox())->setChecked(!daily);
    // Called directly after the tick is set by code, so the picker's enabled state follows it.
    updateDateBoxEnabled();
}

void Scheduler::updateDateBoxEnabled() {
    widgets_.setEnabled(datePicker(), isTicked(dateBox()));
}

void Scheduler::showHelp() {
    prompts().showMessage(helpText(), {});
}

void Scheduler::toggleScheduleTask() {
    // The caption moves from 开始任务 to 停止任务 to 停止中.. and back. A press in either of the last two
    // requests a stop, and the timer is left running because the next tick completes it.
    if (widgets_.caption(taskButton()) != stoppedCaption()) {
        widgets_.setCaption(taskButton(), GBK("停止中.."));
        return;
    }
    saveSchedule();
    widgets_.setCaption(taskButton(), runningCaption());
    // The scanner is reset before the timer starts, so the first tick does not work with state
    // from an earlier task.
    scanner_.restart();
    view_.setTimerRunning(true);
}

bool Scheduler::onSchedulerTick() {
    // A requested stop takes effect here: the caption returns to 开始任务, which lets the next press
    // start the task again, and the timer is switched off.
    if (widgets_.caption(taskButton()) != runningCaption()) {
        widgets_.setCaption(taskButton(), stoppedCaption());
        widgets_.setCaption(helpButton(), GBK("使用前必看"));
        view_.setTimerRunning(false);
    }
    const DateTime now = setup_.clock();
    controls_.find(timeBox())->setText(formatDateTime(2, {}, now));
    // One copy of the list serves both the scan and the caption below, so the fired index refers
    // to the same items.
    const std::vector<ListItem> items = controls_.find(timePointList())->items();
    const std::optional<std::size_t> fired =
        scanner_.scan(items, now, [this] { return isRunActive(setup_.mainWindow); });
    if (!fired)
        return false;
    widgets_.setCaption(helpButton(), GBK("到点更新") + "\r\n" + items[*fired].text);
    systemActions().beep();
    return true;
}

void Scheduler::toggleStartWithDesktop() {
    Control& box = *controls_.find(startWithDesktopBox());
    const AutostartEntry& entry = setup_.autostart;
    // The box already shows the state the user wants; the entry is made to follow, and a failure
    // turns the box back so that it shows what is really set.
    if (box.isChecked()) {
        if (!entry.write(productName(), {setup_.programPath, "jhrw"})) {
            prompts().showMessage(GBK("设置开机启动失败，请检查是否被拦截！"), {});
            box.setChecked(false);
        }
        return;
    }
    // A failed removal counts as an error just when the entry is still there; with no entry left,
    // the wish is met.
    if (!entry.remove() && entry.exists()) {
        prompts().showMessage(GBK("取消开机启动失败，请检查是否被拦截！"), {});
        box.setChecked(true);
    }
}

void Scheduler::onStartTaskBoxClicked() {
    setup_.settings.selectSection(mainOptionsSection());
    setup_.settings.writeBool(startTaskKey(), isTicked(startTaskBox()));
}
