#pragma once

#include "http/http_session.h"
#include "sites/site_record.h"

#include <string>

class ControlRegistry;

// Logs into the site's CMS administration through the site's session, which then keeps the login cookie
// (with the request-object engine in its own request object, with the worker-thread engine per host for the
// whole process). The access method is the one selected at the moment of the call. A refused login, a
// network failure and an empty reply all give false, and the raw reply, its charset declaration made
// gb2312, replaces the failure record at failureRecordPath. No retries: the callers repeat it.
bool adminLogin(SiteRecord& site, AccessMethod accessMethod, const std::string& failureRecordPath);

// The form the login posts: user and password each percent-encoded as a value, in the site's encoding, so
// that "&", "=" and "%" in them reach the CMS as themselves.
std::string loginForm(const SiteRecord& site);
