#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FlatIniText;

// Where a change of the bytes happened, for mirroring it into a file: at the 0-based offset, `erased` bytes
// gave way to `inserted` bytes.
struct DocumentChange {
    std::size_t offset;
    std::size_t erased;
    std::size_t inserted;
};

// The settings document (GBK text, lines separated by CR LF) held as blocks of lines, each block beginning
// with a line that starts with "[", with the blocks indexed by the name in their first line and each block's
// lines by their key. A lookup then costs about one section instead of a search through the whole text, while
// every answer and every byte stays exactly what the plain rules of FlatIniText give for the whole text.
class IniDocument {
public:
    IniDocument();
    explicit IniDocument(std::string_view bytes);
    ~IniDocument();
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    void assign(std::string_view bytes);
    std::size_t size() const { return size_; }
    std::string text() const;
    // Hands the bytes from the offset to the end to the sink piece by piece while it returns true; false when
    // the sink stopped.
    bool forEachPiece(std::size_t from, const std::function<bool(std::string_view)>& sink) const;

    // The names of the sections a lookup finds, beginning with the prefix, in the order of the document: a
    // header "[" name "]" at a line start, whatever follows its "]".
    std::vector<std::string> sectionNames(std::string_view prefix) const;

    // Results as FlatIniText gives them.
    std::optional<std::string> readItem(std::string_view section, std::string_view key) const;
    int writeItem(std::string_view section, std::string_view key, std::string_view value);
    int deleteItem(std::string_view section, std::string_view key);
    int renameSection(std::string_view oldName, std::string_view newName);
    int renameKey(std::string_view section, std::string_view oldKey, std::string_view newKey);
    void replace(std::size_t offset, std::size_t erased, std::string_view inserted);

    // While on, every change is recorded with its offset (which costs a walk over the blocks before it).
    void setChangeTracking(bool on);
    std::vector<DocumentChange> takeChanges();

private:
    struct Block;
    struct KeyHit {
        Block* block;
        std::size_t line;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using BlockList = std::vector<std::unique_ptr<Block>>;

    static BlockList splitIntoBlocks(std::string_view text);
    Block* findSection(std::string_view section) const;
    std::optional<KeyHit> findKey(Block& section, std::string_view key) const;
    bool isHeaderLine(std::size_t blockIndex) const;
    std::size_t blockStart(std::size_t blockIndex) const;
    std::size_t bytesBetween(std::size_t firstBlock, std::size_t endBlock) const;

    void replaceValue(const KeyHit& hit, std::size_t keyLength, std::string_view value);
    void appendKeyLine(Block& section, std::string_view key, std::string_view value);
    void replaceAt(std::size_t blockIndex, std::size_t offset, std::size_t erased, std::string_view inserted);
    void replaceBlocks(std::size_t first, std::size_t last, BlockList fresh);
    void renumberFrom(std::size_t first);
    void addName(Block* block);
    void removeName(Block* block);
    void recordChange(std::size_t blockIndex, std::size_t offset, std::size_t erased, std::size_t inserted);
    int applyPlainRules(const std::function<int(FlatIniText&)>& operation);

    BlockList blocks_;
    std::unordered_map<std::string, std::vector<Block*>, NameHash, std::equal_to<>> blocksByName_;
    std::size_t size_ = 0;
    bool trackChanges_ = false;
    std::vector<DocumentChange> changes_;
};
