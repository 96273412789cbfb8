// Bitmaps shared by file path, so that every user of one picture draws one bitmap and one texture.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/RefCountable.h"

class RefMutex;
class VCBitmap;

// Events of the load hook.
enum BitmapCacheEvent : int32_t {
    BitmapCacheDecoded = 0,   // the bitmap has just been decoded to make its first surface
    BitmapCacheReleased = 1,  // the cache lets the bitmap go
};

using BitmapLoadHook = void (*)(int32_t event, VCBitmap* bitmap);

// Keys are full paths, lower-cased, so the same file named in another case shares one bitmap while files of
// the same name in different folders never collide; a bitmap without a name is keyed by its address.
// Bitmaps the cache loads or adopts are its own and deleted with it; a bitmap added by pointer stays its
// owner's (a bitmap font's image) and is only forgotten. Every operation holds the cache's lock.
class VCBitmapCache {
public:
    // Becomes the current cache when there is none.
    VCBitmapCache();
    // Clears every bitmap, then stops being the current cache.
    ~VCBitmapCache();
    VCBitmapCache(const VCBitmapCache&) = delete;
    VCBitmapCache& operator=(const VCBitmapCache&) = delete;

    // The bitmap of the file, loaded header-only on first use (pixels come when it is first drawn); null for
    // an empty path or a file that cannot be read or recognised, which is not remembered.
    VCBitmap* Get(const std::string& path);
    // The bitmap stored under the key of the path, without loading; null when there is none.
    VCBitmap* Find(const std::string& path);

    // Stores the bitmap under its key; the cache owns it from now on. A key holds one bitmap: when another
    // one holds it already, nothing is stored, the result is false and the handed-over bitmap is deleted
    // (replacing would leave users of the first one with a dangling or orphaned bitmap).
    bool Add(std::unique_ptr<VCBitmap> bitmap);
    // Stores a bitmap that stays its caller's (a bitmap font's image): the cache never deletes it.
    bool Add(VCBitmap* bitmap);
    // Forgets the bitmap without deleting it; whether it was held.
    bool Remove(VCBitmap* bitmap);
    // Lets the path's bitmap go unless it is pinned, deleting it when owned; whether it was let go.
    bool Release(const std::string& path);
    // Lets every bitmap go (with `all`), or every one that is not pinned.
    void Clear(bool all);

    // Enumeration in key order; an entry removed meanwhile is simply skipped.
    VCBitmap* First();
    VCBitmap* Next();

    // Drops every texture (pixels stay; textures come back on the next draw), or makes them all.
    void ReleaseSurfaces();
    void CreateSurfaces();

    void SetLoadHook(BitmapLoadHook hook) { loadHook_.store(hook, std::memory_order_release); }
    // Read without the cache's lock: a bitmap calls it while holding its own lock.
    BitmapLoadHook GetLoadHook() const { return loadHook_.load(std::memory_order_acquire); }
    void CallLoadHook(int32_t event, VCBitmap* bitmap) const;

    // The key a bitmap is stored under, and the key the path would be looked up by.
    static std::string KeyOf(const VCBitmap* bitmap);
    static std::string KeyOfPath(std::string_view path);

private:
    struct Entry {
        VCBitmap* bitmap = nullptr;
        std::unique_ptr<VCBitmap> owned;  // the same bitmap when the cache owns it, else null
    };

    // Stores the bitmap (taking `owned` when given, which must be the same bitmap); false when its key
    // holds another one, in which case `owned` is handed back untouched.
    bool Store(VCBitmap* bitmap, std::unique_ptr<VCBitmap>& owned);
    // Detaches the entry's bitmap and erases it; what the cache owned is returned, for the caller to let go
    // outside the lock.
    std::unique_ptr<VCBitmap> Detach(std::map<std::string, Entry>::iterator position);

    std::atomic<BitmapLoadHook> loadHook_{nullptr};
    std::map<std::string, Entry> bitmaps_;
    std::string enumerationKey_;  // the key First or Next returned last
    RefPtr<RefMutex> lock_;
};

// The cache that exists from program start to exit; fetched pictures and bitmap-font images live in it.
VCBitmapCache& DefaultBitmapCache();
// The cache the controls use; the shell makes its own cache current before every frame and input event.
void SetCurrentBitmapCache(VCBitmapCache* cache);
VCBitmapCache* GetCurrentBitmapCache();
