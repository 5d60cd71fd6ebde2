/*
 * Runs the scheduler window on a main window harness, with a clock set by the test and a run
 * control that only records presses. Time points come from a file or the form; a tick compares
 * them with the clock, and a due one queues a start of the update. The start button's caption
 * tells the scheduler whether a run is active, so a recorded press changes it and endRun() puts it
 * back. Closed windows disappear only when events are processed, so tests do that before they ask
 * whether the window is gone.
 */
#include "tools/scheduler.h"

#include "foundation/files/autostart_entry.h"
#include "foundation/files/file_bytes.h"
#include "foundation/text/text_primitives.h"
#include "mainwindow/configuration_save.h"
#include "mainwindow/main_window_harness.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "settings/settings_store.h"
#include "sites/update_run_state.h"
#include "support/test_support.h"
#include "tools/scheduler_window.h"
#include "tools/scheduler_windows.h"
#include "ui_scheduler_window.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Records the presses of the start button; a press starts a run that stays active until the test ends it.
class RecordingRun final : public RunControl {
public:
    explicit RecordingRun(WindowWidgets& mainWindow) : mainWindow_(mainWindow) {}

    // Notes whether the press came from the scheduler, then shows the stop caption. From there on
    // the scheduler sees an active run.
    void toggleUpdateRun(bool fromScheduler) override {
        presses.push_back(fromScheduler);
        mainWindow_.setCaption(GBK("按钮开始更新"), GBK("停止站群更新"));
    }
    void stopSelectedSite() override {}

    std::vector<bool> presses;

private:
    WindowWidgets& mainWindow_;
};

class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() {
        harness.startUp();
        // Starts the harness first, then puts the recorder in place of a real run.
        harness.globals.run.installControl(&run);
    }
    // The harness is declared before the recorder and outlives it, so the pointer is withdrawn
    // before the recorder is destroyed.
    ~SchedulerTest() override { harness.globals.run.installControl(nullptr); }

    // The clock function reads the member now at each call, so a test moves time just by assigning
    // to it.
    SchedulerSetup setup() {
        return {harness.globals.settingsStore,  harness.globals.configuration, harness.folder.path().string(),
                harness.form.widgets,           harness.globals.run,           autostart,
                "/opt/yanting/yanting-updater", [this] { return now; }};
    }

    std::string timePointFile() const { return timePointFilePath(harness.folder.path().string()); }
    void writeTimePointFile(const std::string& bytes) const {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(replaceFileAtomically(timePointFile(), bytes));
    }

    Scheduler& scheduler() { return *windows.scheduler(); }
    // Usable only while the window exists, that is after it was shown or created for the task.
    Ui::SchedulerWindow& form() { return windows.window()->form(); }
    std::string caption(QAbstractButton* button) { return gbkFromQt(button->text()); }
    void endRun() { harness.form.widgets.setCaption(GBK("按钮开始更新"), GBK("开始站群更新")); }
    std::vector<ListItem> listItems() {
        return windows.window()->controls().find(GBK("选择列表框计划列表"))->items();
    }

    // Lets the task's timer tick at once, as often as the events allow.
    void tickThroughTheTimer() {
        // An interval of 0 makes a running timer due at once; a stopped one stays stopped. The
        // normal second is restored before events are processed again, so that the second round
        // carries out what the tick queued without further ticks.
        windows.window()->taskTimer().setInterval(0);
        QCoreApplication::processEvents();
        windows.window()->taskTimer().setInterval(1000);
        QCoreApplication::processEvents();
    }

    MainWindowHarness harness;
    RecordingRun run{harness.form.widgets};
    TemporaryFolder autostartFolder;
    // The inner folder does not exist yet, so writing the entry has to create it.
    AutostartEntry autostart{(autostartFolder.path() / "autostart").string(), "yanting-updater"};
    // One second before noon, the time of the point in most tests.
    DateTime now{2024, 5, 1, 11, 59, 59};
    // Comes last because its initializer calls setup(), which uses the harness, the autostart
    // entry and the clock declared above.
    SchedulerWindows windows{harness.form.window, setup()};
};

