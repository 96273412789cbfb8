// The one document tree of the system: JSON, XML, the binary node format, layouts and settings all read into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/IFileSystem.h"

class DataNode;
class DataNodeArena;

// The children of a node: one contiguous array with the vector operations the system uses. Readers place the
// arrays of a whole document in shared blocks (DataNodeArena), which makes a parsed tree one allocation per
// block instead of one per parent; every other array lives on the heap. Either way an array belongs to its
// list alone: moving a list hands the array over, copying makes a heap copy, and a block (64 KiB) is freed
// with the last array in it, on whichever thread that happens; a subtree moved out of a read tree keeps its
// blocks until it goes too.
class DataNodeList {
public:
    using value_type = DataNode;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = DataNode&;
    using const_reference = const DataNode&;
    using pointer = DataNode*;
    using const_pointer = const DataNode*;
    using iterator = DataNode*;
    using const_iterator = const DataNode*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    DataNodeList() noexcept = default;
    DataNodeList(const DataNodeList& other);
    DataNodeList(DataNodeList&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    DataNodeList(std::initializer_list<DataNode> items);
    DataNodeList(const std::vector<DataNode>& items);
    DataNodeList(std::vector<DataNode>&& items);
    // Leaves have no array: their lists go without a call.
    ~DataNodeList() {
        if (items_)
            Release();
    }

    DataNodeList& operator=(const DataNodeList& other);
    DataNodeList& operator=(DataNodeList&& other) noexcept;
    DataNodeList& operator=(std::initializer_list<DataNode> items);
    DataNodeList& operator=(const std::vector<DataNode>& items);
    DataNodeList& operator=(std::vector<DataNode>&& items);

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_t capacity() const noexcept { return capacity_ & kCapacityMask; }
    static constexpr size_t max_size() noexcept { return kCapacityMask; }

    DataNode* data() noexcept;
    const DataNode* data() const noexcept;
    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept;
    const_iterator cend() const noexcept;
    reverse_iterator rbegin() noexcept;
    reverse_iterator rend() noexcept;
    const_reverse_iterator rbegin() const noexcept;
    const_reverse_iterator rend() const noexcept;

    DataNode& operator[](size_t index) noexcept;
    const DataNode& operator[](size_t index) const noexcept;
    DataNode& front() noexcept;
    const DataNode& front() const noexcept;
    DataNode& back() noexcept;
    const DataNode& back() const noexcept;

    void push_back(const DataNode& item);
    void push_back(DataNode&& item);
    template <class... Args>
    DataNode& emplace_back(Args&&... args);
    void pop_back() noexcept;
    iterator erase(const_iterator at);
    iterator erase(const_iterator first, const_iterator last);
    iterator insert(const_iterator at, DataNode item);
    void clear() noexcept;
    void resize(size_t count);
    void reserve(size_t count);
    void shrink_to_fit();
    void swap(DataNodeList& other) noexcept;

    // For readers: room for `count` children taken from `arena` (from the heap when the array would be large).
    void ReserveIn(DataNodeArena& arena, size_t count);
    // For readers, when the list is complete: unused places of an arena array are given back to the arena when
    // they are the last space it handed out, and a list that took far more than it holds moves to a fitting one.
    void FitIn(DataNodeArena& arena);

private:
    static constexpr uint32_t kInArena = 0x80000000u;
    static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

    // Moves the children to a new array of `count` places; `arena` null takes it from the heap.
    void Reallocate(size_t count, DataNodeArena* arena);
    // Room for one more child at the end, growing as a vector does.
    void GrowForOne();
    void Release() noexcept;
    struct FreeBatch;
    // Releases the lists of the whole subtree, counting the arena arrays in `batch`.
    void ReleaseInto(FreeBatch& batch) noexcept;
    template <class Items>
    void Fill(Items&& items, bool move);

    DataNode* items_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;  // kInArena marks an array inside a DataNodeArena block
};

// A plain record with value semantics. Values are always text; a JSON array or a repeated XML element is a run
// of children with the same name. Children live by value: a pointer to a child is good until the parent's
// children change.
class DataNode {
public:
    std::string name;
    std::string value;
    std::string comment;
    DataNodeList children;
    // Index of the child found by the last FindChild or FindNextSibling; -1 when that found nothing.
    int32_t cursor = -1;

    // First child named `childName` (exact bytes), or null. Restarts the walk.
    DataNode* FindChild(const char* childName);
    DataNode* FindChild(std::string_view childName);
    // The next child after `cursor` with the name of the child at `cursor`, or null (cursor then -1).
    DataNode* FindNextSibling();
    // First child named `childName`; appends an empty one when there is none. Does not move `cursor`.
    DataNode& GetOrAddChild(const char* childName);
    DataNode& GetOrAddChild(std::string_view childName);

