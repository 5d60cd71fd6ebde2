#include "sites/site_list_persistence.h"

#include "platform/controls.h"
#include "platform/gbk_literal.h"
#include "settings/settings_store.h"
#include "sites/site_fields.h"
#include "sites/site_list.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <vector>

namespace {

const std::string& listSectionName() {
    return GBK("站点配置");
}

const std::string& sectionPrefix() {
    return GBK("站点序号_");
}

const std::string& siteCountKey() {
    return GBK("站点数");
}

const std::string& currentItemKey() {
    return GBK("现行项");
}

template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Spelled out for compilers without aggregate deduction (the fuzz build's clang).
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The position a site section's name gives, when it is the prefix and a plain decimal number.
std::optional<int> sitePosition(const std::string& section) {
    const std::string& prefix = sectionPrefix();
    if (section.size() <= prefix.size() || section.compare(0, prefix.size(), prefix) != 0 ||
        section[prefix.size()] == '0')
        return std::nullopt;
    int position = 0;
    const char* end = section.data() + section.size();
    const auto [stop, error] = std::from_chars(section.data() + prefix.size(), end, position);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return position;
}

// A count beyond the sections present would read defaults over and over; a huge one would never end. A
// section counts as the reads see it, so a header with text after its "]" still holds its site.
int lastSiteSection(const SettingsStore& store) {
    int last = 0;
    for (const std::string& name : store.readableSections(sectionPrefix()))
        if (const auto position = sitePosition(name))
            last = std::max(last, *position);
    return last;
}

void readField(const SettingsStore& store, const SiteField& field, SiteRecord& site) {
    std::visit(Overloaded{
                   [&](bool SiteRecord::*member) {
                       const bool fallback =
                           field.missingValue ? std::get<bool>(*field.missingValue) : site.*member;
                       site.*member = store.readBool(field.key, fallback);
                   },
                   [&](std::int32_t SiteRecord::*member) {
                       const std::int32_t fallback =
                           field.missingValue ? std::get<std::int32_t>(*field.missingValue) : site.*member;
                       site.*member = truncateToInt32(store.readNumber(field.key, fallback));
                   },
                   [&](float SiteRecord::*member) {
                       const float fallback =
                           field.missingValue ? std::get<float>(*field.missingValue) : site.*member;
                       site.*member = toSinglePrecision(store.readNumber(field.key, fallback));
                   },
                   [&](std::string SiteRecord::*member) {
                       const std::string fallback =
                           field.missingValue ? std::get<std::string>(*field.missingValue) : site.*member;
                       site.*member = field.byteValue ? store.readBytes(field.key, fallback)
                                                      : store.readText(field.key, fallback);
                   },
               },
               field.member);
}

// Every byte value is a file of its own. One that holds the bytes already is left alone, so a save of
// thousands of sites writes only the trees that changed, and those wait for the disk together.
bool writeField(SettingsStore& store, const SiteField& field, const SiteRecord& site,
                const std::string& section, std::vector<SectionByteValue>& changedBytes) {
    return std::visit(
        Overloaded{
            [&](bool SiteRecord::*member) { return store.writeBool(field.key, site.*member); },
            [&](std::int32_t SiteRecord::*member) { return store.writeNumber(field.key, site.*member); },
            [&](float SiteRecord::*member) { return store.writeNumber(field.key, site.*member); },
            [&](std::string SiteRecord::*member) {
                if (!field.byteValue)
                    return store.writeText(field.key, site.*member);
                if (store.readBytes(field.key) != site.*member)
                    changedBytes.push_back(SectionByteValue{section, field.key, site.*member});
                return true;
            },
        },
        field.member);
}

int readSiteList(SettingsStore& store, SiteList& list, Control& listBox) {
    store.selectSection(listSectionName());
    const int storedCount = truncateToInt32(store.readNumber(siteCountKey()));
    const int currentItem = truncateToInt32(store.readNumber(currentItemKey()));
    const int count = storedCount > 0 ? std::min(storedCount, lastSiteSection(store)) : 0;
    // One scratch record carries each field into the next site that lacks its key.
    SiteRecord scratch = makeSiteRecord();
    // Records made shared at once: a list of plain records beside them would hold every site twice.
    std::vector<std::shared_ptr<SiteRecord>> sites;
    sites.reserve(static_cast<std::size_t>(count));
    for (int position = 1; position <= count; ++position) {
        store.selectSection(siteSectionName(position));
        for (const SiteField& field : siteFields())
            readField(store, field, scratch);
        sites.push_back(std::make_shared<SiteRecord>(scratch));
    }
    appendSites(list, listBox, std::move(sites));
    return currentItem;
}

int writeSiteList(SettingsStore& store, const SiteList& list, const Control& listBox) {
    bool allTaken = true;
    store.selectSection(listSectionName());
    const int count = list.count();
    allTaken &= store.writeNumber(siteCountKey(), count);
    allTaken &= store.writeNumber(currentItemKey(), listBox.selectedIndex());
    std::vector<SectionByteValue> changedBytes;
    for (int position = 1; position <= count; ++position) {
        const auto site = list.at(position);
        const std::string section = siteSectionName(position);
        store.selectSection(section);
        for (const SiteField& field : siteFields())
            allTaken &= writeField(store, field, *site, section, changedBytes);
    }
    allTaken &= changedBytes.empty() || store.writeByteValues(changedBytes);
    return allTaken ? 0 : -1;
}

} // namespace

std::string siteSectionName(int position) {
    return sectionPrefix() + std::to_string(position);
}

int persistSiteList(SettingsStore& store, bool save, SiteList& list, Control& listBox) {
    return save ? writeSiteList(store, list, listBox) : readSiteList(store, list, listBox);
}

void dropStaleSiteSections(SettingsStore& store, int siteCount) {
    int position = siteCount + 1;
    while (store.deleteItem(siteSectionName(position)) == 0)
        ++position;
}
