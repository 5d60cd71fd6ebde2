/*
 * Restores, saves and exchanges the service window's settings and makes its preview and folder
 * calls, reaching the form through named controls. The store keeps one key per rewriting type
 * while the form has a single key box, so a change of type must load that type's key before the
 * box is written back. Preview and batch share a busy count that keeps them from overlapping, and
 * both go through callSelectedService. The window can be closed while they run, so closed_ is
 * checked again before the form is touched. Hints appear on pointer moves and vanish on timer
 * ticks.
 */
#include "publishing_windows/service_window_logic.h"

#include "foundation/files/paths.h"
#include "foundation/files/text_files.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "platform/system_actions.h"
#include "publishing/folder_listing.h"
#include "publishing/keyword_services.h"
#include "publishing/service_settings.h"
#include "publishing/word_sources.h"
#include "publishing_windows/batch_output_names.h"
#include "settings/settings_store.h"
#include "settings/window_control_state.h"

#include <cstdlib>
#include <stdexcept>

namespace {

const std::string& sectionName() {
    static const std::string name = GBK("外调接口");
    return name;
}

const std::string& batchIdleCaption() {
    static const std::string caption = GBK(" 选择本地目录批量处理..");
    return caption;
}

// A hint label is shown this long after the pointer came onto its link, and hidden this long after it left.
constexpr std::uint32_t kHintShowDelayMs = 500;
// The delay must be exceeded, not just met: counting from a tick at 7000, a tick at 8000 keeps the
// label and one at 9000 hides it.
constexpr std::uint32_t kHintHideDelayMs = 1000;

// Control names are kept as UTF-8 and turned into GBK by gbkName when used.
struct HintControls {
    const char8_t* label;
    const char8_t* link;
    const char* address;
};

// The Baidu, iFlytek and 5118 sign-up pages; the rewriting link's page follows the rewriting type.
const HintControls& hintControls(ServiceHint hint) {
    static const HintControls controls[kServiceHintCount] = {
        {u8"标签百度分词", u8"超级链接框2", "https://ai.baidu.com/tech/nlp_basic/lexical"},
        {u8"标签讯飞分词", u8"超级链接框1", "https://www.xfyun.cn/services/keyword-extraction"},
        {u8"标签5118分词", u8"超级链接框3", "https://www.5118.com/api/keywordextraction"},
        {u8"标签伪原创说明", u8"超级链接框4", ""},
    };
    // The enum value is the index, so the table's rows must stay in the order of ServiceHint.
    return controls[static_cast<int>(hint)];
}

std::string gbkName(const char8_t* utf8) {
    return gbkFromUtf8(utf8);
}

// keyName is the store entry that holds this type's key, apart from the other types' keys. An
// empty address makes a click on the link do nothing.
struct RewriteType {
    const char8_t* keyName;
    const char8_t* keyLabel;
    const char* address;
    const char8_t* hint;
};

const char8_t* const k5118RewriteHint =
    u8"注册后请到'一键智能换词或改写API' - '获取应用',购买调用\r\n再到右上角'用户图标' - "
    u8"'我的API',可看到APIKey。"
    u8"\r\n具体费用自行查询。5118限制5000字，可以设置超出处理方式";

// The rewriting combo box counts 0 word replacement, 1 rewriting, 2 the AI service (only a stored index
// selects it); the site editor's box of the same name counts differently.
const RewriteType* rewriteTypeAt(int index) {
    static const RewriteType types[] = {
        {u8"5118智能换词APIKey", u8"APIKey:", "https://www.5118.com/api/wyc", k5118RewriteHint},
        {u8"5118智能改写APIKey", u8"APIKey:", "https://www.5118.com/api/rewrite", k5118RewriteHint},
        {u8"飞鸮秘钥", u8"秘钥：", "",
         u8"注册后请到'控制台' - '个人信息',购买狗粮\r\n同页面,可看到API秘钥。\r\n"
         u8"具体费用自行查询。飞鸮限制6000字，可以设置超出处理方式"},
    };
    // An index outside the table, such as -1 for no selection, gives null, and the callers then
    // leave key and store alone.
    return index >= 0 && index < static_cast<int>(std::size(types)) ? &types[index] : nullptr;
}

// The first selected of the three target buttons, else the third.
int targetOf(bool title, bool content) {
    return title ? kSendTitle : content ? kSendContent : kSendTitleAndContent;
}

} // namespace

