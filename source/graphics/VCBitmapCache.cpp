// Bitmaps shared by file path, so that every user of one picture draws one bitmap and one texture.
#include "graphics/VCBitmapCache.h"

#include "foundation/AsciiCase.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/RefMutex.h"
#include "graphics/VCBitmap.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

// Only the frame and input threads switch caches, but any thread may read the pointer.
std::atomic<VCBitmapCache*> currentCache{nullptr};

// Lower-cased ASCII (independent of the locale) with every backslash turned into a slash.
std::string FoldPath(std::string_view path) {
    std::string folded(path);
    for (char& c : folded)
        c = c == '\\' ? '/' : AsciiToLower(c);
    return folded;
}

// As a bitmap stores its full path when it loads: absolute paths as they are, others under the current
// folder.
bool IsAbsolute(std::string_view path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos);
}

}  // namespace

VCBitmapCache::VCBitmapCache() : lock_(RefMutex::Make()) {
    VCBitmapCache* none = nullptr;
    currentCache.compare_exchange_strong(none, this);
}

VCBitmapCache::~VCBitmapCache() {
    Clear(true);
    VCBitmapCache* self = this;
    currentCache.compare_exchange_strong(self, nullptr);
}

std::string VCBitmapCache::KeyOf(const VCBitmap* bitmap) {
    if (!bitmap->GetFullPath().empty())
        return FoldPath(bitmap->GetFullPath());
    if (!bitmap->GetName().empty())
        return FoldPath(bitmap->GetName());
    // The whole address: two bitmaps alive at once never share it.
    char key[32];
    std::snprintf(key, sizeof key, "0x%016" PRIXPTR, reinterpret_cast<uintptr_t>(bitmap));
    return key;
}

std::string VCBitmapCache::KeyOfPath(std::string_view path) {
    if (IsAbsolute(path))
        return FoldPath(path);
    return FoldPath(GetCurrentDirWithSlash() + std::string(path));
}

VCBitmap* VCBitmapCache::Find(const std::string& path) {
    if (path.empty())
        return nullptr;
    std::string key = KeyOfPath(path);
    RefMutexLock lock(lock_);
    auto position = bitmaps_.find(key);
    return position == bitmaps_.end() ? nullptr : position->second.bitmap;
}

VCBitmap* VCBitmapCache::Get(const std::string& path) {
    if (path.empty())
        return nullptr;
    if (VCBitmap* found = Find(path))
        return found;
    // Loaded without the lock: reading a header may take a while and must not stall other threads.
    auto loaded = std::make_unique<VCBitmap>();
    if (!loaded->LoadFile(path, BitmapLoadHeader))
        return nullptr;
    RefMutexLock lock(lock_);
    // Another thread (or a path spelt differently) may have stored the same file meanwhile: the first
    // bitmap stays, so nobody holds a pointer the cache has let go.
    auto position = bitmaps_.find(KeyOf(loaded.get()));
    if (position != bitmaps_.end())
        return position->second.bitmap;
    VCBitmap* bitmap = loaded.get();
    Store(bitmap, loaded);
    return bitmap;
}

bool VCBitmapCache::Store(VCBitmap* bitmap, std::unique_ptr<VCBitmap>& owned) {
    RefMutexLock lock(lock_);
    auto [position, inserted] = bitmaps_.try_emplace(KeyOf(bitmap));
    if (inserted)
        position->second.bitmap = bitmap;
    else if (position->second.bitmap != bitmap)
        return false;
    if (owned)
        position->second.owned = std::move(owned);
    bitmap->SetCache(this);
    return true;
}

bool VCBitmapCache::Add(std::unique_ptr<VCBitmap> bitmap) {
    if (!bitmap)
        return false;
    VCBitmapCache* other = bitmap->GetCache();
    if (other && other != this)
        other->Remove(bitmap.get());     // outside this cache's lock: caches never nest their locks
    return Store(bitmap.get(), bitmap);  // a refused bitmap is deleted with the argument
}

