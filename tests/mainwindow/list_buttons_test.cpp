/*
 * Drives the list buttons on the harness's form and checks where the text typed into their dialog
 * ends up. A test writes a settings file of numbered sites and starts the window, then registers a
 * dialog handler, and only then clicks, because the click opens the dialog that the handler has to
 * answer. The text lands in the tag of the clicked button's control. A site record gets it later,
 * when the editor stores the shown site, or at once, when the user agrees to spread file paths
 * over the sites. Site positions count from 1, list indexes from 0.
 */
#include "main_window_harness.h"
#include "text_dialog_driver.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/list_buttons.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "sites/site_list.h"
#include "ui_text_dialog_window.h"

#include <gtest/gtest.h>

namespace {

// Each site gets its own list, "own1", "own2" and so on, so a test can tell an untouched list from
// a replaced one. Mode 9 and the two tail options are the opposite of what a spread path leaves
// behind, which makes that change visible.
std::vector<std::string> siteSection(int number, const std::string& domain) {
    const std::string n = std::to_string(number);
    return {GBK("[站点序号_") + n + "]",
            GBK("启用=真"),
            GBK("用户=u"),
            GBK("密码=p"),
            GBK("域名=") + domain,
            GBK("关键词数据=own") + n,
            GBK("关键词方式=9"),
            GBK("尾部关键词插入=假"),
            GBK("尾部调用文章块=真")};
}

class ListButtonsTest : public ::testing::Test {
protected:
    // Four sites with their own keyword lists in "匹配词组" mode; the given site is shown.
    void startWithSites(int count, int shown) {
        // The remembered item counts from 0 and the sections from 1: startWithSites(3, 1) shows
        // the site of section 2, whose list is "own2".
        std::vector<std::string> lines{GBK("[站点配置]"), GBK("站点数=") + std::to_string(count),
                                       GBK("现行项=") + std::to_string(shown)};
        for (int number = 1; number <= count; ++number) {
            const std::vector<std::string> section =
                siteSection(number, "s" + std::to_string(number) + ".com");
            lines.insert(lines.end(), section.begin(), section.end());
        }
        // The file has to be complete before startUp, which opens the store on it and fills the
        // form from it.
        harness.writeSettingsFile(iniLines(lines));
        harness.startUp();
    }

    // The content does not matter to these tests; that the file exists is what makes a line of a
    // list count as a path. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    std::string existingFile(const std::string& name) {
        const std::string path = (harness.folder.path() / name).string();
        EXPECT_TRUE(replaceFileAtomically(path, "w"));
        return path;
    }

    // Clicks the list button of the kind and types the text into the dialog it opens.
    void enterList(TextListKind kind, const std::string& text) {
        // The text is copied into the handler, which therefore does not depend on the parameter.
        // The dialog is opened and closed within the click below, so callers can check the result
        // right after enterList.
        whenTextDialogOpens([text](TextDialogWindow& dialog) { acceptTextDialogWith(dialog, text); });
        buttons.onListButtonClicked(kind);
    }

    // The position counts from 1 and must exist, since the result is dereferenced. The reference
    // is to the live record, so a later call shows later changes.
    const SiteRecord& site(int position) { return *harness.globals.siteList.at(position); }
    Control& keywordButton() { return harness.control(GBK("按钮输入关键词组")); }
    bool dirty() { return harness.globals.configuration.configDirty; }

    // Must stay above the buttons: members are built in this order and destroyed in reverse, and
    // the buttons work on the harness's parts.
    MainWindowHarness harness;
    ListButtons buttons{harness.parts};
};