// Counts a running preview or batch for as long as the scope lives, so early returns and
// exceptions also lower the count.
class ServiceWindowLogic::BusyScope {
public:
    explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& busy_;
};

ServiceWindowLogic::ServiceWindowLogic(ServiceWindowParts parts) : parts_(parts) {}

const std::vector<std::string>& ServiceWindowLogic::keyBoxNames() {
    static const std::vector<std::string> names = {
        GBK("编辑框百度分词APIKey"), GBK("编辑框百度分词SecretKey"), GBK("编辑框讯飞分词APIKey"),
        GBK("编辑框5118分词APIKey"), GBK("编辑框伪原创APIKey")};
    return names;
}

// A missing control is treated as a programming error and throws, so callers can use the result
// unchecked.
Control& ServiceWindowLogic::control(const std::string& name) const {
    Control* found = parts_.controls.find(name);
    if (!found)
        throw std::logic_error("the service settings form lacks a control");
    return *found;
}

bool ServiceWindowLogic::isChecked(const std::string& name) const {
    return control(name).isChecked();
}

int ServiceWindowLogic::rewriteType() const {
    return control(GBK("组合框伪原创类型")).selectedIndex();
}

void ServiceWindowLogic::onWindowCreated() {
    showRewriteTypeFields();
    processWindowControls(parts_.store, parts_.controls, {.load = true, .section = sectionName()});
    // The restored index may differ from the one the form started with, so captions, link and key
    // are loaded again for it.
    showRewriteTypeFields();
    // The restore filled the key box without a handler; the key goes once under the type restored.
    writeRewriteKey();
    // Taken last, so that the restore itself does not count as a change when the window closes.
    fingerprint_ = fingerprintWindowControls(parts_.controls);
}

void ServiceWindowLogic::onWindowClosing() {
    // A repeated close neither saves again nor reports a change again.
    if (closed_)
        return;
    closed_ = true;
    batchStopRequested_ = true;
    // Saving comes before loadServiceSettings, which reads the same store and would otherwise miss
    // the new values.
    processWindowControls(parts_.store, parts_.controls, {.section = sectionName()});
    if (fingerprintWindowControls(parts_.controls) != fingerprint_) {
        parts_.configDirty = true;
        loadServiceSettings(parts_.store);
    }
}

void ServiceWindowLogic::showRewriteTypeFields() {
    const int index = rewriteType();
    if (const RewriteType* type = rewriteTypeAt(index)) {
        rewriteLink_ = type->address;
        std::string key;
        {
            // The selected section is state of the store, so the lock covers both the selection
            // and the reads that depend on it. The block ends before the controls are touched.
            const auto hold = parts_.store.holdLock();
            parts_.store.selectSection(sectionName());
            // Only type 0 has an older entry name, whose value is handed to the read below as its
            // fallback.
            const std::string olderKey =
                index == 0 ? parts_.store.readText(GBK("编辑框5118智能原创APIKey")) : "";
            key = parts_.store.readText(gbkName(type->keyName), olderKey);
        }
        control(GBK("编辑框伪原创APIKey")).setText(key);
        parts_.widgets.setCaption(GBK("标签9"), gbkName(type->keyLabel));
        parts_.widgets.setCaption(GBK("标签伪原创说明"), gbkName(type->hint));
    }
    // Outside the branch above, so the version box is also hidden when the index matches no type.
    parts_.widgets.setShown(GBK("组合框飞鸮伪原创版本"), index == 2);
}

// Stores the key box under the type selected now. The box must already show that type's key, or
// one type's key would land under another's name.
void ServiceWindowLogic::writeRewriteKey() {
    const RewriteType* type = rewriteTypeAt(rewriteType());
    if (!type)
        return;
    const auto hold = parts_.store.holdLock();
    parts_.store.selectSection(sectionName());
    parts_.store.writeText(gbkName(type->keyName), control(GBK("编辑框伪原创APIKey")).text());
}

void ServiceWindowLogic::onRewriteTypeSelected() {
    // Loading comes first: the box still holds the previous type's key, and writing at once would
    // store it under the new type.
    showRewriteTypeFields();
    writeRewriteKey();
}

void ServiceWindowLogic::onRewriteKeyEdited() {
    writeRewriteKey();
}