bool VCBitmapCache::Add(VCBitmap* bitmap) {
    if (!bitmap)
        return false;
    VCBitmapCache* other = bitmap->GetCache();
    if (other && other != this)
        other->Remove(bitmap);
    std::unique_ptr<VCBitmap> notOwned;
    return Store(bitmap, notOwned);
}

std::unique_ptr<VCBitmap> VCBitmapCache::Detach(std::map<std::string, Entry>::iterator position) {
    Entry entry = std::move(position->second);
    bitmaps_.erase(position);
    entry.bitmap->SetCache(nullptr);
    CallLoadHook(BitmapCacheReleased, entry.bitmap);
    return std::move(entry.owned);
}

bool VCBitmapCache::Remove(VCBitmap* bitmap) {
    if (!bitmap)
        return false;
    RefMutexLock lock(lock_);
    // Usually under its key; a bitmap renamed since it was stored is found by a walk.
    auto position = bitmaps_.find(KeyOf(bitmap));
    if (position == bitmaps_.end() || position->second.bitmap != bitmap) {
        position = bitmaps_.begin();
        while (position != bitmaps_.end() && position->second.bitmap != bitmap)
            ++position;
        if (position == bitmaps_.end())
            return false;
    }
    // Forgotten, not deleted: the caller keeps or deletes the bitmap (its destructor calls this).
    position->second.owned.release();
    Detach(position);
    return true;
}

bool VCBitmapCache::Release(const std::string& path) {
    if (path.empty())
        return false;
    std::string key = KeyOfPath(path);
    std::unique_ptr<VCBitmap> doomed;
    {
        RefMutexLock lock(lock_);
        auto position = bitmaps_.find(key);
        if (position == bitmaps_.end() || position->second.bitmap->IsPinned())
            return false;
        doomed = Detach(position);
    }
    return true;  // deleted here, outside the lock: a bitmap's destructor takes its own lock
}

void VCBitmapCache::Clear(bool all) {
    std::vector<std::unique_ptr<VCBitmap>> doomed;
    {
        RefMutexLock lock(lock_);
        for (auto position = bitmaps_.begin(); position != bitmaps_.end();) {
            auto next = std::next(position);
            if (all || !position->second.bitmap->IsPinned())
                doomed.push_back(Detach(position));
            position = next;
        }
    }
    // Deleted when `doomed` goes, outside the lock: a bitmap's destructor takes its own lock.
}

VCBitmap* VCBitmapCache::First() {
    RefMutexLock lock(lock_);
    if (bitmaps_.empty())
        return nullptr;
    enumerationKey_ = bitmaps_.begin()->first;
    return bitmaps_.begin()->second.bitmap;
}

VCBitmap* VCBitmapCache::Next() {
    RefMutexLock lock(lock_);
    auto position = bitmaps_.upper_bound(enumerationKey_);
    if (position == bitmaps_.end())
        return nullptr;
    enumerationKey_ = position->first;
    return position->second.bitmap;
}

void VCBitmapCache::ReleaseSurfaces() {
    RefMutexLock lock(lock_);
    for (auto& [key, entry] : bitmaps_)
        entry.bitmap->ReleaseSurface();
}

void VCBitmapCache::CreateSurfaces() {
    RefMutexLock lock(lock_);
    for (auto& [key, entry] : bitmaps_)
        entry.bitmap->CreateSurface();
}

void VCBitmapCache::CallLoadHook(int32_t event, VCBitmap* bitmap) const {
    if (BitmapLoadHook hook = GetLoadHook())
        hook(event, bitmap);
}

VCBitmapCache& DefaultBitmapCache() {
    static VCBitmapCache cache;
    return cache;
}

namespace {
// Made while the program starts, so the default cache is current before anything asks for one.
[[maybe_unused]] const bool defaultCacheMade = (DefaultBitmapCache(), true);
}  // namespace

void SetCurrentBitmapCache(VCBitmapCache* cache) {
    currentCache.store(cache, std::memory_order_release);
}

VCBitmapCache* GetCurrentBitmapCache() {
    return currentCache.load(std::memory_order_acquire);
}
