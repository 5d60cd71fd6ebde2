/*
 * Runs bulk work over the main window's site list: adding sites from typed lines, reading category
 * lists, copying one site's options, and logging into sites for installed jobs. A start passes
 * mayStart, then a RunningJob locks the window until the job ends. Category reading and option
 * copying share runEditorJob, which shows a site, lets a callback change the editor and stores the
 * result; network jobs go through runNetworkJob. Events are pumped between steps, so a stop click
 * re-enters this class mid-job and reaches the loops through shared state: the button's caption
 * for editor jobs, stopFlag_ for network jobs.
 */
#include "tools/batch_tools.h"

#include "foundation/files/system_wrappers.h"
#include "foundation/text/text_primitives.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/site_editor.h"
#include "mainwindow/text_dialog.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "publishing/admin_login.h"
#include "settings/typed_values.h"
#include "settings/window_control_state.h"
#include "sites/category_read_control.h"
#include "sites/session_site.h"
#include "sites/site_list.h"
#include "sites/update_run_state.h"
#include "tools/site_import_fields.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// isStopping compares captions with this text, so no idle or progress caption may equal it.
const std::string& stoppingCaption() {
    return GBK("正在停止中..");
}

const std::string& importButton() {
    return GBK("按钮批量导入");
}

const std::string& readButton() {
    return GBK("按钮批量读取");
}

const std::string& copyButton() {
    return GBK("按钮复制站点配置");
}

// Every job button with the caption it shows while idle.
const std::map<std::string, std::string>& idleCaptions() {
    // The keys are the full set of job buttons: RunningJob locks and unlocks what is listed here,
    // and mayStart and end() look buttons up with at(), which throws for a missing name.
    static const std::map<std::string, std::string> captions = {
        {importButton(), GBK("批量导入站点")},      {readButton(), GBK("批量读取已有站点的栏目列表")},
        {copyButton(), GBK("复制站点配置")},        {GBK("按钮创建栏目"), GBK("批量创建栏目")},
        {GBK("按钮删除栏目"), GBK("批量删除栏目")}, {GBK("按钮删除文章"), GBK("批量删除文章")},
    };
    return captions;
}

const std::vector<std::string>& choiceButtons() {
    static const std::vector<std::string> names = {GBK("单选框选定"), GBK("单选框勾选"), GBK("单选框全部")};
    return names;
}

const std::string& choiceText(BatchSiteChoice choice) {
    switch (choice) {
    case BatchSiteChoice::Current:
        return GBK("当前网站");
    case BatchSiteChoice::Ticked:
        return GBK("勾选网站");
    case BatchSiteChoice::All:
        break;
    }
    return GBK("全部网站");
}

std::string networkJobButton(BatchNetworkJob job) {
    switch (job) {
    case BatchNetworkJob::CreateCategories:
    case BatchNetworkJob::CreateCategoriesFromFiles:
        return GBK("按钮创建栏目");
    case BatchNetworkJob::DeleteCategories:
        return GBK("按钮删除栏目");
    case BatchNetworkJob::DeleteArticles:
        break;
    }
    return GBK("按钮删除文章");
}

// The main window's controls that hold the shown site's publishing options, its category tree left out.
ControlPassOptions publishingOptionsPass(const ControlRegistry& main) {
    ControlPassOptions pass{.excludeNames = {GBK("树型框")}};
    for (const std::string& box : {GBK("分组框后台选项"), GBK("分组框文章选项"), GBK("分组框增强功能")})
        if (const Control* group = main.find(box))
            pass.includeParents.push_back(group->handle());
    pass.snapshotText = std::string();
    return pass;
}

void showInformation(const std::string& text, const std::string& caption) {
    showTextDialog({.initialText = text, .prompt = std::string(), .caption = caption});
}

} // namespace

const std::string& batchToolsSection() {
    return GBK("批处理工具");
}

// While a job runs its button alone of the job buttons takes clicks, and the site list and the site choice
// stay as they are; at its end the button is idle again and a close asked for meanwhile goes through.
class BatchTools::RunningJob {
public:
    // Expects mayStart to have passed and button to be a key of idleCaptions(). The caption is
    // left for the job to set, so until the first progress text isJobRunning() alone turns clicks
    // away.
    RunningJob(BatchTools& tools, const std::string& button) : tools_(tools) {
        tools_.runningButton_ = button;
        tools_.setup_.run.batchJobActive = true;
        WindowWidgets& main = tools_.setup_.main.widgets;
        // Read before the box is disabled, so that end() restores its earlier state and does not
        // enable one that was already off.
        siteListWasEnabled_ = main.isEnabled(siteListBox());
        main.setEnabled(siteListBox(), false);
        for (const auto& [name, idle] : idleCaptions())
            if (name != button)
                tools_.setup_.widgets.setEnabled(name, false);
        for (const std::string& name : choiceButtons())
            tools_.setup_.widgets.setEnabled(name, false);
    }