// Emptying the key boxes for the pass keeps the pieces in step with the controls.
std::string ServiceWindowLogic::snapshotWithoutKeys() {
    std::vector<std::string> keys;
    for (const std::string& name : keyBoxNames()) {
        keys.push_back(control(name).text());
        control(name).setText({});
    }
    const std::string snapshot =
        processWindowControls(parts_.store, parts_.controls, {.snapshotText = std::string()});
    // The keys go back by position, in the order keyBoxNames gave them.
    for (std::size_t at = 0; at < keys.size(); ++at)
        control(keyBoxNames()[at]).setText(keys[at]);
    return snapshot;
}

void ServiceWindowLogic::copySettings() {
    const bool withKeys = prompts().askYesNo(
        GBK("是否连同各接口的秘钥一起复制？\r\n秘钥可直接调用您付费的接口，请勿发给他人。"), GBK("复制配置"));
    prompts().setClipboardText(
        withKeys ? processWindowControls(parts_.store, parts_.controls, {.snapshotText = std::string()})
                 : snapshotWithoutKeys());
}

void ServiceWindowLogic::pasteSettings() {
    const std::optional<std::string> text = prompts().clipboardText();
    // An empty snapshot text is how the copy asks for a snapshot, so an empty clipboard must not
    // reach the pass below.
    if (!text || text->empty())
        return;
    // A snapshot copied without keys empties the key boxes, so the present keys are kept to fill
    // them again.
    std::vector<std::string> keys;
    for (const std::string& name : keyBoxNames())
        keys.push_back(control(name).text());
    bool refused = false;
    processWindowControls(parts_.store, parts_.controls, {.snapshotText = *text}, &refused);
    // A refused text ends the paste before any key is put back or stored.
    if (refused)
        return;
    for (std::size_t at = 0; at < keys.size(); ++at)
        if (control(keyBoxNames()[at]).text().empty())
            control(keyBoxNames()[at]).setText(keys[at]);
    const std::string pastedRewriteKey = control(GBK("编辑框伪原创APIKey")).text();
    // The rewriting key is the last of keyBoxNames, hence keys.back(). With "A" in the box before,
    // a pasted "B" counts as pasted, while an empty one was refilled with "A" above and does not.
    const bool keyPasted = pastedRewriteKey != keys.back();
    // This replaces the key box with the key stored for the pasted type. A pasted key is therefore
    // put back afterwards and then saved under that type; without one, the stored key stands.
    showRewriteTypeFields();
    if (keyPasted)
        control(GBK("编辑框伪原创APIKey")).setText(pastedRewriteKey);
    writeRewriteKey();
}

void ServiceWindowLogic::pasteSourceText() {
    if (const std::optional<std::string> text = prompts().clipboardText())
        control(GBK("编辑框原文内容")).setText(*text);
}

void ServiceWindowLogic::copyResultText() {
    prompts().setClipboardText(control(GBK("编辑框结果内容")).text());
}

void ServiceWindowLogic::startPreview() {
    // Further clicks can arrive while a call is running, and this keeps a second one from
    // starting.
    if (isBusy())
        return;
    const BusyScope busy(busy_);
    const std::string button = GBK("按钮开始调用");
    parts_.widgets.setCaption(button, GBK("正在调用"));
    std::string title = control(GBK("编辑框原始标题")).text();
    std::string content = control(GBK("编辑框原文内容")).text();
    // The call changes both strings in place. With no service selected they come back as they were
    // and are shown as the result.
    callSelectedService(title, content);
    if (closed_)
        return;
    control(GBK("编辑框结果标题")).setText(title);
    control(GBK("编辑框结果内容")).setText(content);
    parts_.widgets.setCaption(button, GBK("开始调用"));
}

// The engine's hosts with the window's keys and options.
ServiceSettings ServiceWindowLogic::settingsFromWindow() const {
    // Working on a copy lets the window try values that are not saved yet without changing the
    // settings the engine uses.
    ServiceSettings settings = serviceSettings().copy();
    settings.baiduAppId = control(GBK("编辑框百度分词APPID")).text();
    settings.baiduApiKey = control(GBK("编辑框百度分词APIKey")).text();
    settings.baiduSecretKey = control(GBK("编辑框百度分词SecretKey")).text();
    settings.baiduTarget = targetOf(isChecked(GBK("单选框百度标题")), isChecked(GBK("单选框百度内容")));
    settings.iflytekAppId = control(GBK("编辑框讯飞分词APPID")).text();
    settings.iflytekApiKey = control(GBK("编辑框讯飞分词APIKey")).text();
    settings.iflytekTarget = targetOf(isChecked(GBK("单选框讯飞标题")), isChecked(GBK("单选框讯飞内容")));
    settings.coreWordKey = control(GBK("编辑框5118分词APIKey")).text();
    settings.coreWordTarget = targetOf(isChecked(GBK("单选框5118标题")), isChecked(GBK("单选框5118内容")));
    return settings;
}

