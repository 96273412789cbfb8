// Bitmap cache: sharing by lower-cased path, pinned and borrowed bitmaps, the load hook and surfaces.
#include "graphics/VCBitmapCache.h"

#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "graphics/glesDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "graphics/ImageReference.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using imagetest::MakeBmp;

using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Records the hook's calls; the hook is a plain function, so the record is process-wide.
std::vector<std::pair<int32_t, VCBitmap*>> hookCalls;
// Calls are kept in the order they happen, so tests can check both how many there were and which
// came first.
void RecordHook(int32_t event, VCBitmap* bitmap) {
    hookCalls.emplace_back(event, bitmap);
}

class VCBitmapCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record outlives each fixture object, so calls left by an earlier test would
        // otherwise upset the counts.
        hookCalls.clear();
        // The two files differ in size, 4 x 2 and 3 x 3, so a width or height tells which one was
        // loaded.
        ASSERT_TRUE(WriteFileBytes(dir_.File("Logo.bmp"), MakeBmp(4, 2, 10)));
        ASSERT_TRUE(WriteFileBytes(dir_.File("other.bmp"), MakeBmp(3, 3, 20)));
    }

    ScopedTempDir dir_;
};

TEST_F(VCBitmapCacheTest, SamePathInAnyCaseSharesOneBitmap) {
    VCBitmapCache cache;
    VCBitmap* logo = cache.Get(dir_.File("Logo.bmp"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetWidth(), 4);
    EXPECT_EQ(logo->GetHeight(), 2);
    EXPECT_EQ(logo->GetPixels(), nullptr);  // header only until drawn
    EXPECT_EQ(logo->GetCache(), &cache);

    // Pointer equality is the real check: a second load under another spelling would give a
    // different object with the same size.
    EXPECT_EQ(cache.Get(dir_.File("LOGO.BMP")), logo);
    EXPECT_EQ(cache.Find(dir_.File("logo.bmp")), logo);

    // A relative name resolves against the current folder.
    PushCurrentDir();
    // Done between the push and the pop, so the process does not stay in a temporary folder that
    // is removed when the test ends.
    GetFileSystem()->ChangeDir(dir_.Path().c_str());
    EXPECT_EQ(cache.Get("logo.BMP"), logo);
    PopCurrentDir();
}

TEST_F(VCBitmapCacheTest, SameNameInAnotherFolderIsAnotherBitmap) {
    ScopedTempDir otherDir;
    // The size differs from the 4 x 2 Logo.bmp on purpose: width 8 below proves that the second
    // bitmap was read from its own file, not just allocated separately.
    ASSERT_TRUE(WriteFileBytes(otherDir.File("logo.bmp"), MakeBmp(8, 8, 30)));
    VCBitmapCache cache;
    VCBitmap* first = cache.Get(dir_.File("Logo.bmp"));
    VCBitmap* second = cache.Get(otherDir.File("logo.bmp"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetWidth(), 8);
}

TEST_F(VCBitmapCacheTest, UnreadableFileIsNotRememberedSoALaterGetTriesAgain) {
    VCBitmapCache cache;
    const std::string late = dir_.File("late.bmp");
    EXPECT_EQ(cache.Get(""), nullptr);
    // The file does not exist yet. The same path is asked for again at the end, once it has been
    // written.
    EXPECT_EQ(cache.Get(late), nullptr);
    EXPECT_EQ(cache.Find(late), nullptr);
    ASSERT_TRUE(WriteFileBytes(dir_.File("bad.bmp"), "BM not really"));
    EXPECT_EQ(cache.Get(dir_.File("bad.bmp")), nullptr);
    // An empty enumeration shows that the empty name, the missing file and the malformed file left
    // no entry behind.
    EXPECT_EQ(cache.First(), nullptr);

    ASSERT_TRUE(WriteFileBytes(late, MakeBmp(1, 1, 0)));
    EXPECT_NE(cache.Get(late), nullptr);
}

TEST_F(VCBitmapCacheTest, PinnedBitmapsSurviveReleaseAndPartialClear) {
    VCBitmapCache cache;
    cache.SetLoadHook(RecordHook);
    VCBitmap* logo = cache.Get(dir_.File("Logo.bmp"));
    VCBitmap* other = cache.Get(dir_.File("other.bmp"));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(other, nullptr);
    logo->SetPinned(true);

    // A pinned bitmap refuses a release by name and stays cached. The next call succeeds although
    // its spelling differs from the file's.
    EXPECT_FALSE(cache.Release(dir_.File("Logo.bmp")));
    EXPECT_TRUE(cache.Release(dir_.File("OTHER.bmp")));
    EXPECT_FALSE(cache.Release(dir_.File("other.bmp")));  // already gone
    // Only the release that succeeded reached the hook; the refused one and the one for an absent
    // entry were silent.
    ASSERT_EQ(hookCalls.size(), 1u);
    // The pointer is compared as an address only. After a successful release the test no longer
    // looks inside that bitmap.
    EXPECT_EQ(hookCalls[0], std::make_pair(int32_t{BitmapCacheReleased}, other));

    ASSERT_NE(cache.Get(dir_.File("other.bmp")), nullptr);  // loads afresh
    // False spares pinned entries and drops the others. Find then gives null for other.bmp
    // although the file is still on disk, so a lookup does not load.
    cache.Clear(false);
    EXPECT_EQ(cache.Find(dir_.File("Logo.bmp")), logo);
    EXPECT_EQ(cache.Find(dir_.File("other.bmp")), nullptr);

    cache.Clear(true);
    EXPECT_EQ(cache.First(), nullptr);
    // The three calls are the release by name, the reloaded other.bmp dropped by the partial
    // clear, and the pinned logo dropped by the full one. Header-only loads add none.
    EXPECT_EQ(hookCalls.size(), 3u);
}

TEST_F(VCBitmapCacheTest, BorrowedBitmapIsForgottenButNeverDeleted) {
    // The bitmap outlives the cache, as a bitmap font's image may; a cache that deleted it would be caught
    // here by the address sanitizer.
    auto fontImage = std::make_unique<VCBitmap>();
    ASSERT_TRUE(fontImage->LoadFile(dir_.File("Logo.bmp"), BitmapLoadHeader));
    {
        VCBitmapCache cache;
        // Passing a raw pointer lends the bitmap, while passing a unique_ptr hands it over. The
        // key comes from the path it was loaded from, so Get finds it without a second load.
        ASSERT_TRUE(cache.Add(fontImage.get()));
        fontImage->SetPinned(true);
        EXPECT_EQ(cache.Get(dir_.File("logo.bmp")), fontImage.get());
        // A full clear takes out pinned entries too. For a borrowed bitmap that means cutting the
        // link back to the cache and leaving the object alive.
        cache.Clear(true);
        EXPECT_EQ(fontImage->GetCache(), nullptr);
        EXPECT_EQ(cache.First(), nullptr);

        // Added again so that the cache is destroyed while it still holds the bitmap. The check
        // after the scope then covers the destructor, where the earlier one covered Clear.
        ASSERT_TRUE(cache.Add(fontImage.get()));
        EXPECT_FALSE(cache.Release(dir_.File("logo.bmp")));  // pinned
    }
    EXPECT_EQ(fontImage->GetCache(), nullptr);
    EXPECT_EQ(fontImage->GetWidth(), 4);
}

TEST_F(VCBitmapCacheTest, DeletingABitmapTakesItOutOfItsCache) {
    VCBitmapCache cache;
    auto borrowed = std::make_unique<VCBitmap>();
    ASSERT_TRUE(cache.Add(borrowed.get()));
    VCBitmap* owned = cache.Get(dir_.File("Logo.bmp"));
    ASSERT_NE(owned, nullptr);

    // Destroying the bitmap has to remove its entry, or the enumeration below would hand out a
    // dangling pointer.
    borrowed.reset();
    EXPECT_EQ(cache.First(), owned);
    EXPECT_EQ(cache.Next(), nullptr);

    EXPECT_TRUE(cache.Remove(owned));  // Remove hands the bitmap back to the caller
    EXPECT_FALSE(cache.Remove(owned));
    EXPECT_EQ(owned->GetCache(), nullptr);
    // Remove ended the cache's ownership, so the test has to free the bitmap itself. Deleting it
    // without Remove would rely on the path tested above with the borrowed one.
    delete owned;
}

TEST_F(VCBitmapCacheTest, UnnamedBitmapsGetKeysOfTheirWholeAddress) {
    VCBitmapCache cache;
    auto first = std::make_unique<VCBitmap>();
    auto second = std::make_unique<VCBitmap>();
    std::string key = VCBitmapCache::KeyOf(first.get());
    // 2 + 16 = 18 characters cover a full 64-bit address. A shortened address could give two live
    // bitmaps the same key, and the second could not be added.
    EXPECT_EQ(key.size(), 18u);  // "0x" and 16 digits
    EXPECT_NE(key, VCBitmapCache::KeyOf(second.get()));

    // Taken before the moves, because both unique_ptrs are null afterwards.
    VCBitmap* firstRaw = first.get();
    VCBitmap* secondRaw = second.get();
    EXPECT_TRUE(cache.Add(std::move(first)));
    EXPECT_TRUE(cache.Add(std::move(second)));
    std::vector<VCBitmap*> seen;
    for (VCBitmap* bitmap = cache.First(); bitmap; bitmap = cache.Next())
        seen.push_back(bitmap);
    EXPECT_EQ(seen.size(), 2u);
    // Looked up by search, not by position, since addresses differ from run to run and the order
    // is not part of the test.
    EXPECT_NE(std::find(seen.begin(), seen.end(), firstRaw), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), secondRaw), seen.end());
}

