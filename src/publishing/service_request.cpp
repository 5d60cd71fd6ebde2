/*
 * Posts one text on a session made for this call and dropped at its end, then pairs the reply with
 * the status the request left in its options.
 */
#include "publishing/service_request.h"

#include "http/http_session.h"

ServiceAnswer postToService(const std::string& url, const std::string& body, const std::string& headerText,
                            int timeoutSeconds) {
    ApiRequestOptions options;
    options.postText = body;
    options.headerText = headerText;
    options.timeoutSeconds = static_cast<float>(timeoutSeconds);
    HttpSession session;
    std::string reply = session.requestViaApi(url, options);
    return {std::move(reply), options.status};
}
