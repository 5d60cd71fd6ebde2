#include "tools/site_import_fields.h"

#include "foundation/text/text_primitives.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"

#include <array>

namespace {

constexpr std::size_t kFieldCount = 15;

enum class FieldKind { Text, Tick, ItemIndex };

struct ImportField {
    std::string control;
    FieldKind kind;
};

const std::array<ImportField, kFieldCount>& importFields() {
    static const std::array<ImportField, kFieldCount> fields = {{
        {GBK("编辑框域名"), FieldKind::Text},
        {GBK("编辑框用户"), FieldKind::Text},
        {GBK("编辑框密码"), FieldKind::Text},
        {GBK("组合框编码"), FieldKind::ItemIndex},
        {GBK("选择框https"), FieldKind::Tick},
        {GBK("编辑框文章目录"), FieldKind::Text},
        {GBK("编辑框文件过滤"), FieldKind::Text},
        {GBK("组合框文件编码"), FieldKind::ItemIndex},
        {GBK("编辑框更新数量"), FieldKind::Text},
        {GBK("编辑框更新间隔1"), FieldKind::Text},
        {GBK("编辑框更新间隔2"), FieldKind::Text},
        {GBK("选择框删除已更新文章"), FieldKind::Tick},
        {GBK("选择框首行标题"), FieldKind::Tick},
        {GBK("选择框段落标签"), FieldKind::Tick},
        {GBK("组合框伪原创类型"), FieldKind::ItemIndex},
    }};
    return fields;
}

void writeField(Control& control, FieldKind kind, const std::string& value) {
    switch (kind) {
    case FieldKind::Text:
        control.setText(value);
        break;
    case FieldKind::Tick:
        control.setChecked(value == GBK("真"));
        break;
    case FieldKind::ItemIndex: {
        const int index = readInteger(value);
        const int items = static_cast<int>(control.items().size());
        control.setSelectedIndex(index >= 0 && index < items ? index : 0);
        break;
    }
    }
}

} // namespace

std::string siteImportPrompt() {
    return GBK("一行一个站点配置，每个站点配置的不同参数以‘|’隔开") + "\r\n\r\n" +
           GBK("格式：域名|用户|密码|编码|使用HTTPS发布|文章目录|文件过滤|文件编码|更新数量|每篇间隔秒1|") +
           GBK("每篇间隔秒2|删除已更新文章|文章首行当标题|加网页段落标签|伪原创类型") + "\r\n" +
           GBK("例子：www.example.com|admin|password|0|假|/home/user/articles|*.*|0|0|0.01|0.03|假|假|假|0") +
           "\r\n\r\n" +
           GBK("（没有提供设置的参数将沿用主界面的当前设定值；复选框的值，打勾为‘真’，不打勾为‘假’；") +
           GBK("弹出框的值，从 0 开始按顺序；导入期间请不要操作主界面）");
}

std::vector<std::string> siteImportFields(std::string_view line) {
    std::vector<std::string> fields = splitText(line, "|");
    fields.resize(kFieldCount);
    return fields;
}

void writeSiteImportFields(const std::vector<std::string>& fields, const ControlRegistry& editor) {
    for (std::size_t position = 0; position < kFieldCount && position < fields.size(); ++position) {
        const std::string& value = fields[position];
        if (position > 0 && value.empty())
            continue;
        const ImportField& field = importFields()[position];
        if (Control* control = editor.find(field.control))
            writeField(*control, field.kind, value);
    }
}
