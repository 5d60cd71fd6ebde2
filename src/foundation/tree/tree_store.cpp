#include "foundation/tree/tree_store.h"

#include "platform/event_pump.h"

#include <algorithm>
#include <iterator>

namespace {

// The counters are 32-bit values that wrap around instead of overflowing.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A run of records fits where its first record stands at the insertion level, none rises above it and none
// goes more than one level below the record before it.
bool fitsInsertionLevel(const std::vector<TreeNode>& records, std::int32_t level) {
    if (records.empty() || records.front().level != level)
        return false;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::int64_t recordLevel = records[i].level;
        if (recordLevel < level || recordLevel > std::int64_t{records[i - 1].level} + 1)
            return false;
    }
    return true;
}

} // namespace

int TreeStore::insertNode(int parent, std::string_view name, std::int32_t type, std::string_view value,
                          int position) {
    TreeNode record{std::string(name), type, std::string(value)};
    record.level = levelBelow(parent);
    std::vector<TreeNode> records;
    records.push_back(std::move(record));
    return insertRecords(parent, position, std::move(records));
}

int TreeStore::insertNode(int parent, std::vector<TreeNode>& nodes, int position, bool relevel) {
    const std::int32_t level = levelBelow(parent);
    if (relevel)
        setLevels(nodes, level);
    if (!fitsInsertionLevel(nodes, level))
        return -1;
    return insertRecords(parent, position, nodes);
}

int TreeStore::insertRecords(int parent, int position, std::vector<TreeNode> records) {
    if (!contains(parent))
        parent = 0;
    const int siblings = parent ? nodeAt(parent).childCount : topLevelCount_;
    if (position < 1 || position > siblings)
        return parent ? appendBelow(parent, std::move(records)) : appendAtTopLevel(std::move(records));

    const int target = nthChild(levelBelow(parent), position, parent);
    placeRecords(target, records);
    renumberChildren(parent, position);
    return target;
}

int TreeStore::appendBelow(int parent, std::vector<TreeNode> records) {
    const int at = afterSubtree(parent);
    TreeNode& parentNode = nodeAt(parent);
    for (TreeNode& record : records) {
        if (record.level == parentNode.level + 1)
            record.indexInParent = ++parentNode.childCount;
    }
    placeRecords(at, records);
    return at;
}

int TreeStore::appendAtTopLevel(std::vector<TreeNode> records) {
    for (TreeNode& record : records) {
        if (record.level == 1)
            record.indexInParent = ++topLevelCount_;
    }
    placeRecords(nodeCount() + 1, records);
    return nodeCount();
}

void TreeStore::placeRecords(int at, std::vector<TreeNode>& records) {
    forgetNameIndex();
    for (TreeNode& record : records)
        record.childCount = 0;
    const int count = static_cast<int>(records.size());
    if (at > nodeCount()) {
        for (TreeNode& record : records) {
            nodes_.push_back(std::move(record));
            linkAppended(nodeCount());
        }
    } else {
        nodes_.insert(nodes_.begin() + (at - 1), std::make_move_iterator(records.begin()),
                      std::make_move_iterator(records.end()));
        rebuildLinks();
    }
    numberInnerRecords(at, count);
}

// The run's top records are numbered by their parent; the records below them only by each other.
void TreeStore::numberInnerRecords(int first, int count) {
    for (int index = first; index < first + count; ++index) {
        const int parent = links_[index - 1].parent;
        if (parent >= first)
            nodeAt(index).indexInParent = ++nodeAt(parent).childCount;
    }
}

