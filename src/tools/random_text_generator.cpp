/*
 * Makes groups of random letters and digits or of Chinese characters and fills the result box with
 * them, one group to a line. Both generate methods read their options, pack them into a Job and
 * hand it to runOrStop, which starts the job or, if its button shows another caption than the idle
 * one, asks it to stop. Jobs run on the calling thread and process events as they go, so a stop or
 * a close arrives as a nested call that sets stopRequested_ or closed_ for the loops to notice.
 */
#include "tools/random_text_generator.h"

#include "foundation/random/random_source.h"
#include "foundation/text/text_primitives.h"
#include "mainwindow/window_widgets.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/control_state_pairs.h"
#include "settings/settings_store.h"
#include "tools/form_controls.h"
#include "tools/random_groups.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::string& section() {
    return GBK("随机文本生成器");
}

const std::vector<std::string>& checkBoxes() {
    static const std::vector<std::string> names = {GBK("选择框有数字"), GBK("选择框有小字母"),
                                                   GBK("选择框有大字母"), GBK("选择框转为全角"),
                                                   GBK("选择框转为繁体")};
    return names;
}

const std::vector<std::string>& radioButtons() {
    static const std::vector<std::string> names = {GBK("单选框最常用"), GBK("单选框次要常用"),
                                                   GBK("单选框一般常用")};
    return names;
}

// Each edit box with the settings key of its text.
const std::vector<std::pair<std::string, std::string>>& keptTexts() {
    static const std::vector<std::pair<std::string, std::string>> pairs = {{GBK("编辑框字数1"), GBK("字数1")},
                                                                           {GBK("编辑框字数2"), GBK("字数2")},
                                                                           {GBK("编辑框组数"), GBK("组数")}};
    return pairs;
}

const std::string& runningCaption() {
    return GBK("点我停止生成");
}

} // namespace

void RandomTextGenerator::restoreOptions() {
    settings_.selectSection(section());
    for (const std::string& name : checkBoxes())
        restoreCheckBox(settings_, formControl(controls_, name));
    for (const std::string& name : radioButtons())
        restoreRadioButton(settings_, formControl(controls_, name));
    for (const auto& [box, key] : keptTexts()) {
        Control& edit = formControl(controls_, box);
        // The box's present text is the fallback, so a size without a stored value keeps what the
        // form gave it.
        edit.setText(settings_.readText(key, edit.text()));
    }
}

void RandomTextGenerator::close() {
    settings_.selectSection(section());
    for (const std::string& name : checkBoxes())
        saveCheckBox(settings_, formControl(controls_, name));
    for (const std::string& name : radioButtons())
        saveRadioButton(settings_, formControl(controls_, name));
    for (const auto& [box, key] : keptTexts())
        settings_.writeText(key, text(box));
    // Two flags are needed: stopRequested_ ends whichever loop is running, while closed_ outlasts
    // the reset in showResult and keeps run() off the controls.
    stopRequested_ = true;
    closed_ = true;
}

std::string RandomTextGenerator::text(const std::string& name) const {
    return formControl(controls_, name).text();
}

// Buttons are asked by name because radioButtons() lists them in another order than HanziTable:
// 次要常用 stands second there but is table 2. With none ticked the most common table is used.
int RandomTextGenerator::hanziTable() const {
    if (isTicked(controls_, GBK("单选框最常用")))
        return MostCommonHanzi;
    if (isTicked(controls_, GBK("单选框一般常用")))
        return CommonHanzi;
    if (isTicked(controls_, GBK("单选框次要常用")))
        return LessCommonHanzi;
    return MostCommonHanzi;
}

// The options are copied into the job's function, so ticks changed while it runs count from the
// next job on.
void RandomTextGenerator::generateAlphanumeric() {
    const bool fullWidth = isTicked(controls_, GBK("选择框转为全角"));
    const bool noDigits = !isTicked(controls_, GBK("选择框有数字"));
    const bool noLowerCase = !isTicked(controls_, GBK("选择框有小字母"));
    const bool noUpperCase = !isTicked(controls_, GBK("选择框有大字母"));
    runOrStop({GBK("按钮生成数母"), GBK("生成随机数字字母"), GBK("按钮生成汉字"), [=](int length) {
                   return randomAlphanumeric(length, fullWidth, noDigits, noLowerCase, noUpperCase);
               }});
}

void RandomTextGenerator::generateHanzi() {
    const int table = hanziTable();
    const bool traditional = isTicked(controls_, GBK("选择框转为繁体"));
    runOrStop({GBK("按钮生成汉字"), GBK("生成随机汉字"), GBK("按钮生成数母"),
               [=](int length) { return randomHanzi(length, table, traditional); }});
}

void RandomTextGenerator::runOrStop(const Job& job) {
    // The caption is the job's state. A second click arrives while run() is still on the stack,
    // finds a caption other than the idle one and just leaves a request.
    if (widgets_.caption(job.button) != job.idleCaption) {
        widgets_.setCaption(job.button, GBK("正在停止中"));
        stopRequested_ = true;
        return;
    }
    stopRequested_ = false;
    widgets_.setCaption(job.button, runningCaption());
    // The other button is disabled so that a second job cannot start inside this one; the job's
    // own button stays enabled because it is also the stop button.
    widgets_.setEnabled(job.otherButton, false);
    run(job);
}

void RandomTextGenerator::run(const Job& job) {
    running_ = true;
    const int shortest = readInteger(text(GBK("编辑框字数1")));
    const int longest = readInteger(text(GBK("编辑框字数2")));
    // Read with the 32-bit range held at its ends, so a huge count is a long job, never a negative one.
    const int count = readInteger(text(GBK("编辑框组数")));
    std::string result;
    // A count of zero or less makes no group, and the result box is then just emptied.
    for (int group = 0; group < count; ++group) {
        pumpEvents();
        if (!result.empty())
            result += "\r\n";
        result += job.makeGroup(randomInRange(shortest, longest));
        // Checked after the group is added, so a stop during pumpEvents() still yields the group
        // under way, and what was made so far is shown.
        if (stopRequested_)
            break;
    }
    if (!closed_)
        showResult(result);
    running_ = false;
    if (closed_)
        return;
    // Putting back the idle caption is what lets the next click start a job again.
    widgets_.setEnabled(job.otherButton, true);
    widgets_.setCaption(job.button, job.idleCaption);
}

// Laying out many lines at once would freeze the window, so the box takes the result a run of whole lines at
// a time, with events processed in between; a stop ends the filling, a close leaves the box as it is.
void RandomTextGenerator::showResult(const std::string& result) {
    constexpr std::size_t kPieceBytes = 16 * 1024;
    Control& box = formControl(controls_, GBK("编辑框结果"));
    box.setText({});
    // A stop that ended the generating must not also cut off the showing of its groups; a further
    // click during the filling sets the flag again.
    stopRequested_ = false;
    for (std::size_t start = 0; start < result.size();) {
        // A piece ends at the first line break at least 16384 bytes on, or at the end of the text.
        // With 4000 groups of 8 single-byte characters (39998 bytes) the pieces are 0 to 16388,
        // 16388 to 32778 and 32778 to 39998. Each later piece begins with the CR LF that parts it
        // from the one before.
        const std::size_t end = std::min(result.find("\r\n", start + kPieceBytes), result.size());
        box.appendText(std::string_view(result).substr(start, end - start));
        start = end;
        pumpEvents();
        if (stopRequested_)
            return;
    }
}

void RandomTextGenerator::copyResult() {
    prompts().setClipboardText(text(GBK("编辑框结果")));
}
