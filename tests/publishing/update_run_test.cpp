/*
 * Runs whole updates through the real main window, with the posting of an article replaced by a
 * small step function, and judges them by the log rows, the counters and the state of the
 * controls. A test sets the step, the mode and the sites, then blocks in runToTheEnd and checks
 * afterwards. Whatever has to happen during a run is queued on a timer beforehand, because the
 * test's own code stands still until the run is over. The duration test at the end needs no window
 * and no run.
 */
#include "publishing/run_fixture.h"

#include "foundation/files/file_bytes.h"
#include "http/http_transfer.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Stands in for posting: an article every few milliseconds until the site's quota, its stop or the run's
// stop.
bool countingStep(SiteRecord& site, int siteIndex, SiteRun& run) {
    // The limits are checked before posting, so a quota of 3 takes three posting calls and a
    // fourth that finishes the site. That last call also returns true, since reaching the end is
    // not a failure.
    if (run.stopAll() || site.stopRequested.load() != 0 || site.postedCount >= run.siteQuota(site)) {
        run.finishSite(siteIndex);
        return true;
    }
    // The pause makes a run long enough to be interrupted: 100000 articles would need at least
    // 1000 seconds, so in the tests with that quota only a stop can end the site.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The site's own count feeds its quota and its closing line, and the total feeds the summary
    // of the run. Both have to grow together.
    ++site.postedCount;
    ++run.postedTotal;
    return true;
}

// Every post fails: each call stands for a tenth failure in a row.
bool failingStep(SiteRecord&, int, SiteRun&) {
    // It never finishes the site itself, so the end has to come from the run's own limit on login
    // passes.
    return false;
}

class UpdateRunTest : public RunTest {};

TEST_F(UpdateRunTest, IndependentRunLogsEverySiteInPostsItsQuotaAndEndsWithTheSummary) {
    useStep(countingStep);
    chooseMode(true);
    const int first = addSite({}, 3);
    const int second = addSite({}, 2);
    // This record is complete but not enabled, unlike the hand-made ones in the test of failing
    // sites. It must leave no row in the log.
    SiteRecord idle = makeSiteRecord();
    idle.domain = "idle.test";
    idle.user = "u";
    idle.password = "p";
    const int notTicked = addRecord(idle);

    runToTheEnd();

    for (const int index : {first, second}) {
        SCOPED_TRACE(index);
        const std::vector<std::string> messages = messagesOf(index);
        ASSERT_GE(messages.size(), 4u);
        EXPECT_EQ(messages[0], GBK("开始登录"));
        EXPECT_EQ(messages[1], loggedIn());
        // Log indexes start at 1 and the stub's numbers at 0. Subtracting one works here because
        // both stub sites were added first and the list was not cleared; elsewhere stubOf gives
        // the number.
        EXPECT_EQ(cms.loginCount(index - 1), 1);
    }
    EXPECT_TRUE(logged(stoppedWith(3), first));
    EXPECT_TRUE(logged(stoppedWith(2), second));
    // The fixture's file filter matches no article, hence the 0 articles read; the 3 comes from
    // the counting step alone.
    EXPECT_TRUE(logged(GBK("实际更新 3 篇（设置更新 3 篇，读取文章数 0 篇）"), first));
    EXPECT_TRUE(logged(GBK("实际更新 2 篇（设置更新 2 篇，读取文章数 0 篇）"), second));
    EXPECT_TRUE(messagesOf(notTicked).empty());
    const std::vector<std::string> whole = runMessages();
    ASSERT_GE(whole.size(), 4u);
    EXPECT_EQ(whole.front().rfind(GBK("站群更新开始，当前时间点是："), 0), 0u);
    // Counted from the end, because the number of lines between start and finish is left open. The
    // summary is the last three: end time, table heading, total.
    EXPECT_EQ(whole[whole.size() - 3].rfind(GBK("站群更新结束，当前时间点是："), 0), 0u);
    EXPECT_EQ(whole[whole.size() - 2], GBK("下面是本次更新的站点情况一览表"));
    // The total is 3 + 2. Only the start of the line is compared, since the time that follows it
    // varies.
    EXPECT_EQ(whole.back().rfind(GBK("总更新了 5 篇文章，更新耗费 "), 0), 0u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].rfind(GBK("更新完成！总更新了 5 篇文章，更新耗费 "), 0), 0u);
    // Back to idle, with the controls the run locked usable again and every item enabled.
    EXPECT_EQ(caption(form().按钮开始更新), GBK("开始站群更新"));
    EXPECT_TRUE(form().按钮导入->isEnabled());
    EXPECT_TRUE(form().按钮停止更新->isHidden());
    for (int i = 0; i < form().选择列表框->count(); ++i)
        EXPECT_TRUE(controller->parts().siteListBox().item(i).enabled);
    // The run's log file holds the same lines.
    const std::optional<std::string> file = readFileBytes(globals.runLog.path());
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find(stoppedWith(3)), std::string::npos);
    EXPECT_FALSE(globals.runLog.isFileOpen());
}