TEST_F(ListButtonsTest, EachListButtonEditsItsListAndTheNextStoreKeepsIt) {
    startWithSites(2, 0);
    // With this box on, the tail words button takes article block paths. Off, it holds an inline
    // list like the other seven kinds.
    harness.control(GBK("选择框尾部调用文章块")).setChecked(false);
    struct Case {
        TextListKind kind;
        std::string SiteRecord::*field;
    };
    const Case cases[] = {
        {TextListKind::Keywords, &SiteRecord::keywordData},
        {TextListKind::Tags, &SiteRecord::tagData},
        {TextListKind::ShortTitles, &SiteRecord::shortTitleData},
        {TextListKind::Authors, &SiteRecord::authorData},
        {TextListKind::BodyInsertWords, &SiteRecord::bodyInsertData},
        {TextListKind::TailInsertWords, &SiteRecord::tailInsertData},
        {TextListKind::TitleInsertWords, &SiteRecord::titleInsertData},
        {TextListKind::CustomTitles, &SiteRecord::customTitleData},
    };
    for (const Case& test : cases) {
        // The table is indexed by the number of the kind, so its order has to follow the order of
        // TextListKind.
        const ListButton& button = listButtons()[static_cast<std::size_t>(test.kind)];
        std::string caption;
        bool onlyFileNames = false;
        whenTextDialogOpens([&](TextDialogWindow& dialog) {
            caption = gbkFromQt(dialog.windowTitle());
            // Has to be read while the dialog is open, because a widget in a closed window is not
            // visible.
            onlyFileNames = dialog.form().按钮文件名->isVisible() && !dialog.form().按钮文件->isVisible();
            // The control's name makes the text different for each button, so a list stored in the
            // wrong field is noticed. It names no file, so the text stays an inline list.
            acceptTextDialogWith(dialog, button.control + "\r\nsecond");
        });
        buttons.onListButtonClicked(test.kind);
        EXPECT_EQ(harness.control(button.control).tag(), button.control + "\r\nsecond");
        EXPECT_EQ(caption, GBK("输入") + textListKindName(test.kind) + GBK("列表："));
        EXPECT_TRUE(onlyFileNames);
    }
    // So far the lists are only in the button tags. Moving to the second site makes the editor
    // store the first one, and the loop below reads them from its record.
    harness.control(GBK("选择列表框")).setSelectedIndex(1);
    harness.editor.selectSite(false);
    for (const Case& test : cases) {
        const ListButton& button = listButtons()[static_cast<std::size_t>(test.kind)];
        EXPECT_EQ(site(1).*test.field, button.control + "\r\nsecond") << static_cast<int>(test.kind);
    }
    EXPECT_TRUE(harness.prompts.questions.empty()) << "inline lists ask nothing";
}

TEST_F(ListButtonsTest, ThePromptNamesTheHintAndThePurpose) {
    startWithSites(1, 0);
    // Clicks the button, copies the prompt while the dialog is there to be read, and cancels, so
    // that asking for one prompt does not alter a list before the next.
    const auto promptOf = [this](TextListKind kind) {
        std::string prompt;
        whenTextDialogOpens([&](TextDialogWindow& dialog) {
            prompt = dialog.form().编辑框提示->toPlainText().toStdString();
            dialog.form().按钮取消->click();
        });
        buttons.onListButtonClicked(kind);
        return prompt;
    };
    // The first line is the hint of the kind, the second names the data that a txt file would
    // supply. The expected text is UTF-8, because toStdString gives UTF-8 and not the GBK used
    // elsewhere here.
    EXPECT_EQ(promptOf(TextListKind::BodyInsertWords),
              utf8Bytes(u8"一行一个内容，支持锚文本等HTML代码，文章随机位置插入\n"
                        u8"如果输入的是txt文件路径，则从该文件读取正文关键词数据。"));
    EXPECT_EQ(promptOf(TextListKind::Keywords),
              utf8Bytes(u8"一行一个内容，在更新文章时读取随机或匹配文章的几个词组设置为关键词选项\n"
                        u8"如果输入的是txt文件路径，则从该文件读取关键词数据。"));
}

