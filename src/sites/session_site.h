#pragma once

#include "sites/site_record.h"

#include <cstdint>
#include <string>

class ControlRegistry;

// The login fields of the site shown in the editor, for jobs that work on that site alone.
struct SessionSiteFields {
    std::string domainText; // as typed; normalised when the record is built
    std::string user;
    std::string password;
    std::int32_t encoding = 0; // 0 UTF-8, 1 GBK
    bool https = false;
};

// The fields as the editor's login controls hold them now.
SessionSiteFields sessionSiteFields(const ControlRegistry& controls);

// A new record with set-up pickers, empty lists and zero numbers but for the five login fields.
SiteRecord buildSessionSite(const SessionSiteFields& fields);
