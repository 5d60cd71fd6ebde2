#include "main_window_harness.h"
#include "text_dialog_driver.h"

#include "foundation/files/file_bytes.h"
#include "foundation/files/gzip.h"
#include "mainwindow/text_dialog.h"
#include "mainwindow/text_dialog_layout.h"
#include "platform/gbk_literal.h"
#include "platform/thread_handle.h"
#include "ui_text_dialog_window.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

TEST(EstimateTextHeight, CountsWrappedLines) {
    // 10 pixels a byte, 20 a line: a width of 100 holds 10 bytes.
    const GlyphMetrics metrics{10, 20};
    struct Case {
        std::string text;
        int width;
        int lines;
    };
    const std::vector<Case> cases = {
        {"", 100, 0},
        {"a", 100, 1},
        {"a\r\n", 100, 2},
        {"\r\n\r\nb", 100, 3},
        {"short\r\n" + std::string(15, 'x'), 100, 3},
        {std::string(20, 'x'), 100, 2},
        // Narrower than a glyph: one byte a line.
        {"abc", 5, 3},
        {"abc", -40, 3},
    };
    for (const Case& test : cases)
        EXPECT_EQ(estimateTextHeight(test.text, test.width, metrics), test.lines * 20) << test.text;
    EXPECT_EQ(estimateTextHeight("abc\r\nd", 100, {0, 20}), 40) << "no glyph width";
}

TEST(TextDialogRequest, PromptAndCaptionFollowTheMode) {
    struct Case {
        std::optional<std::string> prompt;
        std::string caption;
        bool inputMode;
        std::string shownPrompt;
        std::string shownCaption;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {}, true, {}, GBK("输入：")},
        {std::string(), {}, true, GBK("请输入数据："), GBK("输入：")},
        {std::string(), {}, false, GBK("以下为信息详情："), GBK("信息：")},
        {std::string("p"), "c", false, "p", "c"},
    };
    for (const Case& test : cases) {
        TextDialogCall call;
        call.prompt = test.prompt;
        call.caption = test.caption;
        const TextDialogRequest request = makeTextDialogRequest(call, test.inputMode);
        EXPECT_EQ(request.prompt, test.shownPrompt);
        EXPECT_EQ(request.caption, test.shownCaption);
        EXPECT_EQ(request.infoMode, !test.inputMode);
    }
}

TEST(TextDialogLayout, ButtonsTouchAtTheRightOfTheToolRow) {
    const TextDialogFixedParts parts{{336, 40}, {71, 32}, {64, 32}};
    const TextDialogLayout layout = layoutTextDialog({500, 300}, 5, "ab", {10, 20}, parts);
    EXPECT_EQ(layout.prompt, (DialogRect{5, 5, 490, 20}));
    EXPECT_EQ(layout.text, (DialogRect{5, 30, 490, 230}));
    EXPECT_EQ(layout.toolRow, (DialogRect{5, 260, 336, 40}));
    EXPECT_EQ(layout.cancelButton, (DialogRect{431, 264, 64, 32}));
    EXPECT_EQ(layout.okButton, (DialogRect{360, 264, 71, 32}));
    EXPECT_EQ(layoutTextDialog({500, 300}, 5, "", {10, 20}, parts).text.top, 10) << "no prompt, no height";
}

TEST(TextDialogLayout, AWantedTextWidthSetsTheClientWidth) {
    EXPECT_EQ(textDialogClientSize({487, 354}, 700, 0, textDialogMargin(0), 0, 32), (DialogSize{710, 354}));
    EXPECT_EQ(textDialogClientSize({487, 354}, 0, 100, 5, 20, 32),
              (DialogSize{487, 20 + 10 + 100 + 15 + 32}));
}

class TextDialogTest : public ::testing::Test {
protected:
    TextDialogRequest request(bool inputMode, int fileButtons = 0) {
        TextDialogCall call;
        call.initialText = "start";
        call.prompt = std::string("prompt");
        call.fileButtons = fileButtons;
        return makeTextDialogRequest(call, inputMode);
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = (harness.folder.path() / name).string();
        EXPECT_TRUE(replaceFileAtomically(path, bytes));
        return path;
    }

