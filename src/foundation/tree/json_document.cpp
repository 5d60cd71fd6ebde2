/*
 * Turns a reply into a pre-order tree and answers path queries against it. parse has the scanner
 * load and index the text, descends through spans to append one node per value, then takes the
 * loaded text over, since the spans are offsets into it. Entry n - 1 of nodeValues_ belongs to
 * node n, so each insertion into the tree needs a matching one there. Reads go through nodeValue,
 * which finds the text in the tree record or cuts it from loadedText_. Path lookups first have the
 * scanner parse the path, and followSegments then uses the segments it left behind.
 */
#include "foundation/tree/json_document.h"

#include "foundation/text/text_primitives.h"
#include "foundation/tree/tree_item_table.h"
#include "platform/event_pump.h"

TreeStore JsonDocument::copyTree() const {
    TreeStore copy = tree_;
    // Nodes whose source is Tree already carry their text in the copied record; the others get
    // theirs made here.
    for (int node = 1; node <= copy.nodeCount(); ++node)
        if (nodeValues_[static_cast<std::size_t>(node - 1)].source != ValueSource::Tree)
            copy.setValue(node, nodeValue(node));
    return copy;
}

void JsonDocument::clearTree() {
    tree_.clear();
    nodeValues_.clear();
    loadedText_.clear();
}

bool JsonDocument::parse(std::string_view text, bool zeroBased, bool normaliseQuotes) {
    zeroBasedPaths_ = zeroBased;
    clearTree();
    // Declared outside the branch because text becomes a view of it and is still read when the
    // root is inserted.
    std::string normalised;
    if (normaliseQuotes) {
        normalised = JsonScanner::normaliseQuotes(text);
        text = normalised;
    }
    JsonKind kind = JsonKind::Value;
    if (!scanner_.loadReply(text, kind))
        return false;
    // Used only to reserve room: {"a":1,"b":[2,3]} has two commas, one brace and one bracket, plus
    // one, giving 5 for the root, a, b and two elements.
    const auto bound = scanner_.memberAndElementBound();
    tree_.reserve(static_cast<int>(bound));
    nodeValues_.reserve(bound);
    // A reply that is already compact needs no copy of its own for the root.
    const bool loadsAsItStands = scanner_.loadedText() == text;
    // When loading changed the text, by compacting, protecting escapes or wrapping it in brackets,
    // the root keeps the text as it was before loading.
    const int root = tree_.insertNode(-1, "JSON", static_cast<std::int32_t>(kind),
                                      loadsAsItStands ? std::string_view() : text);
    nodeValues_.push_back({loadsAsItStands ? ValueSource::LoadedText : ValueSource::Tree, {}});
    bool complete = false;
    if (kind == JsonKind::Array) {
        std::vector<JsonSpan> elements;
        scanner_.elementSpans(scanner_.loadedSpan(), elements);
        complete = addElements(elements, root, 1);
    } else {
        std::vector<JsonMemberSpan> members;
        scanner_.memberSpans(scanner_.loadedSpan(), members);
        complete = addMembers(members, root, 1);
    }
    // Must follow the descent, which still reads the text and token index in the scanner; taking
    // the text empties both.
    loadedText_ = scanner_.takeLoadedText();
    // A descent stopped by the nesting limit has already appended nodes, so the partial tree is
    // dropped.
    if (!complete)
        clearTree();
    return complete;
}

// Nesting counts the containers from the root (1) down to the parent.
bool JsonDocument::addMembers(const std::vector<JsonMemberSpan>& members, int parent, int nesting) {
    for (const JsonMemberSpan& member : members) {
        if (!addValue(parent, member.name, member.value, nesting))
            return false;
        pumpEvents();
    }
    return true;
}

bool JsonDocument::addElements(const std::vector<JsonSpan>& elements, int parent, int nesting) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::string name = elementLabel(static_cast<int>(i) + (zeroBasedPaths_ ? 0 : 1));
        if (!addValue(parent, name, elements[i], nesting))
            return false;
        pumpEvents();
    }
    return true;
}