TEST_F(ListButtonsTest, ArticleBlockPathsAndReplacementImagesAreKeptAsTyped) {
    startWithSites(2, 0);
    // Two existing paths would make another list ask about handing them out. As article blocks
    // they are kept whole, without a question, and site 2 stays empty.
    const std::string paths = existingFile("a.txt") + "\r\n" + existingFile("b.txt");
    // "尾部调用文章块" is on in the shown site.
    enterList(TextListKind::TailInsertWords, paths);
    EXPECT_EQ(harness.control(GBK("按钮输入尾部关键词列表")).tag(), paths);
    std::string caption;
    whenTextDialogOpens([&](TextDialogWindow& dialog) {
        caption = gbkFromQt(dialog.windowTitle());
        acceptTextDialogWith(dialog, "http://i/1.png");
    });
    buttons.editReplacementImages();
    EXPECT_EQ(harness.control(GBK("按钮替换图片组")).tag(), "http://i/1.png");
    EXPECT_EQ(caption, GBK("输入："));
    EXPECT_TRUE(harness.prompts.questions.empty());
    EXPECT_EQ(site(2).tailInsertData, "");
}

TEST_F(ListButtonsTest, ACancelledDialogChangesNothing) {
    startWithSites(2, 0);
    whenTextDialogOpens([](TextDialogWindow& dialog) {
        // Typed before cancelling, so that the test shows the new text being dropped and not
        // merely a dialog left untouched.
        typeIntoDialog(dialog, "new");
        dialog.form().按钮取消->click();
    });
    buttons.onListButtonClicked(TextListKind::Keywords);
    EXPECT_EQ(keywordButton().tag(), "own1");
}

TEST_F(ListButtonsTest, OnePathIsSharedWithEverySiteOnYes) {
    startWithSites(3, 1);
    const std::string path = existingFile("words.txt");
    harness.prompts.answers = {true};
    // The second line names no file, and the text is then treated as one path even though the
    // third line names another. Only the first line is kept.
    enterList(TextListKind::Keywords, path + "\r\nplain\r\n" + existingFile("other.txt"));
    ASSERT_EQ(harness.prompts.questions.size(), 1u);
    EXPECT_NE(harness.prompts.questions[0].find(GBK("是否需要将所有站点的关键词设置共用该路径")),
              std::string::npos);
    EXPECT_EQ(keywordButton().tag(), path);
    // The shown site, position 2, is included. The mode goes from the fixture's 9 to 0 together
    // with the list.
    for (int position = 1; position <= 3; ++position) {
        EXPECT_EQ(site(position).keywordData, path);
        EXPECT_EQ(site(position).keywordMode, 0);
    }
    EXPECT_TRUE(dirty()) << "the other sites' new lists must reach the settings file";
}

TEST_F(ListButtonsTest, NoToOnePathKeepsTheFirstLineAndTheOtherSites) {
    startWithSites(2, 0);
    const std::string path = existingFile("words.txt");
    // No answer is scripted, which counts as No. The first line still goes to the shown button and
    // "rest" is dropped, but no other site changes, so nothing is marked dirty.
    enterList(TextListKind::Keywords, path + "\r\nrest");
    EXPECT_EQ(keywordButton().tag(), path);
    EXPECT_EQ(site(2).keywordData, "own2");
    EXPECT_FALSE(dirty());
}

TEST_F(ListButtonsTest, AFirstLineThatNamesNothingIsAnInlineList) {
    startWithSites(2, 0);
    // The first line decides: it names no file, so the existing path after it does not turn the
    // text into a list of paths.
    const std::string text = "no-such-file\r\n" + existingFile("words.txt");
    enterList(TextListKind::Keywords, text);
    EXPECT_EQ(keywordButton().tag(), text);
    EXPECT_TRUE(harness.prompts.questions.empty());
}

