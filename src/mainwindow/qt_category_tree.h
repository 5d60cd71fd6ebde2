#pragma once

#include <QRect>

class CategoryTree;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class MainWindow;
}

// Wires the form's category tree and its three tick buttons to the category tree's operations, and shows each
// item's picture by its image (a blue page, or a grey one for a category that cannot be ticked). The tree's
// own handling of a click on a box (the item first becomes current, then the box toggles) is replaced by the
// category tree's order.
void wireCategoryTree(Ui::MainWindow& form, CategoryTree& categories);

// Where the item's box is drawn in the tree's viewport; empty when it shows none.
QRect categoryCheckBoxRect(const QTreeWidget& tree, const QTreeWidgetItem& item);