TEST_F(SchedulerTest, TheWindowShowsTheFileAndTheSettingsAndSavesThemBack) {
    // A line is text, number and tick, parted by "||". The blank line is skipped, a missing tick
    // means ticked, and in "a||b||c||d" the b becomes 0, the c counts as ticked and the d is
    // ignored.
    writeTimePointFile("12:00:00||0\r\n\r\n" + GBK("2024-05-01 08:30:00||3||假") + "\r\na||b||c||d\r\n");
    harness.globals.settingsStore.selectSection(GBK("基本配置"));
    harness.globals.settingsStore.writeBool(GBK("开机自动启动本软件"), true);
    harness.globals.settingsStore.writeBool(GBK("选择框日期"), true);
    windows.showSchedulerWindow();
    ASSERT_NE(windows.window(), nullptr);
    EXPECT_TRUE(windows.window()->isVisible());
    const std::vector<ListItem> expected{
        {"12:00:00", 0, true}, {"2024-05-01 08:30:00", 3, false}, {"a", 0, true}};
    EXPECT_EQ(listItems(), expected);
    EXPECT_TRUE(form().选择框开机启动->isChecked());
    EXPECT_FALSE(form().选择框开始任务->isChecked());
    EXPECT_TRUE(form().选择框日期->isChecked());
    EXPECT_TRUE(form().日期框日期->isEnabled());
    // Setting the boxes from the settings wrote no autostart entry.
    EXPECT_FALSE(autostart.exists());

    // The configuration save takes the schedule along while the window is there.
    harness.parts.scheduler = &windows;
    form().选择列表框计划列表->item(0)->setCheckState(Qt::Unchecked);
    harness.globals.configuration.configDirty = true;
    saveConfiguration(harness.parts, harness.editor, false);
    // The file is written in full form: each line has its tick, the blank line is gone and the odd
    // fourth field with it. Only the first point has changed its state.
    EXPECT_EQ(readFileBytes(timePointFile()).value_or(""), "12:00:00||0||" + GBK("假") +
                                                               "\r\n2024-05-01 08:30:00||3||" + GBK("假") +
                                                               "\r\na||0||" + GBK("真") + "\r\n");
    // The scheduler windows are destroyed before the harness, so its pointer to them is taken
    // back.
    harness.parts.scheduler = nullptr;
    EXPECT_FALSE(harness.globals.configuration.configDirty);
}

TEST_F(SchedulerTest, ClosingMarksAChangedWindowAndALoadedWindowStartsAnew) {
    windows.showSchedulerWindow();
    windows.window()->close();
    // Opening and closing without a change leaves nothing to save.
    EXPECT_FALSE(harness.globals.configuration.configDirty);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.window(), nullptr);

    windows.showSchedulerWindow();
    form().编辑框时间->setText("08:00:00");
    form().按钮添加->click();
    form().选择框开始任务->click();
    harness.globals.settingsStore.selectSection(GBK("基本配置"));
    // The box writes its setting at the click and does not wait for the window to close or for a
    // save.
    EXPECT_TRUE(harness.globals.settingsStore.readBool(GBK("自动开启计划任务")));
    windows.window()->close();
    EXPECT_TRUE(harness.globals.configuration.configDirty);
    QCoreApplication::processEvents();
    windows.showSchedulerWindow();
    // The added point is there again in the new window, though the test saved no configuration in
    // between.
    EXPECT_EQ(listItems(), (std::vector<ListItem>{{"08:00:00", 0, true}}));
    EXPECT_TRUE(form().选择框开始任务->isChecked());
}