TEST_F(ListButtonsTest, SeveralPathsAreHandedOutOnePerSiteInListOrder) {
    startWithSites(3, 0);
    harness.control(GBK("选择框尾部调用文章块")).setChecked(false);
    const std::string a = existingFile("a.txt"), b = existingFile("b.txt"), c = existingFile("c.txt");
    harness.prompts.answers = {true};
    // "word" names no file and is passed over, which leaves a, b, c and a again. Three sites take
    // a, b and c, and the repeated a reaches none.
    enterList(TextListKind::TailInsertWords, a + "\r\n" + b + "\r\nword\r\n" + c + "\r\n" + a);
    ASSERT_EQ(harness.prompts.questions.size(), 1u);
    EXPECT_NE(harness.prompts.questions[0].find(GBK("多个txt文件路径")), std::string::npos);
    const std::string expected[] = {a, b, c};
    for (int position = 1; position <= 3; ++position) {
        // Sites 2 and 3 start with insertion off and article blocks on, so a site that receives a
        // path must have both options switched as well, or the path would not be used as a word
        // list.
        EXPECT_EQ(site(position).tailInsertData, expected[position - 1]);
        EXPECT_TRUE(site(position).tailInsert);
        EXPECT_FALSE(site(position).tailUseArticleBlocks);
    }
    EXPECT_EQ(harness.control(GBK("按钮输入尾部关键词列表")).tag(), a);
    EXPECT_TRUE(dirty());
}

TEST_F(ListButtonsTest, ASiteThatReceivesNoPathKeepsItsListAndItsButtonToo) {
    startWithSites(4, 2);
    const std::string a = existingFile("a.txt"), b = existingFile("b.txt");
    harness.prompts.answers = {true};
    // Two paths serve sites 1 and 2, while the shown site is the third.
    enterList(TextListKind::Keywords, a + "\r\n" + b);
    EXPECT_EQ(site(1).keywordData, a);
    EXPECT_EQ(site(2).keywordData, b);
    EXPECT_EQ(site(3).keywordData, "own3");
    EXPECT_EQ(site(4).keywordData, "own4");
    // The button returns to the site's own list. If it kept the two typed paths, the store
    // triggered by the next selection would write them into site 3.
    EXPECT_EQ(keywordButton().tag(), "own3");
    harness.control(GBK("选择列表框")).setSelectedIndex(0);
    harness.editor.selectSite(false);
    EXPECT_EQ(site(3).keywordData, "own3") << "the shown site's store keeps its list";
}

TEST_F(ListButtonsTest, NoToSeveralPathsKeepsTheWholeText) {
    startWithSites(2, 0);
    const std::string text = existingFile("a.txt") + "\r\n" + existingFile("b.txt");
    // Unlike a refused single path, where only the first line survives, a refused list of several
    // paths keeps every line in the shown button.
    enterList(TextListKind::Keywords, text);
    EXPECT_EQ(keywordButton().tag(), text);
    EXPECT_EQ(site(2).keywordData, "own2");
}

TEST_F(ListButtonsTest, DistributionIsRefusedWhileARunIsActive) {
    startWithSites(3, 0);
    // This caption is what marks a run as active; no worker is needed.
    harness.form.widgets.setCaption(GBK("按钮开始更新"), GBK("停止站群更新"));
    const std::string a = existingFile("a.txt"), b = existingFile("b.txt");
    // Two Yes answers are ready, so a question asked by mistake would lead to a distribution and
    // fail the checks below.
    harness.prompts.answers = {true, true};
    enterList(TextListKind::Keywords, a + "\r\n" + b);
    enterList(TextListKind::Tags, a);
    EXPECT_TRUE(harness.prompts.questions.empty());
    // One message for the several paths and one for the single path: both ways of spreading are
    // refused.
    ASSERT_EQ(harness.prompts.messages.size(), 2u);
    EXPECT_NE(harness.prompts.messages[0].find(GBK("站群更新进行中")), std::string::npos);
    for (int position = 2; position <= 3; ++position) {
        EXPECT_EQ(site(position).keywordData, "own" + std::to_string(position));
        EXPECT_EQ(site(position).tagData, "");
    }
    // Only the other sites are protected. The shown site's buttons still take the text as typed.
    EXPECT_EQ(keywordButton().tag(), a + "\r\n" + b);
    EXPECT_EQ(harness.control(GBK("按钮输入标签组")).tag(), a);
    EXPECT_FALSE(dirty());
}

} // namespace
