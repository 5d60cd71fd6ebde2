/*
 * Tests the main window's life: starting from good, missing or damaged settings, closing with a
 * run active or a save that fails, the tray, the log window and the claim on the program folder.
 * Most tests call the shell directly and compare the steps recorded by the harness's windows,
 * since their order is part of what closing promises. An active run is imitated by the start
 * button's caption, and a failing save by breaking the folder on disk after the start. The
 * banner's movement and the choice of the program folder are plain calculations, tested without a
 * window.
 */
#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/configuration_save.h"
#include "mainwindow/program_folder.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "settings/byte_value_files.h"
#include "sites/site_list.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

namespace {

// The values differ from the form's own, such as 8 sites at a time against 5, so a setting that
// was not loaded is noticed. The second site is the remembered one and is not enabled, which keeps
// it apart from the first in every check.
std::string fixtureSettings() {
    return iniLines({
        GBK("[基本配置]"),
        GBK("单选框同步循环=真"),
        GBK("单选框先后独立=假"),
        GBK("编辑框同时站点数=8"),
        GBK("选择框全局更新数量=真"),
        GBK("编辑框全局更新数量=30"),
        GBK("组合框访问方式=1"),
        GBK("通用对话框导入=/tmp/last.ini"),
        // Controls of the site editor show the site, never "基本配置".
        GBK("编辑框域名=from-options"),
        GBK("[站点配置]"),
        GBK("站点数=2"),
        GBK("现行项=1"),
        GBK("[站点序号_1]"),
        GBK("启用=真"),
        GBK("用户=u1"),
        GBK("密码=p1"),
        GBK("域名=a.example"),
        GBK("[站点序号_2]"),
        GBK("启用=假"),
        GBK("用户=u2"),
        GBK("密码=p2"),
        GBK("域名=b.example"),
        GBK("文件编码=2"),
        GBK("更新间隔1=0.009999999776483"),
    });
}

class Shell : public ::testing::Test {
protected:
    Control& control(const std::string& name) { return harness.control(name); }
    const std::vector<std::string>& steps() const { return harness.windows.steps; }
    // The shell tells an active run by this caption, so a test needs no worker to imitate one.
    void setRunActive() { harness.form.widgets.setCaption(GBK("按钮开始更新"), GBK("停止站群更新")); }

