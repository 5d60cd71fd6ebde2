#include "mainwindow/main_window.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/program_start.h"
#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "settings/settings_store.h"
#include "sites/site_list.h"
#include "sites/site_list_persistence.h"

#include <QApplication>

#include <cstdio>

// Writes the settings file of the program folder with three sample sites, the second one remembered as the
// current item and given a category tree, through the program's own site list persistence.

namespace {

SiteRecord sampleSite(const std::string& domain, const std::string& user, bool enabled) {
    SiteRecord site = makeSiteRecord();
    site.enabled = enabled;
    site.domain = domain;
    site.user = user;
    site.password = "sample-password";
    site.https = true;
    return site;
}

// A small category tree as the category reader leaves it: news and products with their sub-categories, the
// single pages grey, two categories ticked and one of them current.
void giveSampleCategories(SiteRecord& site) {
    struct Category {
        const std::string& name;
        int id;
        int level;
        bool articleModel;
        bool ticked;
    };
    const Category categories[] = {
        {GBK("新闻中心"), 1, 1, true, false},  {GBK("公司新闻"), 2, 2, true, true},
        {GBK("行业动态"), 3, 2, true, false},  {GBK("产品中心"), 4, 1, true, false},
        {GBK("智能家居"), 12, 2, true, true},  {GBK("安防设备"), 13, 2, true, false},
        {GBK("关于我们"), 5, 1, false, false}, {GBK("联系我们"), 6, 1, false, false},
    };
    site.categoryTreeData.clear();
    for (const Category& category : categories) {
        const int image = category.articleModel ? 0 : 1;
        const int checkState = !category.articleModel ? 2 : (category.ticked ? 1 : 0);
        appendTreeContentRecord(site.categoryTreeData,
                                {category.name + "[" + std::to_string(category.id) + "]", image, image,
                                 category.id, kTreeItemExpanded, checkStateByteFor(checkState),
                                 category.level});
    }
    site.categoryTreeSelection = 4;
    site.categoryIds = "2,12";
}

// The remembered site's authors, so the list editor opens on a few lines.
void addSampleAuthors(SiteList& sites) {
    sites.at(2)->authorData = GBK("本站编辑\r\n城市分站\r\n生活资讯");
}

} // namespace

int main(int argc, char** argv) {
    // The folder the program itself would choose from the same command line (--home DIR).
    const std::string folder = chooseProgramFolder(programFolderSources(argc, argv));
    QApplication application(argc, argv);
    // The site list box of a main window that is never shown holds the current item.
    MainWindow scratch;
    Control& listBox = *scratch.controls().find(GBK("选择列表框"));
    SiteList sites;
    SiteRecord shown = sampleSite("news.example.com", "editor", true);
    giveSampleCategories(shown);
    appendSites(sites, listBox,
                {sampleSite("www.example.com", "admin", true), std::move(shown),
                 sampleSite("shop.example.com", "admin", false)});
    listBox.setSelectedIndex(1);
    addSampleAuthors(sites);
    SettingsStore store;
    const bool written = ensureFolder(folder) &&
                         store.open(settingsFilePath(folder, productName()), SettingsStoreMode::Memory) &&
                         persistSiteList(store, true, sites, listBox) == 0 && store.save();
    if (!written) {
        std::fprintf(stderr, "sample_settings: cannot write the settings file in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