TEST_F(UpdateRunTest, SynchronizedRunPreparesEverySiteOnceThenPostsOneArticlePerSitePerCycle) {
    useStep(countingStep);
    chooseMode(false);
    // The quotas differ on purpose: the second site is done after one article, and the cycles must
    // go on for the first one until it has four.
    const int first = addSite({}, 4);
    const int second = addSite({}, 1);

    runToTheEnd();

    const std::vector<std::string> whole = runMessages();
    ASSERT_GE(whole.size(), 3u);
    EXPECT_EQ(whole[1], GBK("正在进行更新前的准备工作(如登录站点、读取待更新文章列表等等)..."));
    EXPECT_EQ(whole[2], GBK("更新前的准备工作已就绪"));
    EXPECT_EQ(messagesOf(first)[0], GBK("开始登录"));
    EXPECT_TRUE(logged(stoppedWith(4), first));
    EXPECT_TRUE(logged(stoppedWith(1), second));
    EXPECT_EQ(whole.back().rfind(GBK("总更新了 5 篇文章"), 0), 0u);
}

TEST_F(UpdateRunTest, RefusedLoginIsTriedThreeTimesAndTheSiteIsLeftOut) {
    useStep(countingStep);
    for (const bool independent : {true, false}) {
        SCOPED_TRACE(independent);
        // The record list and the list box must be emptied together so that the next addSite gets
        // index 1 again. The stub keeps its old sites and gives the new ones further numbers.
        globals.siteList.clear();
        controller->parts().siteListBox().setItems({});
        chooseMode(independent);
        CmsSiteSetup refusing;
        // In this setup -1 stands for a fault that does not wear off, whereas a positive count is
        // used up request by request.
        refusing.faults.refusedLogins = -1;
        const int refused = addSite(refusing);
        const int good = addSite({}, 1);

        runToTheEnd();

        const std::string retry = GBK("登录失败，正在重试..");
        // The complete list is compared, so one retry too many or too few fails. A site that was
        // given up still gets its two closing lines, with 0 articles.
        EXPECT_EQ(messagesOf(refused),
                  (std::vector<std::string>{GBK("开始登录"), retry, retry, retry,
                                            GBK("经过多次重试依然登录失败！将被忽略更新！"), stoppedWith(0),
                                            GBK("实际更新 0 篇（设置更新 3 篇，读取文章数 0 篇）")}));
        EXPECT_TRUE(logged(stoppedWith(1), good));
    }
}

TEST_F(UpdateRunTest, TenFailuresInARowLogInAgainUpToThreePasses) {
    useStep(failingStep);
    chooseMode(true);
    const int index = addSite();

    runToTheEnd();

    const std::vector<std::string> messages = messagesOf(index);
    const std::vector<std::string> logins = {GBK("开始登录"), GBK("开始登录(第 2 次尝试)"),
                                             GBK("开始登录(第 3 次尝试)")};
    // The prefix catches the first line and the numbered ones, but not the success line, which
    // begins differently.
    std::vector<std::string> loginLines;
    for (const std::string& message : messages)
        if (message.rfind(GBK("开始登录"), 0) == 0)
            loginLines.push_back(message);
    EXPECT_EQ(loginLines, logins);
    // The three lines must stand for three real logins at the stub, not just for text in the log.
    EXPECT_EQ(cms.loginCount(index - 1), 3);
    EXPECT_TRUE(logged(stoppedWith(0), index));
}

