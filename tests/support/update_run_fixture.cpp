#include "support/update_run_fixture.h"

#include "foundation/files/file_bytes.h"
#include "platform/gbk_literal.h"
#include "sites/site_list.h"

#include <atomic>
#include <stdexcept>

UpdateRunFixture::UpdateRunFixture(int sitesAtATime) {
    setPrompts(&prompts);
    setSystemActions(&actions);
    if (!replaceFileAtomically(
            settingsPath(),
            iniLines({GBK("[基本配置]"), GBK("编辑框同时站点数=") + std::to_string(sitesAtATime),
                      GBK("[站点配置]"), GBK("站点数=0")})))
        throw std::runtime_error("the settings file cannot be written");
    globals.settingsStore.open(settingsPath(), SettingsStoreMode::Memory);
    globals.programFolder = folder.path().string();
    controller = std::make_unique<MainWindowController>(globals);
    controller->show();
    runWindow = std::make_unique<MainRunWindow>(
        controller->parts(), controller->editor(), controller->shell(), *controller,
        [this](const std::string& logFileName) { controller->resetLogWindow(logFileName); });
}

UpdateRunFixture::~UpdateRunFixture() {
    globals.run.installControl(nullptr);
    controller.reset();
    setPrompts(nullptr);
    setSystemActions(nullptr);
}

void UpdateRunFixture::useStep(ArticleStep step, decltype(UpdateRunSetup::startThread) startThread) {
    run = std::make_unique<UpdateRun>(
        UpdateRunSetup{globals.siteList, globals.runLog, globals.run, globals.settingsStore,
                       globals.configuration, globals.programFolder, *runWindow, std::move(startThread)},
        std::move(step));
    globals.run.installControl(run.get());
}

SiteRecord UpdateRunFixture::stubSiteRecord(StubCms& cms, CmsSiteSetup setup, int quota) {
    static std::atomic<int> made{0};
    setup.host = "run" + std::to_string(++made) + ".test";
    hosts.push_back(setup.host + ":" + std::to_string(cms.port()) + ":127.0.0.1");
    SiteRecord site = makeSiteRecord();
    site.enabled = true;
    site.domain = cms.domain(cms.addSite(setup));
    site.user = setup.user;
    site.password = setup.password;
    site.postQuota = quota;
    return site;
}

int UpdateRunFixture::addRecords(std::vector<SiteRecord> sites) {
    appendSites(globals.siteList, controller->parts().siteListBox(), std::move(sites));
    return globals.siteList.count();
}
