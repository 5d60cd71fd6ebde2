#include "publishing_windows/shutdown_countdown.h"

#include "foundation/files/file_bytes.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "publishing_windows/countdown_clock.h"
#include "publishing_windows/main_engine_windows.h"
#include "publishing_windows/modal_window_probe.h"
#include "publishing_windows/shutdown_countdown_window.h"
#include "support/update_run_fixture.h"
#include "ui_shutdown_countdown_window.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A clock whose ticks the test fires; a pause returns at once, after what the test runs inside it.
class FakeClock final : public CountdownClock {
public:
    void startTicks(int periodMs, std::function<void()> onTick) override {
        period = periodMs;
        tick = std::move(onTick);
        running = true;
    }
    void stopTicks() override { running = false; }
    void pause(int milliseconds, const std::atomic<int>&) override {
        pauses.push_back(milliseconds);
        if (duringPause)
            duringPause();
    }

    // Fires the ticks that the running timer would give.
    void fire(int ticks) {
        for (int i = 0; i < ticks && running; ++i)
            tick();
    }

    int period = 0;
    bool running = false;
    std::function<void()> tick;
    std::vector<int> pauses;
    std::function<void()> duringPause;
};

class ShutdownCountdownTest : public ::testing::Test {
protected:
    ShutdownCountdownTest() {
        setPrompts(&prompts);
        window.show();
    }
    ~ShutdownCountdownTest() override { setPrompts(nullptr); }

    std::string label() { return gbkFromQt(window.form().标签1->text()); }

    ScriptedPrompts prompts;
    FakeClock clock;
    int powerOffs = 0;
    ShutdownCountdownWindow window{clock, [this] { ++powerOffs; }, nullptr};
};

TEST_F(ShutdownCountdownTest, CountsDownASecondAtATimeAndAsksForThePowerOffHalfASecondAfterZero) {
    EXPECT_EQ(gbkFromQt(window.windowTitle()), GBK("更新完毕，准备关机.."));
    EXPECT_EQ(label(), countdownLabel(30));
    EXPECT_EQ(clock.period, 1000);
    for (int left = 29; left >= 1; --left) {
        clock.fire(1);
        EXPECT_EQ(label(), countdownLabel(left));
    }
    EXPECT_EQ(powerOffs, 0);
    EXPECT_TRUE(clock.pauses.empty());

    clock.fire(1);
    EXPECT_EQ(label(), GBK("距离关机还有 0 秒"));
    EXPECT_EQ(clock.pauses, std::vector<int>{500});
    EXPECT_EQ(powerOffs, 1);
    EXPECT_FALSE(clock.running);
    // The system refused: the window stays at 0, and a stray tick changes nothing.
    clock.tick();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(label(), countdownLabel(0));
    EXPECT_EQ(powerOffs, 1);
}

TEST_F(ShutdownCountdownTest, EveryWayOfClosingStopsTheCountdownForGood) {
    const std::pair<const char*, std::function<void(ShutdownCountdownWindow&)>> closings[] = {
        {"stop button", [](ShutdownCountdownWindow& shown) { shown.form().按钮停止->click(); }},
        {"close box", [](ShutdownCountdownWindow& shown) { shown.close(); }},
        {"Esc",
         [](ShutdownCountdownWindow& shown) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&shown, &escape);
         }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        FakeClock ownClock;
        int ownPowerOffs = 0;
        ShutdownCountdownWindow shown(
            ownClock, [&] { ++ownPowerOffs; }, nullptr);
        shown.show();
        prompts.messages.clear();
        ownClock.fire(10);

        close(shown);

        EXPECT_FALSE(shown.isVisible());
        EXPECT_FALSE(ownClock.running);
        EXPECT_EQ(prompts.messages, std::vector<std::string>{GBK("已停止关机倒计时！")});
        for (int i = 0; i < 30; ++i)
            ownClock.tick();
        shown.form().按钮立即->click();
        EXPECT_EQ(ownPowerOffs, 0);
        EXPECT_EQ(gbkFromQt(shown.form().标签1->text()), countdownLabel(20));
    }
}

TEST_F(ShutdownCountdownTest, StopInsideTheLastHalfSecondKeepsTheMachineOn) {
    clock.duringPause = [this] { window.form().按钮停止->click(); };
    clock.fire(30);
    EXPECT_EQ(clock.pauses, std::vector<int>{500});
    EXPECT_EQ(powerOffs, 0);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ShutdownCountdownTest, PowerOffNowAsksAtOnceAndTheCountdownGoesOn) {
    clock.fire(3);
    window.form().按钮立即->click();
    EXPECT_EQ(powerOffs, 1);
    EXPECT_TRUE(clock.running);
    clock.fire(27);
    EXPECT_EQ(powerOffs, 2);
}