TEST_F(UpdateRunTest, SecondPressStopsTheWholeRunAfterTheCurrentArticles) {
    for (const bool independent : {true, false}) {
        SCOPED_TRACE(independent);
        useStep(countingStep);
        globals.siteList.clear();
        controller->parts().siteListBox().setItems({});
        chooseMode(independent);
        // Far beyond what can be posted before the timer fires, so a count below it proves that
        // the stop worked.
        const int first = addSite({}, 100000);
        const int second = addSite({}, 100000);
        // A third press while stopping changes nothing.
        std::string stopping;
        // The lambda runs inside runToTheEnd, so its references to this turn's locals stay valid.
        // The caption has to be read right there, as the button is back to its idle text once the
        // run has ended.
        QTimer::singleShot(600, form().按钮开始更新, [&] {
            form().按钮开始更新->click();
            form().按钮开始更新->click();
            stopping = caption(form().按钮开始更新);
        });

        runToTheEnd();

        // A synchronized run is past its launch by then: the stop ends its cycle, with no line of its own.
        EXPECT_EQ(logged(GBK("已强制全部停止更新"), 0), independent);
        for (const int index : {first, second}) {
            EXPECT_LT(site(index).postedCount, 100000);
            EXPECT_TRUE(site(index).finished.load());
        }
        EXPECT_EQ(stopping, GBK("正在停止中.."));
        EXPECT_EQ(caption(form().按钮开始更新), GBK("开始站群更新"));
    }
}

TEST_F(UpdateRunTest, WorkerThatCannotStartIsLoggedAndFinishedWhileTheOthersRun) {
    const std::system_error noThread(std::make_error_code(std::errc::resource_unavailable_try_again),
                                     "no thread");
    int starts = 0;
    // The second argument takes over the starting of workers. The second call throws, which hits
    // the second site; the others get a real thread.
    useStep(countingStep, [&](std::function<void()> routine) {
        if (++starts == 2)
            throw noThread;
        return ThreadHandle::start(std::move(routine));
    });
    chooseMode(true);
    const int first = addSite({}, 2);
    const int unstarted = addSite({}, 2);
    const int third = addSite({}, 2);
    // Had the site kept its count, the run would wait for it for ever.
    QTimer::singleShot(20000, form().按钮开始更新, [] {
        ADD_FAILURE() << "the run still waits for the site whose worker never started";
        std::abort();
    });

    runToTheEnd();

    // There is no login line, since the worker never ran, yet the site gets its closing lines like
    // any other.
    EXPECT_EQ(messagesOf(unstarted),
              (std::vector<std::string>{GBK("无法启动站点的更新线程：") + noThread.what(), stoppedWith(0),
                                        GBK("实际更新 0 篇（设置更新 2 篇，读取文章数 0 篇）")}));
    EXPECT_TRUE(logged(stoppedWith(2), first));
    EXPECT_TRUE(logged(stoppedWith(2), third));
    EXPECT_EQ(runMessages().back().rfind(GBK("总更新了 4 篇文章"), 0), 0u);
    EXPECT_EQ(caption(form().按钮开始更新), GBK("开始站群更新"));
}

TEST_F(UpdateRunTest, StopButtonStopsOnlyTheSelectedSite) {
    useStep(countingStep);
    chooseMode(true);
    const int stopped = addSite({}, 100000);
    // Forty articles take at least 400 ms, so this site is still at work when the other one is
    // stopped at 300 ms, and it must reach its full quota all the same.
    const int goesOn = addSite({}, 40);
    QTimer::singleShot(300, form().按钮停止更新, [this, stopped] {
        // Rows count from 0 and site indexes from 1.
        form().选择列表框->setCurrentRow(stopped - 1);
        // click does nothing on a disabled button, so it is enabled first, whatever state the
        // selection left it in.
        form().按钮停止更新->setEnabled(true);
        form().按钮停止更新->click();
    });

    runToTheEnd();

    EXPECT_LT(site(stopped).postedCount, 100000);
    // How many articles were posted depends on timing, so the expected line is built from the
    // record's own count.
    EXPECT_TRUE(logged(stoppedWith(site(stopped).postedCount), stopped));
    EXPECT_TRUE(logged(stoppedWith(40), goesOn));
}

TEST_F(UpdateRunTest, UnreachableOrFailingCmsIsLoggedAndTheRunGoesOn) {
    useStep(countingStep);
    chooseMode(true);
    SiteRecord nobody = makeSiteRecord();
    nobody.enabled = true;
    // Nothing is expected to listen on port 1, so the connection itself fails; the broken stub
    // site below does answer, but with server errors.
    nobody.domain = "127.0.0.1:1";
    nobody.user = "admin";
    nobody.password = "secret";
    const int unreachable = addRecord(nobody);
    CmsSiteSetup broken;
    broken.faults.serverErrors = -1;
    const int failing = addSite(broken);
    // The password is left out. The run has to notice that before any login, so the complaint is
    // the first line about the site.
    SiteRecord incomplete = makeSiteRecord();
    incomplete.enabled = true;
    incomplete.domain = "x.test";
    incomplete.user = "u";
    const int noPassword = addRecord(incomplete);
    const int good = addSite({}, 2);

    runToTheEnd();

    for (const int index : {unreachable, failing})
        EXPECT_TRUE(logged(GBK("经过多次重试依然登录失败！将被忽略更新！"), index));
    EXPECT_EQ(messagesOf(noPassword)[0],
              GBK("站点配置信息不足，请检查域名、用户名、密码是否正确！将被忽略更新！"));
    EXPECT_TRUE(logged(stoppedWith(2), good));
    EXPECT_EQ(runMessages().back().rfind(GBK("总更新了 2 篇文章"), 0), 0u);
}

