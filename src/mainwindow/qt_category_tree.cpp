#include "mainwindow/qt_category_tree.h"

#include "mainwindow/category_tree.h"
#include "platform/qt/qt_item_roles.h"
#include "platform/qt/qt_tree_content.h"
#include "ui_main_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <utility>

namespace {

// A page with its top right corner folded and a few lines of text, 24 x 24.
QIcon pagePicture(const QColor& edge, const QColor& paper) {
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(5.5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5.5, 21.5);
    page.closeSubpath();
    painter.setPen(QPen(edge, 1));
    painter.setBrush(paper);
    painter.drawPath(page);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{14.5, 2.5}, {14.5, 7.5}, {19.5, 7.5}}));
    for (double line = 11.5; line <= 18.5; line += 3.5)
        painter.drawLine(QPointF(8.5, line), QPointF(16.5, line));
    return QIcon(picture);
}

class CategoryTreeDelegate final : public QStyledItemDelegate {
public:
    explicit CategoryTreeDelegate(QObject* parent)
        : QStyledItemDelegate(parent),
          articlePage_(pagePicture(QColor(0x2a, 0x64, 0xb8), QColor(0xe4, 0xef, 0xfc))),
          otherPage_(pagePicture(QColor(0x9a, 0x9a, 0x9a), QColor(0xee, 0xee, 0xee))) {}

    QRect checkBoxRect(const QTreeWidget& tree, const QModelIndex& index) const {
        QStyleOptionViewItem option;
        option.initFrom(tree.viewport());
        option.rect = tree.visualRect(index);
        option.decorationSize = tree.iconSize();
        option.widget = &tree;
        initStyleOption(&option, index);
        if (!option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator))
            return {};
        return tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = index.data(kItemImageRole).toInt() == 1 ? otherPage_ : articlePage_;
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    QIcon articlePage_;
    QIcon otherPage_;
};

// The mouse on the tree's viewport, seen before the tree sees it.
class CategoryTreeMouse final : public QObject {
public:
    CategoryTreeMouse(QTreeWidget& tree, CategoryTreeDelegate& delegate, CategoryTree& categories)
        : QObject(&tree), tree_(tree), delegate_(delegate), categories_(categories) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return onPress(static_cast<QMouseEvent&>(*event));
        case QEvent::MouseButtonDblClick:
            return onDoubleClick(static_cast<QMouseEvent&>(*event));
        case QEvent::MouseButtonRelease:
            return std::exchange(swallowRelease_, false);
        default:
            return false;
        }
    }

private:
    // The item number under the point and whether the point is on its box; -1 beside every item.
    std::pair<int, bool> hit(const QPoint& point) const {
        const QTreeWidgetItem* item = tree_.itemAt(point);
        if (!item)
            return {-1, false};
        return {treeWidgetItemIndex(tree_, item),
                delegate_.checkBoxRect(tree_, tree_.indexAt(point)).contains(point)};
    }

    bool onPress(const QMouseEvent& event) {
        const auto [item, onBox] = hit(event.position().toPoint());
        if (event.button() == Qt::RightButton) {
            if (item >= 0)
                categories_.onItemRightClicked(item);
        } else if (event.button() == Qt::LeftButton && onBox) {
            categories_.onCheckBoxClicked(item);
        } else {
            return false;
        }
        swallowRelease_ = true;
        return true;
    }

    // The second click of a double click on a box toggles it as the first did.
    bool onDoubleClick(const QMouseEvent& event) {
        if (event.button() != Qt::LeftButton)
            return onPress(event);
        const auto [item, onBox] = hit(event.position().toPoint());
        if (onBox)
            categories_.onCheckBoxClicked(item);
        categories_.openCategoryPage();
        swallowRelease_ = onBox;
        return onBox;
    }

    QTreeWidget& tree_;
    CategoryTreeDelegate& delegate_;
    CategoryTree& categories_;
    bool swallowRelease_ = false;
};

} // namespace

void wireCategoryTree(Ui::MainWindow& form, CategoryTree& categories) {
    QTreeWidget& tree = *form.树型框;
    auto* delegate = new CategoryTreeDelegate(&tree);
    tree.setItemDelegate(delegate);
    tree.viewport()->installEventFilter(new CategoryTreeMouse(tree, *delegate, categories));
    QObject::connect(&tree, &QTreeWidget::currentItemChanged,
                     [&categories] { categories.onCategorySelected(); });
    // Only the space bar gets here: the mouse on a box is handled before the tree sees it.
    QObject::connect(&tree, &QTreeWidget::itemChanged, [&categories, &tree](QTreeWidgetItem* item) {
        categories.onCategoryCheckClicked(treeWidgetItemIndex(tree, item));
    });
    QObject::connect(form.按钮全选, &QPushButton::clicked,
                     [&categories] { categories.selectAllCategories(); });
    QObject::connect(form.按钮不选, &QPushButton::clicked,
                     [&categories] { categories.setCategoryChecks(-1); });
    QObject::connect(form.按钮反选, &QPushButton::clicked,
                     [&categories] { categories.setCategoryChecks(0); });
}

QRect categoryCheckBoxRect(const QTreeWidget& tree, const QTreeWidgetItem& item) {
    const auto* delegate = dynamic_cast<const CategoryTreeDelegate*>(tree.itemDelegate());
    const QRect row = tree.visualItemRect(&item);
    return delegate && !row.isEmpty() ? delegate->checkBoxRect(tree, tree.indexAt(row.center())) : QRect();
}