// Stands in for the desktop: keeps what the settings file held when the power-off was asked for.
class PowerOffRecorder final : public SystemActions {
public:
    explicit PowerOffRecorder(std::string settingsPath) : settingsPath_(std::move(settingsPath)) {}
    bool openWithDesktop(const std::string&) override { return false; }
    bool showInFileManager(const std::string&) override { return false; }
    bool powerOff() override {
        settingsAtRequest.push_back(readFileBytes(settingsPath_).value_or(""));
        return false;
    }

    std::vector<std::string> settingsAtRequest;

private:
    std::string settingsPath_;
};

// The engine's windows, counting the countdowns asked for; a second one while the first is open is not
// opened, so a run that should not have started cannot hang the test.
class CountingEngineWindows final : public EngineWindows {
public:
    explicit CountingEngineWindows(EngineWindows& windows) : windows_(windows) {}
    void showFailurePage(FailurePage page, const std::string& siteName) override {
        windows_.showFailurePage(page, siteName);
    }
    void runShutdownCountdown(const std::function<bool()>& readyForPowerOff) override {
        if (++countdowns == 1)
            windows_.runShutdownCountdown(readyForPowerOff);
    }

    int countdowns = 0;

private:
    EngineWindows& windows_;
};

// A whole run through the real main window with "选择框完成关机" ticked.
class RunShutdownTest : public ::testing::Test {
protected:
    RunShutdownTest() {
        // Each site ends at its first article: the run ends right after the logins.
        fixture.useStep([](SiteRecord&, int siteIndex, SiteRun& run) {
            run.finishSite(siteIndex);
            return true;
        });
        fixture.runWindow->installEngineWindows(&counting);
        fixture.form().选择框完成关机->setChecked(true);
        setSystemActions(&recorder);
    }
    ~RunShutdownTest() override { setSystemActions(&fixture.actions); }

    // Runs to the end; the probe runs on the countdown window.
    void runWithCountdown(const std::function<void(ShutdownCountdownWindow&)>& probe) {
        ModalWindowProbe countdownProbe([&](QDialog& dialog) {
            auto* countdown = qobject_cast<ShutdownCountdownWindow*>(&dialog);
            ASSERT_NE(countdown, nullptr);
            EXPECT_TRUE(fixture.globals.run.countdownOpen);
            probe(*countdown);
        });
        fixture.runToTheEnd();
        EXPECT_TRUE(countdownProbe.ran());
        EXPECT_FALSE(fixture.globals.run.countdownOpen);
    }

    UpdateRunFixture fixture{1};
    FakeClock clock;
    MainEngineWindows windows{fixture.controller->mainWindow(), fixture.globals.programFolder,
                              fixture.globals.run, clock};
    CountingEngineWindows counting{windows};
    PowerOffRecorder recorder{fixture.settingsPath()};
};

TEST_F(RunShutdownTest, FinishedRunPowersOffAfterTheCountdownWithTheConfigurationSaved) {
    runWithCountdown([&](ShutdownCountdownWindow&) {
        // A write of the run that only the next save takes to the file.
        fixture.globals.settingsStore.selectSection(GBK("失败信息"));
        fixture.globals.settingsStore.writeText(GBK("更新失败的域名用户"), "late.test(admin)");
        fixture.globals.configuration.configDirty = true;
        clock.fire(30);
    });
    ASSERT_EQ(recorder.settingsAtRequest.size(), 1u);
    EXPECT_NE(recorder.settingsAtRequest[0].find("late.test(admin)"), std::string::npos);
    // The countdown takes the place of the run's closing message.
    for (const std::string& message : fixture.prompts.messages)
        EXPECT_EQ(message.find(GBK("更新完成！")), std::string::npos);
}

TEST_F(RunShutdownTest, OpenCountdownHoldsTheRun) {
    runWithCountdown([&](ShutdownCountdownWindow&) {
        // A scheduled start comes in: it starts nothing under the countdown.
        fixture.run->toggleUpdateRun(true);
        EXPECT_EQ(gbkFromQt(fixture.form().按钮开始更新->text()), GBK("开始站群更新"));
        // Were a run active all the same, no power-off would be asked for under it.
        fixture.form().按钮开始更新->setText(qtFromGbk(GBK("停止站群更新")));
        clock.fire(30);
        fixture.form().按钮开始更新->setText(qtFromGbk(GBK("开始站群更新")));
    });
    EXPECT_EQ(counting.countdowns, 1);
    EXPECT_TRUE(recorder.settingsAtRequest.empty());
}

} // namespace
