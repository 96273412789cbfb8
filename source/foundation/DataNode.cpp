// Tree operations of DataNode (finding children by name, walking the children that share one) and the child
// list with its arena.
#include "foundation/DataNode.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// cursor is 32-bit; a search never reports an index it cannot hold.
size_t SearchLimit(const DataNodeList& children) {
    return std::min<size_t>(children.size(), std::numeric_limits<int32_t>::max());
}

}  // namespace

DataNode* DataNode::FindChild(const char* childName) {
    return FindChild(std::string_view(childName ? childName : ""));
}

DataNode* DataNode::FindChild(std::string_view childName) {
    cursor = -1;
    const size_t limit = SearchLimit(children);
    for (size_t i = 0; i < limit; ++i) {
        if (children[i].name == childName) {
            cursor = static_cast<int32_t>(i);
            return &children[i];
        }
    }
    return nullptr;
}

DataNode* DataNode::FindNextSibling() {
    if (cursor < 0)
        return nullptr;
    const size_t limit = SearchLimit(children);
    // Children removed since the last search leave the cursor past the end: the walk is over.
    if (static_cast<size_t>(cursor) >= limit) {
        cursor = -1;
        return nullptr;
    }
    const std::string& walked = children[cursor].name;
    for (size_t i = static_cast<size_t>(cursor) + 1; i < limit; ++i) {
        if (children[i].name == walked) {
            cursor = static_cast<int32_t>(i);
            return &children[i];
        }
    }
    cursor = -1;
    return nullptr;
}

DataNode& DataNode::GetOrAddChild(const char* childName) {
    return GetOrAddChild(std::string_view(childName ? childName : ""));
}

DataNode& DataNode::GetOrAddChild(std::string_view childName) {
    for (DataNode& child : children) {
        if (child.name == childName)
            return child;
    }
    // The name is copied before appending: it may point into a child that the append moves.
    DataNode added;
    added.name = childName;
    children.push_back(std::move(added));
    return children.back();
}

// ---------------------------------------------------------------------------------------------------------
// The arena.

// A block starts with this header; each array in it is preceded by a pointer back to the header.
struct DataNodeArena::Block {
    // Arrays handed out and not yet freed, plus kArenaShare while the arena still fills the block. The arena
    // counts what it hands out in its own field and settles once when it lets go, so taking space costs no
    // atomic operation; only freeing an array does, because a moved subtree may be freed on another thread.
    std::atomic<uint64_t> live;
    uint64_t handedOut;
};

namespace {

constexpr size_t kBlockSize = 64 * 1024;
// Arrays above this take heap memory: a block holds many small arrays, not a few large ones.
constexpr size_t kMaxArenaArray = 16 * 1024;
constexpr uint64_t kArenaShare = uint64_t{1} << 48;
constexpr size_t kArrayHeader = sizeof(void*);

static_assert(alignof(DataNode) <= kArrayHeader, "an array follows its header directly");

}  // namespace

DataNodeArena::~DataNodeArena() { LetGo(); }

void DataNodeArena::LetGo() noexcept {
    if (!block_)
        return;
    // What remains after the share is given back is the arrays still alive.
    const uint64_t settle = kArenaShare - block_->handedOut;
    if (block_->live.fetch_sub(settle, std::memory_order_acq_rel) == settle)
        std::free(block_);
    block_ = nullptr;
}

DataNode* DataNodeArena::Allocate(size_t count) {
    const size_t bytes = kArrayHeader + count * sizeof(DataNode);
    if (bytes > kMaxArenaArray)
        return nullptr;
    if (static_cast<size_t>(end_ - next_) < bytes) {
        void* memory = std::malloc(kBlockSize);
        if (!memory)
            return nullptr;  // the heap then says what is left
        LetGo();
        block_ = ::new (memory) Block{{kArenaShare}, 0};
        next_ = static_cast<char*>(memory) + sizeof(Block);
        end_ = static_cast<char*>(memory) + kBlockSize;
    }
    *reinterpret_cast<Block**>(next_) = block_;
    auto* items = reinterpret_cast<DataNode*>(next_ + kArrayHeader);
    next_ += bytes;
    handedBytes_ += bytes;
    ++block_->handedOut;
    return items;
}

