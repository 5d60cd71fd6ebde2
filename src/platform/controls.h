#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The controls of a window as the program's own logic sees them, without any widget toolkit. A control's name
// starts with the word for its kind ("编辑框" for an edit box, and so on); names, tags and values are GBK.

enum class ControlKind {
    Other, // any control whose kind the program keeps no state for (labels, group boxes, pictures, ...)
    Button,
    EditBox,
    CheckBox,
    RadioButton,
    ComboBox,
    ListBox,
    CheckListBox,
    ColourPicker,
    FileDialog,
    TreeView,
};

// The kind that the start of a name gives, Other for a name that starts with no kind's word.
ControlKind controlKindFromName(std::string_view name);

// Identity of a control or window, 0 for none. Stays the same for the life of the control.
using ControlHandle = std::uintptr_t;

// One item of a combo box, list box or check list box; checked only counts in a check list box.
struct ListItem {
    std::string text;
    int value = 0;
    bool checked = false;
    // A disabled item is shown greyed and its check mark cannot be changed by the user.
    bool enabled = true;

    bool operator==(const ListItem&) const = default;
};

// One item of a tree view. Items are handed out in tree order: a parent before its children, children in
// order, so a parent always has a lower index than its children.
struct TreeViewItem {
    int parent = -1; // index of the parent item, -1 for a top item
    std::string text;
    int image = 0;
    int selectedImage = 0;
    int value = 0;
    bool bold = false;
    bool expanded = false;
    int checkState = -1; // -1 no check box, 0 not ticked, 1 ticked; 2 and 3 show no box either

    bool operator==(const TreeViewItem&) const = default;
};

// What the program's rules look at in a tree item, without its text.
struct TreeItemMarks {
    int image = 0;
    int value = 0;
    int checkState = -1;

    bool operator==(const TreeItemMarks&) const = default;
};

// The combo box type whose text cannot be edited: only an item can be chosen.
constexpr int kDropDownListCombo = 2;

// A control of a window. Each value operation belongs to the kinds named beside it; on other kinds reading
// gives the empty value and setting does nothing. Setting a value from code raises none of the control's
// handlers.
class Control {
public:
    virtual ~Control() = default;

    virtual const std::string& name() const = 0;
    virtual ControlKind kind() const = 0;
    virtual ControlHandle handle() const = 0;
    // The control's direct parent: its group box or other container, or the window itself.
    virtual ControlHandle parentHandle() const = 0;

    virtual std::string tag() const = 0;
    virtual void setTag(std::string_view tag) = 0;

    // Edit box: its content, line breaks as CR LF. Combo box: its content text. File dialog: its file name.
    virtual std::string text() const { return {}; }
    virtual void setText(std::string_view) {}
    // Edit box: adds the text at the end of its content, cheaper than setting the whole text again.
    virtual void appendText(std::string_view) {}

    // Check box and radio button. Setting a radio button leaves its exclusive group exactly as asked, also
    // with no button selected.
    virtual bool isChecked() const { return false; }
    virtual void setChecked(bool) {}

    // Combo box: 1 drop-down with an editable text, kDropDownListCombo without one.
    virtual int comboType() const { return 0; }

    // Combo box, list box, check list box: the selected item; tree view: the current item; -1 for none.
    // An index outside the items selects none.
    virtual int selectedIndex() const { return -1; }
    virtual void setSelectedIndex(int) {}

    // Combo box, list box, check list box. Rebuilding a combo box's items keeps its selected index (when it
    // is still an item) and its content text.
    virtual std::vector<ListItem> items() const { return {}; }
    virtual void setItems(const std::vector<ListItem>&) {}
    // One item, without going through all of them; an index outside the items reads as an empty item and
    // sets nothing.
    virtual ListItem item(int index) const;
    virtual void setItem(int index, const ListItem& item);

    // Tree view. An item whose parent index is not below its own index becomes a top item.
    virtual std::vector<TreeViewItem> treeItems() const { return {}; }
    virtual void setTreeItems(const std::vector<TreeViewItem>&) {}

    // Tree view: the marks of every item in tree order, and new check states given the same way (items past
    // the states given keep theirs). Cheaper than the whole items when only the ticks change.
    virtual std::vector<TreeItemMarks> treeItemMarks() const { return {}; }
    virtual void setTreeCheckStates(const std::vector<int>&) {}

    // Tree view: its whole content as tree content bytes.
    std::string treeContent() const;
    void setTreeContent(std::string_view bytes);

    // Colour picker: the colour as 0x00BBGGRR.
    virtual std::int32_t colour() const { return 0; }
    virtual void setColour(std::int32_t) {}
};

// A menu item: a caption and a tick mark.
class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual std::string caption() const = 0;
    virtual bool isChecked() const = 0;
    virtual void setChecked(bool checked) = 0;
};

// Where a window stands: its state (0 normal, 2 minimised, 3 maximised) and its bounds in pixels.
struct WindowPlacement {
    int state = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The controls of one window in the order the window defines them: every control at any depth, a container
// before the controls inside it. The order is the same every time, so values taken from one pass can be given
// back to the same controls in the next.
class ControlRegistry {
public:
    virtual ~ControlRegistry() = default;

    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    // The first control of that name, nullptr when there is none.
    Control* find(std::string_view name) const;

    virtual ControlHandle windowHandle() const = 0;
    virtual WindowPlacement placement() const = 0;
    // Sets the state; the bounds are applied only to a window that is then neither minimised nor maximised.
    virtual void setPlacement(const WindowPlacement& placement) = 0;

protected:
    void add(std::unique_ptr<Control> control) { controls_.push_back(std::move(control)); }

private:
    std::vector<std::unique_ptr<Control>> controls_;
};