bool TreeStore::deleteNode(int index, bool keepChildren) {
    if (!contains(index))
        return false;
    const std::int32_t level = nodeAt(index).level;
    const int siblingNumber = nodeAt(index).indexInParent;
    const int parent = getParent(index);
    int extent = afterSubtree(index) - index;

    int adopter = -1;
    int adopterChildren = 0;
    if (keepChildren && siblingNumber > 1) {
        if (extent > 1) {
            adopter = nthChild(level, siblingNumber - 1, parent);
            adopterChildren = nodeAt(adopter).childCount;
        }
        extent = 1;
    }

    forgetNameIndex();
    const auto first = nodes_.begin() + (index - 1);
    nodes_.erase(first, first + extent);
    rebuildLinks();
    renumberChildren(parent, siblingNumber);
    if (adopter != -1)
        renumberChildren(adopter, adopterChildren + 1);
    return true;
}

int TreeStore::setLevels(std::vector<TreeNode>& nodes, std::int32_t level, std::int32_t shift) {
    for (TreeNode& node : nodes)
        node.level = shift != 0 ? wrappingAdd(node.level, shift) : level;
    return static_cast<int>(nodes.size());
}

void TreeStore::renumberChildren(int parent, int from) {
    if (parent > nodeCount())
        return;
    parent = std::max(parent, 0);
    std::vector<int> list;
    int start = parent;
    children(levelBelow(parent), start, &list);
    const int count = static_cast<int>(list.size());
    for (int k = std::max(from, 1); k <= count; ++k)
        nodeAt(list[k - 1]).indexInParent = k;
    (parent ? nodeAt(parent).childCount : topLevelCount_) = count;
}

void TreeStore::reserve(int nodes) {
    const auto count = static_cast<std::size_t>(std::max(nodes, 0));
    nodes_.reserve(count);
    links_.reserve(count);
}

int TreeStore::subtreeEnd(int index) const {
    return contains(index) ? links_[index - 1].subtreeEnd : -1;
}

// Visits the nodes of the level after the start, hopping over the subtree of every node it passes, until a
// node above the level or the end; answers the node at which the visitor stopped, or -1.
template <typename Visit> int TreeStore::walkLevel(int level, int start, Visit&& visit) const {
    if (start >= nodeCount())
        return -1;
    for (int index = std::max(start, 0) + 1; index <= nodeCount(); index = afterSubtree(index)) {
        pumpEvents();
        const std::int32_t nodeLevel = nodeAt(index).level;
        if (nodeLevel < level)
            break;
        if (nodeLevel == level && visit(index))
            return index;
    }
    return -1;
}

int TreeStore::children(int level, int& start, std::vector<int>* list, std::optional<std::int32_t> matchType,
                        bool* foundFlag, int* countUntilType, int* foundIndex) const {
    if (list)
        list->clear();
    int count = 0;
    const int stop = walkLevel(level, start, [&](int index) {
        if (list)
            list->push_back(index);
        ++count;
        const std::int32_t type = nodeAt(index).type;
        if (matchType && type == *matchType) {
            start = index;
            if (foundFlag)
                *foundFlag = true;
            if (foundIndex)
                *foundIndex = index;
            return true;
        }
        if (countUntilType && type > matchType.value_or(0)) {
            *countUntilType = count;
            return true;
        }
        return false;
    });
    return stop == -1 ? count : 0;
}

int TreeStore::nthChild(int level, int n, int start) const {
    int count = 0;
    return walkLevel(level, start, [&](int) { return ++count == n; });
}

int TreeStore::findChild(int level, std::string_view name, int start) const {
    const int parent = std::max(start, 0);
    if (parent <= nodeCount() && level == levelBelow(parent) &&
        (parent ? nodeAt(parent).childCount : topLevelCount_) >= kIndexedChildren)
        return indexedChild(parent, name);
    return walkLevel(level, start, [&](int index) { return nodeAt(index).name == name; });
}

int TreeStore::indexedChild(int parent, std::string_view name) const {
    auto entry = nameIndex_.find(parent);
    if (entry == nameIndex_.end()) {
        // Built aside: the walk pumps events, and a handler may change the store meanwhile.
        ChildrenByName children;
        walkLevel(levelBelow(parent), parent, [&](int index) {
            children.try_emplace(nodeAt(index).name, index);
            return false;
        });
        entry = nameIndex_.insert_or_assign(parent, std::move(children)).first;
    }
    const auto found = entry->second.find(name);
    return found == entry->second.end() ? -1 : found->second;
}

