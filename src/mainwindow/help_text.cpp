/*
 * Holds the help as one fixed text and shows it through the shared text dialog.
 */
#include "mainwindow/help_text.h"

#include "mainwindow/text_dialog.h"
#include "platform/gbk_literal.h"

// The text is joined once, at the first call, and every caller gets a reference to that one
// string. Line breaks are written out as \r\n inside the pieces; a piece without one runs straight
// on into the next.
const std::string& helpText() {
    static const std::string text =
        GBK("【软件介绍】\r\n") +
        GBK("本软件用于给一组墨栈cms网站批量更新文章：每个站点设置好后台登录信息、文章目录和发布选项，") +
        GBK("点击“开始站群更新”即可按设置把本地文章发布到各个站点的栏目中，") +
        GBK("并可在文章中插入关键词、替换图片、生成摘要和标签。\r\n\r\n") + GBK("【疑点说明】\r\n") +
        GBK("1、栏目树：点击“读取栏目列表”从网站后台读取栏目，勾选要发布到的栏目；") +
        GBK("“+”全选、“-”全不选、“+ -”反选。发布时从勾选的栏目中随机选择一个。\r\n") +
        GBK("2、域名：只填写域名本身，例如 www.example.com，不需要 http:// 和末尾的“/”，") +
        GBK("软件会自动去掉多余的部分。\r\n") +
        GBK("3、尾部调用文章块：勾选后，“输入文章路径列表..”中填写的文章或文件夹会按分块符分成多块，") +
        GBK("更新时随机取一块插入到文章尾部。\r\n") +
        GBK("4、两种更新方式：“同步循环更新”让所有启用的站点每轮各更新一篇，轮与轮之间等待循环间隔；") +
        GBK("“先后独立更新”让每个站点独立更新，同时更新的站点数由后面的数字决定。\r\n") +
        GBK("5、全局更新数量：勾选后所有站点共用这一个更新数量，达到数量即停止，") +
        GBK("不再使用各站点自己的数量。\r\n") +
        GBK("6、连续勾选站点：在站点列表中单击A站点，按住Shift键再单击B站点，") +
        GBK("A到B之间的站点全部打勾。\r\n\r\n") + GBK("使用中遇到其他问题，请先查看日志中的提示信息；") +
        GBK("修改设置后，切换站点或关闭软件时会自动保存。");
    return text;
}

// No string for a result is passed, unlike in ListButtons::editTag, so nothing comes back from the
// dialog.
void showHelpText(ControlHandle owner) {
    TextDialogCall call;
    call.initialText = helpText();
    call.caption = GBK("疑点说明");
    call.owner = owner;
    showTextDialog(call);
}