TEST_F(UpdateRunTest, ClosingTheProgramDuringARunStopsAndJoinsEveryWorkerFirst) {
    useStep(countingStep);
    chooseMode(true);
    const int first = addSite({}, 100000);
    const int second = addSite({}, 100000);
    // The answer is queued in advance for the question asked on closing; the close happens inside
    // the timer, where the test could not step in.
    prompts.answers = {true};
    bool finishedWhenClosed = false;
    QTimer::singleShot(500, &controller->mainWindow(), [&] {
        controller->mainWindow().close();
        // Read directly after close returns and not after the run, because the point is that the
        // workers are already finished at that moment.
        finishedWhenClosed = site(first).finished.load() != 0 && site(second).finished.load() != 0;
    });

    runToTheEnd();

    EXPECT_TRUE(finishedWhenClosed);
    // The run still writes its summary, but shows no message to a program that is ending.
    const std::optional<std::string> file = readFileBytes(globals.runLog.path());
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find(GBK("总更新了 ")), std::string::npos);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(UpdateRunTest, IndependentRunStartsNoMoreSitesAtOnceThanAllowed) {
    std::atomic<int> inStep{0};
    std::atomic<int> mostAtOnce{0};
    // The counter goes up on entry and down on exit, so its value in between is the number of
    // workers inside the step; the highest value seen is kept.
    useStep([&](SiteRecord& site, int siteIndex, SiteRun& run) {
        const int now = ++inStep;
        mostAtOnce = std::max(mostAtOnce.load(), now);
        const bool going = countingStep(site, siteIndex, run);
        --inStep;
        return going;
    });
    chooseMode(true);
    // "0" and "x" are no usable limits and must act like "1". All three turns therefore expect the
    // same result.
    for (const char* limit : {"0", "x", "1"}) {
        SCOPED_TRACE(limit);
        globals.siteList.clear();
        controller->parts().siteListBox().setItems({});
        mostAtOnce = 0;
        form().编辑框同时站点数->setText(limit);
        // Three sites of 15 articles give the 45 in the summary, and at 150 ms or more per site
        // there is ample time for two workers to overlap if the limit failed.
        for (int i = 0; i < 3; ++i)
            addSite({}, 15);

        runToTheEnd();

        EXPECT_EQ(mostAtOnce.load(), 1);
        EXPECT_EQ(runMessages().back().rfind(GBK("总更新了 45 篇文章"), 0), 0u);
    }
}

TEST_F(UpdateRunTest, RunStartedByTheSchedulerHidesTheLogWindowInsteadOfTheMessage) {
    useStep(countingStep);
    chooseMode(true);
    addSite({}, 1);

    // The run is started directly with the scheduler's flag instead of by the button, and the
    // checks rely on it being over when the call returns.
    run->toggleUpdateRun(true);

    EXPECT_EQ(caption(form().按钮查看日志), GBK("查看日志"));
    EXPECT_FALSE(controller->logWindow()->isVisible());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(FormatDuration, OneNumberWithOneUnit) {
    struct Case {
        std::int64_t ms;
        std::u8string text;
    };
    // The largest unit that fits is taken, with at most two decimals and no trailing zeros: 1234
    // ms gives 1.23 seconds. The unit is chosen before rounding, so 59999 ms is 60 seconds and not
    // 1 minute. A month counts 30 days and a year twelve of those, 360 days.
    const Case cases[] = {{0, u8"0 毫秒"},      {999, u8"999 毫秒"},    {1000, u8"1 秒"},
                          {12500, u8"12.5 秒"}, {90000, u8"1.5 分"},    {5400000, u8"1.5 时"},
                          {86400000, u8"1 天"}, {2592000000, u8"1 月"}, {31104000000, u8"1 年"},
                          {1234, u8"1.23 秒"},  {59999, u8"60 秒"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatDuration(c.ms), gbkOf(c.text)) << c.ms;
}

} // namespace
