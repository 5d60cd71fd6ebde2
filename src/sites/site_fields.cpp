#include "sites/site_fields.h"

#include "platform/gbk_literal.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using B = EditorBinding;
using S = SiteRecord;

const std::optional<SiteFieldValue> previous = std::nullopt;

SiteFieldValue number(std::int32_t value) {
    return value;
}

SiteFieldValue flag(bool value) {
    return value;
}

SiteFieldValue text(const std::string& value = {}) {
    return value;
}

std::vector<SiteField> buildSiteFields() {
    return {
        {GBK("启用"), &S::enabled, false, {}, B::None, previous},
        {GBK("用户"), &S::user, false, GBK("编辑框用户"), B::EditText, previous},
        // Never the previous site's: a password must not reach another site's domain.
        {GBK("密码"), &S::password, false, GBK("编辑框密码"), B::EditText, text()},
        {GBK("域名"), &S::domain, false, GBK("编辑框域名"), B::EditText, previous},
        {GBK("编码"), &S::encoding, false, GBK("组合框编码"), B::ComboIndex, previous},
        {"HTTPS", &S::https, false, GBK("选择框https"), B::CheckBox, previous},
        {GBK("定时类型"), &S::scheduleType, false, GBK("组合框定时类型"), B::ComboIndex, number(0)},
        {GBK("定时值"), &S::scheduleValue, false, GBK("编辑框定时值"), B::EditInteger, number(1)},
        {GBK("当天时间"), &S::scheduleTimeOfDay, false, GBK("编辑框当天时间"), B::EditText, text("10:50:33")},
        {GBK("首篇立即显示"), &S::firstPostImmediate, false, GBK("选择框首篇立即显示"), B::CheckBox,
         flag(false)},
        {GBK("头条"), &S::headline, false, GBK("组合框头条"), B::ComboIndex, number(0)},
        {GBK("独立模板"), &S::templateName, false, GBK("组合框独立模板"), B::ComboText,
         text(GBK("独立模板"))},
        {GBK("是否推荐"), &S::recommended, false, GBK("选择框是否推荐"), B::CheckBox, flag(false)},
        {GBK("链接同步主站"), &S::linkToMainSite, false, GBK("选择框链接同步主站"), B::CheckBox, flag(false)},
        {GBK("替换图片"), &S::replaceImage, false, GBK("选择框替换图片"), B::CheckBox, flag(false)},
        {GBK("替换图片序号"), &S::replaceImageIndex, false, GBK("编辑框替换图片序号"), B::EditInteger,
         number(1)},
        {GBK("替换图片数据"), &S::replaceImageData, false, GBK("按钮替换图片组"), B::ButtonTag, text()},
        {GBK("正文关键词插入到摘要"), &S::bodyKeywordsIntoSummary, false, GBK("选择框正文关键词插入到摘要"),
         B::CheckBox, flag(false)},
        {GBK("图片本地化"), &S::localizeImages, false, GBK("选择框图片本地化"), B::CheckBox, flag(false)},
        {GBK("自动缩略图"), &S::autoThumbnail, false, GBK("选择框自动缩略图"), B::CheckBox, flag(false)},
        {GBK("关键词数据"), &S::keywordData, false, GBK("按钮输入关键词组"), B::ButtonTag, previous},
        {GBK("关键词数1"), &S::keywordMin, false, GBK("编辑框关键词数1"), B::EditInteger, previous},
        {GBK("关键词数2"), &S::keywordMax, false, GBK("编辑框关键词数2"), B::EditInteger, previous},
        {GBK("关键词方式"), &S::keywordMode, false, GBK("组合框关键词方式"), B::ComboIndex, number(2)},
        {GBK("标签数据"), &S::tagData, false, GBK("按钮输入标签组"), B::ButtonTag, previous},
        {GBK("标签数1"), &S::tagMin, false, GBK("编辑框标签数1"), B::EditInteger, previous},
        {GBK("标签数2"), &S::tagMax, false, GBK("编辑框标签数2"), B::EditInteger, previous},
        {GBK("标签方式"), &S::tagMode, false, GBK("组合框标签方式"), B::ComboIndex, number(1)},
        {GBK("标题数据"), &S::shortTitleData, false, GBK("按钮输入标题组"), B::ButtonTag, previous},
        {GBK("标题数1"), &S::shortTitleMin, false, GBK("编辑框标题数1"), B::EditInteger, number(1)},
        {GBK("标题数2"), &S::shortTitleMax, false, GBK("编辑框标题数2"), B::EditInteger, number(3)},
        {GBK("标题方式"), &S::shortTitleMode, false, GBK("组合框标题方式"), B::ComboIndex, number(1)},
        {GBK("内容摘要数1"), &S::summaryMin, false, GBK("编辑框内容摘要数1"), B::EditInteger, previous},
        {GBK("内容摘要数2"), &S::summaryMax, false, GBK("编辑框内容摘要数2"), B::EditInteger, previous},
        {GBK("作者数据"), &S::authorData, false, GBK("按钮输入作者组"), B::ButtonTag, text()},
        {GBK("栏目数据"), &S::categoryTreeData, true, GBK("树型框"), B::TreeContent, text()},
        {GBK("栏目ID"), &S::categoryIds, false, {}, B::None, text()},
        {GBK("栏目选择项"), &S::categoryTreeSelection, false, GBK("树型框"), B::TreeSelection, number(0)},
        {GBK("文章目录"), &S::articleFolder, false, GBK("编辑框文章目录"), B::EditText, text()},
        {GBK("文件编码"), &S::fileEncoding, false, GBK("组合框文件编码"), B::ComboIndex, number(0)},
        {GBK("文件过滤"), &S::fileFilter, false, GBK("编辑框文件过滤"), B::EditText, text()},
        {GBK("更新数量"), &S::postQuota, false, GBK("编辑框更新数量"), B::EditInteger, number(0)},
        {GBK("更新间隔1"), &S::intervalMin, false, GBK("编辑框更新间隔1"), B::EditReal, SiteFieldValue(0.0f)},
        {GBK("更新间隔2"), &S::intervalMax, false, GBK("编辑框更新间隔2"), B::EditReal, SiteFieldValue(0.0f)},
        {GBK("更新后删除"), &S::deleteAfterPost, false, GBK("选择框删除已更新文章"), B::CheckBox,
         flag(false)},
        {GBK("首行标题"), &S::firstLineTitle, false, GBK("选择框首行标题"), B::CheckBox, flag(false)},
        {GBK("段落标签"), &S::paragraphTags, false, GBK("选择框段落标签"), B::CheckBox, flag(false)},
        {GBK("伪原创类型"), &S::rewriteType, false, GBK("组合框伪原创类型"), B::ComboIndex, number(0)},
        {GBK("指定标题"), &S::customTitles, false, GBK("选择框指定标题"), B::CheckBox, flag(false)},
        {GBK("指定标题数据"), &S::customTitleData, false, GBK("按钮输入标题列表"), B::ButtonTag, text()},
        {GBK("指定标题顺序调用"), &S::customTitlesInOrder, false, GBK("选择框按顺序调用"), B::CheckBox,
         flag(false)},
        {GBK("指定标题删除"), &S::customTitlesDeleteUsed, false, GBK("选择框删除标题"), B::CheckBox,
         flag(false)},
        {GBK("关键词插入"), &S::bodyInsert, false, GBK("选择框随机插入关键词"), B::CheckBox, flag(false)},
        {GBK("关键词插入数据"), &S::bodyInsertData, false, GBK("按钮输入关键词列表"), B::ButtonTag, text()},
        {GBK("关键词插入次数1"), &S::bodyInsertMin, false, GBK("编辑框插入次数1"), B::EditInteger, number(0)},
        {GBK("关键词插入次数2"), &S::bodyInsertMax, false, GBK("编辑框插入次数2"), B::EditInteger, number(0)},
        {GBK("关键词插入换词"), &S::bodyInsertNewWordEach, false, GBK("选择框每次换词"), B::CheckBox,
         flag(false)},
        {GBK("关键词与标签同步"), &S::bodyInsertUseTags, false, GBK("选择框关键词与标签同步"), B::CheckBox,
         flag(false)},
        {GBK("尾部关键词插入"), &S::tailInsert, false, GBK("选择框尾部插入关键词"), B::CheckBox, flag(false)},
        {GBK("尾部关键词插入数据"), &S::tailInsertData, false, GBK("按钮输入尾部关键词列表"), B::ButtonTag,
         text()},
        {GBK("尾部关键词插入次数1"), &S::tailInsertMin, false, GBK("编辑框尾部插入次数1"), B::EditInteger,
         number(0)},
        {GBK("尾部关键词插入次数2"), &S::tailInsertMax, false, GBK("编辑框尾部插入次数2"), B::EditInteger,
         number(0)},
        {GBK("尾部关键词插入换词"), &S::tailInsertNewWordEach, false, GBK("选择框尾部每次换词"), B::CheckBox,
         flag(false)},
        {GBK("尾部调用文章块"), &S::tailUseArticleBlocks, false, GBK("选择框尾部调用文章块"), B::CheckBox,
         flag(false)},
        {GBK("尾部分块符"), &S::tailBlockSeparator, false, GBK("编辑框尾部分块符"), B::EditText,
         text(GBK("分块符"))},
        {GBK("标题关键词插入"), &S::titleInsert, false, GBK("选择框标题插入关键词"), B::CheckBox,
         flag(false)},
        {GBK("标题关键词插入数据"), &S::titleInsertData, false, GBK("按钮输入标题关键词列表"), B::ButtonTag,
         text()},
        {GBK("标题关键词插入概率"), &S::titleInsertChance, false, GBK("编辑框插入概率"), B::EditInteger,
         number(43)},
        {GBK("标题关键词插入方式"), &S::titleInsertMode, false, GBK("组合框标题插入方式"), B::ComboIndex,
         number(0)},
        {GBK("标题关键词插入间隔"), &S::titleInsertSeparator, false, GBK("编辑框标题插入分隔符"), B::EditText,
         text(GBK("："))},
    };
}

} // namespace

const std::vector<SiteField>& siteFields() {
    static const std::vector<SiteField> fields = buildSiteFields();
    return fields;
}

std::int32_t truncateToInt32(double number) {
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(number);
}

float toSinglePrecision(double number) {
    if (std::isnan(number))
        return 0;
    if (number <= -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    if (number >= static_cast<double>(FLT_MAX))
        return FLT_MAX;
    return static_cast<float>(number);
}