    // --- XML (the system's own dialect: elements, text and comments) ---
    // Reads one complete element into this node; on failure the stream is put back where it was.
    bool ParseXml(std::istream& in);
    // Writes the node and its subtree so that ParseXml reads back the same tree; false, writing nothing, when
    // the form cannot carry it (a name the reader takes for something else, a comment holding ">", a NUL in a
    // value, nesting deeper than the reader goes). A value beside children is not written.
    bool WriteXml(std::ostream& out, int indent);

    // --- Files, XML text or the binary node format (first bytes FF FF) ---
    bool LoadFile(const char* path);
    // Writes through a temporary file renamed over `path`; false when any step failed.
    // `rawOrMark`: in text form asks for a UTF-8 byte-order mark, in binary form writes strings raw.
    bool SaveFile(const char* path, bool binary, bool rawOrMark);

    // Reads a node and its subtree from `handle`; false on a truncated or corrupt node.
    bool ReadBinary(FileHandle* handle);
    // Writes the node and its subtree; false when a write failed.
    bool WriteBinary(FileHandle* handle, bool raw);
};

// Blocks that a reader fills with child arrays while it builds one tree. The arena only hands out space; each
// array is released by its own list, and a block goes when the arena and every array in it are gone.
class DataNodeArena {
public:
    DataNodeArena() = default;
    DataNodeArena(const DataNodeArena&) = delete;
    DataNodeArena& operator=(const DataNodeArena&) = delete;
    ~DataNodeArena();

    // True once lists sized from a guess left more than a quarter of the space handed out unused: a reader
    // then stops guessing large.
    bool Wasteful() const { return 4 * wasted_ > handedBytes_; }

private:
    friend class DataNodeList;
    struct Block;

    // Space for `count` nodes, or null when so many belong on the heap.
    DataNode* Allocate(size_t count);
    static Block* BlockOf(DataNode* items) noexcept;
    static void Free(DataNode* items) noexcept;
    // Frees `arrays` arrays of `block` at once.
    static void Free(Block* block, uint64_t arrays) noexcept;
    // Gives up the arena's share of the block being filled.
    void LetGo() noexcept;

    Block* block_ = nullptr;  // the block being filled; the arena holds one reference to it
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t handedBytes_ = 0;
    size_t wasted_ = 0;  // bytes of arrays left behind by lists that took far more than they hold
};

std::string XmlEscape(std::string_view text);
std::string XmlUnescape(std::string_view text);

// ---------------------------------------------------------------------------------------------------------
// DataNodeList members that construct nodes, inline for the readers' loops.

template <class... Args>
DataNode& DataNodeList::emplace_back(Args&&... args) {
    if (size_ == capacity()) {
        // The arguments may refer into the array: build the node before the array moves.
        DataNode made(std::forward<Args>(args)...);
        GrowForOne();
        return *::new (static_cast<void*>(items_ + size_++)) DataNode(std::move(made));
    }
    return *::new (static_cast<void*>(items_ + size_++)) DataNode(std::forward<Args>(args)...);
}

template <>
inline DataNode& DataNodeList::emplace_back<>() {
    if (size_ == capacity())
        GrowForOne();
    // Default-initialised, not value-initialised: the members set themselves, nothing is zero-filled first.
    return *::new (static_cast<void*>(items_ + size_++)) DataNode;
}

inline void DataNodeList::push_back(const DataNode& item) { emplace_back(item); }
inline void DataNodeList::push_back(DataNode&& item) { emplace_back(std::move(item)); }

inline DataNode* DataNodeList::data() noexcept { return items_; }
inline const DataNode* DataNodeList::data() const noexcept { return items_; }
inline DataNodeList::iterator DataNodeList::begin() noexcept { return items_; }
inline DataNodeList::iterator DataNodeList::end() noexcept { return items_ + size_; }
inline DataNodeList::const_iterator DataNodeList::begin() const noexcept { return items_; }
inline DataNodeList::const_iterator DataNodeList::end() const noexcept { return items_ + size_; }
inline DataNodeList::const_iterator DataNodeList::cbegin() const noexcept { return items_; }
inline DataNodeList::const_iterator DataNodeList::cend() const noexcept { return items_ + size_; }
inline DataNodeList::reverse_iterator DataNodeList::rbegin() noexcept { return reverse_iterator(end()); }
inline DataNodeList::reverse_iterator DataNodeList::rend() noexcept { return reverse_iterator(begin()); }
inline DataNodeList::const_reverse_iterator DataNodeList::rbegin() const noexcept { return const_reverse_iterator(end()); }
inline DataNodeList::const_reverse_iterator DataNodeList::rend() const noexcept { return const_reverse_iterator(begin()); }
inline DataNode& DataNodeList::operator[](size_t index) noexcept { return items_[index]; }
inline const DataNode& DataNodeList::operator[](size_t index) const noexcept { return items_[index]; }
inline DataNode& DataNodeList::front() noexcept { return items_[0]; }
inline const DataNode& DataNodeList::front() const noexcept { return items_[0]; }
inline DataNode& DataNodeList::back() noexcept { return items_[size_ - 1]; }
inline const DataNode& DataNodeList::back() const noexcept { return items_[size_ - 1]; }