    ~RunningJob() { end(); }
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    // Called directly when there are results to show, so the window is usable before the box
    // opens. The destructor covers early returns, and ended_ turns a second call into nothing.
    void end() {
        if (ended_)
            return;
        ended_ = true;
        WindowWidgets& widgets = tools_.setup_.widgets;
        for (const auto& [name, idle] : idleCaptions())
            widgets.setEnabled(name, true);
        for (const std::string& name : choiceButtons())
            widgets.setEnabled(name, true);
        tools_.setup_.main.widgets.setEnabled(siteListBox(), siteListWasEnabled_);
        widgets.setCaption(tools_.runningButton_, idleCaptions().at(tools_.runningButton_));
        tools_.runningButton_.clear();
        tools_.setup_.run.batchJobActive = false;
        // Comes last because the closer may lead back into onWindowClosing, which refuses while
        // runningButton_ is set. The exchange empties the member first, so a closer is not left
        // over for the next job.
        if (auto close = std::exchange(tools_.closeWhenJobEnded_, nullptr))
            close();
    }

private:
    static const std::string& siteListBox() { return GBK("分组框网站列表"); }

    BatchTools& tools_;
    bool siteListWasEnabled_ = true;
    bool ended_ = false;
};

void BatchTools::onWindowCreated() {
    // Loading comes first: the mode rule depends on the restored choice, and a fingerprint taken
    // before the load would make the load itself count as a change at closing.
    processWindowControls(setup_.main.settings, setup_.controls,
                          {.load = true, .section = batchToolsSection()});
    applyCategoryModeRule();
    fingerprint_ = fingerprintWindowControls(setup_.controls);
}

bool BatchTools::onWindowClosing(std::function<void()> closeWhenJobEnded) {
    if (isJobRunning()) {
        // Both stop signals are set because the running job may be of either kind. A second close
        // request replaces the stored closer, so a single close follows the job.
        setup_.widgets.setCaption(runningButton_, stoppingCaption());
        stopFlag_ = 1;
        closeWhenJobEnded_ = std::move(closeWhenJobEnded);
        return false;
    }
    processWindowControls(setup_.main.settings, setup_.controls, {.section = batchToolsSection()});
    if (fingerprintWindowControls(setup_.controls) != fingerprint_)
        setup_.main.configuration.configDirty = true;
    return true;
}

void BatchTools::applyCategoryModeRule() {
    const Control* mode = setup_.controls.find(GBK("组合框栏目方式"));
    const bool perSite = mode && mode->selectedIndex() != 0;
    setup_.widgets.setEnabled(GBK("编辑框栏目数1"), perSite);
    setup_.widgets.setEnabled(GBK("编辑框栏目数2"), perSite);
}

BatchSiteChoice BatchTools::siteChoice() const {
    if (isTicked(GBK("单选框选定")))
        return BatchSiteChoice::Current;
    // With none of the three ticked the answer is Ticked.
    return isTicked(GBK("单选框全部")) ? BatchSiteChoice::All : BatchSiteChoice::Ticked;
}

// The caption decides what a click means. An import showing "已导入 3 个站点" differs from its idle
// "批量导入站点", so the click becomes a stop request. With the idle caption the start goes through
// unless runningButton_ is set.
bool BatchTools::mayStart(const std::string& button) {
    if (setup_.widgets.caption(button) != idleCaptions().at(button)) {
        setup_.widgets.setCaption(button, stoppingCaption());
        stopFlag_ = 1;
        return false;
    }
    return !isJobRunning();
}

bool BatchTools::refusedDuringRun() const {
    if (!isRunActive(setup_.main.widgets))
        return false;
    prompts().showMessage(GBK("站群更新正在进行中，请在更新结束后再执行此批处理"), {}, MessageIcon::Warning);
    return true;
}

// Current leaves the selection alone and compares: with index 2 selected in a list of five, item 2
// alone gives true. Ticked and All move the selection, and selectSite must follow so that the
// editor's controls hold the item the caller works on.
bool BatchTools::showChosenSite(BatchSiteChoice choice, int item) {
    Control& listBox = setup_.main.siteListBox();
    if (choice == BatchSiteChoice::Current)
        return item == listBox.selectedIndex();
    if (choice == BatchSiteChoice::Ticked && !listBox.item(item).checked)
        return false;
    listBox.setSelectedIndex(item);
    setup_.editor.selectSite(true);
    return true;
}

