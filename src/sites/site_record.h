#pragma once

#include "foundation/random/random_picker.h"
#include "settings/typed_values.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Which per-site text list a list button edits and the engine loads.
enum class TextListKind {
    Keywords = 0,
    Tags = 1,
    ShortTitles = 2,
    Authors = 3,
    BodyInsertWords = 4,
    TailInsertWords = 5,
    TitleInsertWords = 6,
    CustomTitles = 7,
};

// How an article's keywords, tags and short title are filled: the item index of their combo boxes.
enum class WordSourceMode {
    RandomWords = 0,
    BuiltInExtraction = 1,
    UseTitle = 2,
    LeaveEmpty = 3,
    FirstLine = 4,
    CategoryName = 5,
    BaiduLexer = 6,
    IflytekKeywords = 7,
    Service5118Keywords = 8,
    MatchingWords = 9,
    TitleTwoToFiveChars = 10,
};

// An int the site workers and the user-interface thread both read and write; copying copies the value.
class SharedFlag {
public:
    SharedFlag() = default;
    SharedFlag(const SharedFlag& other) : value_(other.load()) {}
    SharedFlag& operator=(const SharedFlag& other) {
        store(other.load());
        return *this;
    }

    std::int32_t load() const { return value_.load(); }
    void store(std::int32_t value) { value_.store(value); }

private:
    std::atomic<std::int32_t> value_{0};
};

class HttpSession;

// The session of a record, made when it is first used: a record needs it only during a run, and the site-list
// load makes thousands of records. A copy copies the session (the copy then shares its request object) when
// the original has one. Like the session itself, it is used by one thread at a time.
class SiteSession {
public:
    SiteSession();
    SiteSession(const SiteSession& other);
    SiteSession(SiteSession&& other) noexcept;
    SiteSession& operator=(const SiteSession& other);
    SiteSession& operator=(SiteSession&& other) noexcept;
    ~SiteSession();

    HttpSession& get();
    bool exists() const { return session_ != nullptr; }

private:
    std::unique_ptr<HttpSession> session_;
};

// Everything the program knows about one site: login data, publishing options and the engine's run-time
// state. Texts are GBK; list texts hold one entry per CR LF line. A record made by default has every field
// zero, false or empty; use makeSiteRecord() for a record whose pickers are set up.
struct SiteRecord {
    bool enabled = false;
    SharedFlag finished;
    SiteSession session;
    bool started = false;
    SharedFlag stopRequested;
    std::int32_t failuresInRow = 0;
    std::int32_t postedCount = 0;
    RandomPicker articlePicker;
    std::int32_t articleIndex = 0;
    std::int32_t articleCount = 0;
    std::string user;
    std::string password;
    std::string domain;
    std::int32_t encoding = 0;
    std::int32_t scheduleType = 0;
    std::int32_t scheduleValue = 0;
    std::string scheduleTimeOfDay;
    bool firstPostImmediate = false;
    DateTime publishTime;
    std::string publishTimeText;
    std::int32_t headline = 0;
    std::string templateName;
    bool recommended = false;
    bool linkToMainSite = false;
    bool localizeImages = false;
    bool autoThumbnail = false;
    std::int32_t replaceImageIndex = 0;
    bool replaceImage = false;
    std::string replaceImageData;
    std::vector<std::string> replaceImageLines;
    std::int32_t replaceImageCount = 0;
    RandomPicker replaceImagePicker;
    std::string keywordData;
    std::vector<std::string> keywordLines;
    std::int32_t keywordCount = 0;
    RandomPicker keywordPicker;
    std::int32_t keywordMin = 0;
    std::int32_t keywordMax = 0;
    std::string articleKeywords;
    std::int32_t keywordMode = 0;
    std::string tagData;
    std::vector<std::string> tagLines;
    std::int32_t tagCount = 0;
    RandomPicker tagPicker;
    std::int32_t tagMin = 0;
    std::int32_t tagMax = 0;
    std::string articleTags;
    std::int32_t tagMode = 0;
    std::string shortTitleData;
    std::vector<std::string> shortTitleLines;
    std::int32_t shortTitleCount = 0;
    RandomPicker shortTitlePicker;
    std::int32_t shortTitleMin = 0;
    std::int32_t shortTitleMax = 0;
    std::string articleShortTitle;
    std::int32_t shortTitleMode = 0;
    std::int32_t summaryMin = 0;
    std::int32_t summaryMax = 0;
    bool bodyKeywordsIntoSummary = false;
    std::string authorData;
    std::vector<std::string> authorLines;
    std::int32_t authorCount = 0;
    RandomPicker authorPicker;
    std::string articleAuthor;
    std::string categoryTreeData;
    std::string categoryIds;
    std::vector<std::int32_t> categoryIdList;
    std::int32_t categoryIdCount = 0;
    RandomPicker categoryPicker;
    std::int32_t categoryTreeSelection = 0;
    std::int32_t articleCategoryId = 0;
    std::string articleFolder;
    std::string fileFilter;
    float intervalMin = 0;
    float intervalMax = 0;
    std::int32_t postQuota = 0;
    bool deleteAfterPost = false;
    std::int32_t fileEncoding = 0;
    bool firstLineTitle = false;
    bool paragraphTags = false;
    std::int32_t rewriteType = 0;
    bool bodyInsert = false;
    std::string bodyInsertData;
    std::vector<std::string> bodyInsertLines;
    RandomPicker bodyInsertPicker;
    std::int32_t bodyInsertCount = 0;
    std::int32_t bodyInsertMin = 0;
    std::int32_t bodyInsertMax = 0;
    bool bodyInsertNewWordEach = false;
    bool bodyInsertUseTags = false;
    bool tailInsert = false;
    std::string tailInsertData;
    std::vector<std::string> tailInsertLines;
    RandomPicker tailInsertPicker;
    std::int32_t tailInsertCount = 0;
    std::int32_t tailInsertMin = 0;
    std::int32_t tailInsertMax = 0;
    bool tailInsertNewWordEach = false;
    bool tailUseArticleBlocks = false;
    std::string tailBlockSeparator;
    bool titleInsert = false;
    std::string titleInsertData;
    std::vector<std::string> titleInsertLines;
    std::int32_t titleInsertChance = 0;
    RandomPicker titleInsertPicker;
    std::int32_t titleInsertCount = 0;
    std::int32_t titleInsertMode = 0;
    std::string titleInsertSeparator;
    bool customTitles = false;
    std::string customTitleData;
    std::int32_t customTitleCount = 0;
    bool customTitlesInOrder = false;
    std::int32_t customTitleCounter = 0;
    RandomPicker customTitlePicker;
    bool customTitlesDeleteUsed = false;
    // One slot per TextListKind 0 to 6; the custom titles have customTitleCacheEntry.
    std::array<std::int32_t, 7> listCacheEntry{};
    std::int32_t customTitleCacheEntry = 0;
    std::int32_t articleCacheEntry = 0;
    bool https = false;
};

// A new record: every field zero, false or empty, its pickers set up.
SiteRecord makeSiteRecord();

// The text of the site's item in the site list box and of the site in the log: domain(user).
std::string siteItemText(const SiteRecord& site);

// The domain as typed, cleaned: spaces, "http://", "https://" and every "//" taken out, slashes cut off both
// ends, then the spaces at both ends.
std::string normalizeDomain(const std::string& text);
