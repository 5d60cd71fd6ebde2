/*
 * Turns the input box's Chinese text into pinyin for the converter window and keeps the window's
 * options in the settings. The ticked options choose the case and the cleaning; convertToPinyin
 * does the work, and the outcome goes to the result box. Events are processed after every
 * character, so close() can run in the middle of convert(); converting_ and closed_ carry the
 * state between the two. Restoring and saving both select the settings section first, because the
 * reads and writes after it go there.
 */
#include "tools/pinyin_converter.h"

#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/control_state_pairs.h"
#include "settings/settings_store.h"
#include "tools/form_controls.h"
#include "tools/pinyin_conversion.h"

#include <vector>

namespace {

const std::string& section() {
    return GBK("汉字拼音转换器");
}

// In the order the settings keep them.
const std::vector<std::string>& radioButtons() {
    static const std::vector<std::string> names = {GBK("单选框全部小写"), GBK("单选框全部大写"),
                                                   GBK("单选框拼音首大写"), GBK("单选框首字母大写")};
    return names;
}

const std::vector<std::string>& keptCheckBoxes() {
    static const std::vector<std::string> names = {GBK("选择框首拼模式"), GBK("选择框保留空格"),
                                                   GBK("选择框清除非字母")};
    return names;
}

} // namespace

void PinyinConverter::restoreOptions() {
    settings_.selectSection(section());
    for (const std::string& name : radioButtons())
        restoreRadioButton(settings_, formControl(controls_, name));
    for (const std::string& name : keptCheckBoxes())
        restoreCheckBox(settings_, formControl(controls_, name));
    // The ticks have just been set from the settings, so the boxes that depend on 清除非字母 are
    // enabled or disabled to match.
    applyOptionRule();
}

void PinyinConverter::close() {
    settings_.selectSection(section());
    for (const std::string& name : radioButtons())
        saveRadioButton(settings_, formControl(controls_, name));
    for (const std::string& name : keptCheckBoxes())
        saveCheckBox(settings_, formControl(controls_, name));
    // From here on the callback in convert() answers false, which abandons a conversion still on
    // the stack.
    closed_ = true;
}

void PinyinConverter::applyOptionRule() {
    const bool cleaning = isTicked(controls_, GBK("选择框清除非字母"));
    widgets_.setEnabled(GBK("选择框保留换行"), cleaning);
    widgets_.setEnabled(GBK("选择框保留空格"), cleaning);
}

int PinyinConverter::caseMode() const {
    if (isTicked(controls_, GBK("单选框首字母大写")))
        return PinyinFirstCapital;
    if (isTicked(controls_, GBK("单选框拼音首大写")))
        return PinyinEachCapital;
    if (isTicked(controls_, GBK("单选框全部大写")))
        return PinyinUpperCase;
    if (isTicked(controls_, GBK("单选框全部小写")))
        return PinyinLowerCase;
    return PinyinUnchanged;
}

// Syllables arrive separated by blanks, so 保留空格 also decides whether they run together: "zhong
// guo" becomes "zhongguo" without it.
std::string PinyinConverter::cleaned(std::string text) const {
    if (!isTicked(controls_, GBK("选择框清除非字母")))
        return text;
    return keepLettersOnly(text, isTicked(controls_, GBK("选择框保留空格")),
                           isTicked(controls_, GBK("选择框保留换行")));
}

void PinyinConverter::convert() {
    if (converting_)
        return;
    converting_ = true;
    const std::string& button = GBK("按钮转换拼音");
    widgets_.setEnabled(button, false);
    const std::optional<std::string> result =
        convertToPinyin(formControl(controls_, GBK("编辑框汉字")).text(), caseMode(),
                        isTicked(controls_, GBK("选择框首拼模式")), " ", [this] {
                            pumpEvents();
                            return !closed_;
                        });
    // Reset ahead of the check below, so that isConverting() answers false after an abandoned
    // conversion too.
    converting_ = false;
    // After a close the controls are left alone: no result is written and the button stays
    // disabled.
    if (closed_ || !result)
        return;
    formControl(controls_, GBK("编辑框结果")).setText(cleaned(*result));
    widgets_.setEnabled(button, true);
}

void PinyinConverter::pasteInput() {
    formControl(controls_, GBK("编辑框汉字")).setText(prompts().clipboardText().value_or(std::string()));
}

void PinyinConverter::copyResult() {
    prompts().setClipboardText(formControl(controls_, GBK("编辑框结果")).text());
}