void BatchTools::runEditorJob(const std::string& button,
                              const std::function<std::string(int count)>& progress,
                              const std::function<bool()>& work) {
    const BatchSiteChoice choice = siteChoice();
    int count = 0;
    for (int item = 0; item < setup_.main.sites.count(); ++item) {
        pumpEvents();
        if (!showChosenSite(choice, item))
            continue;
        pumpEvents();
        // Checked after pumping events and right before the caption is rewritten: the caption is
        // itself the stop signal, so writing progress over it first would lose the click.
        if (isStopping(button))
            break;
        setup_.widgets.setCaption(button, progress(++count));
        if (work())
            setup_.editor.storeSiteFromEditor(true, item, true);
    }
}

void BatchTools::importSitesInBulk() {
    if (!mayStart(importButton()) || refusedDuringRun())
        return;
    Control* list = setup_.controls.find(GBK("编辑框域名列表"));
    std::string entered;
    const TextDialogCall call{.initialText = list ? list->text() : std::string(),
                              .prompt = siteImportPrompt(),
                              .caption = GBK("批量导入站点"),
                              .owner = setup_.main.controls.windowHandle(),
                              .width = 700};
    if (!showTextDialog(call, &entered))
        return;
    if (list)
        list->setText(entered);
    RunningJob running(*this, importButton());
    setup_.editor.commitShownSite();
    std::string failures;
    int imported = 0;
    int number = 0;
    for (const std::string& line : splitText(entered, "\r\n")) {
        // A waiting close skips the result boxes: running's destructor ends the job and calls the
        // closer. A plain stop leaves the loop instead and still reports what was imported.
        if (closeWhenJobEnded_)
            return;
        if (isStopping(importButton()))
            break;
        importSiteLine(line, ++number, failures, imported);
    }
    running.end();
    prompts().showMessage(GBK("导入完成：导入了 ") + std::to_string(imported) + GBK(" 个站点，现在总共有 ") +
                              std::to_string(setup_.main.sites.count()) + GBK(" 个站点"),
                          {});
    if (!failures.empty())
        showInformation(failures, GBK("这是导入失败的站点信息："));
}

void BatchTools::importSiteLine(const std::string& line, int number, std::string& failures, int& imported) {
    setup_.widgets.setCaption(importButton(), GBK("已导入 ") + std::to_string(number) + GBK(" 个站点"));
    pumpEvents();
    writeSiteImportFields(siteImportFields(line), setup_.main.controls);
    pumpEvents();
    const int added = setup_.editor.storeSiteFromEditor(false, std::nullopt, true);
    // A negative index means nothing was added; the return also skips the category reading and the
    // delay.
    if (added < 0) {
        failures += line + "\r\n";
        return;
    }
    ++imported;
    setup_.editor.selectSite(true);
    pumpEvents();
    if (isTicked(GBK("选择框读取栏目列表")))
        readShownSiteCategories();
    pumpEvents();
    setup_.editor.storeSiteFromEditor(true, added, true);
    setup_.editor.markShownSiteUnchanged();
    updateSiteListCaption(setup_.main);
    // A day at most, so no typed number overflows the wait.
    const double seconds = std::clamp(parseNumber(text(GBK("编辑框导入延迟秒"))), 0.0, 86400.0);
    // 1.25 typed gives 1250 ms, -3 gives 0, and 100000 is cut to 86400 s, which is 86,400,000 ms.
    waitInterruptible(static_cast<int>(std::lround(seconds * 1000)));
}

bool BatchTools::readShownSiteCategories() {
    // Having no reader counts as a failed read, so bulk reading lists the site as unread and does
    // not store it.
    if (!setup_.categoryReader || !setup_.categoryReader->readCategoryList(true))
        return false;
    if (isTicked(GBK("选择框全选栏目列表")))
        setup_.editor.categoryTree().selectAllCategories();
    return true;
}

