#pragma once

#include <string>

class Control;
struct MainWindowParts;

// The category tree "树型框" of the site editor: the categories of the shown site, the ones ticked are those
// its articles are posted into. Image 1 marks a category the articles cannot go into: such an item is never
// ticked by any rule here, and clicking its box takes the box away (check state 2).
//
// Each user action calls the operations in this order: a selection of an item (text, icon, key)
// onCategorySelected; a click on a box (or the space bar) onCheckBoxClicked; a right click on an item
// onItemRightClicked; a double click onCheckBoxClicked when it hits a box, then openCategoryPage.
class CategoryTree {
public:
    explicit CategoryTree(MainWindowParts& parts) : parts_(parts) {}

    // 1 ticks, -1 unticks, 0 inverts every item that can be ticked.
    void setCategoryChecks(int mode);
    void selectAllCategories() { setCategoryChecks(1); }

    // Puts a site's or the category list's content into the tree and makes the item current. The program
    // setting the current item changes no tick: only the Shift anchor follows it.
    void showCategories(const std::string& content, int currentItem);

    // The user made another item current: while at most one item is ticked the tick follows it; with Shift
    // held the items from the anchor to it are ticked too.
    void onCategorySelected();
    // The user clicked the item's box: the box toggles, then the item becomes current, then the box of an
    // item that cannot be ticked goes away.
    void onCheckBoxClicked(int item);
    // After the box of the item was toggled by the tree itself.
    void onCategoryCheckClicked(int item);
    // The item becomes current, then its page opens.
    void onItemRightClicked(int item);

    // The public page of the current category on the site the editor shows (its unsaved domain counts); empty
    // when the domain makes no web address of it.
    std::string categoryPageAddress() const;
    // Opens that page in the desktop's browser; nothing happens without an address.
    void openCategoryPage() const;

    // The item the next Shift range starts at; always an item of the tree shown, 0 for an empty tree.
    int lastClickedCategoryIndex() const { return lastClickedCategoryIndex_; }

private:
    Control& tree() const;
    void makeCurrent(int item);
    int anchorWithin(int itemCount) const;

    MainWindowParts& parts_;
    int lastClickedCategoryIndex_ = 0;
};
