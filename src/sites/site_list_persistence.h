#pragma once

#include <string>

class Control;
class SettingsStore;
class SiteList;

// The site list in a settings store: section "站点配置" with "站点数" and "现行项", and one section per site,
// "站点序号_" and its 1-based position, holding the site's persisted fields in their order. Category trees
// lie as byte values in the folder "inibin" beside the store's file.

std::string siteSectionName(int position);

// With save, writes the list into the store (the current item of the site list box as "现行项") and returns
// 0, or -1 when the store did not take every value; nothing is removed from the store. Without save, appends
// the store's sites to the list and their items to the box, and returns the stored "现行项". The stored
// "站点数" counts only up to the last site section the store really holds.
int persistSiteList(SettingsStore& store, bool save, SiteList& list, Control& listBox);

// Deletes the site sections after the last site of the list, up to the first position without one.
void dropStaleSiteSections(SettingsStore& store, int siteCount);
