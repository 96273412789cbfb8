// XML layout project files: the saved file against a golden file (property order, CR LF, fonts and pictures
// only where they differ from a fresh control), a round trip through loading, picture colours, the mark and
// negative sizes.
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPropertyTable.h"
#include "graphics/VCBitmapCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A 2 x 2 24-bit BMP, rows padded to 8 bytes.
std::string TinyBmp() {
    // The file header has 2 + 8 + 4 = 14 bytes. Its last field is the offset of the pixels, 0x36 =
    // 54, which is 14 plus the 40 bytes of the info header. The explicit length keeps the zero
    // bytes, where a plain literal would end at the first one.
    std::string bytes = std::string("BM") + std::string(8, '\0') + std::string("\x36\0\0\0", 4);
    // The low byte of the file size: 14 + 40 + 16 = 70.
    bytes[2] = 70;
    // Width 2, height 2, one plane and 24 bits a pixel, in little-endian order. The elements not
    // listed are zero.
    const char info[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    bytes.append(info, sizeof(info));
    // Two rows, each with 6 bytes of pixels and 2 of padding.
    bytes.append(16, '\x7f');
    return bytes;
}

// Makes a control, wraps it in a property table and hands both to the list. The returned pointer
// is for setting further fields and is not to be deleted, because the table owns the control.
template <class Control>
Control* Add(VCObjectList& list, const std::string& name, int32_t classType, int32_t left, int32_t top,
             int32_t width, int32_t height) {
    auto control = std::make_unique<Control>();
    control->left = left;
    control->top = top;
    control->width = width;
    control->height = height;
    // Taken before the move, after which the local pointer is empty.
    Control* raw = control.get();
    list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(control), classType, name));
    return raw;
}

class XmlLayoutTest : public testing::Test {
protected:
    // Swaps in a cache of its own, so no bitmap loaded by another test can turn up here, and
    // writes the picture that the layouts refer to.
    void SetUp() override {
        previousCache = GetCurrentBitmapCache();
        SetCurrentBitmapCache(&cache);
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("pic.bmp"), TinyBmp()));
        golden =
            testsupport::ReadFileBytes(testsupport::SourcePath("tests/controls/fixtures/layout-golden.xml"));
        ASSERT_FALSE(golden.empty());
    }

    // Puts the old cache back before the members are destroyed, so the global pointer does not
    // outlive the cache it points to.
    void TearDown() override { SetCurrentBitmapCache(previousCache); }

    VCBitmapCache cache;  // current while the test runs: layouts look their bitmaps up in it
    VCBitmapCache* previousCache = nullptr;
    testsupport::ScopedTempDir folder;
    std::string golden;
};

TEST_F(XmlLayoutTest, SavedFileMatchesTheGoldenFileAndReadsBackToTheSameFile) {
    // The cache hands out one bitmap for each file. After loading, the test can therefore compare
    // pointers instead of pixels.
    VCBitmap* picture = cache.Get(folder.File("pic.bmp"));
    ASSERT_NE(picture, nullptr);
    VCContainer container;
    VCObjectList list(&container);
    auto* title = Add<VCLabel>(list, "title", kClassLabel, 10, 40, 120, 24);
    title->caption = "Market";
    title->font.name = "Noto Sans";
    title->font.size = 18;
    title->font.bold = true;
    auto* background = Add<VCPanel>(list, "background", kClassPanel, 0, 0, 800, 600);
    background->color = VCColor(0.0f, 0.0f, 0.5f, 1.0f);
    background->bevelStyle = BEVEL_FLAT;
    background->hint = "Quotes & news";
    auto* logo = Add<VCBitPanel>(list, "logo", kClassBitPanel, 10, 20, 2, 2);
    logo->glyph.bitmap = picture;
    logo->glyph.stretch = true;
    logo->glyph.flip = 1;
    logo->glyph.rotation = 90.5f;
    auto* plain = Add<VCLabel>(list, "plain", kClassLabel, 200, 40, 120, 24);
    plain->caption = "x";  // its font is a fresh label's: no font element
    // The desktop panel belongs to the container, not to the list, yet it is saved in the same
    // file. Its fields are set in full so that the output does not depend on its defaults.
    VCBitPanel* desktop = container.GetDesktopPanel();
    desktop->left = 0;
    desktop->top = 0;
    desktop->width = 800;
    desktop->height = 600;
    desktop->enabled = false;
    desktop->visible = true;
    desktop->pickable = false;
    desktop->color = VCColor(0.0f, 0.0f, 0.0f, 0.0f);
    desktop->bevelStyle = BEVEL_NONE;
    desktop->glyph.bitmap = picture;
    // The file lists the bottom of the z order first, not the list order.
    list.AddToContainer();
    // The background was added second. At the bottom of the z order it comes first in the file,
    // and so it is object 0 after loading.
    background->SendToBottom();

    const std::string path = folder.File("screen.xml");
    ASSERT_TRUE(list.SaveXml(path, false));
    EXPECT_EQ(testsupport::ReadFileBytes(path), golden);

    VCContainer otherContainer;
    VCObjectList back(&otherContainer);
    ASSERT_TRUE(back.LoadXml(path));
    // Four and not five: the desktop's data goes into the container's own panel and does not
    // become an object of the list.
    ASSERT_EQ(back.GetObjectCount(), 4);
    EXPECT_EQ(back.GetObject(0)->GetName(), "background");
    auto* loadedTitle = dynamic_cast<VCLabel*>(back.FindObject("title")->GetComponent());
    ASSERT_NE(loadedTitle, nullptr);
    EXPECT_EQ(loadedTitle->font, title->font);
    EXPECT_EQ(otherContainer.GetDesktopPanel()->glyph.bitmap, picture);
    // The first save was made with the objects in their container, so the second one needs them
    // there as well to have a z order to follow.
    back.AddToContainer();
    const std::string again = folder.File("again.xml");
    ASSERT_TRUE(back.SaveXml(again, false));
    // Saving the loaded list again catches a property that is written but not read back, which the
    // first comparison cannot see.
    EXPECT_EQ(testsupport::ReadFileBytes(again), golden);
    // Both lists take their controls out while both containers still exist.
    back.RemoveFromContainer();
    list.RemoveFromContainer();
}