TEST_F(VCBitmapCacheTest, AddingAnotherBitmapUnderATakenKeyKeepsTheFirst) {
    VCBitmapCache cache;
    VCBitmap* logo = cache.Get(dir_.File("Logo.bmp"));
    ASSERT_NE(logo, nullptr);
    auto twin = std::make_unique<VCBitmap>();
    // Loading the same path gives the twin the same key as the cached logo while it remains a
    // separate object.
    ASSERT_TRUE(twin->LoadFile(dir_.File("Logo.bmp"), BitmapLoadHeader));
    // A refused loan leaves the twin unattached and still owned by the test, which is why it can
    // be offered again below.
    EXPECT_FALSE(cache.Add(twin.get()));
    EXPECT_EQ(twin->GetCache(), nullptr);
    // Moving it in gives up ownership even when the cache refuses, so the twin must not be used
    // after this line.
    EXPECT_FALSE(cache.Add(std::move(twin)));  // handed over, so deleted
    EXPECT_EQ(cache.Get(dir_.File("logo.bmp")), logo);
}

TEST_F(VCBitmapCacheTest, EnumerationSkipsEntriesRemovedMeanwhile) {
    VCBitmapCache cache;
    ScopedTempDir more;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        ASSERT_TRUE(WriteFileBytes(more.File(name), MakeBmp(1, 1, 0)));
        ASSERT_NE(cache.Get(more.File(name)), nullptr);
    }
    VCBitmap* first = cache.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "a.bmp");
    // Removes the very entry the enumeration would reach next. Next has to carry on from what is
    // still cached, since a remembered position on b.bmp would be stale by now.
    EXPECT_TRUE(cache.Release(more.File("b.bmp")));
    VCBitmap* next = cache.Next();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "c.bmp");
    EXPECT_EQ(cache.Next(), nullptr);
}

