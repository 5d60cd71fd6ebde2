/*
 * Holds the site records as shared pointers in one vector and mirrors appended ones in the list
 * box. Each SiteList method locks for its own call only, so a count can be outdated before at()
 * runs; at() then answers nullptr. The box is outside that lock.
 */
#include "sites/site_list.h"

#include "platform/controls.h"

int SiteList::count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(records_.size());
}

std::shared_ptr<SiteRecord> SiteList::at(int position) const {
    std::lock_guard lock(mutex_);
    // With three records, 1 to 3 map to indexes 0 to 2; 0 and 4 give nullptr.
    if (position < 1 || position > static_cast<int>(records_.size()))
        return nullptr;
    return records_[static_cast<std::size_t>(position - 1)];
}

void SiteList::append(SiteRecord site) {
    append(std::make_shared<SiteRecord>(std::move(site)));
}

void SiteList::append(std::shared_ptr<SiteRecord> record) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
}

// Puts a new object in the slot instead of assigning into the old one, so whoever still holds the
// old pointer sees no change. A position outside the list is ignored.
void SiteList::replace(int position, SiteRecord site) {
    auto record = std::make_shared<SiteRecord>(std::move(site));
    std::lock_guard lock(mutex_);
    if (position >= 1 && position <= static_cast<int>(records_.size()))
        records_[static_cast<std::size_t>(position - 1)] = std::move(record);
}

void SiteList::remove(int position) {
    // Declared before the lock, so destroyed after it: a last reference frees the record with the
    // mutex already released.
    std::shared_ptr<SiteRecord> removed;
    std::lock_guard lock(mutex_);
    if (position >= 1 && position <= static_cast<int>(records_.size())) {
        const auto where = records_.begin() + (position - 1);
        removed = std::move(*where);
        records_.erase(where);
    }
}

void SiteList::swap(int first, int second) {
    std::lock_guard lock(mutex_);
    const int count = static_cast<int>(records_.size());
    if (first >= 1 && first <= count && second >= 1 && second <= count)
        std::swap(records_[static_cast<std::size_t>(first - 1)],
                  records_[static_cast<std::size_t>(second - 1)]);
}

void SiteList::clear() {
    std::vector<std::shared_ptr<SiteRecord>> removed;
    std::lock_guard lock(mutex_);
    removed.swap(records_);
}

void appendSites(SiteList& list, Control& listBox, std::vector<SiteRecord> sites) {
    std::vector<std::shared_ptr<SiteRecord>> records;
    records.reserve(sites.size());
    for (SiteRecord& site : sites)
        records.push_back(std::make_shared<SiteRecord>(std::move(site)));
    appendSites(list, listBox, std::move(records));
}

void appendSites(SiteList& list, Control& listBox, std::vector<std::shared_ptr<SiteRecord>> records) {
    if (records.empty())
        return;
    std::vector<ListItem> items = listBox.items();
    const int selected = listBox.selectedIndex();
    for (auto& record : records) {
        // Text and flag must be read before the move below empties the pointer.
        items.push_back({siteItemText(*record), 0, record->enabled});
        list.append(std::move(record));
    }
    listBox.setItems(items);
    // New items go on the end, so the index saved earlier still means the same site.
    listBox.setSelectedIndex(selected);
}
