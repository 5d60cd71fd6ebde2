#include "platform/qt/qt_controls.h"

#include "platform/qt/qt_item_roles.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tree_content.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWidget>

#include <utility>

namespace {

constexpr char kTagProperty[] = "tag";

ControlHandle handleOf(const QObject* object) {
    return reinterpret_cast<ControlHandle>(object);
}

// A control of Other kind, and the base of the others: name, kind, tag and place in the form.
class QtControl : public Control {
public:
    QtControl(QObject& object, std::string name, ControlKind kind)
        : object_(object), name_(std::move(name)), kind_(kind) {}

    const std::string& name() const override { return name_; }
    ControlKind kind() const override { return kind_; }
    ControlHandle handle() const override { return handleOf(&object_); }
    ControlHandle parentHandle() const override { return handleOf(object_.parent()); }

    // A tag from the form is a string; one set by the program keeps its bytes exactly, valid GBK or not.
    std::string tag() const override {
        const QVariant tag = object_.property(kTagProperty);
        if (tag.typeId() == QMetaType::QByteArray)
            return tag.toByteArray().toStdString();
        return gbkFromQt(tag.toString());
    }
    void setTag(std::string_view tag) override {
        object_.setProperty(kTagProperty, QByteArray(tag.data(), static_cast<qsizetype>(tag.size())));
    }

private:
    QObject& object_;
    std::string name_;
    ControlKind kind_;
};

class LineEditBox final : public QtControl {
public:
    LineEditBox(QLineEdit& edit, std::string name)
        : QtControl(edit, std::move(name), ControlKind::EditBox), edit_(edit) {}

    std::string text() const override { return gbkFromQt(edit_.text()); }
    void setText(std::string_view text) override {
        const QSignalBlocker blocker(edit_);
        edit_.setText(qtFromGbk(text));
    }

private:
    QLineEdit& edit_;
};

// Qt keeps a line break as LF; the program's texts have CR LF.
class MultiLineEditBox final : public QtControl {
public:
    MultiLineEditBox(QPlainTextEdit& edit, std::string name)
        : QtControl(edit, std::move(name), ControlKind::EditBox), edit_(edit) {}

    std::string text() const override {
        return gbkFromQt(edit_.toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    }
    void setText(std::string_view text) override {
        const QSignalBlocker blocker(edit_);
        edit_.setPlainText(qtFromGbk(text));
    }
    // Kept out of the undo history, as a text set from code is.
    void appendText(std::string_view text) override {
        const QSignalBlocker blocker(edit_);
        QTextDocument& document = *edit_.document();
        const bool undoing = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertText(qtFromGbk(text));
        document.setUndoRedoEnabled(undoing);
    }

private:
    QPlainTextEdit& edit_;
};

class CheckBox final : public QtControl {
public:
    CheckBox(QCheckBox& box, std::string name)
        : QtControl(box, std::move(name), ControlKind::CheckBox), box_(box) {}

