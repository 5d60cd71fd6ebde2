#pragma once

#include "publishing/site_worker.h"

// The site's next article, from taking its file to the pause after the post (an ArticleStep): the title, the
// category, the cleaned body, the word fields and the publish time are made, the post is tried up to three
// times, and the outcome is recorded. False only right after the site's tenth failed post in a row.
bool updateOneArticle(SiteRecord& site, int siteIndex, SiteRun& run);
