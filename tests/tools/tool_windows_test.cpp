/*
 * Drives two tool windows through their own buttons and boxes: one turns Chinese text into pinyin,
 * the other makes groups of random letters or characters. A test opens a window with its show
 * function, fills the inputs, clicks a button and reads the result box. The click returns when the
 * work has ended, but events are processed on the way, so a test that interrupts the work has to
 * set up its action before it clicks. Closing a window saves options to the shared settings, while
 * the object itself lives on until the deferred deletions are processed. Texts are compared as GBK
 * bytes.
 */
#include "mainwindow/main_window_harness.h"

#include "foundation/random/character_tables.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "settings/settings_store.h"
#include "tools/pinyin_converter_window.h"
#include "tools/random_text_window.h"
#include "ui_pinyin_converter_window.h"
#include "ui_random_text_window.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tool windows on an owner of their own, with the program's settings in memory and scripted prompts.
class ToolWindows : public ::testing::Test {
protected:
    ToolWindows() { setPrompts(&prompts); }
    // The destructor body runs before the members are destroyed, so the pointer is taken back
    // while prompts still exists.
    ~ToolWindows() override { setPrompts(nullptr); }

    // Looks a control up by its name, given in UTF-8 and converted to the GBK the lookup uses. An
    // unknown name throws, so a misspelt one fails the test instead of dereferencing null.
    template <typename Window> static Control& control(Window& window, const char8_t* name) {
        Control* found = window.controls().find(gbkFromUtf8(name));
        if (!found)
            throw std::runtime_error("no such control");
        return *found;
    }

    // Deferred deletions wait for an event loop, which these tests do not run after a click. The
    // null receiver means all objects, and the event type leaves other posted events in the queue.
    static void processDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // So that the next pumpEvents of a job processes the events at once.
    static void letThePumpRun() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    QWidget owner;
    // Each window a test opens gets this same store, so a reopened window finds what the closed
    // one saved.
    SettingsStore settings;
    ScriptedPrompts prompts;
};

std::string caption(const QAbstractButton& button) {
    return gbkFromQt(button.text());
}

// An empty box has to count as no groups, so the empty text is answered before the split.
std::vector<std::string> lines(const std::string& text) {
    return text.empty() ? std::vector<std::string>() : splitText(text, "\r\n");
}

using PinyinWindow = ToolWindows;

TEST_F(PinyinWindow, ConvertsWithTheFormsOptions) {
    PinyinConverterWindow& window = showPinyinConverterWindow(owner, settings);
    Ui::PinyinConverterWindow& form = window.form();
    EXPECT_EQ(gbkFromQt(window.windowTitle()), GBK("汉字拼音转换器"));
    EXPECT_EQ(window.pos(), QPoint(50, 50));
    EXPECT_TRUE(form.单选框拼音首大写->isChecked());
    EXPECT_TRUE(form.选择框清除非字母->isChecked());
    EXPECT_TRUE(form.选择框保留换行->isChecked());
    EXPECT_FALSE(form.选择框保留空格->isChecked());

    control(window, u8"编辑框汉字").setText(GBK("中国人，你好\r\n人民"));
    form.按钮转换拼音->click();
    // With the options checked above, each syllable starts with a capital, the comma is dropped
    // and the line break stays.
    EXPECT_EQ(control(window, u8"编辑框结果").text(), "ZhongGuoRenNiHao\r\nRenMin");
    EXPECT_TRUE(form.按钮转换拼音->isEnabled());

    form.单选框首字母大写->setChecked(true);
    form.选择框首拼模式->setChecked(true);
    form.选择框保留空格->setChecked(true);
    form.选择框保留换行->setChecked(false);
    form.按钮转换拼音->click();
    // Only initials are left, parted by blanks, with one capital at the very start. Dropping the
    // comma leaves the blanks on both its sides, hence two in a row after "r", and dropping the
    // line break lets "h" and "r" meet.
    EXPECT_EQ(control(window, u8"编辑框结果").text(), "Z g r  n hr m");

    form.选择框清除非字母->click();
    EXPECT_EQ(control(window, u8"编辑框结果").text(), "Z g r  n hr m")
        << "the result changes on convert only";
    form.按钮转换拼音->click();
    // With cleaning off, the comma and the line break both stay, although the box for keeping line
    // breaks is still unchecked.
    EXPECT_EQ(control(window, u8"编辑框结果").text(), GBK("Z g r ， n h\r\nr m"));
}

