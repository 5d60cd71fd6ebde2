/*
 * Runs batch jobs without the real window: the view answers from maps and records what a job does
 * to it, and `BatchJobSites` provides stub sites and the loop around a job. For each site, `run`
 * builds a record, logs in and hands it to the job, which adds to the shared summary. Two hooks in
 * the view let a test act in the middle of a run, for example by setting the stop flag that the
 * loop and the job look at.
 */
#include "publishing/batch_job_support.h"

#include "http/http_transfer.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "publishing/admin_login.h"
#include "publishing/failure_record.h"
#include "sites/session_site.h"

void RecordingJobView::setCaption(const std::string& button, const std::string& caption) {
    // Recorded before the hook runs, so the hook already finds this caption in the list.
    captions.emplace_back(button, caption);
    if (afterCaption)
        afterCaption();
}

// An unset control reads as empty text, and the lookup adds no entry to the map.
std::string RecordingJobView::text(const std::string& control) const {
    const auto found = texts.find(control);
    return found == texts.end() ? std::string() : found->second;
}

int RecordingJobView::selectedIndex(const std::string& control) const {
    const auto found = indices.find(control);
    return found == indices.end() ? 0 : found->second;
}

AccessMethod RecordingJobView::accessMethod() const {
    // The hook goes first, so a method it changes already applies to the request about to be sent.
    if (beforeRequest)
        beforeRequest();
    return method;
}

std::optional<std::string> RecordingJobView::enterText(const std::string& caption, const std::string& prompt,
                                                       const std::string& initialText) {
    dialogCalls.push_back(caption + "\n" + prompt + "\n" + initialText);
    return typedText;
}

void RecordingJobView::showText(const std::string& caption, const std::string& text) {
    shownTexts.emplace_back(caption, text);
}

BatchJobSites::BatchJobSites() {
    // The server must be started before `addSite`, which needs its port.
    cms.start();
    setPrompts(&prompts);
}

BatchJobSites::~BatchJobSites() {
    // The registered prompts are a member, so the pointer has to be withdrawn before they are
    // destroyed.
    setPrompts(nullptr);
}

int BatchJobSites::addSite(CmsSiteSetup setup) {
    // Counts across all fixtures of the process, so no two sites share a host name.
    static std::atomic<int> made{0};
    setup.host = "batch" + std::to_string(++made) + ".test";
    hosts_.push_back(setup.host + ":" + std::to_string(cms.port()) + ":127.0.0.1");
    // The full list is passed each time so that earlier sites still resolve.
    setTestHostResolution(hosts_);
    setups_.push_back(setup);
    return cms.addSite(setup);
}

SiteRecord BatchJobSites::sessionSite(int site) const {
    // Relies on the stub numbering its sites from 0 in the order they were added.
    const CmsSiteSetup& setup = setups_.at(site);
    return buildSessionSite({"http://" + cms.domain(site) + "/",
                             transcode(setup.user, Charset::Utf8, Charset::Gbk),
                             transcode(setup.password, Charset::Utf8, Charset::Gbk),
                             setup.encoding == CmsEncoding::Gbk ? 1 : 0, false});
}

std::string BatchJobSites::run(BatchSiteJob& job, const std::vector<int>& sites, AccessMethod method) {
    stopFlag = 0;
    std::string summary;
    for (const int site : sites) {
        // Checked before the login, so a stopped run doesn't contact the next site; the summary is
        // still finished below.
        if (stopFlag != 0)
            break;
        SiteRecord record = sessionSite(site);
        if (!adminLogin(record, method, loginFailureRecordPath(folder_.path().string()))) {
            summary += record.domain + GBK(" 登录失败") + "\r\n";
            continue;
        }
        job.workOnSite(record, stopFlag, summary);
    }
    job.finishSummary(summary);
    return summary;
}

std::vector<std::string> BatchJobSites::targets(int site, const std::string& path) const {
    std::vector<std::string> found;
    for (const CmsRequest& request : cms.requestsTo(site, path))
        found.push_back(request.target);
    return found;
}

std::vector<std::string> BatchJobSites::bodies(int site, const std::string& path) const {
    std::vector<std::string> found;
    for (const CmsRequest& request : cms.requestsTo(site, path))
        found.push_back(request.body);
    return found;
}