TEST_F(SchedulerTest, AddingRefusesATimeThatCanNeverFire) {
    windows.showSchedulerWindow();
    // Hour 25 and an empty text are refused. Single digits and missing seconds are accepted, since
    // such a time can still come.
    const std::pair<std::string, bool> cases[] = {
        {"25:00:00", false}, {"8:5:3", true}, {"8:30", true}, {"", false}};
    for (const auto& [time, accepted] : cases) {
        SCOPED_TRACE(time);
        harness.prompts.messages.clear();
        const std::size_t before = listItems().size();
        form().编辑框时间->setText(qtFromGbk(time));
        form().按钮添加->click();
        // An accepted time adds one row without a message; a refused one adds no row and gives one
        // message.
        EXPECT_EQ(listItems().size(), before + (accepted ? 1 : 0));
        EXPECT_EQ(harness.prompts.messages.size(), accepted ? 0U : 1U);
    }
    // With the date box ticked the date goes in front of the time as typed.
    form().选择框日期->click();
    form().日期框日期->setDate(QDate(2024, 5, 2));
    form().编辑框时间->setText("8:5:3");
    form().按钮添加->click();
    // The date is put in front with a blank, and "8:5:3" is not padded to two digits.
    EXPECT_EQ(listItems().back().text, "2024-05-02 8:5:3");
    // Modifying keeps the value and the tick, and refuses the same texts.
    form().选择列表框计划列表->setCurrentRow(0);
    form().选择列表框计划列表->item(0)->setCheckState(Qt::Unchecked);
    // Selecting the daily point unticked the date box.
    EXPECT_FALSE(form().选择框日期->isChecked());
    form().编辑框时间->setText("9:00");
    form().按钮修改->click();
    EXPECT_EQ(listItems().front(), (ListItem{"9:00", 0, false}));
    // Minute 60 does not exist, so the item keeps its earlier text.
    form().编辑框时间->setText("9:60");
    form().按钮修改->click();
    EXPECT_EQ(listItems().front().text, "9:00");
}

TEST_F(SchedulerTest, DeletingSelectsTheNextOrTheLastItemAndShowsIt) {
    writeTimePointFile("08:00:00||0\r\n2024-05-03 09:10:11||0\r\n10:00:00||0\r\n");
    windows.showSchedulerWindow();
    QListWidget& list = *form().选择列表框计划列表;
    // No selection: nothing is deleted and the last item is selected.
    list.setCurrentRow(-1);
    form().按钮删除->click();
    EXPECT_EQ(listItems().size(), 3U);
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(form().编辑框时间->text(), "10:00:00");
    // With row 0 deleted, the dated point moves up into its place and becomes the selected one.
    list.setCurrentRow(0);
    form().按钮删除->click();
    EXPECT_EQ(list.currentRow(), 0);
    // A dated point shows its date and its time of day.
    EXPECT_EQ(form().编辑框时间->text(), "09:10:11");
    EXPECT_TRUE(form().选择框日期->isChecked());
    EXPECT_EQ(form().日期框日期->date(), QDate(2024, 5, 3));
    list.setCurrentRow(1);
    EXPECT_FALSE(form().选择框日期->isChecked());
    EXPECT_FALSE(form().日期框日期->isEnabled());
    // The last of two rows is deleted, so no next item exists and the selection falls back to row
    // 0.
    form().按钮删除->click();
    EXPECT_EQ(list.currentRow(), 0);

    // Clearing asks first, and a refusal leaves the remaining point in the list.
    harness.prompts.answers = {false};
    form().按钮清空->click();
    EXPECT_EQ(listItems().size(), 1U);
    harness.prompts.answers = {true};
    form().按钮清空->click();
    EXPECT_TRUE(listItems().empty());
    EXPECT_EQ(harness.prompts.questions.back(), GBK("确定要全部删除时间点吗？"));
}

