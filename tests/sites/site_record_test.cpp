#include "http/http_session.h"
#include "sites/site_record.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteRecordCopy, TextsAndPickersAreTheCopysOwnAndTheSessionIsShared) {
    SiteRecord original = makeSiteRecord();
    original.keywordLines = {"a", "b"};
    original.domain = "a.example";
    EXPECT_EQ(original.keywordPicker.draw(1, 1), 1);
    SiteRecord withoutSession = original;
    EXPECT_FALSE(withoutSession.session.exists());

    original.session.get();
    SiteRecord copy = original;
    copy.keywordLines.push_back("c");
    copy.domain = "b.example";
    EXPECT_EQ(original.keywordLines.size(), 2u);
    EXPECT_EQ(original.domain, "a.example");
    ASSERT_TRUE(copy.session.exists());
    EXPECT_EQ(copy.session.get().getRequestObject(), original.session.get().getRequestObject());
    copy.session.get().reset();
    EXPECT_NE(copy.session.get().getRequestObject(), original.session.get().getRequestObject());
}

TEST(SiteRecordCopy, AFreshRecordGetsAFreshSession) {
    SiteRecord site = makeSiteRecord();
    EXPECT_FALSE(site.session.exists());
    EXPECT_NE(site.session.get().getRequestObject(), nullptr);
    EXPECT_TRUE(site.session.exists());
}

} // namespace