    MainWindowHarness harness;
};

// What a start without usable settings must look like: no sites, no selection, the form's own
// option values, nothing marked as changed and no message. The missing, empty and FIFO cases share
// it, so all three have to behave the same.
void expectEmptyStart(MainWindowHarness& harness) {
    EXPECT_EQ(harness.globals.siteList.count(), 0);
    EXPECT_EQ(harness.control(GBK("选择列表框")).selectedIndex(), -1);
    EXPECT_EQ(harness.editor.shownSiteIndex(), -1);
    EXPECT_EQ(harness.control(GBK("编辑框同时站点数")).text(), "5");
    EXPECT_TRUE(harness.control(GBK("单选框先后独立")).isChecked());
    EXPECT_FALSE(harness.form.widgets.isEnabled(GBK("编辑框全局更新数量")));
    EXPECT_EQ(harness.form.widgets.caption(GBK("分组框网站列表")),
              GBK("墨栈cms网站列表(0)  单击A站点，按住Shift键再单击B站点，可以A到B连续打勾"));
    EXPECT_EQ(harness.windows.trayTip, GBK("砚汀·墨栈城市分站文章更新器"));
    EXPECT_EQ(harness.actions.affinityCalls, 1);
    EXPECT_FALSE(harness.globals.configuration.configDirty);
    EXPECT_TRUE(harness.prompts.messages.empty());
}

TEST_F(Shell, StartsWithAMissingSettingsFile) {
    harness.startUp();
    expectEmptyStart(harness);
}

TEST_F(Shell, StartsWithAnEmptySettingsFile) {
    harness.writeSettingsFile("");
    harness.startUp();
    expectEmptyStart(harness);
}

TEST_F(Shell, StartsWithASettingsPathThatIsAFifo) {
    // Opening a FIFO for reading normally waits until someone writes to it, so a start that simply
    // opened the path would hang here instead of failing.
    ASSERT_EQ(::mkfifo(harness.settingsPath().c_str(), 0600), 0);
    harness.startUp();
    expectEmptyStart(harness);
}

// A damaged category tree file: one expanded item per level, 1 to 27,000.
TEST_F(Shell, ATooDeepCategoryTreeIsShownAndSavedWhole) {
    std::string tree;
    // Every item is the child of the one before it, so code that called itself once per level
    // would be 27,000 calls deep. Loading, showing and saving all have to cope with that.
    for (int level = 1; level <= 27000; ++level)
        appendTreeContentRecord(tree, {"x", 0, 0, level, kTreeItemExpanded, checkStateByteFor(0), level});
    harness.writeSettingsFile(iniLines({GBK("[站点配置]"), GBK("站点数=1"), GBK("现行项=0"),
                                        GBK("[站点序号_1]"), GBK("用户=u"), GBK("密码=p"), GBK("域名=a")}));
    // The tree is kept outside the settings file, in a file of its own whose path comes from the
    // section and the key. Its folder does not exist yet and has to be made before the write, and
    // both must be there before the start.
    const std::string treeFile =
        byteValueFilePath(harness.settingsPath(), GBK("站点序号_1"), GBK("栏目数据"));
    ASSERT_TRUE(makeDirectory(byteValueFolder(harness.settingsPath())));
    ASSERT_TRUE(replaceFileAtomically(treeFile, tree));
    harness.startUp();
    // Showing the window and handling its events makes Qt lay out and paint the tree too, not just
    // hold it.
    harness.form.window.show();
    QCoreApplication::processEvents();
    // A change of the site, not of its tree: the site is written again, its tree with it.
    control(GBK("编辑框域名")).setText("b");
    ASSERT_TRUE(harness.shell.onMainWindowClosing());
    SettingsStore saved;
    saved.open(harness.settingsPath(), SettingsStoreMode::Memory);
    EXPECT_EQ(saved.readItem(GBK("站点序号_1"), GBK("域名")), "b");
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole tree.
    EXPECT_TRUE(readFileBytes(treeFile) == tree);
}

TEST_F(Shell, StartsWithTheRunOptionsAndTheRememberedSite) {
    harness.writeSettingsFile(fixtureSettings());
    harness.startUp();
    EXPECT_TRUE(control(GBK("单选框同步循环")).isChecked());
    EXPECT_FALSE(control(GBK("单选框先后独立")).isChecked());
    EXPECT_EQ(control(GBK("编辑框同时站点数")).text(), "8");
    EXPECT_EQ(control(GBK("编辑框全局更新数量")).text(), "30");
    EXPECT_TRUE(harness.form.widgets.isEnabled(GBK("编辑框全局更新数量")));
    EXPECT_EQ(control(GBK("组合框访问方式")).selectedIndex(), 1);
    EXPECT_EQ(control(GBK("通用对话框导入")).text(), "/tmp/last.ini");
    // A key missing from "基本配置" leaves the form's value.
    EXPECT_EQ(control(GBK("编辑框循环间隔")).text(), "0.01");

    const std::vector<ListItem> items = control(GBK("选择列表框")).items();
    ASSERT_EQ(items.size(), 2u);
    // A row shows the domain followed by the user in brackets.
    EXPECT_EQ(items[0].text, "a.example(u1)");
    EXPECT_FALSE(items[1].checked);
    EXPECT_EQ(control(GBK("选择列表框")).selectedIndex(), 1);
    EXPECT_EQ(harness.editor.shownSiteIndex(), 1);
    // The options section also has an entry for this box, "from-options". The site's value has to
    // win.
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "b.example");
    EXPECT_EQ(control(GBK("编辑框密码")).text(), "p2");
    EXPECT_EQ(control(GBK("组合框文件编码")).selectedIndex(), 2);
    // The file holds 0.009999999776483, which is 0.01 after a trip through single precision. The
    // box shows it rounded back.
    EXPECT_EQ(control(GBK("编辑框更新间隔1")).text(), "0.01");
    EXPECT_EQ(control(GBK("编辑框标题插入分隔符")).text(), GBK("："));
    // After loading, both stored fingerprints equal those of the present state. Later edits are
    // found by comparing with them, so a difference here would make an untouched configuration
    // look changed.
    EXPECT_EQ(harness.globals.configuration.savedSiteListFingerprint, siteListFingerprint(harness.parts));
    EXPECT_EQ(harness.editor.shownSiteFingerprint(), editorFingerprint(harness.parts));
    EXPECT_FALSE(harness.globals.configuration.configDirty);
}