TEST_F(SchedulerTest, ATimePointStartsTheUpdateAfterItsTick) {
    // Two points at the same moment: both are due in one tick, yet the update may start only once,
    // as a second press would stop it.
    writeTimePointFile("12:00:00||0\r\n12:00:00||0\r\n");
    windows.showSchedulerWindow();
    form().按钮开始任务->click();
    EXPECT_EQ(caption(form().按钮开始任务), GBK("停止任务"));
    EXPECT_TRUE(windows.window()->taskTimer().isActive());
    // Starting the task saved the schedule.
    EXPECT_TRUE(readFileBytes(timePointFile()).has_value());

    // At 11:59:59 nothing is due, so the result is false, but the tick still shows the current
    // time.
    EXPECT_FALSE(scheduler().onSchedulerTick());
    EXPECT_EQ(form().编辑框时间->text(), "11:59:59");
    // The three parts are set before any events are processed, so no tick sees a half-changed
    // time.
    now.second = 0;
    now.minute = 0;
    now.hour = 12;
    tickThroughTheTimer();
    // One press for the two points, marked as coming from the scheduler.
    EXPECT_EQ(run.presses, std::vector<bool>{true});
    EXPECT_EQ(caption(form().按钮使用前必看), GBK("到点更新") + "\r\n12:00:00");
    EXPECT_EQ(harness.actions.beeps, 1);
    EXPECT_EQ(form().编辑框时间->text(), "12:00:00");

    // Ticks during the run refresh the time and start nothing.
    now.second = 1;
    tickThroughTheTimer();
    EXPECT_EQ(form().编辑框时间->text(), "12:00:01");
    EXPECT_EQ(run.presses.size(), 1U);
}

// The 9999 dated points lie in 2020, before the test clock's 2024, and can never match. The tick
// has to get past all of them to reach the daily one at the end.
TEST_F(SchedulerTest, TenThousandPointsLoadAndTheLastStillFires) {
    std::string bytes;
    for (int i = 0; i < 9999; ++i)
        bytes += "2020-01-01 00:00:00||0\r\n";
    writeTimePointFile(bytes + "12:00:00||0\r\n");
    windows.showSchedulerWindow();
    EXPECT_EQ(listItems().size(), 10000U);
    form().按钮开始任务->click();
    now = {2024, 5, 1, 12, 0, 0};
    EXPECT_TRUE(scheduler().onSchedulerTick());
}

// Calls the queued step directly. It presses only when the caption shows no active run, because
// the same button starts and stops.
TEST_F(SchedulerTest, TheQueuedStartLeavesARunTheUserStartedMeanwhile) {
    startScheduledUpdate(harness.form.widgets, harness.globals.run);
    EXPECT_EQ(run.presses, std::vector<bool>{true});
    // The run is active now: a second start would stop it.
    startScheduledUpdate(harness.form.widgets, harness.globals.run);
    EXPECT_EQ(run.presses.size(), 1U);
    endRun();
    startScheduledUpdate(harness.form.widgets, harness.globals.run);
    EXPECT_EQ(run.presses.size(), 2U);
}

TEST_F(SchedulerTest, AStopTakesEffectAtTheNextTickWhichStillFires) {
    writeTimePointFile("12:00:00||0\r\n");
    windows.showSchedulerWindow();
    form().按钮开始任务->click();
    // The second press only asks for the stop; the task itself ends in the next tick.
    form().按钮开始任务->click();
    EXPECT_EQ(caption(form().按钮开始任务), GBK("停止中.."));
    // Still ticking: closing only hides the window.
    windows.window()->close();
    QCoreApplication::processEvents();
    ASSERT_NE(windows.window(), nullptr);
    EXPECT_FALSE(windows.window()->isVisible());

    now = {2024, 5, 1, 12, 0, 0};
    // This tick still reports and announces the due point, then resets the button and stops the
    // timer.
    EXPECT_TRUE(scheduler().onSchedulerTick());
    EXPECT_EQ(caption(form().按钮开始任务), GBK("开始任务"));
    EXPECT_EQ(caption(form().按钮使用前必看), GBK("到点更新") + "\r\n12:00:00");
    EXPECT_FALSE(windows.window()->taskTimer().isActive());
    windows.showSchedulerWindow();
    EXPECT_TRUE(windows.window()->isVisible());
    // With the task ended, the same close that only hid the window before now removes it.
    windows.window()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.window(), nullptr);
}