// Returns the words the service gave and replaces title and content with what the call left in
// them. The result is empty when no service is selected, which the batch takes as nothing to
// write.
std::string ServiceWindowLogic::callSelectedService(std::string& title, std::string& content) {
    using Client = std::string (*)(const ServiceSettings&, KeywordCall&);
    Client client = nullptr;
    if (isChecked(GBK("单选框百度分词")))
        client = fetchBaiduKeywords;
    else if (isChecked(GBK("单选框讯飞分词")))
        client = fetchIflytekKeywords;
    else if (isChecked(GBK("单选框5118分词")))
        client = fetch5118Keywords;
    if (!client)
        return {};
    KeywordCall call;
    call.title = title;
    call.content = content;
    call.preview = true;
    const std::string words = client(settingsFromWindow(), call);
    title = call.title;
    content = call.content;
    return words;
}

// Tests the buttons in the same order as callSelectedService, so the folder belongs to the service
// that was called.
std::string ServiceWindowLogic::serviceFolderName() const {
    if (isChecked(GBK("单选框百度分词")))
        return GBK("百度分词");
    if (isChecked(GBK("单选框讯飞分词")))
        return GBK("讯飞分词");
    if (isChecked(GBK("单选框5118分词")))
        return GBK("5118分词");
    return GBK("5118智能原创");
}

void ServiceWindowLogic::onBatchButtonClicked() {
    const std::string button = GBK("按钮批量处理");
    // One button both starts and stops the batch, and its caption is the state: any text but the
    // idle one means a batch is running, so the click asks it to stop.
    if (parts_.widgets.caption(button) != batchIdleCaption()) {
        batchStopRequested_ = true;
        parts_.widgets.setCaption(button, GBK(" 正在停止中，请稍候.."));
        return;
    }
    if (isBusy())
        return;
    const std::string folder = prompts().chooseFolder(control(button).tag(), GBK("选择文章所在文件夹："));
    // The window can be closed while the folder dialog is open.
    if (folder.empty() || closed_)
        return;
    // The button's tag remembers the folder and is passed to the dialog next time.
    control(button).setTag(folder);
    runFolderBatch(folder);
}

void ServiceWindowLogic::runFolderBatch(const std::string& folder) {
    const BusyScope busy(busy_);
    // Clears the request left by an earlier stop, which would end this batch before its first
    // file.
    batchStopRequested_ = false;
    std::vector<std::string> files;
    listFolderFiles(folder, control(GBK("编辑框5119智能原创文件过滤")).text(), files);
    parts_.widgets.setCaption(GBK("按钮批量处理"),
                              GBK(" 总共 ") + std::to_string(files.size()) + GBK(" 篇文章，请稍候.."));
    // Given the whole list before anything is written, so an output cannot overwrite an article
    // still waiting to be read.
    BatchOutputNames names(files);
    std::string lastOutput;
    int written = 0;
    for (std::size_t at = 0; at < files.size(); ++at) {
        // Lets a click on the button or a close of the window come through; both set the flag
        // tested next.
        pumpEvents();
        if (batchStopRequested_)
            break;
        // Receives the encoding detected while reading, so the output is written in the encoding
        // of its article.
        TextEncoding encoding = TextEncoding::Ansi;
        std::string content = readTextWithEncoding(files[at], TextEncoding::Detect, &encoding);
        // An unreadable or empty file is worth no paid call.
        if (!content.empty()) {
            // The file's own name serves as the title sent to the service, which may replace it.
            std::string title = fileBaseName(files[at]);
            const std::string result = callSelectedService(title, content);
            // After a close only the controls are skipped; a result already obtained is still
            // written to disk.
            if (!closed_) {
                control(GBK("编辑框结果标题")).setText(title);
                control(GBK("编辑框结果内容")).setText(content);
            }
            std::vector<std::string> madeFolders;
            // Without a result no name is requested, so none is taken from later files.
            const std::string output =
                result.empty() ? "" : names.outputPath(files[at], serviceFolderName(), title);
            // A file counts as written only if its folder could be made and the text was saved; a
            // failure moves on to the next article.
            if (!output.empty() && createFolderPath(output, madeFolders) &&
                writeTextWithEncoding(output, content, encoding)) {
                ++written;
                lastOutput = output;
            }
        }
        // The position also counts skipped and failed files: with 5 files, 3 handled and 2
        // written, the caption starts with " (5:3)" and reports 2.
        if (!closed_)
            showBatchProgress(files.size(), at + 1, written);
        if (batchStopRequested_)
            break;
    }
    finishFolderBatch(folder, lastOutput);
}