DataNodeArena::Block* DataNodeArena::BlockOf(DataNode* items) noexcept {
    return *reinterpret_cast<Block**>(reinterpret_cast<char*>(items) - kArrayHeader);
}

void DataNodeArena::Free(DataNode* items) noexcept { Free(BlockOf(items), 1); }

void DataNodeArena::Free(Block* block, uint64_t arrays) noexcept {
    if (block->live.fetch_sub(arrays, std::memory_order_acq_rel) == arrays)
        std::free(block);
}

// ---------------------------------------------------------------------------------------------------------
// The child list.

// The constructors that copy delegate first, so a copy that fails half way releases what it made.
DataNodeList::DataNodeList(const DataNodeList& other) : DataNodeList() {
    if (other.size_ > 0) {
        Reallocate(other.size_, nullptr);
        Fill(other, false);
    }
}

DataNodeList::DataNodeList(std::initializer_list<DataNode> items) : DataNodeList() {
    if (items.size() > 0) {
        Reallocate(items.size(), nullptr);
        Fill(items, false);
    }
}

DataNodeList::DataNodeList(const std::vector<DataNode>& items) : DataNodeList() {
    if (!items.empty()) {
        Reallocate(items.size(), nullptr);
        Fill(items, false);
    }
}

DataNodeList::DataNodeList(std::vector<DataNode>&& items) : DataNodeList() {
    if (!items.empty()) {
        Reallocate(items.size(), nullptr);
        Fill(items, true);
    }
}

DataNodeList& DataNodeList::operator=(const DataNodeList& other) {
    if (this != &other) {
        DataNodeList copy(other);
        swap(copy);
    }
    return *this;
}

DataNodeList& DataNodeList::operator=(DataNodeList&& other) noexcept {
    if (this != &other) {
        // Taken over first: `other` may live inside one of the children released here.
        DataNodeList taken(std::move(other));
        swap(taken);
    }
    return *this;
}

DataNodeList& DataNodeList::operator=(std::initializer_list<DataNode> items) {
    DataNodeList copy(items);
    swap(copy);
    return *this;
}

DataNodeList& DataNodeList::operator=(const std::vector<DataNode>& items) {
    DataNodeList copy(items);
    swap(copy);
    return *this;
}

DataNodeList& DataNodeList::operator=(std::vector<DataNode>&& items) {
    DataNodeList taken(std::move(items));
    swap(taken);
    return *this;
}

template <class Items>
void DataNodeList::Fill(Items&& items, bool move) {
    for (auto& item : items) {
        if (move)
            ::new (static_cast<void*>(items_ + size_)) DataNode(std::move(const_cast<DataNode&>(item)));
        else
            ::new (static_cast<void*>(items_ + size_)) DataNode(item);
        ++size_;
    }
}

// Arena arrays freed while a subtree goes, counted per block: a tree read in one go has its lists side by
// side, so one atomic step settles many of them.
struct DataNodeList::FreeBatch {
    DataNodeArena::Block* block = nullptr;
    uint64_t count = 0;

    void Add(DataNode* items) noexcept {
        DataNodeArena::Block* owner = DataNodeArena::BlockOf(items);
        if (owner != block) {
            Settle();
            block = owner;
        }
        ++count;
    }

    void Settle() noexcept {
        if (block)
            DataNodeArena::Free(block, count);
        block = nullptr;
        count = 0;
    }
};

void DataNodeList::Release() noexcept {
    FreeBatch batch;
    ReleaseInto(batch);
    batch.Settle();
}

