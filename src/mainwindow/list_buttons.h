#pragma once

#include "sites/site_record.h"

#include <string>
#include <vector>

struct MainWindowParts;

// The word for the list in the list buttons' messages.
const std::string& textListKindName(TextListKind kind);

// A list button of the site editor: the list it edits and the words its prompt adds.
struct ListButton {
    TextListKind kind;
    std::string control;
    std::string hint;
    std::string purpose;
};

// The eight list buttons, in the order of their kinds.
const std::vector<ListButton>& listButtons();

// Gives the site the list path for the kind, with the options that make the engine use the list; true when
// the record changed.
bool giveListPath(SiteRecord& site, TextListKind kind, const std::string& path);

// The list buttons and "按钮替换图片组": each holds a list of the shown site in its tag and edits it in the
// text dialog. A list button's text that names existing files may then be shared with every site or handed
// out one file per site.
class ListButtons {
public:
    explicit ListButtons(MainWindowParts& parts) : parts_(parts) {}

    // The click of a list button: "按钮输入尾部关键词列表" edits article paths while "选择框尾部调用文章块"
    // is ticked.
    void onListButtonClicked(TextListKind kind);
    void editSiteList(TextListKind kind, const std::string& hint, const std::string& purpose);
    void editArticleBlockPaths();
    void editReplacementImages();

private:
    void distributePaths(const ListButton& button, const std::vector<std::string>& lines,
                         const std::string& tagBefore);
    void shareOnePath(const ListButton& button, const std::string& path);
    // Whether a distribution may write the other sites' records now; says why not when it may not.
    bool mayDistribute() const;
    bool giveSitePath(int position, TextListKind kind, const std::string& path);
    void editTag(const std::string& control, const std::string& prompt, const std::string& caption,
                 int fileButtons);

    MainWindowParts& parts_;
};
