#include "platform/qt/qt_tree_content.h"

#include "platform/qt/qt_item_roles.h"
#include "platform/qt/qt_text.h"
#include "platform/tree_content.h"

#include <QList>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

int checkStateOf(const QTreeWidgetItem& item) {
    const QVariant box = item.data(0, Qt::CheckStateRole);
    if (box.isValid())
        return box.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    const QVariant boxless = item.data(0, kItemBoxlessCheckStateRole);
    return boxless.isValid() ? boxless.toInt() : -1;
}

void setCheckState(QTreeWidgetItem& item, int checkState) {
    const bool boxed = checkState == 0 || checkState == 1;
    // The state of the other kind would otherwise still be read (a box) or come back with the box.
    const int otherRole = boxed ? kItemBoxlessCheckStateRole : Qt::CheckStateRole;
    if (item.data(0, otherRole).isValid())
        item.setData(0, otherRole, QVariant());
    if (boxed)
        item.setCheckState(0, checkState == 1 ? Qt::Checked : Qt::Unchecked);
    else
        item.setData(0, kItemBoxlessCheckStateRole, checkState);
}

TreeViewItem itemOf(const QTreeWidgetItem& widgetItem, int parent, bool expanded) {
    TreeViewItem item;
    item.parent = parent;
    item.text = gbkFromQt(widgetItem.text(0));
    item.image = widgetItem.data(0, kItemImageRole).toInt();
    item.selectedImage = widgetItem.data(0, kItemSelectedImageRole).toInt();
    item.value = widgetItem.data(0, kItemValueRole).toInt();
    item.bold = widgetItem.font(0).bold();
    item.expanded = expanded;
    item.checkState = checkStateOf(widgetItem);
    return item;
}

QTreeWidgetItem* widgetItemOf(const TreeViewItem& item) {
    auto* widgetItem = new QTreeWidgetItem(QStringList{qtFromGbk(item.text)});
    widgetItem->setData(0, kItemImageRole, item.image);
    widgetItem->setData(0, kItemSelectedImageRole, item.selectedImage);
    widgetItem->setData(0, kItemValueRole, item.value);
    if (item.bold) {
        QFont font = widgetItem->font(0);
        font.setBold(true);
        widgetItem->setFont(0, font);
    }
    setCheckState(*widgetItem, item.checkState);
    return widgetItem;
}

// No real category tree comes near this depth (0 for a top item); the view lays out and deletes its items
// recursively, so a deeper tree from a damaged file would overflow the stack.
constexpr int kDeepestShownDepth = 63;

// An item below the deepest shown level stands beside its parent and keeps its own depth, so the content
// read back is the content put in.
void showBesideParent(QTreeWidgetItem& parent, QTreeWidgetItem& item, int depth) {
    parent.parent()->addChild(&item);
    item.setData(0, kItemTrueDepthRole, depth);
}

// At most one below the deepest item before it, which is where an item of that depth can lie in tree order.
int trueDepth(const QTreeWidgetItem& item, int shownDepth, std::size_t depthsSeen) {
    const QVariant kept = item.data(0, kItemTrueDepthRole);
    const int depth = kept.isValid() ? kept.toInt() : shownDepth;
    return std::clamp(depth, 0, static_cast<int>(depthsSeen));
}

// Visits every item in tree order with its model index and its depth in the view. Going by rows spares the
// item's own row lookup, which searches all its siblings: quadratic over a long list.
template <typename Visit> void visitInTreeOrder(const QTreeWidget& tree, Visit visit) {
    struct Open {
        const QTreeWidgetItem* parent;
        QModelIndex index;
        int nextRow;
    };
    const QAbstractItemModel& model = *tree.model();
    std::vector<Open> open{{tree.invisibleRootItem(), QModelIndex(), 0}};
    while (!open.empty()) {
        Open& level = open.back();
        if (level.nextRow >= level.parent->childCount()) {
            open.pop_back();
            continue;
        }
        const int row = level.nextRow++;
        const QTreeWidgetItem& item = *level.parent->child(row);
        const QModelIndex index = model.index(row, 0, level.index);
        visit(item, index, static_cast<int>(open.size()) - 1);
        if (item.childCount() > 0)
            open.push_back({&item, index, 0});
    }
}

} // namespace

