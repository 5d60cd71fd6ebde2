#pragma once

#include "sites/site_record.h"

#include <atomic>
#include <string>

// A network job of the batch tools run over many sites: the tools choose the sites, log into each once
// through a one-off record with a session of its own, and hand the logged-in record to the job, which talks
// to that site's administration through it.
class BatchSiteJob {
public:
    virtual ~BatchSiteJob() = default;

    // Follows the domain on the job's button while a site is logged into.
    virtual std::string loginSuffix() const = 0;
    // The caption of the summary shown at the end.
    virtual std::string summaryCaption() const = 0;
    // The work on one logged-in site, which appends the site's line to the summary. stopFlag turns non-zero
    // when the user asks the job to stop.
    virtual void workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag, std::string& summary) = 0;
    // After the last site, before the summary is shown.
    virtual void finishSummary(std::string& summary) { (void)summary; }
    // Once the summary has been shown and closed.
    virtual void afterSummary() {}
};