TEST_F(XmlLayoutTest, PictureColourAndTransparency) {
    struct Case {
        const char* elements;
        float alpha;
    };
    // Transparency runs against alpha: 255 gives 0. Where a colour is present its own alpha wins,
    // so the first row is opaque in spite of its 128. 2164260863 is 0x80FFFFFF, whose top byte 128
    // gives 128 / 255.
    const Case cases[] = {
        {"<Transparency>128</Transparency><Color>4294967295</Color>", 1.0f},
        {"<Transparency>255</Transparency>", 0.0f},
        {"<Color>-1</Color>", 1.0f},  // the writer's signed form of opaque white
        {"<Color>2164260863</Color>", 128.0f / 255.0f},
        {"", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        const std::string path = folder.File("picture.xml");
        ASSERT_TRUE(testsupport::WriteFileBytes(
            path, std::string("<VCProject><Objects><Object><Name>p</Name><Type>3</Type><Property><Glyph>") +
                      c.elements + "</Glyph></Property></Object></Objects></VCProject>"));
        // Loading needs no container; the objects just stay in the list.
        VCObjectList list(nullptr);
        ASSERT_TRUE(list.LoadXml(path));
        ASSERT_EQ(list.GetObjectCount(), 1);
        // The cast is unchecked and relies on type 3 in the file creating a VCBitPanel.
        const VCImage& glyph = static_cast<VCBitPanel*>(list.GetObject(0)->GetComponent())->glyph;
        EXPECT_EQ(glyph.color.a, c.alpha);
        // Red is full in each row, so a missing colour reads as white and not as black.
        EXPECT_EQ(glyph.color.r, 1.0f);
    }
}

TEST_F(XmlLayoutTest, AByteOrderMarkIsWrittenOnRequestAndReadBack) {
    VCObjectList list(nullptr);
    auto* panel = Add<VCPanel>(list, "p", kClassPanel, 1, 2, 3, 4);
    panel->hint = "\xe5\x8f\xb0\xe8\x82\xa1";  // UTF-8 text
    for (bool bom : {false, true}) {
        SCOPED_TRACE(bom);
        const std::string path = folder.File("mark.xml");
        ASSERT_TRUE(list.SaveXml(path, bom));
        const std::string bytes = testsupport::ReadFileBytes(path);
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix. With no mark, the XML declaration has to be the first bytes of the file.
        EXPECT_EQ(bytes.rfind(
                      std::string(bom ? "\xEF\xBB\xBF" : "") + "<?xml version='1.0'?>\r\n<VCProject>\r\n", 0),
                  0u);
        VCObjectList back(nullptr);
        ASSERT_TRUE(back.LoadXml(path));
        ASSERT_EQ(back.GetObjectCount(), 1);
        // The text comes back the same with and without the mark, so the encoding does not depend
        // on it.
        EXPECT_EQ(back.GetObject(0)->GetComponent()->hint, panel->hint);
        EXPECT_EQ(back.GetObject(0)->GetComponent()->height, 4);
    }
}

// A list that was never added has no z order to go by. Saving has to fall back on the list itself,
// or a hidden screen would be written without objects.
TEST_F(XmlLayoutTest, SavingAHiddenScreenKeepsItsObjects) {
    VCContainer container;
    VCObjectList list(&container);
    Add<VCPanel>(list, "first", kClassPanel, 1, 1, 1, 1);
    Add<VCPanel>(list, "second", kClassPanel, 2, 2, 2, 2);
    const std::string path = folder.File("hidden.xml");
    ASSERT_TRUE(list.SaveXml(path, false));  // never added to the container
    VCObjectList back(&container);
    ASSERT_TRUE(back.LoadXml(path));
    ASSERT_EQ(back.GetObjectCount(), 2);
    // The objects keep the order of the list: index 1 is the second panel, whose left edge is 2.
    EXPECT_EQ(back.GetObject(1)->GetComponent()->left, 2);
}

// Only the sizes are raised to zero; the position keeps its sign.
TEST_F(XmlLayoutTest, NegativeSizesReadAsZero) {
    const std::string path = folder.File("negative.xml");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path,
        "<?xml version='1.0'?>\r\n<VCProject><Objects><Object><Name>notes</Name><Type>9</Type><Property>"
        "<Left>-4</Left><Width>-128</Width><Height>-1</Height></Property></Object></Objects></VCProject>"));
    VCContainer container;
    VCObjectList list(&container);
    ASSERT_TRUE(list.LoadXml(path));
    ASSERT_EQ(list.GetObjectCount(), 1);
    const VisualComponent* memo = list.GetObject(0)->GetComponent();
    EXPECT_EQ(memo->left, -4);  // a position may lie off the screen
    EXPECT_EQ(memo->width, 0);
    EXPECT_EQ(memo->height, 0);
}

}  // namespace
