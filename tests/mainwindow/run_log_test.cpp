/*
 * Checks how moments are turned into text and how RunLog sends a line to two places: the view, and
 * the run's file while one is open. The fixture binds a log to a list of two sites and to a view
 * that keeps the rows it gets. Tests write lines, close the file, then read it back and compare it
 * with those rows. Times in the log come from the clock, so they are compared by shape and not by
 * value.
 */
#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"
#include "platform/thread_handle.h"
#include "platform/window_thread.h"
#include "sites/date_time_text.h"
#include "sites/run_log.h"
#include "sites/site_list.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// "hh:mm:ss", or with a date in front "yyyy-mm-dd hh:mm:ss": the form of each character, digits as '9'.
std::string shapeOf(const std::string& text) {
    std::string shape = text;
    for (char& character : shape)
        if (std::isdigit(static_cast<unsigned char>(character)))
            character = '9';
    return shape;
}

struct Row {
    std::string time;
    std::string site;
    std::string message;
};

// Rows are appended without a lock, which holds only as long as the log delivers them on the
// window thread; the flag records whether it did.
class RecordingLogView final : public LogView {
public:
    void appendLogRow(const std::string& time, const std::string& site, const std::string& message) override {
        rows.push_back({time, site, message});
        // With &= one call from another thread leaves the flag false for good, so a later correct
        // call cannot hide it.
        allOnWindowThread &= isUiThread();
    }

    std::vector<Row> rows;
    bool allOnWindowThread = true;
};

class RunLogTest : public ::testing::Test {
protected:
    // The second site is a copy of the first with another domain, so the labels a.example(u1) and
    // b.example(u1) differ in the domain alone.
    RunLogTest() {
        SiteRecord first = makeSiteRecord();
        first.domain = "a.example";
        first.user = "u1";
        SiteRecord second = first;
        second.domain = "b.example";
        sites.append(first);
        sites.append(second);
        log.setView(&view);
    }

    std::string logPath() const { return (folder.path() / "run.txt").string(); }
    std::string fileText() const { return readFileBytes(logPath()).value_or("<none>"); }

    TemporaryFolder folder;
    // Members are built in the order they are declared, and log's initializer uses sites, so sites
    // must stay above it.
    SiteList sites;
    RunLog log{sites};
    RecordingLogView view;
};

TEST(FormatDateTime, BuildsTheThreeForms) {
    const DateTime moment{2021, 2, 28, 10, 50, 33};
    EXPECT_EQ(formatDateTime(0, {}, moment), "2021-02-28 10:50:33");
    EXPECT_EQ(formatDateTime(0, "-", moment), "2021-02-28 10-50-33");
    EXPECT_EQ(formatDateTime(1, {}, moment), "2021-02-28");
    EXPECT_EQ(formatDateTime(2, {}, moment), "10:50:33");
    EXPECT_EQ(formatDateTime(2, {}, DateTime{2021, 3, 1, 9, 5, 7}), "09:05:07");
    EXPECT_EQ(formatDateTime(1, {}, DateTime{2021, 3, 1, 9, 5, 7}), "2021-03-01");
    // A form number outside 0 to 2, here 7, gives empty text.
    EXPECT_EQ(formatDateTime(7, {}, moment), "");
    EXPECT_EQ(shapeOf(formatDateTime(0)), "9999-99-99 99:99:99");
}

TEST_F(RunLogTest, LinesBeforeARunLogOnlyReachTheWindow) {
    log.writeLogLine("early");
    EXPECT_FALSE(log.isFileOpen());
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].site, GBK("全局"));
    EXPECT_EQ(log.path(), "");
}

TEST_F(RunLogTest, WritesTimeSiteAndMessageSeparatedByTabs) {
    ASSERT_TRUE(log.openFile(logPath()));
    log.writeLogLine(GBK("站群更新开始"), 0);
    log.writeLogLine("posted", 2);
    // The site argument is a position counted from 1, and 0 means the whole program. 3 lies past
    // the two sites, so the site column stays empty but the line is still written.
    log.writeLogLine("nobody", 3);
    // An empty message becomes a rule of 35 dashes in the file, without time or site, while the
    // view still gets a full row.
    log.writeLogLine("", 1);
    log.writeLogLine("two\r\nlines", 1);
    log.closeFile();
    log.writeLogLine("after");

    const std::vector<std::string> lines = splitText(fileText(), "\r\n");
    // Five messages make six file lines because "two\r\nlines" spans two. The view also has six
    // rows, but for another reason: that message is one row, and "after" reaches the window once
    // the file is closed.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(shapeOf(lines[0].substr(0, 8)), "99:99:99");
    EXPECT_EQ(lines[0].substr(8), "\t" + GBK("全局") + "\t" + GBK("站群更新开始"));
    EXPECT_EQ(lines[1].substr(8), "\tb.example(u1)\tposted");
    EXPECT_EQ(lines[2].substr(8), "\t\tnobody");
    EXPECT_EQ(lines[3], std::string(35, '-'));
    EXPECT_EQ(lines[4].substr(8), "\ta.example(u1)\ttwo");
    EXPECT_EQ(lines[5], "lines");

    ASSERT_EQ(view.rows.size(), 6u);
    EXPECT_EQ(view.rows[3].message, "");
    EXPECT_EQ(view.rows[3].site, "a.example(u1)");
    EXPECT_EQ(shapeOf(view.rows[3].time), "99:99:99");
    EXPECT_EQ(view.rows[4].message, "two\r\nlines");
    EXPECT_EQ(view.rows[5].message, "after");
    EXPECT_EQ(log.path(), logPath());
}

TEST_F(RunLogTest, OpeningEmptiesAnEarlierLog) {
    ASSERT_TRUE(log.openFile(logPath()));
    log.writeLogLine("first run");
    // The second open comes without a closeFile before it, so openFile has to cope with a log that
    // is still open.
    ASSERT_TRUE(log.openFile(logPath()));
    log.writeLogLine("second run");
    log.closeFile();
    EXPECT_EQ(fileText().find("first"), std::string::npos);
    EXPECT_NE(fileText().find("second run"), std::string::npos);
}

TEST_F(RunLogTest, LinesOfSeveralWorkersKeepOneOrderInFileAndWindow) {
    ASSERT_TRUE(log.openFile(logPath()));
    constexpr int kWorkers = 4;
    constexpr int kLines = 50;
    std::vector<ThreadHandle> workers;
    for (int worker = 1; worker <= kWorkers; ++worker)
        workers.push_back(ThreadHandle::start([this, worker] {
            // worker % 2 + 1 spreads the workers over both sites: workers 1 and 3 log for site 2,
            // workers 2 and 4 for site 1.
            for (int line = 0; line < kLines; ++line)
                log.writeLogLine("w" + std::to_string(worker) + "-" + std::to_string(line), worker % 2 + 1);
        }));
    // The window thread logs as well, and keeps the workers' rows coming while it waits for them.
    for (int line = 0; line < kLines; ++line)
        log.writeLogLine("ui-" + std::to_string(line));
    // Joining must come before closeFile, since a line written after closing would reach the
    // window only and the counts would differ.
    for (const ThreadHandle& worker : workers)
        worker.join();
    log.closeFile();

    const std::vector<std::string> lines = splitText(fileText(), "\r\n");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>((kWorkers + 1) * kLines));
    ASSERT_EQ(view.rows.size(), lines.size());
    // No particular mix of the 250 lines is expected, only that line i of the file and row i of
    // the view are the same message.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(8), "\t" + view.rows[i].site + "\t" + view.rows[i].message);
    EXPECT_TRUE(view.allOnWindowThread);
}

} // namespace
