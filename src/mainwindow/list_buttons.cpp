/*
 * Edits the lists that the site editor's buttons carry in their tags, and can spread list files
 * over the sites. A click leads to editSiteList, which stores the accepted text in the tag and
 * looks for existing files in its first two lines. Two files lead to distributePaths, one to
 * shareOnePath; both write site records through giveSitePath and giveListPath and set the shown
 * site's tag to match. Changes to other sites raise configDirty. Article paths and replacement
 * images go through editTag and stay in the tag alone.
 */
#include "mainwindow/list_buttons.h"

#include "foundation/files/paths.h"
#include "foundation/text/text_primitives.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/text_dialog.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "sites/site_list.h"
#include "sites/update_run_state.h"

#include <array>

namespace {

constexpr int kFileNameButtonOnly = 2;

// Tells whether the value differed, which lets giveListPath report a change by joining several
// results.
template <typename Value> bool assign(Value& field, const Value& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// A list without a purpose, such as the keywords, gets the general sentence about picking words
// for the option; one with a purpose, such as the title words, gets that instead. The hint is
// added only when there is one.
std::string listPrompt(const ListButton& button) {
    const std::string& name = textListKindName(button.kind);
    std::string prompt = GBK("一行一个内容");
    if (!button.hint.empty())
        prompt += GBK("，") + button.hint;
    prompt += button.purpose.empty()
                  ? GBK("，在更新文章时读取随机或匹配文章的几个词组设置为") + name + GBK("选项")
                  : GBK("，") + button.purpose;
    return prompt + GBK("\r\n如果输入的是txt文件路径，则从该文件读取") + name + GBK("数据。");
}

std::string severalPathsQuestion(const std::string& name) {
    return GBK("检测到你输入的") + name + GBK("数据是多个txt文件路径，将从这些文件中读取") + name +
           GBK("数据，并且会自动分发这些文件路径到每个站点各自一个路径。\r\n\r\n") +
           GBK("点击【是】开始分发，点击【否】则输入的批量路径无效。");
}

std::string onePathQuestion(const std::string& name) {
    return GBK("检测到你输入的") + name + GBK("数据是一个txt文件路径，将从该文件中读取") + name +
           GBK("数据。\r\n\r\n是否需要将所有站点的") + name +
           GBK("设置共用该路径？也可以后续自行设置，只要路径相同就共用数据，不再重复读取");
}

} // namespace

const std::string& textListKindName(TextListKind kind) {
    // The kind's number is the index, so the names must stand in the order of TextListKind, and a
    // new kind needs its name at the matching place.
    static const std::array<std::string, 8> names{GBK("关键词"),     GBK("标签"),       GBK("简略标题"),
                                                  GBK("文章作者"),   GBK("正文关键词"), GBK("尾部关键词"),
                                                  GBK("标题关键词"), GBK("指定标题")};
    return names[static_cast<std::size_t>(kind)];
}

const std::vector<ListButton>& listButtons() {
    using K = TextListKind;
    // editSiteList and onListButtonClicked index this table by kind, so an entry out of order
    // would open another list's button.
    static const std::vector<ListButton> buttons{
        {K::Keywords, GBK("按钮输入关键词组"), {}, {}},
        {K::Tags, GBK("按钮输入标签组"), {}, {}},
        {K::ShortTitles, GBK("按钮输入标题组"), {}, {}},
        {K::Authors, GBK("按钮输入作者组"), {}, {}},
        {K::BodyInsertWords, GBK("按钮输入关键词列表"), GBK("支持锚文本等HTML代码"), GBK("文章随机位置插入")},
        {K::TailInsertWords, GBK("按钮输入尾部关键词列表"), GBK("支持锚文本等HTML代码"),
         GBK("在文章尾部插入")},
        {K::TitleInsertWords, GBK("按钮输入标题关键词列表"), {}, GBK("在文章标题中插入")},
        {K::CustomTitles, GBK("按钮输入标题列表"), {}, GBK("指定文章标题（即不使用文章本身标题）")},
    };
    return buttons;
}

bool giveListPath(SiteRecord& site, TextListKind kind, const std::string& path) {
    const std::int32_t randomWords = static_cast<std::int32_t>(WordSourceMode::RandomWords);
    switch (kind) {
    case TextListKind::Keywords:
        // The single | is deliberate here and below: || would stop after a changed path and leave
        // the mode or tick unset. With a new path and bodyInsert false, both fields must change in
        // one call.
        return assign(site.keywordData, path) | assign(site.keywordMode, randomWords);
    case TextListKind::Tags:
        return assign(site.tagData, path) | assign(site.tagMode, randomWords);
    case TextListKind::ShortTitles:
        return assign(site.shortTitleData, path) | assign(site.shortTitleMode, randomWords);
    case TextListKind::Authors:
        return assign(site.authorData, path);
    case TextListKind::BodyInsertWords:
        return assign(site.bodyInsertData, path) | assign(site.bodyInsert, true);
    case TextListKind::TailInsertWords:
        // The path names a word list, so the article block option, which would read the same data
        // as article paths, is switched off.
        return assign(site.tailInsertData, path) | assign(site.tailInsert, true) |
               assign(site.tailUseArticleBlocks, false);
    case TextListKind::TitleInsertWords:
        return assign(site.titleInsertData, path) | assign(site.titleInsert, true);
    case TextListKind::CustomTitles:
        return assign(site.customTitleData, path) | assign(site.customTitles, true);
    }
    // Reached only for a value outside the enumeration; the record is then untouched.
    return false;
}

void ListButtons::onListButtonClicked(TextListKind kind) {
    const Control* articleBlocks = parts_.controls.find(GBK("选择框尾部调用文章块"));
    // The tail button serves two lists from one tag; the tick decides which editor opens.
    if (kind == TextListKind::TailInsertWords && articleBlocks && articleBlocks->isChecked()) {
        editArticleBlockPaths();
        return;
    }
    const ListButton& button = listButtons()[static_cast<std::size_t>(kind)];
    editSiteList(kind, button.hint, button.purpose);
}

void ListButtons::editSiteList(TextListKind kind, const std::string& hint, const std::string& purpose) {
    // A copy, so that the caller's hint and purpose do not alter the shared table.
    ListButton button = listButtons()[static_cast<std::size_t>(kind)];
    button.hint = hint;
    button.purpose = purpose;
    Control* control = parts_.controls.find(button.control);
    if (!control)
        return;
    // Kept because distributePaths may have to put the old list back.
    const std::string tagBefore = control->tag();
    std::string text;
    // A dialog that returns false leaves the tag as it was.
    if (!showTextDialog({tagBefore, listPrompt(button), GBK("输入") + textListKindName(kind) + GBK("列表："),
                         parts_.controls.windowHandle(), 0, false, 0, 0, false, 0, kFileNameButtonOnly},
                        &text))
        return;
    // Stored before the file checks, so text that names no file simply remains the shown site's
    // list.
    control->setTag(text);
    const std::vector<std::string> lines = splitText(text, "\r\n");
    // The first line decides: when it is not an existing file, the whole text is taken as a plain
    // list, even if a later line names one.
    if (lines.empty() || !fileExists(lines[0]))
        return;
    if (lines.size() > 1 && fileExists(lines[1]))
        distributePaths(button, lines, tagBefore);
    else
        shareOnePath(button, lines[0]);
}

// Both callers ask this before their own question, so during a run the user sees the refusal and
// not an offer that cannot be carried out.
bool ListButtons::mayDistribute() const {
    if (!isRunActive(parts_.widgets))
        return true;
    prompts().showMessage(GBK("站群更新进行中，不能把路径分发给其他站点，请在更新结束后再分发。"), {});
    return false;
}

// Positions count from 1. The change is made on a copy and handed to replace only if a field
// differs, so the record obtained from the list is not edited in place.
bool ListButtons::giveSitePath(int position, TextListKind kind, const std::string& path) {
    const std::shared_ptr<SiteRecord> site = parts_.sites.at(position);
    SiteRecord changed = *site;
    if (!giveListPath(changed, kind, path))
        return false;
    parts_.sites.replace(position, std::move(changed));
    return true;
}

// The n-th existing path goes to site n; the shown site's button follows what its site receives.
void ListButtons::distributePaths(const ListButton& button, const std::vector<std::string>& lines,
                                  const std::string& tagBefore) {
    const std::string& name = textListKindName(button.kind);
    if (!mayDistribute() || !prompts().askYesNo(severalPathsQuestion(name), {}))
        return;
    // The list box counts from 0 and the sites from 1, hence the comparisons with position - 1.
    const int current = parts_.siteListBox().selectedIndex();
    // Stays the old list when the shown site gets no path. With two paths, three sites and the
    // third one shown, sites 1 and 2 receive paths and the third keeps what it had.
    std::string shownTag = tagBefore;
    bool othersChanged = false;
    int position = 0;
    for (const std::string& line : lines) {
        // A line that is no existing file uses up no site: with a.txt, a missing file and b.txt,
        // site 1 gets a.txt and site 2 gets b.txt.
        if (!fileExists(line))
            continue;
        // Paths beyond the last site are ignored.
        if (++position > parts_.sites.count())
            break;
        const bool changed = giveSitePath(position, button.kind, line);
        if (position - 1 == current)
            shownTag = line;
        else
            othersChanged |= changed;
    }
    // Replaces the typed text, which editSiteList had put into the tag, by the one list that
    // belongs to the shown site.
    parts_.controls.find(button.control)->setTag(shownTag);
    if (othersChanged)
        parts_.configuration.configDirty = true;
}

void ListButtons::shareOnePath(const ListButton& button, const std::string& path) {
    // Set before the question, so the shown site keeps the path even when the user declines to
    // share it. Only the path remains in the tag, without further lines of the typed text.
    parts_.controls.find(button.control)->setTag(path);
    if (!mayDistribute() || !prompts().askYesNo(onePathQuestion(textListKindName(button.kind)), {}))
        return;
    const int current = parts_.siteListBox().selectedIndex();
    bool othersChanged = false;
    for (int position = 1; position <= parts_.sites.count(); ++position)
        if (giveSitePath(position, button.kind, path) && position - 1 != current)
            othersChanged = true;
    if (othersChanged)
        parts_.configuration.configDirty = true;
}

// Text is stored just as the dialog returns it, empty text included, and no file check or sharing
// follows. A missing button or a dialog returning false changes nothing.
void ListButtons::editTag(const std::string& control, const std::string& prompt, const std::string& caption,
                          int fileButtons) {
    Control* button = parts_.controls.find(control);
    if (!button)
        return;
    std::string text;
    if (showTextDialog({button->tag(), prompt, caption, parts_.controls.windowHandle(), 0, false, 0, 0, false,
                        0, fileButtons},
                       &text))
        button->setTag(text);
}

// Uses the same button, and so the same tag, as the tail word list: each editor opens with
// whatever the other left there.
void ListButtons::editArticleBlockPaths() {
    editTag(GBK("按钮输入尾部关键词列表"),
            GBK("一行一个文章路径或文件夹路径，") +
                GBK("在更新文章时将根据分块符分割这些外部文章为多块，随机调用，在文章尾部插入"),
            GBK("输入路径列表："), kFileNameButtonOnly);
}

// The image addresses go only into the button's tag, for the shown site; they are not offered to
// the other sites.
void ListButtons::editReplacementImages() {
    editTag(GBK("按钮替换图片组"),
            GBK("将新的图片地址替换掉文章中原有的某张图片，某张图片为-1时就替换最后一张，-2以此类推倒数。") +
                GBK("你可以提供多个新的图片地址，随机选择替换。"),
            {}, 0);
}
