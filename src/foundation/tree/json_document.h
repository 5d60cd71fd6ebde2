#pragma once

#include "foundation/tree/json_scanner.h"
#include "foundation/tree/tree_store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A JSON text parsed once into a TreeStore and then asked by JsonPath any number of times.
//
// The tree: node 1 is the root "JSON" (type 2 for an array, else 1) holding the whole text; below an object
// one node per member (its name), below an array one node per element ("[1]", "[2]" ..., or from "[0]" when
// parsed zero-based), each typed by its JsonKind and holding its raw value text as the scanner hands it out.
// The text is loaded once; a node keeps only where its value lies in it, so the tree of a deeply nested
// reply costs about the reply's size, and a value's text is made when it is asked for.
//
// JsonPath: segments separated by "."; a member name compared byte for byte, or an element segment "[n]"
// after a dot (items.[2].item); a name holding a dot is written in double quotes (or two apostrophes each);
// the empty path is the root.
class JsonDocument {
public:
    // The tree with every node's value text written out.
    TreeStore copyTree() const;

    // Replaces the tree. False, with an empty tree, for a text beyond the scanner's limits or one whose
    // values nest deeper than JsonScanner::kMaxNesting.
    bool parse(std::string_view text, bool zeroBased = false, bool normaliseQuotes = false);

    // The tree as tree-view content bytes: one item per node with its name (for a value, the name, ":" and
    // the raw value with its escaped quotes restored), its type as image and selected image, its position as
    // item value and its level.
    std::string toTreeItemBytes() const;

    const std::string& setBasePath(std::string_view path);
    // As valueAt and countAt of the base path followed, when neither is empty, by "." and the path.
    std::string valueAtRelative(std::string_view path);
    int countAtRelative(std::string_view path);

    // The value at the path, decoded as decodeValue does; the empty text when the path leads nowhere. With a
    // start node at level L, the node takes the place of the path's first L - 1 segments.
    std::string valueAt(std::string_view path, int start = 0);

    // Walks the path from the root, creating the nodes that are missing, and gives the last node the value
    // and type; the empty path names the root. The texts of the ancestors stay as parsed. False when nothing
    // was parsed.
    bool set(std::string_view path, std::string_view value, std::int32_t type);

    // The number of members or elements of the node at the path (0 for a value and for a path that leads
    // nowhere); the node receives its position, -1 when the path leads nowhere.
    int countAt(std::string_view path, int* node = nullptr);

    // A raw node value as the caller sees it: a string without its quotes, an escaped quote as backslash and
    // quote.
    static std::string decodeValue(std::string_view text);
    // The first byte in upper case and the rest in lower case (ASCII letters only).
    static std::string capitalise(std::string_view text);
    // The path of a node, names joined by "." and put in double quotes when they hold one; the empty text for
    // the root and for positions outside the tree.
    std::string nodePath(int position) const;

private:
    static constexpr int kRoot = 1;

    // Where a node's value text lies: in the tree's own record, the whole loaded text (the root of a text
    // that loads as it stands), or a stretch of the loaded text.
    enum class ValueSource : std::uint8_t { Tree, LoadedText, Stretch };
    struct NodeValue {
        ValueSource source = ValueSource::Tree;
        JsonSpan stretch;
    };

    void clearTree();
    bool addMembers(const std::vector<JsonMemberSpan>& members, int parent, int nesting);
    bool addElements(const std::vector<JsonSpan>& elements, int parent, int nesting);
    bool addValue(int parent, const std::string& name, JsonSpan value, int nesting);
    std::string nodeValue(int node) const;
    int followSegments(int node, int skipBelow) const;

    bool zeroBasedPaths_ = false;
    TreeStore tree_;
    std::string loadedText_;
    std::vector<NodeValue> nodeValues_; // by node position
    JsonScanner scanner_;
    std::string basePath_;
};