TEST_F(Shell, ARememberedItemOutsideTheListSelectsNone) {
    // With one site only index 0 is valid. A harness of its own for each value keeps one start
    // from influencing the next.
    for (const char* currentItem : {"-1", "2", "99"}) {
        SCOPED_TRACE(currentItem);
        MainWindowHarness fresh;
        fresh.writeSettingsFile(iniLines({GBK("[站点配置]"), GBK("站点数=1"), GBK("现行项=") + currentItem,
                                          GBK("[站点序号_1]"), GBK("域名=a")}));
        fresh.startUp();
        EXPECT_EQ(fresh.control(GBK("选择列表框")).selectedIndex(), -1);
        EXPECT_EQ(fresh.control(GBK("编辑框域名")).text(), "");
    }
}

TEST_F(Shell, TheProductSettingsFileLiesInTheProgramFolder) {
    // Neither "home" nor "deeper" exists, so commonInit has to create the missing parent as well.
    const std::string folder = (harness.folder.path() / "home" / "deeper").string();
    ASSERT_TRUE(commonInit(harness.globals, folder));
    EXPECT_EQ(harness.globals.settingsStore.getPath(),
              folder + "/" + GBK("砚汀·墨栈城市分站文章更新器") + ".ini");
    EXPECT_EQ(harness.globals.settingsStore.getMode(), SettingsStoreMode::Memory);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(Shell, ClosingWithoutARunSavesAndEnds) {
    harness.writeSettingsFile(fixtureSettings());
    harness.startUp();
    // The edit is made in the form only; closing has to carry it into the file without asking.
    control(GBK("编辑框同时站点数")).setText("3");
    EXPECT_TRUE(harness.shell.onMainWindowClosing());
    EXPECT_TRUE(harness.prompts.questions.empty());
    // The window disappears first, so the user does not watch it while the save runs, and the
    // program ends last.
    EXPECT_EQ(steps(), (std::vector<std::string>{"hide main window", "close log window", "end program"}));
    EXPECT_TRUE(harness.prompts.questions.empty());
    SettingsStore saved;
    // Reads the file again through a second store, so the value must really have reached the disk.
    saved.open(harness.settingsPath(), SettingsStoreMode::Memory);
    EXPECT_EQ(saved.readItem(GBK("基本配置"), GBK("编辑框同时站点数")), "3");
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Makes the parent folders first, so callers can name a file in a folder that is not there
    // yet. replaceFileAtomically is then only left with the file itself.
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(replaceFileAtomically(path.string(), bytes));
}

// A read-only folder stops every user but root; a file where the folder was stops root too.
std::vector<std::function<void(const std::filesystem::path&)>> waysASaveFails() {
    namespace fs = std::filesystem;
    std::vector<std::function<void(const fs::path&)>> ways = {[](const fs::path& folder) {
        fs::remove_all(folder);
        ASSERT_TRUE(replaceFileAtomically(folder.string(), "not a folder"));
    }};
    if (::geteuid() != 0)
        ways.push_back([](const fs::path& folder) {
            // Reading and entering the folder stay allowed, so only the creation of new files in
            // it fails.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        });
    return ways;
}

TEST_F(Shell, AFailedSaveAtTheEndAsksAndNoKeepsTheProgramWithItsEdits) {
    for (const auto& failSaves : waysASaveFails()) {
        MainWindowHarness fresh;
        // The settings lie in a subfolder, so that it can be removed or locked without touching
        // the harness's own temporary folder.
        const std::filesystem::path folder = fresh.folder.path() / "home";
        std::filesystem::create_directory(folder);
        writeFile(folder / "settings.ini", fixtureSettings());
        fresh.globals.settingsStore.open((folder / "settings.ini").string(), SettingsStoreMode::Memory);
        fresh.shell.onMainWindowCreated();
        // Opens the log window first, so that the check of its button below shows the caption
        // being put back and not just its starting value.
        fresh.shell.toggleLogWindow();
        fresh.control(GBK("编辑框同时站点数")).setText("3");
        // Done after the start and the edit, because loading has to succeed and only the save may
        // fail.
        failSaves(folder);

        // No answer is scripted, so the question is answered No and closing is refused.
        EXPECT_FALSE(fresh.shell.onMainWindowClosing());
        ASSERT_EQ(fresh.prompts.questions.size(), 1u);
        EXPECT_EQ(fresh.prompts.questions[0].find(GBK("保存配置失败，更改没有写入配置文件：")), 0u);
        EXPECT_NE(fresh.prompts.questions[0].find(GBK("仍要退出吗？")), std::string::npos);
        EXPECT_TRUE(fresh.prompts.messages.empty());
        // The main window was hidden before the save and has to come back. The log window is not
        // closed and the program does not end.
        EXPECT_EQ(fresh.windows.steps,
                  (std::vector<std::string>{"hide main window", "bring main window to front"}));
        EXPECT_TRUE(fresh.windows.mainVisible);
        EXPECT_EQ(fresh.form.widgets.caption(GBK("按钮查看日志")), GBK("查看日志"));
        EXPECT_EQ(fresh.control(GBK("编辑框同时站点数")).text(), "3");
        // The change still counts as unsaved, so the next attempt to close saves again and, as the
        // folder is still broken, asks again.
        EXPECT_TRUE(fresh.globals.configuration.configDirty);

        // Yes to the same question ends the program.
        fresh.prompts.answers = {true};
        EXPECT_TRUE(fresh.shell.onMainWindowClosing());
        EXPECT_EQ(fresh.prompts.questions.size(), 2u);
        EXPECT_EQ(fresh.windows.steps.back(), "end program");
        // Gives the rights back so that the temporary folder can be removed when the harness ends.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}

TEST_F(Shell, ClosingDuringARunAnsweredNoKeepsEverything) {
    harness.startUp();
    setRunActive();
    EXPECT_FALSE(harness.shell.onMainWindowClosing());
    EXPECT_EQ(harness.prompts.questions,
              (std::vector<std::string>{GBK("当前正在更新中，请问是否还继续退出？")}));
    EXPECT_TRUE(steps().empty());
    // The question comes before the stop flag is raised, so after a No the workers go on
    // undisturbed.
    EXPECT_EQ(harness.globals.run.stopAllFlag, 0);
}

TEST_F(Shell, ClosingDuringARunAnsweredYesStopsTheWorkersBeforeSaving) {
    harness.startUp();
    setRunActive();
    // Atomic because the worker sets it while the test's thread reads it.
    std::atomic<bool> workerEnded{false};
    // The worker leaves its loop only once closing raises the flag, and then takes 50 ms more.
    // Finding workerEnded set afterwards shows that closing waited for the worker and did not
    // merely signal it. If the flag were not raised, the worker would never end.
    harness.globals.run.addWorker(ThreadHandle::start([&] {
        while (harness.globals.run.stopAllFlag == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        workerEnded = true;
    }));
    harness.prompts.answers = {true};
    EXPECT_TRUE(harness.shell.onMainWindowClosing());
    EXPECT_TRUE(workerEnded);
    EXPECT_EQ(steps().back(), "end program");
}

TEST_F(Shell, TheTrayFlipsTheMainWindowOnlyWhereThereIsATray) {
    harness.startUp();
    // Event 1 flips between hidden and shown, and event 2 leaves the window as it is: hidden after
    // the first call, still hidden after the second, shown after the third.
    harness.shell.onTrayEvent(1);
    EXPECT_FALSE(harness.windows.mainVisible);
    harness.shell.onTrayEvent(2);
    EXPECT_FALSE(harness.windows.mainVisible);
    harness.shell.onTrayEvent(1);
    EXPECT_TRUE(harness.windows.mainVisible);
    EXPECT_EQ(steps().back(), "bring main window to front");
    // Without a tray there would be no icon to bring a hidden window back, so the same event must
    // leave it visible.
    harness.windows.trayAvailable = false;
    harness.shell.onTrayEvent(1);
    EXPECT_TRUE(harness.windows.mainVisible);
}

TEST_F(Shell, TheTrayExitAsksTwiceDuringARun) {
    harness.startUp();
    setRunActive();
    // No answer is scripted, so the first question is answered No and the one about the run is not
    // reached.
    harness.shell.onTrayEvent(3);
    EXPECT_EQ(harness.prompts.questions.size(), 1u);
    // Yes to leaving and No to ending the run: two more questions, three in all.
    harness.prompts.answers = {true, false};
    harness.shell.onTrayEvent(3);
    ASSERT_EQ(harness.prompts.questions.size(), 3u);
    EXPECT_EQ(harness.prompts.questions[1], GBK("确定要退出本软件《砚汀·墨栈城市分站文章更新器》吗？"));
    EXPECT_EQ(harness.prompts.questions[2], GBK("当前正在更新中，请问是否还继续退出？"));
    // The program goes on, and so does its tray icon.
    EXPECT_TRUE(steps().empty());
}

TEST_F(Shell, TheLogWindowIsHiddenInsteadOfClosedWhileTheMainWindowIsThere) {
    harness.startUp();
    harness.shell.toggleLogWindow();
    EXPECT_TRUE(harness.windows.logVisible);
    EXPECT_EQ(harness.form.widgets.caption(GBK("按钮查看日志")), GBK("关闭日志"));
    // False means that the window may not close. It is hidden instead, and the button's caption
    // changes as if the button had been used.
    EXPECT_FALSE(harness.shell.onLogWindowClosing());
    EXPECT_FALSE(harness.windows.logVisible);
    EXPECT_EQ(harness.form.widgets.caption(GBK("按钮查看日志")), GBK("查看日志"));
    harness.shell.toggleLogWindow();
    EXPECT_TRUE(harness.windows.logVisible);
    harness.shell.toggleLogWindow();
    EXPECT_FALSE(harness.windows.logVisible);
    // Once the main window has closed, hiding is no longer wanted and the log window's own close
    // is accepted.
    ASSERT_TRUE(harness.shell.onMainWindowClosing());
    EXPECT_TRUE(harness.shell.onLogWindowClosing());
}

TEST_F(Shell, LocatingTheRunLogNeedsTheFile) {
    const std::string path = (harness.folder.path() / "run.txt").string();
    locateRunLog(path);
    EXPECT_TRUE(harness.actions.opened.empty());
    // Creates a file, whose content does not matter here; only then is the path handed to the
    // system.
    harness.writeSettingsFile("");
    locateRunLog(harness.settingsPath());
    EXPECT_EQ(harness.actions.opened, (std::vector<std::string>{harness.settingsPath()}));
}

TEST_F(Shell, TheArticleFolderButton) {
    harness.startUp();
    control(GBK("编辑框文章目录")).setText("/data/a");
    // No path is scripted, so the dialog is cancelled and the box keeps its folder. The dialog
    // still started in that folder.
    harness.shell.chooseArticleFolder();
    EXPECT_EQ(control(GBK("编辑框文章目录")).text(), "/data/a");
    EXPECT_EQ(harness.prompts.folderDialogs, (std::vector<std::string>{"/data/a"}));
    // The spaces around the chosen path are removed before it reaches the box.
    harness.prompts.chosenPaths = {"  /data/b  "};
    harness.shell.chooseArticleFolder();
    EXPECT_EQ(control(GBK("编辑框文章目录")).text(), "/data/b");
    harness.shell.openArticleFolder();
    EXPECT_EQ(harness.actions.opened, (std::vector<std::string>{"/data/b"}));
}

TEST(Banner, SlidesBetweenTheContactAndBatchToolsPictures) {
    // Contact picture ends at 100, batch tools picture starts at 300, banner 50 wide: it turns one pixel past
    // 120 and past 280 - 50.
    int left = 200;
    // The step function keeps no state of its own; position and direction are handed back to it on
    // every tick.
    int direction = 0;
    int lowest = left;
    int highest = left;
    // One swing from 119 to 231 is 112 pixels, so at one pixel a tick 1000 ticks make more than
    // four round trips, enough to meet both ends.
    for (int tick = 0; tick < 1000; ++tick) {
        const BannerStep step = nextBannerStep(left, 50, direction, 100, 300);
        left = step.left;
        direction = step.direction;
        lowest = std::min(lowest, left);
        highest = std::max(highest, left);
    }
    // The left limit is 100 + 20 = 120 and the right one 300 - 20 - 50 = 230. The banner turns
    // after passing them, at 119 and 231.
    EXPECT_EQ(lowest, 119);
    EXPECT_EQ(highest, 231);
}

TEST(ProgramFolder, ChoosesTheFirstSourceGiven) {
    // The executable's folder is taken only if it can be used, so this case needs a folder that
    // really exists.
    TemporaryFolder writable;
    const std::string executable = writable.path().string();
    struct Case {
        ProgramFolderSources sources;
        std::string expected;
    };
    // Row by row the leading sources are emptied or spoiled and the next one wins. The first row
    // also drops the closing slash. The fourth has an executable folder that does not exist and
    // cannot be made under /proc, and the last has a relative data folder, which is passed over.
    const std::vector<Case> cases = {
        {{"/opt/home/", "/env", executable, "/data", "/home/u"}, "/opt/home"},
        {{"", "/env", executable, "/data", "/home/u"}, "/env"},
        {{"", "", executable, "/data", "/home/u"}, executable},
        {{"", "", "/proc/no-such-folder", "/data", "/home/u"}, "/data/yanting-updater"},
        {{"", "", "", "", "/home/u"}, "/home/u/.local/share/yanting-updater"},
        {{"", "", "", "relative", "/home/u"}, "/home/u/.local/share/yanting-updater"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(chooseProgramFolder(test.sources), test.expected);
}

TEST(ProgramFolder, ReadsTheHomeOption) {
    // The option may come as two arguments or joined by an equals sign. The first argument is the
    // program's name.
    const char* separate[] = {"prog", "--home", "/a/b"};
    EXPECT_EQ(programFolderSources(3, separate).homeOption, "/a/b");
    const char* joined[] = {"prog", "--home=/c"};
    EXPECT_EQ(programFolderSources(2, joined).homeOption, "/c");
}

// A temporary file of a write killed midway; no process can have the number 4194305 (above the system's
// highest), while process 1 always runs.
const char* const kDeadWrite = ".~write-4194305-0.tmp";

// Lists names relative to the folder, subfolders included. Comparing two such sets finds added,
// removed or renamed entries, but not changed contents.
std::set<std::string> folderEntries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

TEST_F(Shell, ASecondCopyOnTheSameFolderSaysSoAndChangesNothing) {
    const std::filesystem::path folder = harness.folder.path() / "home";
    // Plays the running copy: it holds the folder until the end of the test.
    ProgramFolderLock firstCopy;
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(firstCopy.take(folder.string()));
    // A start that gets the folder would remove this leftover. That it survives shows that a
    // refused start does not clean up in a folder another copy is using.
    writeFile(folder / kDeadWrite, "secret");
    // Taken after the lock, so anything the lock itself puts into the folder is in both sets.
    const std::set<std::string> before = folderEntries(folder);

    EXPECT_FALSE(claimProgramFolder(harness.globals, folder.string()));
    ASSERT_EQ(harness.prompts.messages.size(), 1u);
    EXPECT_EQ(harness.prompts.messages[0],
              GBK("程序文件夹正被另一个运行中的本软件使用，本次启动将退出：\r\n") + folder.string());
    EXPECT_EQ(folderEntries(folder), before);
}

TEST_F(Shell, TheFolderIsFreeAgainWhenItsHolderEnds) {
    const std::string folder = harness.folder.path().string();
    {
        // The inner block ends the first holder, and its destructor gives the folder up.
        ProgramFolderLock firstCopy;
        ASSERT_TRUE(firstCopy.take(folder));
    }
    EXPECT_TRUE(claimProgramFolder(harness.globals, folder));
    ProgramFolderLock secondCopy;
    // The claim outlives the call that made it, so another lock is refused even within the same
    // process.
    EXPECT_FALSE(secondCopy.take(folder));
    EXPECT_TRUE(harness.prompts.messages.empty());
}

TEST_F(Shell, StartRemovesWhatKilledWritesLeftAndNothingElse) {
    const std::filesystem::path folder = harness.folder.path();
    const std::filesystem::path byteValues = folder / "inibin";
    // Leftovers are looked for in the folder and in its subfolder of byte values, and the last
    // number can be other than 0.
    const std::vector<std::filesystem::path> leftovers = {folder / kDeadWrite,
                                                          byteValues / ".~write-4194305-17.tmp"};
    // Each name misses the pattern in one way: a process that still runs, a letter for the process
    // number, no second number, text before the name, text after it, and an ordinary data file.
    // Deleting any of them could destroy a write in progress or a user's data.
    const std::vector<std::filesystem::path> kept = {
        folder / ".~write-1-0.tmp",        folder / ".~write-x-0.tmp",         folder / ".~write-4194305.tmp",
        folder / "a.~write-4194305-0.tmp", folder / ".~write-4194305-0.tmp.1", byteValues / "site-1.ibn",
    };
    for (const auto& path : leftovers)
        writeFile(path, "secret");
    for (const auto& path : kept)
        writeFile(path, "kept");

    // Cleaning up is part of claiming the folder, so one call is enough for both checks below.
    ASSERT_TRUE(claimProgramFolder(harness.globals, folder.string()));
    for (const auto& path : leftovers)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

} // namespace