void DataNodeList::ReleaseInto(FreeBatch& batch) noexcept {
    for (DataNode* child = items_; child != items_ + size_; ++child) {
        // The children's lists go first, in the same batch; the node's destructor then has only strings left.
        if (child->children.items_)
            child->children.ReleaseInto(batch);
        child->~DataNode();
    }
    if (items_) {
        if (capacity_ & kInArena)
            batch.Add(items_);
        else
            ::operator delete(items_);
    }
    items_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void DataNodeList::Reallocate(size_t count, DataNodeArena* arena) {
    if (count > kCapacityMask)
        throw std::length_error("DataNodeList");
    DataNode* fresh = arena ? arena->Allocate(count) : nullptr;
    const uint32_t inArena = fresh ? kInArena : 0;
    if (!fresh)
        fresh = static_cast<DataNode*>(::operator new(count * sizeof(DataNode)));
    // Moving a node cannot fail, so the old array is emptied in one pass.
    for (uint32_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(fresh + i)) DataNode(std::move(items_[i]));
        items_[i].~DataNode();
    }
    if (items_) {
        if (capacity_ & kInArena)
            DataNodeArena::Free(items_);
        else
            ::operator delete(items_);
    }
    items_ = fresh;
    capacity_ = static_cast<uint32_t>(count) | inArena;
}

void DataNodeList::GrowForOne() {
    const size_t have = capacity();
    if (have >= kCapacityMask)
        throw std::length_error("DataNodeList");
    Reallocate(have == 0 ? 1 : std::min<size_t>(2 * have, kCapacityMask), nullptr);
}

void DataNodeList::pop_back() noexcept {
    items_[--size_].~DataNode();
}

DataNodeList::iterator DataNodeList::erase(const_iterator at) {
    return erase(at, at + 1);
}

DataNodeList::iterator DataNodeList::erase(const_iterator first, const_iterator last) {
    DataNode* from = items_ + (first - items_);
    DataNode* to = items_ + (last - items_);
    if (from != to) {
        DataNode* kept = std::move(to, end(), from);
        std::destroy(kept, end());
        size_ = static_cast<uint32_t>(kept - items_);
    }
    return from;
}

DataNodeList::iterator DataNodeList::insert(const_iterator at, DataNode item) {
    const size_t index = static_cast<size_t>(at - items_);
    emplace_back(std::move(item));
    std::rotate(items_ + index, items_ + size_ - 1, items_ + size_);
    return items_ + index;
}

void DataNodeList::clear() noexcept {
    std::destroy(items_, items_ + size_);
    size_ = 0;
}

void DataNodeList::resize(size_t count) {
    if (count < size_) {
        std::destroy(items_ + count, items_ + size_);
        size_ = static_cast<uint32_t>(count);
        return;
    }
    reserve(count);
    while (size_ < count)
        emplace_back();
}

void DataNodeList::reserve(size_t count) {
    if (count > capacity())
        Reallocate(count, nullptr);
}

void DataNodeList::shrink_to_fit() {
    if (size_ == 0) {
        Release();
        return;
    }
    if (size_ < capacity())
        Reallocate(size_, nullptr);
}

void DataNodeList::swap(DataNodeList& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

void DataNodeList::ReserveIn(DataNodeArena& arena, size_t count) {
    if (count > capacity())
        Reallocate(count, &arena);
}

void DataNodeList::FitIn(DataNodeArena& arena) {
    if (!(capacity_ & kInArena) || size_ == capacity())
        return;
    auto* unused = reinterpret_cast<char*>(items_ + size_);
    if (reinterpret_cast<char*>(items_ + capacity()) == arena.next_) {
        arena.next_ = unused;
        arena.handedBytes_ -= (capacity() - size_) * sizeof(DataNode);
        capacity_ = size_ | kInArena;
    } else if (capacity() > 2 * size_ + 4) {
        // Growth leaves at most as much behind as it keeps; a wrong guess is what can leave far more.
        arena.wasted_ += capacity() * sizeof(DataNode);
        Reallocate(size_, &arena);
    }
}