    MainWindowHarness harness;
};

TEST_F(TextDialogTest, InformationModeShowsTheTextReadOnlyWithOneCloseButton) {
    const TextDialogRequest info = request(false);
    TextDialogWindow dialog(info, nullptr);
    dialog.show();
    Ui::TextDialogWindow& form = dialog.form();
    EXPECT_TRUE(form.编辑框正文->isReadOnly());
    EXPECT_FALSE(form.按钮确定->isVisible());
    EXPECT_FALSE(form.外形框->isVisible());
    EXPECT_TRUE(form.按钮取消->isVisible());
    EXPECT_EQ(form.按钮取消->text().toStdString(), utf8Bytes(u8"关闭"));
    EXPECT_EQ(dialogText(dialog), "start");
    // The hidden tool row still takes its height below the text.
    EXPECT_EQ(form.编辑框正文->geometry().bottom() + 1, form.外形框->geometry().top());
    EXPECT_TRUE(dialog.close()) << "no question in information mode";
    EXPECT_TRUE(harness.prompts.questions.empty());
}

TEST_F(TextDialogTest, InputModeShowsTheToolRowAndTheFileButtonsAskedFor) {
    struct Case {
        int fileButtons;
        bool contents;
        bool fileNames;
    };
    for (const Case test : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true},
                            Case{3, true, true}, Case{4, false, false}}) {
        const TextDialogRequest input = request(true, test.fileButtons);
        TextDialogWindow dialog(input, nullptr);
        dialog.show();
        EXPECT_FALSE(dialog.form().编辑框正文->isReadOnly());
        EXPECT_TRUE(dialog.form().按钮确定->isVisible());
        EXPECT_TRUE(dialog.form().按钮粘贴->isVisible());
        EXPECT_EQ(dialog.form().按钮文件->isVisible(), test.contents) << test.fileButtons;
        EXPECT_EQ(dialog.form().按钮文件名->isVisible(), test.fileNames) << test.fileButtons;
        dialog.done(QDialog::Rejected);
    }
}

TEST_F(TextDialogTest, AWantedWidthSizesTheClientArea) {
    TextDialogCall call;
    call.width = 700;
    const TextDialogRequest wide = makeTextDialogRequest(call, true);
    TextDialogWindow dialog(wide, nullptr);
    EXPECT_EQ(dialog.width(), 710);
    EXPECT_EQ(dialog.form().编辑框正文->width(), 700);
}

TEST_F(TextDialogTest, RestoreClearAndPaste) {
    const TextDialogRequest input = request(true);
    TextDialogWindow dialog(input, nullptr);
    typeIntoDialog(dialog, "typed");
    dialog.form().按钮恢复->click();
    EXPECT_EQ(dialogText(dialog), "start");
    dialog.form().按钮清空->click();
    EXPECT_EQ(dialogText(dialog), "");
    harness.prompts.clipboard = std::string("one\r\ntwo");
    dialog.form().按钮粘贴->click();
    EXPECT_EQ(dialogText(dialog), "one\r\ntwo");
    harness.prompts.clipboard.reset();
    dialog.form().按钮粘贴->click();
    EXPECT_EQ(dialogText(dialog), "one\r\ntwo") << "no text on the clipboard changes nothing";
    harness.prompts.clipboard = std::string();
    dialog.form().按钮粘贴->click();
    EXPECT_EQ(dialogText(dialog), "");

    TextDialogCall emptyStart;
    const TextDialogRequest empty = makeTextDialogRequest(emptyStart, true);
    TextDialogWindow emptyDialog(empty, nullptr);
    typeIntoDialog(emptyDialog, "kept");
    emptyDialog.form().按钮恢复->click();
    EXPECT_EQ(dialogText(emptyDialog), "kept");
    EXPECT_EQ(harness.prompts.messages, std::vector<std::string>{GBK("启动值为空！")});
}