// Appends the node and, for an object or array, its members or elements below it. The tree is filled in
// pre-order, so every new node is the last one.
bool JsonDocument::addValue(int parent, const std::string& name, JsonSpan value, int nesting) {
    const JsonKind kind = JsonScanner::spanKind(scanner_.loadedText(), value);
    const int node = tree_.insertNode(parent, name, static_cast<std::int32_t>(kind));
    nodeValues_.push_back({ValueSource::Stretch, value});
    if (kind == JsonKind::Value)
        return true;
    // The scanner's measure of the whole text does not bound this descent: member names may hold brackets.
    if (nesting >= JsonScanner::kMaxNesting)
        return false;
    if (kind == JsonKind::Object) {
        // The list is complete before the descent starts, so the scanner can search nested spans
        // without disturbing this level. The spans stay valid because nothing is loaded meanwhile.
        std::vector<JsonMemberSpan> members;
        scanner_.memberSpans(value, members);
        return addMembers(members, node, nesting + 1);
    }
    std::vector<JsonSpan> elements;
    scanner_.elementSpans(value, elements);
    return addElements(elements, node, nesting + 1);
}

std::string JsonDocument::nodeValue(int node) const {
    // Positions outside the tree have no entry in nodeValues_, so they are left to the tree to
    // answer.
    if (node < 1 || node > tree_.nodeCount())
        return tree_.getValue(node);
    const NodeValue& value = nodeValues_[static_cast<std::size_t>(node - 1)];
    switch (value.source) {
    case ValueSource::LoadedText:
        return loadedText_;
    case ValueSource::Stretch:
        return JsonScanner::spanValue(loadedText_, value.stretch);
    case ValueSource::Tree:
        break;
    }
    return tree_.getValue(node);
}

std::string JsonDocument::toTreeItemBytes() const {
    std::vector<TreeNode> nodes;
    tree_.allNodes(nodes);
    TreeItemTable table;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode& node = nodes[i];
        const bool value = node.type == static_cast<std::int32_t>(JsonKind::Value);
        const std::string text =
            value ? JsonScanner::restoreEscapes(node.name + ":" + nodeValue(static_cast<int>(i) + 1))
                  : node.name;
        table.addItem(text, node.type, node.type, static_cast<std::int32_t>(i) + 1, 0, 0, node.level);
    }
    return table.getBytes();
}

const std::string& JsonDocument::setBasePath(std::string_view path) {
    basePath_ = path;
    return basePath_;
}

namespace {

// An empty base path stands for the root, so the path alone is asked.
std::string joinPath(std::string_view base, std::string_view path) {
    if (base.empty() || path.empty())
        return std::string(base.empty() ? path : base);
    return std::string(base) + "." + std::string(path);
}

} // namespace

std::string JsonDocument::valueAtRelative(std::string_view path) {
    return valueAt(joinPath(basePath_, path));
}

int JsonDocument::countAtRelative(std::string_view path) {
    return countAt(joinPath(basePath_, path));
}

// Follows the segments of the path parsed last from the node, passing over those numbered below skipBelow;
// -1 when one is missing.
int JsonDocument::followSegments(int node, int skipBelow) const {
    std::vector<std::string> segments;
    scanner_.getSegments(segments);
    for (int i = 1; i <= static_cast<int>(segments.size()); ++i) {
        if (skipBelow != 0 && i < skipBelow)
            continue;
        // Segment i is looked up at level i + 1, below the root. With skipBelow 3 and the path
        // a.b.c, segments 1 and 2 are passed over and only c is searched, at level 4.
        node = tree_.findChild(i + 1, segments[static_cast<std::size_t>(i - 1)], node);
        if (node == -1)
            return -1;
    }
    return node;
}