TEST_F(PinyinWindow, CleaningDecidesWhetherBlanksAndLineBreaksCount) {
    PinyinConverterWindow& window = showPinyinConverterWindow(owner, settings);
    Ui::PinyinConverterWindow& form = window.form();
    EXPECT_TRUE(form.选择框保留空格->isEnabled());
    // The two keep options have a meaning only while cleaning is on, so switching it off disables
    // both boxes and switching it on enables them again.
    form.选择框清除非字母->click();
    EXPECT_FALSE(form.选择框保留空格->isEnabled());
    EXPECT_FALSE(form.选择框保留换行->isEnabled());
    form.选择框清除非字母->click();
    EXPECT_TRUE(form.选择框保留换行->isEnabled());
}

TEST_F(PinyinWindow, KeepsItsOptionsButNotTheLineBreakOne) {
    {
        // The block ends the life of this reference together with the window, so the code below
        // cannot use it after the deletion.
        PinyinConverterWindow& window = showPinyinConverterWindow(owner, settings);
        window.form().单选框全部大写->setChecked(true);
        window.form().选择框首拼模式->setChecked(true);
        window.form().选择框清除非字母->setChecked(false);
        window.form().选择框保留换行->setChecked(false);
        // A QPointer turns null when its object is destroyed, which shows that closing really led
        // to deletion.
        QPointer<PinyinConverterWindow> closed(&window);
        window.close();
        processDeletions();
        EXPECT_TRUE(closed.isNull());
    }
    settings.selectSection(GBK("汉字拼音转换器"));
    EXPECT_TRUE(settings.readBool(GBK("单选框全部大写")));
    EXPECT_FALSE(settings.readBoolUnlessFalse(GBK("单选框拼音首大写")));
    EXPECT_FALSE(settings.readBoolUnlessFalse(GBK("选择框清除非字母")));
    // The fallback comes back, so this option was not written at all, rather than written with
    // some value.
    EXPECT_EQ(settings.readText(GBK("选择框保留换行"), "missing"), "missing");

    PinyinConverterWindow& reopened = showPinyinConverterWindow(owner, settings);
    EXPECT_TRUE(reopened.form().单选框全部大写->isChecked());
    EXPECT_FALSE(reopened.form().单选框拼音首大写->isChecked());
    EXPECT_TRUE(reopened.form().选择框首拼模式->isChecked());
    EXPECT_FALSE(reopened.form().选择框清除非字母->isChecked());
    // The saved state of the cleaning box also has to disable the boxes that depend on it, without
    // a click by the user.
    EXPECT_FALSE(reopened.form().选择框保留空格->isEnabled());
    // It was unchecked before the close, so being checked here means it came back at its default.
    EXPECT_TRUE(reopened.form().选择框保留换行->isChecked());
    EXPECT_EQ(&showPinyinConverterWindow(owner, settings), &reopened) << "one window at a time";
}

TEST_F(PinyinWindow, WithNoCaseChosenCleaningLeavesOnlyTheLatinLetters) {
    settings.selectSection(GBK("汉字拼音转换器"));
    // Clicking cannot uncheck the last radio button of an exclusive group, so the state without a
    // choice is set up through the settings. That has to happen before the window opens and reads
    // them.
    for (const char8_t* radio :
         {u8"单选框全部小写", u8"单选框全部大写", u8"单选框拼音首大写", u8"单选框首字母大写"})
        settings.writeBool(gbkFromUtf8(radio), false);
    PinyinConverterWindow& window = showPinyinConverterWindow(owner, settings);
    control(window, u8"编辑框汉字").setText(GBK("中国abc人"));
    window.form().按钮转换拼音->click();
    // The three Chinese characters add nothing without a case, and the letters that were already
    // Latin pass through.
    EXPECT_EQ(control(window, u8"编辑框结果").text(), "abc");
}

TEST_F(PinyinWindow, PastesAndCopiesThroughTheClipboard) {
    PinyinConverterWindow& window = showPinyinConverterWindow(owner, settings);
    prompts.clipboard = GBK("中国");
    window.form().按钮粘贴汉字->click();
    EXPECT_EQ(control(window, u8"编辑框汉字").text(), GBK("中国"));
    window.form().按钮转换拼音->click();
    // Emptied first, so that the text found afterwards can only come from the copy button.
    prompts.clipboard.reset();
    window.form().按钮复制结果->click();
    EXPECT_EQ(prompts.clipboard, std::optional<std::string>("ZhongGuo"));
    prompts.clipboard.reset();
    window.form().按钮粘贴汉字->click();
    EXPECT_EQ(control(window, u8"编辑框汉字").text(), "") << "no text on the clipboard empties the input";
}

