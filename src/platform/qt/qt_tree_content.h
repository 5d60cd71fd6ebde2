#pragma once

#include "platform/controls.h"

#include <string>
#include <string_view>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// A tree widget's content as the program's tree items and tree content bytes. Items with check state 0 or 1
// show Qt's check box (unticked, ticked); items without a box (-1) or with state 2 or 3 show none and keep
// their state. Image indices and the value are kept in item data (qt_item_roles.h), bold in the item's font.
// Filling the tree raises none of its handlers. An item deeper than 64 levels (only a damaged file has one)
// is shown at the 64th, beside its parent, and read back at its own depth; both ways take time linear in the
// number of items.

std::vector<TreeViewItem> treeWidgetItems(const QTreeWidget& tree);
void setTreeWidgetItems(QTreeWidget& tree, const std::vector<TreeViewItem>& items);

// Check states as the items carry them: setting 0 or 1 shows a box, any other state takes the box away.
std::vector<TreeItemMarks> treeWidgetItemMarks(const QTreeWidget& tree);
void setTreeWidgetCheckStates(QTreeWidget& tree, const std::vector<int>& states);

std::string treeWidgetContent(const QTreeWidget& tree);
void setTreeWidgetContent(QTreeWidget& tree, std::string_view bytes);

// Items numbered in tree order from 0; -1 and nullptr for none.
int treeWidgetItemIndex(const QTreeWidget& tree, const QTreeWidgetItem* item);
QTreeWidgetItem* treeWidgetItemAt(const QTreeWidget& tree, int index);
