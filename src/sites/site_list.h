#pragma once

#include "sites/site_record.h"

#include <memory>
#include <mutex>
#include <vector>

class Control;

// The ordered list of site records, 1-based. A record is held shared: a site worker keeps the record it works
// on alive while the editor replaces it in the list. The lock guards the list's structure only and is never
// held while anything waits.
class SiteList {
public:
    int count() const;
    // The record at the 1-based position, nullptr outside the list.
    std::shared_ptr<SiteRecord> at(int position) const;

    void append(SiteRecord site);
    void append(std::shared_ptr<SiteRecord> record);
    void replace(int position, SiteRecord site);
    void remove(int position);
    // The two records trade places, each whole; nothing happens when either position is outside the list.
    void swap(int first, int second);
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SiteRecord>> records_;
};

// The site list box mirrors the list item by item: record i is item i - 1, its text siteItemText, its check
// mark the record's enabled flag.

// Appends the records to the list and their items to the box in one step; the box keeps its selection.
void appendSites(SiteList& list, Control& listBox, std::vector<SiteRecord> sites);
void appendSites(SiteList& list, Control& listBox, std::vector<std::shared_ptr<SiteRecord>> records);
