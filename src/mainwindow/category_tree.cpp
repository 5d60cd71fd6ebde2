#include "mainwindow/category_tree.h"

#include "mainwindow/main_window_parts.h"
#include "platform/controls.h"
#include "platform/gbk_characters.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "platform/system_actions.h"
#include "sites/site_record.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

constexpr int kGreyImage = 1;
constexpr int kBoxlessState = 2;

bool canBeTicked(const TreeItemMarks& marks) {
    return marks.image != kGreyImage;
}

std::vector<int> checkStatesOf(const std::vector<TreeItemMarks>& marks) {
    std::vector<int> states;
    states.reserve(marks.size());
    for (const TreeItemMarks& item : marks)
        states.push_back(item.checkState);
    return states;
}

bool isItemOf(const std::vector<TreeItemMarks>& marks, int item) {
    return item >= 0 && static_cast<std::size_t>(item) < marks.size();
}

// While at most one item is ticked, the tick moves to the current item.
void tickFollowsCurrent(const std::vector<TreeItemMarks>& marks, std::vector<int>& states, int current) {
    const auto ticked = std::count(states.begin(), states.end(), 1);
    if (ticked >= 2 || !canBeTicked(marks[static_cast<std::size_t>(current)]))
        return;
    std::replace(states.begin(), states.end(), 1, 0);
    states[static_cast<std::size_t>(current)] = 1;
}

void tickRange(const std::vector<TreeItemMarks>& marks, std::vector<int>& states, int from, int to) {
    for (int item = std::min(from, to); item <= std::max(from, to); ++item)
        if (canBeTicked(marks[static_cast<std::size_t>(item)]))
            states[static_cast<std::size_t>(item)] = 1;
}

bool isHostByte(unsigned char byte) {
    return std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_';
}

bool isPathByte(unsigned char byte) {
    return byte > ' ' && byte != 0x7F && byte < 0x80 &&
           std::string_view(R"("<>\^`{|})").find(static_cast<char>(byte)) == std::string_view::npos;
}

// Every one-byte character passes the test; two-byte GBK characters (an internationalised domain name, a
// Chinese path) always pass, whatever their second byte looks like.
bool allCharactersPass(std::string_view text, bool (*passes)(unsigned char)) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        if (length == 1 && !passes(static_cast<unsigned char>(text[at])))
            return false;
        at += length;
    }
    return true;
}

// A host (with an optional port) and an optional path: no text of it can turn the page address into anything
// but a web page of that host.
bool isWebDomain(std::string_view domain) {
    const std::string_view host = domain.substr(0, domain.find('/'));
    const std::string_view path = domain.substr(host.size());
    const std::string_view name = host.substr(0, host.find(':'));
    const std::string_view port = host.substr(name.size());
    return !name.empty() && allCharactersPass(name, isHostByte) &&
           (port.empty() ||
            (port.size() > 1 &&
             std::all_of(port.begin() + 1, port.end(), [](unsigned char c) { return std::isdigit(c); }))) &&
           allCharactersPass(path, isPathByte);
}

std::string controlText(const ControlRegistry& controls, const std::string& name) {
    const Control* control = controls.find(name);
    return control ? control->text() : std::string();
}

bool isTicked(const ControlRegistry& controls, const std::string& name) {
    const Control* control = controls.find(name);
    return control && control->isChecked();
}

} // namespace

Control& CategoryTree::tree() const {
    return *parts_.controls.find(GBK("树型框"));
}

void CategoryTree::setCategoryChecks(int mode) {
    const std::vector<TreeItemMarks> marks = tree().treeItemMarks();
    std::vector<int> states = checkStatesOf(marks);
    for (std::size_t item = 0; item < marks.size(); ++item) {
        if (!canBeTicked(marks[item]))
            continue;
        states[item] = mode == 0 ? (states[item] == 1 ? 0 : 1) : (mode == 1 ? 1 : 0);
    }
    tree().setTreeCheckStates(states);
}

// A box belongs to each item of the tree, so new content keeps the boxes the tree is defined with and
// nothing has to give them back.
void CategoryTree::showCategories(const std::string& content, int currentItem) {
    Control& view = tree();
    view.setTreeContent(content);
    view.setSelectedIndex(currentItem);
    const int current = view.selectedIndex();
    lastClickedCategoryIndex_ =
        current >= 0 ? current : anchorWithin(static_cast<int>(view.treeItemMarks().size()));
}

void CategoryTree::onCategorySelected() {
    Control& view = tree();
    const int current = view.selectedIndex();
    const std::vector<TreeItemMarks> marks = view.treeItemMarks();
    if (!isItemOf(marks, current))
        return;
    std::vector<int> states = checkStatesOf(marks);
    tickFollowsCurrent(marks, states, current);
    if (isKeyHeld(kShiftKey))
        tickRange(marks, states, anchorWithin(static_cast<int>(marks.size())), current);
    view.setTreeCheckStates(states);
    lastClickedCategoryIndex_ = current;
}

void CategoryTree::onCheckBoxClicked(int item) {
    Control& view = tree();
    std::vector<TreeItemMarks> marks = view.treeItemMarks();
    if (!isItemOf(marks, item))
        return;
    std::vector<int> states = checkStatesOf(marks);
    int& state = states[static_cast<std::size_t>(item)];
    state = state == 1 ? 0 : 1;
    view.setTreeCheckStates(states);
    if (view.selectedIndex() != item)
        makeCurrent(item);
    onCategoryCheckClicked(item);
}

void CategoryTree::onCategoryCheckClicked(int item) {
    std::vector<TreeItemMarks> marks = tree().treeItemMarks();
    if (!isItemOf(marks, item) || canBeTicked(marks[static_cast<std::size_t>(item)]))
        return;
    std::vector<int> states = checkStatesOf(marks);
    states[static_cast<std::size_t>(item)] = kBoxlessState;
    tree().setTreeCheckStates(states);
}

void CategoryTree::onItemRightClicked(int item) {
    if (tree().selectedIndex() != item)
        makeCurrent(item);
    openCategoryPage();
}

std::string CategoryTree::categoryPageAddress() const {
    const std::string domain = normalizeDomain(controlText(parts_.controls, GBK("编辑框域名")));
    if (!isWebDomain(domain))
        return {};
    const std::vector<TreeItemMarks> marks = tree().treeItemMarks();
    const int current = tree().selectedIndex();
    const int id = isItemOf(marks, current) ? marks[static_cast<std::size_t>(current)].value : 0;
    const std::string scheme = isTicked(parts_.controls, GBK("选择框https")) ? "https" : "http";
    return scheme + "://" + domain + "/index.php?s=index/category/index&id=" + std::to_string(id);
}

void CategoryTree::openCategoryPage() const {
    const std::string address = categoryPageAddress();
    if (!address.empty())
        systemActions().openWithDesktop(address);
}

void CategoryTree::makeCurrent(int item) {
    tree().setSelectedIndex(item);
    onCategorySelected();
}

// Never outside the tree, so a range after a smaller tree was shown starts at an item that is there.
int CategoryTree::anchorWithin(int itemCount) const {
    return std::clamp(lastClickedCategoryIndex_, 0, std::max(itemCount - 1, 0));
}