TEST_F(PinyinWindow, AConversionRefusesASecondOneAndEndsWhenTheWindowCloses) {
    PinyinConverterWindow& window = showPinyinConverterWindow(owner, settings);
    QPointer<PinyinConverterWindow> alive(&window);
    control(window, u8"编辑框汉字").setText(GBK("中国人民"));
    // Both flags start at the value that fails the test, so a timer that never fires cannot pass
    // for a success.
    bool buttonWasEnabled = true;
    bool stillConverting = false;
    // Queued before the click, this runs inside the conversion, when it processes events.
    QTimer::singleShot(0, &window, [&] {
        buttonWasEnabled = window.form().按钮转换拼音->isEnabled();
        // The converter is called directly because a click on the disabled button would do
        // nothing. That the first conversion is still going afterwards shows the second call
        // neither replaced nor ended it.
        window.converter().convert();
        stillConverting = window.converter().isConverting();
        window.close();
    });
    // Without this pause, four characters could be converted before any events are processed, and
    // the queued action would come too late.
    letThePumpRun();
    window.form().按钮转换拼音->click();
    EXPECT_FALSE(buttonWasEnabled);
    EXPECT_TRUE(stillConverting) << "the inner click returned at once";
    ASSERT_FALSE(alive.isNull()) << "not deleted inside its own click";
    // The window is closed but not yet deleted, so its box can still be read here.
    EXPECT_EQ(control(window, u8"编辑框结果").text(), "") << "the result of a closed window is dropped";
    processDeletions();
    EXPECT_TRUE(alive.isNull());
}

using RandomWindow = ToolWindows;

TEST_F(RandomWindow, DefaultOptionsMakeAHundredGroupsOfLetters) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    EXPECT_EQ(gbkFromQt(window.windowTitle()), GBK("随机文本生成器"));
    window.form().按钮生成数母->click();
    const std::vector<std::string> groups = lines(control(window, u8"编辑框结果").text());
    ASSERT_EQ(groups.size(), 100U);
    for (const std::string& group : groups) {
        // The boxes are left as they open, which means lengths from 3 to 5 and 100 groups.
        EXPECT_GE(group.size(), 3U);
        EXPECT_LE(group.size(), 5U);
        EXPECT_EQ(group.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string::npos)
            << group;
    }
    // The caption changes while a job runs, so it has to be back once the click returns.
    EXPECT_EQ(caption(*window.form().按钮生成数母), GBK("生成随机数字字母"));
    EXPECT_TRUE(window.form().按钮生成汉字->isEnabled());
}

TEST_F(RandomWindow, ReadsItsCountsAndSizesAsNumbers) {
    // The first three fields go into the boxes as text; the others are the number of groups
    // expected and the range their lengths must fall in.
    struct Case {
        const char8_t* shortest;
        const char8_t* longest;
        const char8_t* count;
        std::size_t groups;
        std::size_t minLength;
        std::size_t maxLength;
    };
    // Bounds in reverse order are swapped, so 5 and 3 give lengths from 3 to 5. A text without
    // leading digits reads as 0, so "" and "x" both give 0 and every group gets length 8. With -4
    // and 1 the length drawn is 0 or 1, which makes groups of 8 or 1.
    const std::vector<Case> cases = {
        {u8"5", u8"3", u8"20", 20, 3, 5},
        {u8"", u8"x", u8" ２0组", 20, 8, 8}, // full-width digits count, reading stops at the first other
        {u8"-4", u8"1", u8"3", 3, 1, 8},     // a negative bound counts as 0, and a length of 0 makes 8
        {u8"2", u8"2", u8"0", 0, 0, 0},
        {u8"2", u8"2", u8"-5", 0, 0, 0},
        {u8"2", u8"2", u8"many", 0, 0, 0},
        {u8"2", u8"2", u8"-99999999999", 0, 0, 0}, // held at the 32-bit end, never wrapped to a count
    };
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    for (const Case& test : cases) {
        // The old text must be gone even when the count is 0, as it would otherwise be counted as
        // one group.
        control(window, u8"编辑框结果").setText("old");
        control(window, u8"编辑框字数1").setText(gbkFromUtf8(test.shortest));
        control(window, u8"编辑框字数2").setText(gbkFromUtf8(test.longest));
        control(window, u8"编辑框组数").setText(gbkFromUtf8(test.count));
        window.form().按钮生成数母->click();
        const std::vector<std::string> groups = lines(control(window, u8"编辑框结果").text());
        // Streams do not print char8_t text, so the pointer is cast to show the failing count.
        EXPECT_EQ(groups.size(), test.groups) << reinterpret_cast<const char*>(test.count);
        for (const std::string& group : groups) {
            EXPECT_GE(group.size(), test.minLength);
            EXPECT_LE(group.size(), test.maxLength);
        }
    }
}

