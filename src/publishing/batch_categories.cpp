/*
 * Turns category lines, typed or read from files, into creation requests to the administration of
 * each logged-in site. A factory builds the job with its complete list; workOnSite then takes one
 * site at a time, picks lines through nextLine, sends each through createCategory and tallies the
 * results. Two members outlive a single site: cursor_ carries the position in the list on to the
 * next site, and failureDetails_ gathers the rejected lines until afterSummary shows them. The
 * window's controls are read again during the run, so a change made meanwhile affects the requests
 * that follow.
 */
#include "publishing/batch_categories.h"

#include "foundation/files/paths.h"
#include "foundation/files/text_files.h"
#include "foundation/random/random_source.h"
#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "publishing/batch_job_view.h"
#include "publishing/cms_admin.h"

namespace {

constexpr std::size_t kCategoryFields = 12;
constexpr int kSameCategoriesOnEverySite = 0;

const std::string& createButton() {
    return GBK("按钮创建栏目");
}

std::string typedListPrompt() {
    return GBK("请输入栏目名列表，一行一个，将创建在父栏目ID之下，") +
           GBK("父栏目ID为0则创建的栏目均为顶级栏目。点击确定后开始创建：") + "\r\n" +
           GBK("（如果 每个站点创建不同栏目 ，则这里的栏目列表循环创建于不同站点）") + "\r\n\r\n" +
           GBK("数据格式：栏目名称|副名称|栏目图片|封面页模板|列表页模板|内容页模板|") +
           GBK("栏目简介|栏目内容|SEO标题|SEO关键词|SEO描述|栏目别名");
}

std::vector<std::string> categoryFields(const std::string& line) {
    std::vector<std::string> fields = splitText(line, "|");
    // A short line is padded with empty fields and a long one loses its surplus, so indexes 0 to
    // 11 exist for categoryCreationForm. "News||a.png" gives three fields and nine empty ones, of
    // which 4 and 5 then receive the default templates.
    fields.resize(kCategoryFields);
    if (fields[4].empty())
        fields[4] = "list_article.html";
    if (fields[5].empty())
        fields[5] = "show_article.html";
    return fields;
}

// Files written on this system end their lines in LF alone; a list typed into the dialog ends them in CR LF.
std::string withCrLfLineBreaks(std::string_view text) {
    // CR LF is reduced to LF first, otherwise the second replacement would turn it into CR CR LF.
    // "a\r\nb\nc" becomes "a\r\nb\r\nc", which appendLines can split at CR LF alone.
    return replaceText(replaceText(text, "\r\n", "\n"), "\n", "\r\n");
}

std::string fileNameWithoutExtension(const std::string& path) {
    const std::string name = fileNamePart(path);
    const std::string extension = fileExtension(name);
    // The extra 1 drops the dot: "12.txt" has 6 characters and an extension of 3, which leaves the
    // first 2, "12".
    return extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
}

void appendLines(std::vector<CategoryLine>& lines, std::string_view text, const std::string& parentId) {
    // The reference is not const so that each piece can be moved out of the temporary vector,
    // which lives until the loop ends.
    for (std::string& line : splitText(text, "\r\n"))
        lines.push_back({parentId, std::move(line)});
}

} // namespace

std::string parentIdText(std::string_view typed) {
    // The round trip through an integer leaves digits and perhaps a minus sign, so
    // categoryCreationForm can insert the id without encoding it.
    return std::to_string(readInteger(typed));
}

std::vector<CategoryLine> categoryLinesOfText(std::string_view text, const std::string& parentId) {
    std::vector<CategoryLine> lines;
    appendLines(lines, text, parentId);
    return lines;
}

std::vector<CategoryLine> categoryLinesOfFiles(const std::vector<std::string>& paths) {
    std::vector<CategoryLine> lines;
    for (const std::string& path : paths)
        appendLines(lines, withCrLfLineBreaks(readTextWithEncoding(path)),
                    parentIdText(fileNameWithoutExtension(path)));
    return lines;
}

std::string categoryCreationForm(const CategoryLine& category, bool utf8Site,
                                 const CategoryFormOptions& options) {
    // The order must match CategoryFormOptions::regions and the regionBoxes of formOptions, since
    // the three are paired by index alone.
    static const char* const regionFields[] = {"&isarea=on", "&areatitle=on", "&areacontitle=on",
                                               "&catmainurl=on", "&conmainurl=on"};
    std::vector<std::string> f = categoryFields(category.line);
    // Encoding comes after the split and before the join, so a "&" or "=" inside a name cannot
    // start or end a field of the form.
    for (std::string& field : f)
        field = urlEncode(field, utf8Site);
    std::string form = "title=" + f[0] + "&subtitle=" + f[1] + "&pid=" + category.parentId +
                       "&sort=0&pic=" + f[2] + "&file=&mid=33&tpl_cover=" + f[3] + "&tpl_list=" + f[4] +
                       "&tpl_show=" + f[5] + "&desc=" + f[6] + "&content=" + f[7] + "&seo_title=" + f[8] +
                       "&seo_keywords=" + f[9] + "&seo_desc=" + f[10] + "&cover=0&jumpurl=&etitle=" + f[11] +
                       "&status=on&nav=" + std::to_string(options.navigation);
    // An unticked option is left out altogether instead of being sent as off; with just the first
    // and third set, "&isarea=on&areacontitle=on" is appended.
    for (std::size_t i = 0; i < options.regions.size(); ++i)
        if (options.regions[i])
            form += regionFields[i];
    return form;
}

