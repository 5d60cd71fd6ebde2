/*
 * Derives both the caption and the file to read from the kind of failure page, and leaves it to
 * the caller to replace an empty page with the text of emptyFailureText.
 */
#include "publishing_windows/failure_viewer.h"

#include "foundation/files/text_files.h"
#include "platform/gbk_literal.h"
#include "publishing/failure_record.h"

namespace {

std::string failureCaption(FailurePage page, const std::string& siteName) {
    // Any kind but Login counts as a failed post, here and in the path below.
    if (page == FailurePage::Login)
        return siteName + GBK("登录失败");
    return siteName + GBK("更新失败（更多失败站点请到软件目录下的更新失败记录）");
}

std::string failurePagePath(const std::string& programFolder, FailurePage page) {
    return page == FailurePage::Login ? loginFailureRecordPath(programFolder)
                                      : postFailureRecordPath(programFolder);
}

} // namespace

FailureView loadFailureView(const std::string& programFolder, FailurePage page, const std::string& siteName) {
    return {failureCaption(page, siteName), readTextWithEncoding(failurePagePath(programFolder, page))};
}

std::string emptyFailureText() {
    return GBK("失败信息为空！这说明你的网络不通，或网站太慢超时没有返回。");
}
