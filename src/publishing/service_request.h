#pragma once

#include <string>

// What an outside text service answered: the body and the status code (0 when no reply came).
struct ServiceAnswer {
    std::string body;
    int status = 0;
};

// One POST to an outside text service on a session of its own; a time-out of 0 takes the default one.
ServiceAnswer postToService(const std::string& url, const std::string& body, const std::string& headerText,
                            int timeoutSeconds);
