#pragma once

#include <Qt>

// Data roles under which the list, combo and tree items of the forms keep what the items of the program carry
// besides their text.
constexpr int kItemValueRole = Qt::UserRole;             // the item value, an int
constexpr int kItemImageRole = Qt::UserRole + 1;         // tree item: image index
constexpr int kItemSelectedImageRole = Qt::UserRole + 2; // tree item: selected image index
// Tree item without a box: the check state it carries (-1 none, 2 or 3); items with a box use Qt's check
// state.
constexpr int kItemBoxlessCheckStateRole = Qt::UserRole + 3;
// Tree item shown above its depth (a damaged, too deep tree): its depth in the content, 0 for a top item.
constexpr int kItemTrueDepthRole = Qt::UserRole + 4;