TEST_F(TextDialogTest, TheCloseBoxAsksOnlyWhenTheTextChanged) {
    const TextDialogRequest input = request(true);
    TextDialogWindow dialog(input, nullptr);
    dialog.show();
    typeIntoDialog(dialog, "typed");
    EXPECT_FALSE(dialog.close()) << "No keeps the dialog open";
    EXPECT_EQ(harness.prompts.questions, std::vector<std::string>{GBK("内容已被改动，是否要放弃？")});
    dialog.form().按钮恢复->click();
    EXPECT_TRUE(dialog.close());
    EXPECT_EQ(harness.prompts.questions.size(), 1u);

    TextDialogWindow edited(input, nullptr);
    edited.show();
    typeIntoDialog(edited, "typed");
    harness.prompts.answers = {true};
    EXPECT_TRUE(edited.close()) << "Yes drops the edits";
    EXPECT_FALSE(edited.accepted());
}

TEST_F(TextDialogTest, ImportingPathsPutsEachOnALineOfItsOwn) {
    const TextDialogRequest input = request(true, 3);
    TextDialogWindow dialog(input, nullptr);
    typeIntoDialog(dialog, "");
    harness.prompts.chosenFileGroups = {{"/a/1.txt", "/b/2.txt"}, {"/c/3.txt"}};
    dialog.form().按钮文件名->click();
    EXPECT_EQ(dialogText(dialog), "/a/1.txt\r\n/b/2.txt");
    dialog.form().按钮文件名->click();
    EXPECT_EQ(dialogText(dialog), "/a/1.txt\r\n/b/2.txt\r\n/c/3.txt");
    dialog.form().按钮文件名->click();
    EXPECT_EQ(dialogText(dialog), "/a/1.txt\r\n/b/2.txt\r\n/c/3.txt") << "cancelled";
    ASSERT_EQ(harness.prompts.fileDialogs.size(), 3u);
    EXPECT_EQ(harness.prompts.fileDialogs[0].title, GBK("选择多个文件，将导入其文件路径"));
}

TEST_F(TextDialogTest, ImportingContentsDecodesEachFile) {
    const std::string gbk = GBK("中文");
    const std::string files[] = {
        writeFile("gbk.txt", gbk),
        writeFile("utf8.txt", "\xEF\xBB\xBF" + utf8Bytes(u8"中文")),
        writeFile("utf16.txt", std::string("\xFF\xFE\x2D\x4E\x87\x65", 6)),
        writeFile("packed.txt.gz", gzipBytes(utf8Bytes(u8"\uFEFF中文"))),
        writeFile("zero.txt", std::string("ab\0cd", 5)),
        (harness.folder.path() / "missing.txt").string(),
    };
    const TextDialogRequest input = request(true, 1);
    TextDialogWindow dialog(input, nullptr);
    typeIntoDialog(dialog, "");
    harness.prompts.chosenFileGroups = {{std::begin(files), std::end(files)}};
    dialog.form().按钮文件->click();
    EXPECT_EQ(dialogText(dialog), gbk + "\r\n" + gbk + "\r\n" + gbk + "\r\n" + gbk + "\r\nab\r\n");
    EXPECT_EQ(harness.prompts.fileDialogs.at(0).title, GBK("选择多个文件，将导入其文件内容"));
}

// Records, when the import shows its message, what the dialog allows at that moment.
class ImportObserver final : public Prompts {
public:
    explicit ImportObserver(std::vector<std::string> files) : files_(std::move(files)) {}

    void showMessage(const std::string& text, const std::string&, MessageIcon) override {
        messages.push_back(text);
        if (!dialog)
            return;
        okEnabled = dialog->form().按钮确定->isEnabled();
        contentsEnabled = dialog->form().按钮文件->isEnabled();
        closeAllowed = dialog->close();
    }
    void setClipboardText(const std::string&) override {}
    std::vector<std::string> chooseFilesToOpen(const FileDialogRequest&) override { return files_; }

    TextDialogWindow* dialog = nullptr;
    std::vector<std::string> messages;
    bool okEnabled = true;
    bool contentsEnabled = true;
    bool closeAllowed = true;

private:
    std::vector<std::string> files_;
};