std::unique_ptr<CategoryCreationJob> CategoryCreationJob::fromTypedList(BatchJobView& view) {
    const std::optional<std::string> typed =
        view.enterText(GBK("创建栏目"), typedListPrompt(), view.text(GBK("编辑框栏目列表")));
    if (!typed)
        return nullptr;
    // The confirmed list goes back into the box, from which the next dialog takes its initial
    // text; a cancelled dialog leaves the box as it was.
    view.setText(GBK("编辑框栏目列表"), *typed);
    return std::make_unique<CategoryCreationJob>(
        view, categoryLinesOfText(*typed, parentIdText(view.text(GBK("编辑框父栏ID")))));
}

std::unique_ptr<CategoryCreationJob> CategoryCreationJob::fromFiles(BatchJobView& view) {
    FileDialogRequest request;
    request.title = GBK("选择多个文件，文件名为父id，文件内容为要创建的栏目列表");
    request.filter = GBK("*.txt|*.txt|所有文件|*.*");
    const std::vector<std::string> paths = prompts().chooseFilesToOpen(request);
    if (paths.empty())
        return nullptr;
    // The files are read here, before the job exists, so editing them later does not change what
    // it creates.
    return std::make_unique<CategoryCreationJob>(view, categoryLinesOfFiles(paths));
}

std::string CategoryCreationJob::loginSuffix() const {
    return "\r\n" + GBK("登录中...");
}

std::string CategoryCreationJob::summaryCaption() const {
    return GBK("全部创建完成！");
}

void CategoryCreationJob::workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag,
                                     std::string& summary) {
    // Seeding comes before siteTarget, which draws this site's random count.
    seedRandomFromClock();
    const int target = siteTarget();
    int taken = 0;
    int ok = 0;
    int failed = 0;
    std::string failedLines;
    // The bound also caps a site's share: with 5 lines and a target of 8 the site gets 5, so the
    // rotation never repeats a position within one site. An empty list skips the loop, which keeps
    // nextLine from taking a remainder by zero.
    for (std::size_t number = 1; number <= lines_.size(); ++number) {
        // Waiting window events run before the flag is read, so a stop requested through them
        // takes effect before the next request.
        pumpEvents();
        if (stopFlag != 0)
            break;
        const CategoryLine* category = nextLine(number, taken, target);
        if (category == nullptr)
            break;
        ++taken;
        if (createCategory(site, *category)) {
            ++ok;
        } else {
            ++failed;
            // The raw line is kept, not its encoded fields, so the list shown at the end has the
            // same format as the typed one.
            failedLines += category->line + "\r\n";
        }
        view_.setCaption(createButton(), site.domain + "\r\n" + GBK("成功 ") + std::to_string(ok) +
                                             GBK(" 个；失败 ") + std::to_string(failed) + GBK(" 个；") +
                                             categoryFields(category->line)[0]);
    }
    if (!failedLines.empty())
        failureDetails_ +=
            GBK("站点 ") + site.domain + GBK(" 创建失败的栏目数据：") + "\r\n" + failedLines + "\r\n\r\n";
    // This is reached after a stop as well, so the summary then holds the counts so far.
    summary += site.domain + GBK(" 成功 ") + std::to_string(ok) + GBK(" 个；失败 ") + std::to_string(failed) +
               GBK(" 个") + "\r\n";
}

void CategoryCreationJob::afterSummary() {
    if (!failureDetails_.empty())
        view_.showText(GBK("失败的栏目："), failureDetails_);
}

const CategoryLine* CategoryCreationJob::nextLine(std::size_t number, int count, int target) {
    // Read for every line: the mode may be switched while the job runs.
    if (view_.selectedIndex(GBK("组合框栏目方式")) == kSameCategoriesOnEverySite)
        return &lines_[number - 1];
    // The count includes lines taken in the other mode, so after a switch the site gets just the
    // rest of its share. A target of zero or less gives it none.
    if (count >= target)
        return nullptr;
    cursor_ = cursor_ % lines_.size() + 1;
    return &lines_[cursor_ - 1];
}

bool CategoryCreationJob::createCategory(SiteRecord& site, const CategoryLine& category) {
    // An encoding of 0 selects UTF-8 for the form's fields; any other value selects the other
    // encoding.
    const std::string form = categoryCreationForm(category, site.encoding == 0, formOptions());
    const std::string reply = postCmsForm(site, view_.accessMethod(), CmsAction::AddCategory, form, 0,
                                          "X-Requested-With: XMLHttpRequest");
    return reply.find(cmsSuccessText(CmsAction::AddCategory)) != std::string::npos;
}

CategoryFormOptions CategoryCreationJob::formOptions() const {
    CategoryFormOptions options;
    options.navigation = view_.selectedIndex(GBK("组合框导航栏显示"));
    const std::string regionBoxes[] = {GBK("选择框开启地区分站"), GBK("选择框栏目显示地区名称"),
                                       GBK("选择框内容显示地区名称"), GBK("选择框栏目URL同步主站"),
                                       GBK("选择框内容URL同步主站")};
    for (std::size_t i = 0; i < options.regions.size(); ++i)
        options.regions[i] = view_.isTicked(regionBoxes[i]);
    return options;
}

// The boxes are read once per site, so each site draws its own count and edits made between sites
// count.
int CategoryCreationJob::siteTarget() const {
    return randomInRange(readInteger(view_.text(GBK("编辑框栏目数1"))),
                         readInteger(view_.text(GBK("编辑框栏目数2"))));
}