void TreeStore::forgetNameIndex() {
    if (!nameIndex_.empty())
        nameIndex_.clear();
}

int TreeStore::getLevel(int index) const {
    return contains(index) ? nodeAt(index).level : -1;
}

int TreeStore::getParent(int index) const {
    return contains(index) ? links_[index - 1].parent : -1;
}

int TreeStore::findParentForLevel(int position, int level) const {
    if (contains(position))
        return getParent(position);
    if (level == 1)
        return 0;
    if (level == 0 || position < 1)
        return -1;
    // Past the end the parent is on the path from the last node up to the root.
    for (int index = nodeCount(); index > 0; index = links_[index - 1].parent) {
        const std::int64_t childLevel = std::int64_t{nodeAt(index).level} + 1;
        if (childLevel == level)
            return index;
        if (childLevel < level)
            return -1;
    }
    return 0;
}

bool TreeStore::hasChildren(int index) const {
    return contains(index) && nodeAt(index).childCount != 0;
}

int TreeStore::getChildCount(int index) const {
    return contains(index) ? nodeAt(index).childCount : -1;
}

std::string TreeStore::getName(int index) const {
    return contains(index) ? nodeAt(index).name : std::string();
}

std::int32_t TreeStore::getType(int index) const {
    return contains(index) ? nodeAt(index).type : -1;
}

std::int32_t TreeStore::getNumber(int index) const {
    return contains(index) ? nodeAt(index).number : -1;
}

std::string TreeStore::getValue(int index) const {
    return contains(index) ? nodeAt(index).value : std::string();
}

bool TreeStore::setName(int index, std::string_view text) {
    if (!contains(index))
        return false;
    nodeAt(index).name = text;
    forgetNameIndex();
    return true;
}

bool TreeStore::setType(int index, std::int32_t type) {
    if (!contains(index))
        return false;
    nodeAt(index).type = type;
    return true;
}

bool TreeStore::setNumber(int index, std::int32_t number, bool add) {
    if (!contains(index))
        return false;
    std::int32_t& stored = nodeAt(index).number;
    stored = add ? wrappingAdd(stored, number) : number;
    return true;
}

bool TreeStore::setValue(int index, std::string_view text) {
    if (!contains(index))
        return false;
    nodeAt(index).value = text;
    return true;
}

void TreeStore::clear() {
    nodes_.clear();
    links_.clear();
    openPath_.clear();
    forgetNameIndex();
    topLevelCount_ = 0;
}

int TreeStore::allNodes(std::vector<TreeNode>& list) const {
    list = nodes_;
    return nodeCount();
}

int TreeStore::afterSubtree(int index) const {
    const int end = links_[index - 1].subtreeEnd;
    return end == kOpenEnd ? nodeCount() + 1 : end;
}

int TreeStore::levelBelow(int parent) const {
    return contains(parent) ? nodeAt(parent).level + 1 : 1;
}

// Links the node just added at the end of the array: the open subtrees it does not belong to end before it.
void TreeStore::linkAppended(int index) {
    const std::int32_t level = nodeAt(index).level;
    while (!openPath_.empty() && nodeAt(openPath_.back()).level >= level) {
        links_[openPath_.back() - 1].subtreeEnd = index;
        openPath_.pop_back();
    }
    links_.push_back({openPath_.empty() ? 0 : openPath_.back(), kOpenEnd});
    openPath_.push_back(index);
}

void TreeStore::rebuildLinks() {
    links_.clear();
    openPath_.clear();
    links_.reserve(nodes_.size());
    for (int index = 1; index <= nodeCount(); ++index)
        linkAppended(index);
}