TEST_F(TextDialogTest, AFileOver64MiBIsRefusedWhileTheDialogWaitsForTheImport) {
    const std::string large = (harness.folder.path() / "large.txt").string();
    writeFile("large.txt", "");
    std::filesystem::resize_file(large, kGunzipLimit + 1);
    const std::string small = writeFile("small.txt", "words");
    ImportObserver observer({large, small});
    setPrompts(&observer);
    const TextDialogRequest input = request(true, 1);
    TextDialogWindow dialog(input, nullptr);
    dialog.show();
    observer.dialog = &dialog;
    dialog.form().按钮文件->click();
    ASSERT_EQ(observer.messages.size(), 1u);
    EXPECT_NE(observer.messages[0].find(large), std::string::npos);
    EXPECT_FALSE(observer.okEnabled);
    EXPECT_FALSE(observer.contentsEnabled);
    EXPECT_FALSE(observer.closeAllowed);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogText(dialog), "start\r\nwords");
    EXPECT_TRUE(dialog.form().按钮确定->isEnabled());
    EXPECT_TRUE(dialog.form().按钮文件->isEnabled());
    setPrompts(&harness.prompts);
}

TEST_F(TextDialogTest, OKHandsBackTheTextAndCancelLeavesTheResultAlone) {
    whenTextDialogOpens([](TextDialogWindow& dialog) { acceptTextDialogWith(dialog, "edited"); });
    std::string result = "before";
    TextDialogCall call;
    call.initialText = "start";
    EXPECT_TRUE(showTextDialog(call, &result));
    EXPECT_EQ(result, "edited");

    whenTextDialogOpens([](TextDialogWindow& dialog) {
        typeIntoDialog(dialog, "dropped");
        dialog.form().按钮取消->click();
    });
    EXPECT_FALSE(showTextDialog(call, &result));
    EXPECT_EQ(result, "edited");
    EXPECT_TRUE(harness.prompts.questions.empty()) << "the cancel button asks nothing";
}

TEST_F(TextDialogTest, OnlyOneDialogIsOpenAtATimeFromAnyThread) {
    bool secondOnWindowThread = true;
    bool secondFromWorker = true;
    whenTextDialogOpens([&](TextDialogWindow& dialog) {
        std::string ignored;
        secondOnWindowThread = showTextDialog({}, &ignored);
        const ThreadHandle worker = ThreadHandle::start([&] { secondFromWorker = showTextDialog({}); });
        worker.join();
        dialog.form().按钮取消->click();
    });
    EXPECT_FALSE(showTextDialog({}));
    EXPECT_FALSE(secondOnWindowThread);
    EXPECT_FALSE(secondFromWorker);
    EXPECT_EQ(openTextDialog(), nullptr);
}

TEST_F(TextDialogTest, AWorkersDialogRunsOnTheWindowThreadWhileTheWorkerWaits) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread::id dialogThread;
    whenTextDialogOpens([&](TextDialogWindow& dialog) {
        dialogThread = std::this_thread::get_id();
        acceptTextDialogWith(dialog, "from worker");
    });
    std::string result;
    bool accepted = false;
    const ThreadHandle worker = ThreadHandle::start([&] {
        TextDialogCall call;
        accepted = showTextDialog(call, &result);
    });
    worker.join();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(result, "from worker");
    EXPECT_EQ(dialogThread, windowThread);
}

TEST_F(TextDialogTest, TheViewersDialogShowsTheTextAndClosesWhenTheWaitIsGivenUp) {
    std::atomic<bool> giveUp{false};
    std::string shown;
    bool readOnly = false;
    whenTextDialogOpens([&](TextDialogWindow& dialog) {
        shown = dialogText(dialog);
        readOnly = dialog.form().编辑框正文->isReadOnly();
        giveUp = true;
    });
    const ThreadHandle worker =
        ThreadHandle::start([&] { TextDialogViewer().showText("the reply", [&] { return giveUp.load(); }); });
    worker.join();
    EXPECT_EQ(shown, "the reply");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(openTextDialog(), nullptr);

    TextDialogViewer().showText("not shown", [] { return true; });
    EXPECT_EQ(openTextDialog(), nullptr);
}

} // namespace
