#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One record of a TreeStore. The shape of the tree lies in the levels alone; childCount and indexInParent let
// the readers of the records jump over whole subtrees.
struct TreeNode {
    std::string name;
    std::int32_t type = 0; // meaning belongs to the user (JSON kind, category id)
    std::string value;
    std::int32_t number = 0; // free for the user; only setNumber and getNumber touch it
    std::int32_t level = 0;  // 1 for a top-level node, the parent's level + 1 below it
    std::int32_t childCount = 0;
    std::int32_t indexInParent = 0; // 1-based among the siblings
};

// A tree kept as one flat array of records in pre-order: every node is followed directly by its whole
// subtree. Nodes are addressed by their position from 1; position 0 is the invisible root whose children are
// the level-1 nodes. Every operation keeps the array a well-formed pre-order (the first node on level 1, each
// node at most one level below the one before it), with child counts and sibling numbers that match it.
//
// Beside the records the store keeps, per node, its parent and the end of its subtree, so that the scans hop
// from sibling to sibling and an append to the last open subtree costs O(1); inserting or deleting inside the
// array moves the records and recomputes these links in one pass. A lookup by name among the children of a
// parent with many children builds an index of them, kept until the next change of structure or names, so
// that a path query per array element does not walk the array again.
class TreeStore {
public:
    // Inserts one node below the parent (outside the store: at the top level). The position (1-based among
    // the parent's children) inserts before the child that holds it now; 0, a negative value or one beyond
    // the last child appends. Answers the new node's position.
    int insertNode(int parent, std::string_view name, std::int32_t type = 0, std::string_view value = {},
                   int position = 0);

    // Inserts copies of the records as a run of consecutive siblings; records one level deeper than the
    // record before them go in as its children, so a copied subtree keeps its shape. With relevel the
    // caller's records first all get the level of the insertion point. The copies' child counts and sibling
    // numbers are the store's own. Answers the first copy's position (the last one's for an append at the top
    // level), or -1 with nothing inserted for an empty list or one whose levels do not fit the insertion
    // point.
    int insertNode(int parent, std::vector<TreeNode>& nodes, int position = 0, bool relevel = false);

    // Removes the node with its subtree. With keepChildren a node that has an earlier sibling goes alone and
    // its descendants become the last children of that sibling; a first child always goes with its subtree.
    bool deleteNode(int index, bool keepChildren = false);

    // Works on the caller's list: with a shift every level grows by it, otherwise every level becomes the
    // level.
    static int setLevels(std::vector<TreeNode>& nodes, std::int32_t level, std::int32_t shift = 0);

    // Numbers the parent's children (the top-level nodes for a parent below 1) from the from-th on and sets
    // the parent's child count.
    void renumberChildren(int parent, int from);

    // The first position after the node's subtree, or -1 when the subtree reaches the end (or the node is not
    // in the store).
    int subtreeEnd(int index) const;

    // Walks the nodes after the start (0 or below: from the first node), passing over deeper nodes and ending
    // at a node above the level, and counts the nodes of the level; their positions go to the list (emptied
    // first). A node whose type equals the match type stops the walk with 0: the start, foundIndex and
    // foundFlag receive it. With countUntilType a node whose type is greater than the match type stops the
    // walk with 0 and the count so far, that node included.
    int children(int level, int& start, std::vector<int>* list = nullptr,
                 std::optional<std::int32_t> matchType = std::nullopt, bool* foundFlag = nullptr,
                 int* countUntilType = nullptr, int* foundIndex = nullptr) const;

    // The n-th node of the level after the start, before the walk meets a node above the level; -1 when
    // fewer.
    int nthChild(int level, int n, int start = 0) const;

    // The first node of the level after the start whose name equals the name byte for byte, in the same walk.
    int findChild(int level, std::string_view name, int start = 0) const;

    int getLevel(int index) const;
    // 0 for a level-1 node, -1 outside the store.
    int getParent(int index) const;

    // For a node of the store, its parent (the level is not used). For a position past the last node, the
    // node that is to parent a new node of the level placed there: 0 for the top level, -1 when the level
    // skips one.
    int findParentForLevel(int position, int level = 0) const;

    bool hasChildren(int index) const;
    int getChildCount(int index) const;
    std::string getName(int index) const;
    std::int32_t getType(int index) const;
    std::int32_t getNumber(int index) const;
    std::string getValue(int index) const;

    bool setName(int index, std::string_view text);
    bool setType(int index, std::int32_t type);
    bool setNumber(int index, std::int32_t number, bool add = false);
    bool setValue(int index, std::string_view text);

    // Room for that many nodes, so that filling a large tree does not hold two copies of its records.
    void reserve(int nodes);

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    void clear();
    // The list is emptied and receives a copy of every record in array order; answers the node count.
    int allNodes(std::vector<TreeNode>& list) const;
    int size() const { return nodeCount(); }

private:
    // Sentinel of NodeLinks::subtreeEnd: the subtree reaches the end of the array.
    static constexpr int kOpenEnd = -1;

    struct NodeLinks {
        int parent = 0;
        int subtreeEnd = kOpenEnd;
    };

    // Below this many children a lookup by name walks them.
    static constexpr int kIndexedChildren = 32;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    // The first child of each name.
    using ChildrenByName = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    bool contains(int index) const { return index >= 1 && index <= nodeCount(); }
    TreeNode& nodeAt(int index) { return nodes_[index - 1]; }
    const TreeNode& nodeAt(int index) const { return nodes_[index - 1]; }
    int afterSubtree(int index) const;
    int levelBelow(int parent) const;
    template <typename Visit> int walkLevel(int level, int start, Visit&& visit) const;
    int indexedChild(int parent, std::string_view name) const;
    void forgetNameIndex();

    int appendBelow(int parent, std::vector<TreeNode> records);
    int appendAtTopLevel(std::vector<TreeNode> records);
    int insertRecords(int parent, int position, std::vector<TreeNode> records);
    void placeRecords(int at, std::vector<TreeNode>& records);
    void numberInnerRecords(int first, int count);

    void linkAppended(int index);
    void rebuildLinks();

    std::vector<TreeNode> nodes_;
    int topLevelCount_ = 0;
    std::vector<NodeLinks> links_; // parallel to nodes_
    std::vector<int> openPath_; // the last node and its ancestors, whose subtrees reach the end of the array
    mutable std::unordered_map<int, ChildrenByName> nameIndex_; // by parent position
};