TEST_F(VCBitmapCacheTest, FirstCacheBecomesCurrentAndADestroyedCurrentCacheIsForgotten) {
    // The test needs the default cache to be current at the start and puts it back at the end, so
    // other tests find the same state.
    EXPECT_EQ(GetCurrentBitmapCache(), &DefaultBitmapCache());
    // With the slot empty, the next cache constructed claims it. The second one finds it taken and
    // leaves it alone.
    SetCurrentBitmapCache(nullptr);
    {
        VCBitmapCache cache;
        EXPECT_EQ(GetCurrentBitmapCache(), &cache);
        VCBitmapCache second;
        EXPECT_EQ(GetCurrentBitmapCache(), &cache);
    }
    // The destroyed cache clears the slot instead of leaving a dangling pointer, and the default
    // cache does not step in by itself.
    EXPECT_EQ(GetCurrentBitmapCache(), nullptr);
    SetCurrentBitmapCache(&DefaultBitmapCache());
}

TEST_F(VCBitmapCacheTest, ReleaseSurfacesDropsTexturesAndTheyComeBackWithTheLoadHook) {
    // Declared first and therefore destroyed last, so the GL context is still there when the
    // display goes.
    OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.Init();
    ShapeDisplay* previous = GetCurrentDisplay();
    // Made current before any surface is created. The inner scope then destroys the cache and its
    // bitmaps before the previous display is restored.
    SetCurrentDisplay(&display);
    {
        VCBitmapCache cache;
        cache.SetLoadHook(RecordHook);
        VCBitmap* fromFile = cache.Get(dir_.File("Logo.bmp"));
        ASSERT_NE(fromFile, nullptr);
        auto kept = std::make_unique<VCBitmap>();
        const std::vector<uint8_t> pixels(2 * 2 * 4, 200);
        // This bitmap has pixels but no file behind it, so its surface can only be rebuilt from
        // memory.
        ASSERT_TRUE(kept->SetPixels(pixels.data(), 2, 2, 1, false));
        VCBitmap* keptRaw = kept.get();
        ASSERT_TRUE(cache.Add(std::move(kept)));

        cache.CreateSurfaces();
        EXPECT_NE(fromFile->PeekSurface(), nullptr);
        EXPECT_NE(keptRaw->PeekSurface(), nullptr);
        // The bitmap given by SetPixels also got a surface but had nothing to decode, so it adds
        // no call.
        ASSERT_EQ(hookCalls.size(), 1u);  // the file was decoded for its first surface
        EXPECT_EQ(hookCalls[0], std::make_pair(int32_t{BitmapCacheDecoded}, fromFile));

        cache.ReleaseSurfaces();
        EXPECT_EQ(fromFile->PeekSurface(), nullptr);
        EXPECT_EQ(keptRaw->PeekSurface(), nullptr);
        // Releasing surfaces must leave these pixels alone, as no file exists to read them from
        // again.
        EXPECT_NE(keptRaw->GetPixels(), nullptr);  // pixels stay

        // GetSurface creates what is missing, while PeekSurface above only reports what exists.
        // One bitmap has its file to return to, the other its kept pixels.
        EXPECT_NE(fromFile->GetSurface(), nullptr);
        EXPECT_NE(keptRaw->GetSurface(), nullptr);
    }
    SetCurrentDisplay(previous);
}

}  // namespace