std::string JsonDocument::valueAt(std::string_view path, int start) {
    // parsePath has to run before followSegments, which reads its segments. A path that yields
    // none gives the whole root text, compacted but not decoded, even when a start node is passed.
    if (path.empty() || scanner_.parsePath(path) == 0)
        return JsonScanner::compact(nodeValue(kRoot));
    const int from = start >= 1 ? start : kRoot;
    const int node = followSegments(from, start >= 1 ? tree_.getLevel(start) : 0);
    // Ending on the start node means that every segment was passed over: a start at level 3 with
    // the path a.b gives the empty text, not the start node's own value.
    if (node == -1 || (start >= 1 && node == start))
        return {};
    return decodeValue(nodeValue(node));
}

bool JsonDocument::set(std::string_view path, std::string_view value, std::int32_t type) {
    if (tree_.nodeCount() == 0)
        return false;
    std::vector<std::string> segments;
    if (!path.empty()) {
        // After a zero-based parse, items[0].a is also accepted here and becomes items.[0].a;
        // otherwise the dot before the bracket must be written.
        scanner_.parsePath(zeroBasedPaths_ ? JsonScanner::bracketForm(path, 1) : std::string(path));
        scanner_.getSegments(segments);
    }
    int node = kRoot;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const int found = tree_.findChild(static_cast<int>(i) + 2, segments[i], node);
        if (found == -1) {
            // Once one segment is missing, nothing can exist below it, so the rest are created as
            // a chain without further searching.
            for (std::size_t missing = i; missing < segments.size(); ++missing) {
                node = tree_.insertNode(node, segments[missing]);
                // The new node may land before existing ones, so its entry goes in at the same
                // place and later entries move up by one. Positions noted before such a call may
                // then name other nodes.
                nodeValues_.insert(nodeValues_.begin() + (node - 1), NodeValue{});
            }
            break;
        }
        node = found;
    }
    tree_.setType(node, type);
    tree_.setValue(node, value);
    // The default entry points at the tree record; without this, nodeValue would go on returning
    // the stretch that was parsed.
    nodeValues_[static_cast<std::size_t>(node - 1)] = NodeValue{};
    return true;
}

int JsonDocument::countAt(std::string_view path, int* node) {
    // An empty tree counts as a path that leads nowhere, even for the empty path.
    int reached = tree_.nodeCount() > 0 ? kRoot : -1;
    if (reached != -1 && !path.empty() && scanner_.parsePath(path) > 0)
        reached = followSegments(kRoot, 0);
    if (node)
        *node = reached;
    return reached == -1 ? 0 : tree_.getChildCount(reached);
}

std::string JsonDocument::decodeValue(std::string_view text) {
    // Quotes are stripped while escaped ones are still the scanner's marker. Restoring first would
    // turn the end of "say #SYH#hi#SYH#" into \"", and unquote would then strip the escaped quote
    // together with the closing one.
    return JsonScanner::restoreEscapes(JsonScanner::unquote(text));
}

std::string JsonDocument::capitalise(std::string_view text) {
    if (text.empty())
        return {};
    // A double-byte first character stays as it is; only ASCII letters change case.
    const std::size_t first = characterLength(text, 0);
    std::string out(text.substr(0, first));
    if (out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out + toLowerAscii(text.substr(first));
}

std::string JsonDocument::nodePath(int position) const {
    std::string path;
    // Climbs from the node and puts each name in front, stopping before the root's own name is
    // added. A member a.b below the second element of items gives items.[2]."a.b", whose quotes
    // keep parsePath from splitting at the inner dot.
    for (int parent = tree_.getParent(position); parent > 0; parent = tree_.getParent(position)) {
        std::string name = tree_.getName(position);
        if (findText(name, ".") != -1)
            name = "\"" + name + "\"";
        path = path.empty() ? name : name + "." + path;
        position = parent;
    }
    return path;
}