void BatchTools::readCategoryListsInBulk() {
    if (!mayStart(readButton()) || refusedDuringRun())
        return;
    if (!prompts().askOkCancel(GBK("确定要读取") + choiceText(siteChoice()) + GBK("的栏目列表？"), {}))
        return;
    RunningJob running(*this, readButton());
    setup_.editor.commitShownSite();
    const Control* tree = setup_.main.controls.find(GBK("树型框"));
    std::string failedSites;
    runEditorJob(
        readButton(), [](int count) { return GBK("正在读取第 ") + std::to_string(count) + GBK(" 个站点"); },
        [&] {
            // A skipped site answers false without entering failedSites: it is neither stored
            // again nor reported, though the progress count includes it.
            if (isTicked(GBK("选择框跳过已读站点")) && tree && !tree->treeItemMarks().empty())
                return false;
            const bool read = readShownSiteCategories();
            pumpEvents();
            if (!read)
                failedSites += shownDomain() + "\r\n";
            return read;
        });
    running.end();
    std::string message = GBK("批量读取完成！");
    if (!failedSites.empty())
        message += GBK("\r\n\r\n以下站点未能读取到栏目列表，其栏目保持不变：\r\n") + failedSites;
    prompts().showMessage(message, {});
}

void BatchTools::copySiteConfiguration() {
    if (!mayStart(copyButton()) || refusedDuringRun())
        return;
    const BatchSiteChoice choice = siteChoice();
    if (choice == BatchSiteChoice::Current) {
        prompts().showMessage(GBK("请选择批处理网站为勾选网站或全部网站"), {}, MessageIcon::Warning);
        return;
    }
    if (!prompts().askOkCancel(GBK("确定要将当前站点配置（不包括登录信息和栏目列表），复制到") +
                                   choiceText(choice) + GBK("？"),
                               {}))
        return;
    RunningJob running(*this, copyButton());
    setup_.editor.commitShownSite();
    ControlPassOptions pass = publishingOptionsPass(setup_.main.controls);
    // Taken before the walk, because showing another site replaces the source options in these
    // controls. The returned text goes back into the same pass, which the callback applies to each
    // target. With All the source is walked too and gets its own values.
    const std::string snapshot = processWindowControls(setup_.main.settings, setup_.main.controls, pass);
    pass.snapshotText = snapshot;
    runEditorJob(
        copyButton(), [](int count) { return GBK("复制到第 ") + std::to_string(count) + GBK(" 个"); },
        [&] {
            processWindowControls(setup_.main.settings, setup_.main.controls, pass);
            pumpEvents();
            return true;
        });
    running.end();
    prompts().showMessage(GBK("批量复制完成！"), {});
}

// The maker runs after mayStart, so its questions are not asked when the click was a stop or
// another job is running. A job without an installed maker does nothing.
void BatchTools::startNetworkJob(BatchNetworkJob job) {
    const std::string button = networkJobButton(job);
    if (!mayStart(button))
        return;
    const auto maker = jobMakers_.find(job);
    if (maker == jobMakers_.end())
        return;
    if (const std::unique_ptr<BatchSiteJob> made = maker->second())
        runNetworkJob(button, *made);
}

void BatchTools::runNetworkJob(const std::string& button, BatchSiteJob& job) {
    RunningJob running(*this, button);
    // Stopping an earlier job, editor jobs included, leaves the flag at 1; without this reset the
    // loop would end before its first site.
    stopFlag_ = 0;
    setup_.editor.commitShownSite();
    const BatchSiteChoice choice = siteChoice();
    const Control* accessMethod = setup_.main.controls.find(GBK("组合框访问方式"));
    std::string summary;
    // The flag and not the caption ends this loop, since the caption is rewritten with each site's
    // domain. workOnSite receives the flag as well.
    for (int item = 0; item < setup_.main.sites.count() && stopFlag_ == 0; ++item) {
        pumpEvents();
        if (!showChosenSite(choice, item))
            continue;
        SiteRecord site = buildSessionSite(sessionSiteFields(setup_.main.controls));
        setup_.widgets.setCaption(button, site.domain + job.loginSuffix());
        if (!adminLogin(site, accessMethod ? accessMethod->selectedIndex() : 0, setup_.loginFailurePath)) {
            summary += site.domain + GBK(" 登录失败") + "\r\n";
            continue;
        }
        job.workOnSite(site, stopFlag_, summary);
    }
    job.finishSummary(summary);
    running.end();
    showInformation(summary, job.summaryCaption());
    job.afterSummary();
}

std::string BatchTools::shownDomain() const {
    return buildSessionSite(sessionSiteFields(setup_.main.controls)).domain;
}

std::string BatchTools::text(const std::string& control) const {
    const Control* found = setup_.controls.find(control);
    return found ? found->text() : std::string();
}

bool BatchTools::isTicked(const std::string& control) const {
    const Control* found = setup_.controls.find(control);
    return found && found->isChecked();
}

bool BatchTools::isStopping(const std::string& button) const {
    return setup_.widgets.caption(button) == stoppingCaption();
}