TEST_F(SchedulerTest, TheFirstShowStartsTheTaskWhenTheSettingsAskForIt) {
    // Without the setting the first show creates no window at all.
    windows.onMainWindowFirstShown();
    EXPECT_EQ(windows.window(), nullptr);
    harness.globals.settingsStore.selectSection(GBK("基本配置"));
    harness.globals.settingsStore.writeBool(GBK("自动开启计划任务"), true);
    windows.onMainWindowFirstShown();
    ASSERT_NE(windows.window(), nullptr);
    // The task needs the window for its timer, so the window is created but stays hidden.
    EXPECT_FALSE(windows.window()->isVisible());
    EXPECT_TRUE(windows.window()->taskTimer().isActive());
    EXPECT_EQ(caption(form().按钮开始任务), GBK("停止任务"));
}

TEST_F(SchedulerTest, TheStartWithTheDesktopWritesAndRemovesTheEntry) {
    windows.showSchedulerWindow();
    form().选择框开机启动->click();
    EXPECT_TRUE(form().选择框开机启动->isChecked());
    const std::string entry = readFileBytes(autostart.path()).value_or("");
    // The entry holds the program path from setup() and one argument, each in quotes.
    EXPECT_NE(entry.find("\nExec=\"/opt/yanting/yanting-updater\" \"jhrw\"\n"), std::string::npos) << entry;
    form().选择框开机启动->click();
    EXPECT_FALSE(autostart.exists());
    EXPECT_TRUE(harness.prompts.messages.empty());

    // A folder that cannot be made: the box is put back and the user told.
    std::filesystem::remove_all(autostartFolder.path() / "autostart");
    // A plain file now has the folder's name, so neither the folder nor the entry in it can be
    // created.
    std::ofstream(autostartFolder.path() / "autostart") << "a file";
    form().选择框开机启动->click();
    EXPECT_FALSE(form().选择框开机启动->isChecked());
    EXPECT_EQ(harness.prompts.messages,
              std::vector<std::string>{GBK("设置开机启动失败，请检查是否被拦截！")});
}

TEST_F(SchedulerTest, ARemovalThatFailsPutsTheBoxBack) {
    harness.globals.settingsStore.selectSection(GBK("基本配置"));
    harness.globals.settingsStore.writeBool(GBK("开机自动启动本软件"), true);
    // Something under the entry's name that no unlink removes.
    std::filesystem::create_directories(autostart.path());
    windows.showSchedulerWindow();
    // The box starts ticked from the setting, so this click asks for the removal. That fails on
    // the directory, and the tick returns.
    form().选择框开机启动->click();
    EXPECT_TRUE(form().选择框开机启动->isChecked());
    EXPECT_EQ(harness.prompts.messages,
              std::vector<std::string>{GBK("取消开机启动失败，请检查是否被拦截！")});
    // Without any entry the removal is silent.
    std::filesystem::remove(autostart.path());
    harness.prompts.messages.clear();
    form().选择框开机启动->click();
    EXPECT_FALSE(form().选择框开机启动->isChecked());
    EXPECT_TRUE(harness.prompts.messages.empty());
}

TEST_F(SchedulerTest, HelpShowsSixParagraphs) {
    windows.showSchedulerWindow();
    form().按钮使用前必看->click();
    ASSERT_EQ(harness.prompts.messages.size(), 1U);
    const std::string& help = harness.prompts.messages[0];
    EXPECT_EQ(help.rfind(GBK("计划任务提供了可以24小时挂机自动执行定时发布的功能。") + "\r\n\r\n", 0), 0U);
    // Paragraphs are parted by a blank line, so the split gives their number; a break at the end
    // would add an empty seventh.
    EXPECT_EQ(splitText(help, "\r\n\r\n").size(), 6U);
    EXPECT_NE(help.back(), '\n');
}

TEST(MainWindowFirstShow, RunsItsHandlerOnceFromTheEventLoop) {
    MainWindow window;
    int calls = 0;
    window.setFirstShownHandler([&calls] { ++calls; });
    window.show();
    // show() only queues the handler; it runs when events are processed.
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    // Hiding and showing again must not queue it a second time.
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

} // namespace