    bool isChecked() const override { return box_.isChecked(); }
    void setChecked(bool checked) override {
        const QSignalBlocker blocker(box_);
        box_.setChecked(checked);
    }

private:
    QCheckBox& box_;
};

// The buttons that are exclusive with this one: its button group's, or its auto-exclusive siblings.
QList<QAbstractButton*> exclusiveMates(QAbstractButton& button) {
    if (QButtonGroup* group = button.group())
        return group->buttons();
    QList<QAbstractButton*> mates;
    if (button.autoExclusive() && button.parentWidget())
        for (auto* sibling :
             button.parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (sibling->autoExclusive() && sibling->isCheckable())
                mates.append(sibling);
    return mates;
}

// Qt refuses to clear the selected button of an exclusive group; the exclusion is lifted for that one step,
// so a restored group can also end with no button selected.
void uncheckExclusiveButton(QAbstractButton& button) {
    if (QButtonGroup* group = button.group(); group && group->exclusive()) {
        group->setExclusive(false);
        button.setChecked(false);
        group->setExclusive(true);
    } else if (button.autoExclusive()) {
        button.setAutoExclusive(false);
        button.setChecked(false);
        button.setAutoExclusive(true);
    } else {
        button.setChecked(false);
    }
}

class RadioButton final : public QtControl {
public:
    RadioButton(QRadioButton& button, std::string name)
        : QtControl(button, std::move(name), ControlKind::RadioButton), button_(button) {}

    bool isChecked() const override { return button_.isChecked(); }
    // Selecting one clears its group mates; their handlers stay silent as well.
    void setChecked(bool checked) override {
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        blockers.push_back(std::make_unique<QSignalBlocker>(button_));
        if (QButtonGroup* group = button_.group())
            blockers.push_back(std::make_unique<QSignalBlocker>(group));
        for (QAbstractButton* mate : exclusiveMates(button_))
            blockers.push_back(std::make_unique<QSignalBlocker>(mate));
        if (checked)
            button_.setChecked(true);
        else if (button_.isChecked())
            uncheckExclusiveButton(button_);
    }

private:
    QRadioButton& button_;
};

class ComboBox final : public QtControl {
public:
    ComboBox(QComboBox& combo, std::string name)
        : QtControl(combo, std::move(name), ControlKind::ComboBox), combo_(combo) {}

    std::string text() const override { return gbkFromQt(combo_.currentText()); }
    // A drop-down list shows only item texts: it selects the first item of that text, if any.
    void setText(std::string_view text) override {
        const Blockers blockers = blockSignals();
        if (combo_.isEditable()) {
            combo_.setEditText(qtFromGbk(text));
            return;
        }
        const int index = combo_.findText(qtFromGbk(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo_.setCurrentIndex(index);
    }

    int comboType() const override { return combo_.isEditable() ? 1 : kDropDownListCombo; }

    int selectedIndex() const override { return combo_.currentIndex(); }
    void setSelectedIndex(int index) override {
        const Blockers blockers = blockSignals();
        combo_.setCurrentIndex(index < combo_.count() ? index : -1);
    }

    std::vector<ListItem> items() const override {
        std::vector<ListItem> items;
        for (int i = 0; i < combo_.count(); ++i)
            items.push_back({gbkFromQt(combo_.itemText(i)), combo_.itemData(i, kItemValueRole).toInt()});
        return items;
    }
    void setItems(const std::vector<ListItem>& items) override {
        const Blockers blockers = blockSignals();
        const int index = combo_.currentIndex();
        const QString text = combo_.currentText();
        combo_.clear();
        for (const ListItem& item : items)
            combo_.addItem(qtFromGbk(item.text), item.value);
        combo_.setCurrentIndex(index < combo_.count() ? index : -1);
        if (combo_.isEditable())
            combo_.setEditText(text);
    }

private:
    using Blockers = std::vector<std::unique_ptr<QSignalBlocker>>;

    // The text of an editable combo box lives in a line edit of its own, which is kept silent as well.
    Blockers blockSignals() {
        Blockers blockers;
        blockers.push_back(std::make_unique<QSignalBlocker>(combo_));
        if (QLineEdit* edit = combo_.lineEdit())
            blockers.push_back(std::make_unique<QSignalBlocker>(edit));
        return blockers;
    }

    QComboBox& combo_;
};

// A list box, or with check marks a check list box.
class ListBox final : public QtControl {
public:
    ListBox(QListWidget& list, std::string name, ControlKind kind)
        : QtControl(list, std::move(name), kind), list_(list), checkable_(kind == ControlKind::CheckListBox) {
    }

    int selectedIndex() const override { return list_.currentRow(); }
    void setSelectedIndex(int index) override {
        const QSignalBlocker blocker(list_);
        if (index >= 0 && index < list_.count()) {
            list_.setCurrentRow(index);
            return;
        }
        list_.setCurrentRow(-1);
        list_.clearSelection();
    }

    std::vector<ListItem> items() const override {
        std::vector<ListItem> items;
        for (int i = 0; i < list_.count(); ++i)
            items.push_back(itemOf(*list_.item(i)));
        return items;
    }
    void setItems(const std::vector<ListItem>& items) override {
        const QSignalBlocker blocker(list_);
        list_.clear();
        for (const ListItem& item : items) {
            // Filled before it joins the list: each change of an item in a list makes the list look it up.
            auto* listItem = new QListWidgetItem;
            fill(*listItem, item);
            list_.addItem(listItem);
        }
    }
    ListItem item(int index) const override {
        const QListWidgetItem* listItem = list_.item(index);
        return listItem ? itemOf(*listItem) : ListItem{};
    }
    void setItem(int index, const ListItem& item) override {
        const QSignalBlocker blocker(list_);
        if (QListWidgetItem* listItem = list_.item(index))
            fill(*listItem, item);
    }

private:
    ListItem itemOf(const QListWidgetItem& item) const {
        return {gbkFromQt(item.text()), item.data(kItemValueRole).toInt(),
                checkable_ && item.checkState() == Qt::Checked, item.flags().testFlag(Qt::ItemIsEnabled)};
    }
    // Only what differs is set: each change of an item that is in a list makes the list look it up.
    void fill(QListWidgetItem& listItem, const ListItem& item) const {
        const QString text = qtFromGbk(item.text);
        if (listItem.text() != text)
            listItem.setText(text);
        if (listItem.data(kItemValueRole) != QVariant(item.value))
            listItem.setData(kItemValueRole, item.value);
        Qt::ItemFlags flags = listItem.flags();
        flags.setFlag(Qt::ItemIsUserCheckable, checkable_);
        flags.setFlag(Qt::ItemIsEnabled, item.enabled);
        if (listItem.flags() != flags)
            listItem.setFlags(flags);
        const Qt::CheckState check = item.checked ? Qt::Checked : Qt::Unchecked;
        if (checkable_ && (listItem.data(Qt::CheckStateRole).isNull() || listItem.checkState() != check))
            listItem.setCheckState(check);
    }

    QListWidget& list_;
    bool checkable_;
};

class TreeView final : public QtControl {
public:
    TreeView(QTreeWidget& tree, std::string name)
        : QtControl(tree, std::move(name), ControlKind::TreeView), tree_(tree) {}

    int selectedIndex() const override { return treeWidgetItemIndex(tree_, tree_.currentItem()); }
    void setSelectedIndex(int index) override {
        const QSignalBlocker blocker(tree_);
        tree_.setCurrentItem(treeWidgetItemAt(tree_, index));
    }

    std::vector<TreeViewItem> treeItems() const override { return treeWidgetItems(tree_); }
    void setTreeItems(const std::vector<TreeViewItem>& items) override { setTreeWidgetItems(tree_, items); }
    std::vector<TreeItemMarks> treeItemMarks() const override { return treeWidgetItemMarks(tree_); }
    void setTreeCheckStates(const std::vector<int>& states) override {
        setTreeWidgetCheckStates(tree_, states);
    }

private:
    QTreeWidget& tree_;
};

class FileDialog final : public QtControl {
public:
    FileDialog(FileDialogControl& dialog, std::string name)
        : QtControl(dialog, std::move(name), ControlKind::FileDialog), dialog_(dialog) {}

    std::string text() const override { return dialog_.fileName(); }
    void setText(std::string_view text) override { dialog_.setFileName(std::string(text)); }

private:
    FileDialogControl& dialog_;
};

class ColourPicker final : public QtControl {
public:
    ColourPicker(ColourPickerControl& picker, std::string name)
        : QtControl(picker, std::move(name), ControlKind::ColourPicker), picker_(picker) {}

    std::int32_t colour() const override { return picker_.colour(); }
    void setColour(std::int32_t colour) override { picker_.setColour(colour); }

private:
    ColourPickerControl& picker_;
};

bool isPlainButton(QObject& object) {
    return qobject_cast<QAbstractButton*>(&object) && !qobject_cast<QCheckBox*>(&object) &&
           !qobject_cast<QRadioButton*>(&object);
}

// The control for the object, of the kind its name gives when its class agrees, else of Other kind.
std::unique_ptr<Control> makeControl(QObject& object, std::string name) {
    const ControlKind kind = controlKindFromName(name);
    switch (kind) {
    case ControlKind::Button:
        if (isPlainButton(object))
            return std::make_unique<QtControl>(object, std::move(name), kind);
        break;
    case ControlKind::EditBox:
        if (auto* edit = qobject_cast<QLineEdit*>(&object))
            return std::make_unique<LineEditBox>(*edit, std::move(name));
        if (auto* edit = qobject_cast<QPlainTextEdit*>(&object))
            return std::make_unique<MultiLineEditBox>(*edit, std::move(name));
        break;
    case ControlKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(&object))
            return std::make_unique<CheckBox>(*box, std::move(name));
        break;
    case ControlKind::RadioButton:
        if (auto* button = qobject_cast<QRadioButton*>(&object))
            return std::make_unique<RadioButton>(*button, std::move(name));
        break;
    case ControlKind::ComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(&object))
            return std::make_unique<ComboBox>(*combo, std::move(name));
        break;
    case ControlKind::ListBox:
    case ControlKind::CheckListBox:
        if (auto* list = qobject_cast<QListWidget*>(&object))
            return std::make_unique<ListBox>(*list, std::move(name), kind);
        break;
    case ControlKind::TreeView:
        if (auto* tree = qobject_cast<QTreeWidget*>(&object))
            return std::make_unique<TreeView>(*tree, std::move(name));
        break;
    case ControlKind::FileDialog:
        if (auto* dialog = dynamic_cast<FileDialogControl*>(&object))
            return std::make_unique<FileDialog>(*dialog, std::move(name));
        break;
    case ControlKind::ColourPicker:
        if (auto* picker = dynamic_cast<ColourPickerControl*>(&object))
            return std::make_unique<ColourPicker>(*picker, std::move(name));
        break;
    case ControlKind::Other:
        break;
    }
    return std::make_unique<QtControl>(object, std::move(name), ControlKind::Other);
}

bool isOwnControlObject(QObject& object) {
    return dynamic_cast<FileDialogControl*>(&object) || dynamic_cast<ColourPickerControl*>(&object);
}

bool isListedName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

} // namespace

FileDialogControl::FileDialogControl(const std::string& name, QObject* parent) : QObject(parent) {
    setObjectName(qtFromGbk(name));
}

ColourPickerControl::ColourPickerControl(const std::string& name, QObject* parent) : QObject(parent) {
    setObjectName(qtFromGbk(name));
}

QtControlRegistry::QtControlRegistry(QWidget& form) : form_(form) {
    collect(form);
}

void QtControlRegistry::collect(QObject& parent) {
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget ? widget->isWindow() : !isOwnControlObject(*child))
            continue;
        ControlKind kind = ControlKind::Other;
        if (isListedName(child->objectName())) {
            std::unique_ptr<Control> control = makeControl(*child, gbkFromQt(child->objectName()));
            kind = control->kind();
            add(std::move(control));
        }
        if (widget && kind == ControlKind::Other)
            collect(*widget);
    }
}

ControlHandle QtControlRegistry::windowHandle() const {
    return handleOf(&form_);
}

WindowPlacement QtControlRegistry::placement() const {
    WindowPlacement placement;
    const Qt::WindowStates states = form_.windowState();
    if (states & Qt::WindowMinimized)
        placement.state = 2;
    else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        placement.state = 3;
    placement.left = form_.x();
    placement.top = form_.y();
    placement.width = form_.width();
    placement.height = form_.height();
    return placement;
}

void QtControlRegistry::setPlacement(const WindowPlacement& placement) {
    if (placement.state == 2) {
        form_.setWindowState(Qt::WindowMinimized);
    } else if (placement.state == 3) {
        form_.setWindowState(Qt::WindowMaximized);
    } else {
        form_.setWindowState(Qt::WindowNoState);
        form_.move(placement.left, placement.top);
        form_.resize(placement.width, placement.height);
    }
}

std::string QtMenuItem::caption() const {
    return gbkFromQt(action_.text());
}

bool QtMenuItem::isChecked() const {
    return action_.isChecked();
}

void QtMenuItem::setChecked(bool checked) {
    const QSignalBlocker blocker(action_);
    action_.setChecked(checked);
}