std::vector<TreeViewItem> treeWidgetItems(const QTreeWidget& tree) {
    std::vector<TreeViewItem> items;
    // In tree order an item's parent is the last item one level up.
    std::vector<int> lastAtDepth;
    visitInTreeOrder(tree, [&](const QTreeWidgetItem& widgetItem, const QModelIndex& index, int shownDepth) {
        const int depth = trueDepth(widgetItem, shownDepth, lastAtDepth.size());
        const int parent = depth > 0 ? lastAtDepth[depth - 1] : -1;
        lastAtDepth.resize(std::max(lastAtDepth.size(), static_cast<std::size_t>(depth) + 1));
        lastAtDepth[depth] = static_cast<int>(items.size());
        items.push_back(itemOf(widgetItem, parent, tree.isExpanded(index)));
    });
    return items;
}

// The items are put together outside the view and handed to it at once: one by one, every insertion would
// make the view do work of its own.
void setTreeWidgetItems(QTreeWidget& tree, const std::vector<TreeViewItem>& items) {
    const QSignalBlocker blocker(tree);
    tree.clear();
    std::vector<QTreeWidgetItem*> added;
    std::vector<int> depths;
    added.reserve(items.size());
    depths.reserve(items.size());
    QList<QTreeWidgetItem*> topItems;
    QSet<const QTreeWidgetItem*> expanded;
    for (const TreeViewItem& item : items) {
        QTreeWidgetItem* widgetItem = widgetItemOf(item);
        const int parent = item.parent;
        const bool hasParent = parent >= 0 && static_cast<std::size_t>(parent) < added.size();
        const int depth = hasParent ? depths[parent] + 1 : 0;
        if (!hasParent)
            topItems.append(widgetItem);
        else if (depth <= kDeepestShownDepth)
            added[parent]->addChild(widgetItem);
        else
            showBesideParent(*added[parent], *widgetItem, depth);
        if (item.expanded)
            expanded.insert(widgetItem);
        added.push_back(widgetItem);
        depths.push_back(depth);
    }
    tree.addTopLevelItems(topItems);
    // Only an item that stands in the tree can be expanded.
    if (!expanded.isEmpty())
        visitInTreeOrder(tree, [&](const QTreeWidgetItem& widgetItem, const QModelIndex& index, int) {
            if (expanded.contains(&widgetItem))
                tree.expand(index);
        });
}

std::vector<TreeItemMarks> treeWidgetItemMarks(const QTreeWidget& tree) {
    std::vector<TreeItemMarks> marks;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        marks.push_back({(*it)->data(0, kItemImageRole).toInt(), (*it)->data(0, kItemValueRole).toInt(),
                         checkStateOf(**it)});
    return marks;
}

void setTreeWidgetCheckStates(QTreeWidget& tree, const std::vector<int>& states) {
    const QSignalBlocker blocker(tree);
    QTreeWidgetItemIterator it(&tree);
    for (std::size_t index = 0; *it && index < states.size(); ++it, ++index)
        if (checkStateOf(**it) != states[index])
            setCheckState(**it, states[index]);
}

std::string treeWidgetContent(const QTreeWidget& tree) {
    return encodeTreeContent(treeWidgetItems(tree));
}

void setTreeWidgetContent(QTreeWidget& tree, std::string_view bytes) {
    setTreeWidgetItems(tree, decodeTreeContent(bytes));
}

int treeWidgetItemIndex(const QTreeWidget& tree, const QTreeWidgetItem* item) {
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it, ++index)
        if (*it == item)
            return index;
    return -1;
}

QTreeWidgetItem* treeWidgetItemAt(const QTreeWidget& tree, int index) {
    if (index < 0)
        return nullptr;
    QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree));
    for (; *it && index > 0; ++it)
        --index;
    return *it;
}
