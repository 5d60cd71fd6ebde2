#pragma once

#include "mainwindow/main_window_harness.h"
#include "publishing/batch_job_view.h"
#include "publishing/batch_site_job.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The batch tools window as the jobs see it, keeping what they did to it.
class RecordingJobView final : public BatchJobView {
public:
    void setCaption(const std::string& button, const std::string& caption) override;
    std::string text(const std::string& control) const override;
    void setText(const std::string& control, const std::string& text) override { texts[control] = text; }
    bool isTicked(const std::string& control) const override { return ticked.contains(control); }
    int selectedIndex(const std::string& control) const override;
    // Read right before every request.
    AccessMethod accessMethod() const override;
    std::optional<std::string> enterText(const std::string& caption, const std::string& prompt,
                                         const std::string& initialText) override;
    void showText(const std::string& caption, const std::string& text) override;

    std::map<std::string, std::string> texts;
    std::map<std::string, bool> ticked;
    std::map<std::string, int> indices;
    AccessMethod method = kAccessWorkerThread;
    // The text dialog's answer; none cancels it.
    std::optional<std::string> typedText;
    // Called after each caption change, as a click would come in while the job runs.
    std::function<void()> afterCaption;
    std::function<void()> beforeRequest;

    std::vector<std::pair<std::string, std::string>> captions;
    std::vector<std::string> dialogCalls; // caption, prompt and initial text joined by "\n"
    std::vector<std::pair<std::string, std::string>> shownTexts;
};

// Sites of the stub CMS, each under a host of its own, and the network job frame as the batch tools run it:
// each site logged into once through a one-off record, a failed login noted in the summary.
class BatchJobSites {
public:
    BatchJobSites();
    ~BatchJobSites();

    int addSite(CmsSiteSetup setup = {});
    // A one-off record of the site as the editor's login controls would give it, not logged in.
    SiteRecord sessionSite(int site) const;
    std::string domain(int site) const { return cms.domain(site); }
    // The summary as it is shown.
    std::string run(BatchSiteJob& job, const std::vector<int>& sites,
                    AccessMethod method = kAccessWorkerThread);
    // The targets and bodies of a site's requests to the path, in order.
    std::vector<std::string> targets(int site, const std::string& path) const;
    std::vector<std::string> bodies(int site, const std::string& path) const;

    StubCms cms;
    std::atomic<int> stopFlag{0};
    ScriptedPrompts prompts;

private:
    TemporaryFolder folder_;
    std::vector<std::string> hosts_;
    std::vector<CmsSiteSetup> setups_;
};