TEST_F(RandomWindow, ChineseGroupsFromTheChosenTable) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    window.form().单选框次要常用->setChecked(true);
    control(window, u8"编辑框字数1").setText("4");
    control(window, u8"编辑框字数2").setText("4");
    control(window, u8"编辑框组数").setText("10");
    window.form().按钮生成汉字->click();
    const std::vector<std::string> groups = lines(control(window, u8"编辑框结果").text());
    ASSERT_EQ(groups.size(), 10U);
    const std::string& table = lessCommonCharacters();
    for (const std::string& group : groups) {
        // Four characters of two GBK bytes each make 8 bytes.
        ASSERT_EQ(group.size(), 8U);
        // Positions in the table count from 1, so whole two-byte characters start at 1, 3, 5 and
        // so on. An even position would join the second half of one character to the first half of
        // the next.
        for (std::size_t at = 0; at < group.size(); at += 2)
            EXPECT_EQ(findText(table, group.substr(at, 2)) % 2, 1) << "a whole character of the table";
    }
    EXPECT_EQ(caption(*window.form().按钮生成汉字), GBK("生成随机汉字"));
}

TEST_F(RandomWindow, TheJobsButtonStopsItAfterOneMoreGroup) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    Ui::RandomTextWindow& form = window.form();
    // Far more groups than the job could make in the time, so it ends by the stop and not by
    // itself.
    control(window, u8"编辑框组数").setText("100000000");
    std::string runningCaption;
    std::string stoppingCaption;
    bool otherEnabled = true;
    QTimer::singleShot(0, &window, [&] {
        runningCaption = caption(*form.按钮生成汉字);
        otherEnabled = form.按钮生成数母->isEnabled();
        // While the job runs, this same button asks it to stop. The inner click only leaves the
        // request and returns, so the caption read next is the one shown between the request and
        // the end.
        form.按钮生成汉字->click();
        stoppingCaption = caption(*form.按钮生成汉字);
    });
    // The pause makes the first step process events, so the stop arrives there. That step still
    // adds its group, which is why exactly one is expected below.
    letThePumpRun();
    form.按钮生成汉字->click();
    EXPECT_EQ(runningCaption, GBK("点我停止生成"));
    EXPECT_FALSE(otherEnabled);
    EXPECT_EQ(stoppingCaption, GBK("正在停止中"));
    EXPECT_EQ(lines(control(window, u8"编辑框结果").text()).size(), 1U) << "the step that saw the stop";
    EXPECT_EQ(caption(*form.按钮生成汉字), GBK("生成随机汉字"));
    EXPECT_TRUE(form.按钮生成数母->isEnabled());
}

TEST_F(RandomWindow, ClosingEndsTheJobAndKeepsTheOptions) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    QPointer<RandomTextWindow> alive(&window);
    window.form().选择框有数字->setChecked(true);
    window.form().选择框转为繁体->setChecked(true);
    window.form().单选框一般常用->setChecked(true);
    control(window, u8"编辑框字数1").setText("2");
    control(window, u8"编辑框组数").setText("100000000");
    // The close comes from inside the job, when the window's own click handler is still on the
    // stack.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    letThePumpRun();
    window.form().按钮生成数母->click();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(control(window, u8"编辑框结果").text(), "") << "a closed window's result is dropped";
    processDeletions();
    EXPECT_TRUE(alive.isNull());

    settings.selectSection(GBK("随机文本生成器"));
    // The text boxes are saved under names without the 编辑框 that their controls begin with.
    EXPECT_EQ(settings.readText(GBK("字数1")), "2");
    EXPECT_EQ(settings.readText(GBK("组数")), "100000000");
    RandomTextWindow& reopened = showRandomTextWindow(owner, settings);
    EXPECT_TRUE(reopened.form().选择框有数字->isChecked());
    EXPECT_TRUE(reopened.form().选择框转为繁体->isChecked());
    EXPECT_TRUE(reopened.form().单选框一般常用->isChecked());
    EXPECT_FALSE(reopened.form().单选框最常用->isChecked());
    EXPECT_EQ(control(reopened, u8"编辑框字数1").text(), "2");
    // This box was not touched, so it still shows 5 after the reopening.
    EXPECT_EQ(control(reopened, u8"编辑框字数2").text(), "5");
}