void ServiceWindowLogic::showBatchProgress(std::size_t files, std::size_t position, int written) {
    parts_.widgets.setCaption(GBK("按钮批量处理"), " (" + std::to_string(files) + ":" +
                                                       std::to_string(position) + GBK(") 已成功 ") +
                                                       std::to_string(written) + GBK(" 篇"));
}

void ServiceWindowLogic::finishFolderBatch(const std::string& folder, const std::string& lastOutput) {
    if (closed_)
        return;
    if (prompts().askYesNo(GBK("批量处理完成！是否立即打开保存目录？"), defaultMessageTitle())) {
        // When nothing was written there is no output to point at, so the chosen folder itself is
        // opened.
        if (lastOutput.empty())
            systemActions().openWithDesktop(folder);
        else
            systemActions().showInFileManager(lastOutput);
    }
    // Restored last and with exactly this text, since onBatchButtonClicked compares against it;
    // until then a click still counts as a stop.
    parts_.widgets.setCaption(GBK("按钮批量处理"), batchIdleCaption());
}

void ServiceWindowLogic::onLinkHovered(ServiceHint hint) {
    showHintOnHover(hint);
}

void ServiceWindowLogic::onLinkClicked(ServiceHint hint) {
    // The rewriting link's table entry is empty, because its page was set by showRewriteTypeFields
    // for the selected type.
    const std::string address = hint == ServiceHint::Rewrite ? rewriteLink_ : hintControls(hint).address;
    if (!address.empty())
        systemActions().openWithDesktop(address);
}

void ServiceWindowLogic::onTimerTick() {
    for (int hint = 0; hint < kServiceHintCount; ++hint)
        hideHintAfterDelay(static_cast<ServiceHint>(hint));
}

// The label's tag holds the time the pointer came onto the link.
void ServiceWindowLogic::showHintOnHover(ServiceHint hint) {
    const std::string label = gbkName(hintControls(hint).label);
    std::uint32_t& shownSince = hintShownSince_[static_cast<int>(hint)];
    // Moving over the link of a visible label drops the hide count, so the next tick starts it
    // afresh.
    if (parts_.widgets.isShown(label)) {
        shownSince = 0;
        return;
    }
    Control& labelControl = control(label);
    const std::string hoverStart = labelControl.tag();
    const std::uint32_t now = tickCount();
    // The first move only notes the time; a later move at least 500 ms on shows the label.
    // Unsigned subtraction survives the counter's wrap: from 4294967200 to 500 gives 596, which is
    // enough.
    if (hoverStart.empty()) {
        labelControl.setTag(std::to_string(now));
    } else if (now - static_cast<std::uint32_t>(std::strtoul(hoverStart.c_str(), nullptr, 10)) >=
               kHintShowDelayMs) {
        parts_.widgets.setShown(label, true);
        labelControl.setTag({});
        shownSince = 0;
    }
}

void ServiceWindowLogic::hideHintAfterDelay(ServiceHint hint) {
    const std::string label = gbkName(hintControls(hint).label);
    std::uint32_t& shownSince = hintShownSince_[static_cast<int>(hint)];
    const std::uint32_t now = tickCount();
    // The first tick that finds the label shown and not counting starts the count; later ticks
    // compare against it.
    if (parts_.widgets.isShown(label) && shownSince == 0) {
        // 0 means "not counting", so a clock standing at 0 counts from 1.
        shownSince = now == 0 ? 1 : now;
    } else if (shownSince != 0 && now - shownSince > kHintHideDelayMs) {
        shownSince = 0;
        parts_.widgets.setShown(label, false);
    }
    // Each tick also forgets the hover start, so a pointer that left and came back much later does
    // not show the label at once. The moves that show it must therefore fall between two ticks.
    control(label).setTag({});
}