// A result many pieces long: every group arrives whole and in its line, none lost or doubled at the joins.
TEST_F(RandomWindow, ALongResultFillsTheBoxWithEveryGroup) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    control(window, u8"编辑框字数1").setText("4");
    control(window, u8"编辑框字数2").setText("4");
    control(window, u8"编辑框组数").setText("20000");
    window.form().按钮生成数母->click();
    const std::string text = control(window, u8"编辑框结果").text();
    // 20000 groups of 4 bytes make 80000, and the 19999 line breaks between them add 39998, 119998
    // in all. No break follows the last group.
    EXPECT_EQ(text.size(), 20000U * 4 + 19999 * 2);
    const std::vector<std::string> groups = lines(text);
    ASSERT_EQ(groups.size(), 20000U);
    for (const std::string& group : groups)
        ASSERT_EQ(group.size(), 4U) << group;
}

// Runs the action once, from the events processed while the result box is being filled.
class DuringTheFill {
public:
    // The handler keeps a reference to the window, so the window must live for as long as the
    // timer runs. The connection ends with timer_, which belongs to this object.
    DuringTheFill(RandomTextWindow& window, std::function<void()> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &window] {
            // The box stays empty while the groups are still being made, so the first text in it
            // marks the start of the filling.
            if (window.form().编辑框结果->document()->isEmpty())
                return;
            // Stopped before the action, because the action may process events itself and would
            // then be started a second time.
            timer_.stop();
            // Each group is a block of its own in the document, so this is the number of groups
            // shown. It is read before the action can change anything.
            linesShown_ = window.form().编辑框结果->document()->blockCount();
            action_();
        });
        // An interval of zero fires whenever events are processed, so the check runs at each
        // chance during the job.
        timer_.start(0);
    }

    // The lines the box showed when the action ran, 0 when it never ran.
    int linesShown() const { return linesShown_; }

private:
    QTimer timer_;
    std::function<void()> action_;
    int linesShown_ = 0;
};

TEST_F(RandomWindow, TheJobsButtonStopsTheFilling) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    Ui::RandomTextWindow& form = window.form();
    // Any text left in the box would set off the action while the groups are still being made.
    control(window, u8"编辑框结果").setText("");
    // Enough groups to need several pieces, so that the stop falls between two of them.
    control(window, u8"编辑框组数").setText("50000");
    DuringTheFill stop(window, [&] { form.按钮生成数母->click(); });
    form.按钮生成数母->click();
    const std::vector<std::string> groups = lines(control(window, u8"编辑框结果").text());
    // Checked first, because a count of 0 would mean that the filling was not interrupted and the
    // comparison below would prove nothing.
    ASSERT_GT(stop.linesShown(), 0);
    EXPECT_EQ(groups.size(), static_cast<std::size_t>(stop.linesShown())) << "no piece after the stop";
    EXPECT_LT(groups.size(), 50000U);
    EXPECT_EQ(caption(*form.按钮生成数母), GBK("生成随机数字字母"));
    EXPECT_TRUE(form.按钮生成汉字->isEnabled());
}

TEST_F(RandomWindow, ClosingEndsTheFillingAndTouchesNothingMore) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    QPointer<RandomTextWindow> alive(&window);
    Ui::RandomTextWindow& form = window.form();
    control(window, u8"编辑框结果").setText("");
    control(window, u8"编辑框组数").setText("50000");
    DuringTheFill close(window, [&] { window.close(); });
    form.按钮生成数母->click();
    ASSERT_FALSE(alive.isNull());
    ASSERT_GT(close.linesShown(), 0);
    // What was shown before the close stays. A close while the groups are still being made leaves
    // the box empty instead.
    EXPECT_EQ(lines(control(window, u8"编辑框结果").text()).size(),
              static_cast<std::size_t>(close.linesShown()));
    // The caption and the disabled button are those of a running job: after a close the job leaves
    // without resetting the form, unlike after a stop.
    EXPECT_EQ(caption(*form.按钮生成数母), GBK("点我停止生成"));
    EXPECT_FALSE(form.按钮生成汉字->isEnabled());
    processDeletions();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(RandomWindow, CopiesTheResult) {
    RandomTextWindow& window = showRandomTextWindow(owner, settings);
    window.form().按钮生成数母->click();
    window.form().按钮复制结果->click();
    // The groups are random, so the copy is compared with the box and not with a fixed text.
    EXPECT_EQ(prompts.clipboard, std::optional<std::string>(control(window, u8"编辑框结果").text()));
}

} // namespace
