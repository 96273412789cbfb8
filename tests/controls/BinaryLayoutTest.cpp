// Binary layout project files: fixtures made by an independent byte writer, every property type, old-file
// rescaling, negative sizes and counts, oversized counts, truncation at every field, pictures, panels and
// atomic saves.
#include "controls/BinaryLayout.h"

#include "controls/ControlFactory.h"
#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCMarquee.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "controls/VCPanel.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/DataNode.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds layout bytes field by field, little-endian, without the code under test.
class LayoutBytes {
public:
    LayoutBytes& Int(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((bits >> shift) & 0xff));
        return *this;
    }
    LayoutBytes& Real(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return Int(static_cast<int32_t>(bits));
    }
    LayoutBytes& Str(std::string_view text) {
        bytes.append(text);
        bytes.push_back('\0');
        return *this;
    }
    LayoutBytes& Header(int32_t objectCount, int32_t version = 1) {
        return Str("ZE Zovorar Project File").Int(version).Int(objectCount);
    }
    // The name and class type twice, then the property count.
    LayoutBytes& Object(std::string_view name, int32_t type, int32_t propertyCount) {
        return Str(name).Int(type).Record(name, type, propertyCount);
    }
    // The object record alone, as the panel sections hold it.
    LayoutBytes& Record(std::string_view name, int32_t type, int32_t propertyCount) {
        return Str(name).Int(type).Int(propertyCount);
    }
    LayoutBytes& Property(std::string_view name, int32_t type) { return Str(name).Int(type); }
    LayoutBytes& Color(float r, float g, float b, float a) { return Real(r).Real(g).Real(b).Real(a); }

    std::string bytes;
};

// A 2 x 2 24-bit BMP, rows padded to 8 bytes.
std::string TinyBmp() {
    std::string bytes = std::string("BM") + std::string(8, '\0') + std::string("\x36\0\0\0", 4);
    bytes[2] = 70;
    const char info[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    bytes.append(info, sizeof(info));
    bytes.append(16, '\x7f');
    return bytes;
}

constexpr int32_t kRotationUnit = 262144;  // one degree in the packed picture field

// A bit button with a record of every property type, a marquee with a text list and a real, an object of
// an unknown class type and one of a type without control, then both panel sections and a stray tag.
struct Fixture {
    std::string bytes;
    std::vector<size_t> wholeEnds;  // cut here, the file is still whole: it ends before or between sections
    size_t stopEnd = 0;             // from here on the stray tag is whole and ends the reading
};

Fixture EveryTypeFixture() {
    LayoutBytes out;
    out.Header(4);
    out.Object("buy", 1, 17);
    out.Property("Left", 0).Int(12);
    out.Property("Top", 1).Real(0.5f);     // an old file's fraction: 300 pixels
    out.Property("Width", 1).Real(0.25f);  // 800 for widths: 200
    out.Property("Height", 0).Int(40);
    out.Property("Enabled", 2).Int(7);  // any non-zero flag is true
    out.Property("Visible", 2).Int(0);
    out.Property("Hint", 3).Str("Buy now");
    out.Property("OnSoundName", 3).Str("click.wav");   // a file name is stored as text
    out.Property("DownSoundName", 9).Str("down.wav");  // but a file name type carries a string too
    out.Property("BevelStyle", 5).Int(3).Str("BEVEL_NONE").Str("BEVEL_RAISED").Str("BEVEL_FLAT").Int(2);
    out.Property("Color", 6).Color(1.0f, 0.5f, 0.0f, 1.0f);
    out.Property("DownFont", 7)
        .Str("Noto Sans")
        .Int(14)
        .Color(1, 0, 0, 1)
        .Color(0, 0, 1, 0.5f)
        .Int(0x1 | 2 << 4 | 3 << 8);  // bold, centred, middle
    out.Property("Glyph", 8)
        .Real(0.25f)
        .Real(0.0f)
        .Real(0.5f)
        .Real(1.0f)
        .Int(2 | 128 << 8 | 2 << 16 | -90 * kRotationUnit)
        .Str("pic.bmp");
    out.Property("Mystery", 0).Int(5);  // no such property: ignored
    out.Property("Odd", 42);            // a type outside 0-9 carries no value
    out.Property("Name", 3).Str("renamed in the record");
    out.Property("GroupId", 0).Int(-3);
    out.Object("ticker", 16, 3);
    out.Property("Lines", 4).Int(2).Str("first\n").Str("second\n");
    out.Property("Speed", 1).Real(2.5f);  // a real property is never rescaled
    out.Property("Left", 0).Int(-7);
    out.Object("ghost", 99, 1);
    out.Property("Left", 0).Int(1);
    out.Object("notes", 17, 0);  // the tests' factory makes no HTML viewer
    Fixture fixture;
    fixture.wholeEnds.push_back(out.bytes.size());
    out.Str("Desktop").Record("Desktop", 3, 2);
    out.Property("Glyph", 8).Real(0).Real(0).Real(1).Real(1).Int(255 << 8).Str("pic.bmp");
    out.Property("Color", 6).Color(0.2f, 0.2f, 0.2f, 1.0f);
    fixture.wholeEnds.push_back(out.bytes.size());
    out.Str("Cursor").Record("Cursor", 3, 1);
    out.Property("Left", 0).Int(3);
    fixture.wholeEnds.push_back(out.bytes.size());
    out.Str("Trailer");
    fixture.stopEnd = out.bytes.size();
    out.Str("Desktop").Record("Desktop", 3, 1).Property("Left", 0).Int(999);  // after the stop: never read
    fixture.bytes = out.bytes;
    return fixture;
}

// The fixture's "notes" object stands for a class type without control: the list's factory makes none.
void RefuseHtmlViewer(VCObjectList& list) {
    list.SetControlFactory([](const std::string& typeName, const DataNode& object) {
        return typeName == "VC_HTMLViewer" ? nullptr : CreateLayoutControl(typeName, object);
    });
}

class BinaryLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        previousCache = GetCurrentBitmapCache();
        SetCurrentBitmapCache(&cache);
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("pic.bmp"), TinyBmp()));
    }

    // Loads the bytes as a file next to the bitmap.
    bool Load(VCObjectList& list, const std::string& bytes) {
        const std::string path = folder.File("layout.bin");
        EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        return list.LoadBinary(path);
    }

    void TearDown() override { SetCurrentBitmapCache(previousCache); }

    VCBitmapCache cache;  // current while the test runs: layouts look their bitmaps up in it
    VCBitmapCache* previousCache = nullptr;
    testsupport::ScopedTempDir folder;
    VCContainer container;
};

TEST_F(BinaryLayoutTest, EveryPropertyTypeReadsIntoTheControls) {
    VCObjectList list(&container);
    RefuseHtmlViewer(list);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(list, EveryTypeFixture().bytes));
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find("'ghost' has unknown class type 99; skipped"), std::string::npos)
        << diagnostics;
    EXPECT_NE(diagnostics.find("'notes': no control for class type VC_HTMLViewer; skipped"),
              std::string::npos)
        << diagnostics;

    ASSERT_EQ(list.GetObjectCount(), 2);
    VCPropertyTable* buyObject = list.GetObject(0);
    EXPECT_EQ(buyObject->GetName(), "buy");
    EXPECT_EQ(buyObject->GetClassType(), kClassBitButton);
    auto* buy = dynamic_cast<VCBitButton*>(buyObject->GetComponent());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->left, 12);
    EXPECT_EQ(buy->top, 300);
    EXPECT_EQ(buy->width, 200);
    EXPECT_EQ(buy->height, 40);
    EXPECT_EQ(buy->groupId, -3);
    EXPECT_TRUE(buy->enabled);
    EXPECT_FALSE(buy->visible);
    EXPECT_EQ(buy->hint, "Buy now");
    EXPECT_EQ(buy->onSoundName, "click.wav");
    EXPECT_EQ(buy->downSoundName, "down.wav");
    EXPECT_EQ(buy->bevelStyle, 2);
    EXPECT_EQ(buy->color, VCColor(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(buy->downFont.name, "Noto Sans");
    EXPECT_EQ(buy->downFont.size, 14);
    EXPECT_TRUE(buy->downFont.bold);
    EXPECT_FALSE(buy->downFont.italic);
    EXPECT_EQ(buy->downFont.horizontalAlignment, 2);
    EXPECT_EQ(buy->downFont.verticalAlignment, 3);
    EXPECT_EQ(buy->downFont.textColor, VCColor(1, 0, 0, 1));
    EXPECT_EQ(buy->downFont.shadowColor, VCColor(0, 0, 1, 0.5f));
    EXPECT_EQ(buy->glyph.u, 0.25f);
    EXPECT_EQ(buy->glyph.uw, 0.5f);
    EXPECT_TRUE(buy->glyph.stretch);
    EXPECT_FALSE(buy->glyph.brightness);
    EXPECT_EQ(buy->glyph.color, VCColor(1.0f, 1.0f, 1.0f, 128.0f / 255.0f));  // red, green, blue not stored
    EXPECT_EQ(buy->glyph.flip, 2);
    EXPECT_EQ(buy->glyph.rotation, -90.0f);
    ASSERT_NE(buy->glyph.bitmap, nullptr);  // resolved next to the layout file
    EXPECT_EQ(buy->glyph.bitmap->GetWidth(), 2);
    // The record's copy of the name is the one kept.
    EXPECT_EQ(buyObject->GetName(), "buy");

    auto* ticker = dynamic_cast<VCMarquee*>(list.GetObject(1)->GetComponent());
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->lines.lines, (std::vector<std::string>{"first\n", "second\n"}));
    EXPECT_EQ(ticker->speed, 2.5f);
    EXPECT_EQ(ticker->left, -7);

    VCBitPanel* desktop = container.GetDesktopPanel();
    EXPECT_TRUE(desktop->visible);
    EXPECT_EQ(desktop->glyph.bitmap, buy->glyph.bitmap);  // one bitmap from the cache
    EXPECT_EQ(desktop->glyph.color.a, 1.0f);
    EXPECT_EQ(desktop->color, VCColor(0, 0, 0, 0));  // only the picture shows
    VCBitPanel* pointer = container.GetPointerPanel();
    EXPECT_TRUE(pointer->visible);
    EXPECT_EQ(pointer->left, 3);
    EXPECT_NE(desktop->left, 999);  // the section after the stray tag is not read
    // Loaded controls wait for their screen to add them.
    EXPECT_EQ(container.GetComponents().size(), 2u);
}

TEST_F(BinaryLayoutTest, OldFilesStoreIntegerPropertiesAsFractionsOfTheWindow) {
    struct Case {
        const char* property;
        int32_t storedType;
        float real;
        int32_t integer;
        int32_t left, top, width, height, groupId;
    };
    const Case cases[] = {
        {"Left", 1, 0.5f, 0, 400, 0, 0, 0, 0},    // Left: 800
        {"Top", 1, 0.5f, 0, 0, 300, 0, 0, 0},     // Top: 600
        {"Width", 1, 0.5f, 0, 0, 0, 400, 0, 0},   // contains "Width": 800
        {"Height", 1, 0.5f, 0, 0, 0, 0, 300, 0},  // every other integer: 600
        {"GroupId", 1, 0.5f, 0, 0, 0, 0, 0, 300},
        {"Left", 1, -0.999f, 0, -799, 0, 0, 0, 0},      // truncated towards zero
        {"Left", 1, 1e30f, 0, 2147483647, 0, 0, 0, 0},  // saturated, not undefined
        {"Left", 0, 0.0f, 17, 17, 0, 0, 0, 0},          // an integer is taken as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.real));
        LayoutBytes out;
        out.Header(1).Object("p", 2, 1).Property(c.property, c.storedType);
        if (c.storedType == 1)
            out.Real(c.real);
        else
            out.Int(c.integer);
        VCObjectList list(&container);
        ASSERT_TRUE(ReadBinaryLayout(list, out.bytes));
        ASSERT_EQ(list.GetObjectCount(), 1);
        VisualComponent* panel = list.GetObject(0)->GetComponent();
        EXPECT_EQ(panel->left, c.left);
        EXPECT_EQ(panel->top, c.top);
        EXPECT_EQ(panel->width, c.width);
        EXPECT_EQ(panel->height, c.height);
        EXPECT_EQ(panel->groupId, c.groupId);
        // The property stays an integer with its text rebuilt.
        const VCPropertyTable* object = list.GetObject(0);
        const VCProperty* property = object->GetProperty(object->FindProperty(c.property));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->type, kPropertyInteger);
        EXPECT_EQ(property->text, std::to_string(property->intValue));
    }
}

TEST_F(BinaryLayoutTest, NegativeCountsAreZero) {
    // A negative object count: no objects, and the file goes on with its sections.
    LayoutBytes noObjects;
    noObjects.Header(-5).Str("Cursor").Record("Cursor", 3, 1).Property("Left", 0).Int(8);
    VCObjectList list(&container);
    ASSERT_TRUE(ReadBinaryLayout(list, noObjects.bytes));
    EXPECT_EQ(list.GetObjectCount(), 0);
    EXPECT_EQ(container.GetPointerPanel()->left, 8);

    // Negative property and item counts.
    LayoutBytes out;
    out.Header(2).Object("empty", 2, -1);
    out.Object("ticker", 16, 2).Property("Lines", 4).Int(-3).Property("Left", 0).Int(4);
    VCObjectList second(&container);
    ASSERT_TRUE(ReadBinaryLayout(second, out.bytes));
    ASSERT_EQ(second.GetObjectCount(), 2);
    EXPECT_EQ(second.GetObject(0)->GetComponent()->left, 0);
    auto* ticker = static_cast<VCMarquee*>(second.GetObject(1)->GetComponent());
    EXPECT_TRUE(ticker->lines.lines.empty());
    EXPECT_EQ(ticker->left, 4);
}

TEST_F(BinaryLayoutTest, WrongMagicVersionOrCountsBeyondTheFileAreRefused) {
    LayoutBytes version2;
    version2.Header(1, 2).Object("p", 2, 0);
    LayoutBytes badMagic;
    badMagic.Str("ZE Zovorar Project Filf").Int(1).Int(0);
    LayoutBytes withMark;
    withMark.bytes = "\xEF\xBB\xBF";
    withMark.Header(0);
    LayoutBytes hugeObjects;
    hugeObjects.Header(0x7fffffff).Object("p", 2, 0);
    LayoutBytes hugeProperties;
    hugeProperties.Header(1).Object("p", 2, 0x7fffffff).Property("Left", 0).Int(1);
    LayoutBytes hugeItems;
    hugeItems.Header(1).Object("t", 16, 1).Property("Lines", 4).Int(0x40000000).Str("a");
    const std::pair<const char*, std::string> cases[] = {
        {"version 2", version2.bytes},
        {"wrong magic", badMagic.bytes},
        {"byte order mark", withMark.bytes},
        {"object count", hugeObjects.bytes},
        {"property count", hugeProperties.bytes},
        {"item count", hugeItems.bytes},
        {"empty file", ""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        VCObjectList list(&container);
        EXPECT_FALSE(Load(list, bytes));
        EXPECT_EQ(list.GetObjectCount(), 0);
    }
    VCObjectList list(&container);
    EXPECT_FALSE(list.LoadBinary(folder.File("absent.bin")));
}

TEST_F(BinaryLayoutTest, AFileCutShortAtAnyByteChangesNothing) {
    const Fixture fixture = EveryTypeFixture();
    testing::internal::CaptureStderr();
    for (size_t size = 0; size < fixture.bytes.size(); ++size) {
        VCContainer fresh;
        VCObjectList list(&fresh);
        RefuseHtmlViewer(list);
        const bool loaded = ReadBinaryLayout(list, std::string_view(fixture.bytes).substr(0, size));
        const bool whole =
            size >= fixture.stopEnd ||
            std::find(fixture.wholeEnds.begin(), fixture.wholeEnds.end(), size) != fixture.wholeEnds.end();
        EXPECT_EQ(loaded, whole) << "cut at " << size;
        if (loaded)
            continue;
        EXPECT_EQ(list.GetObjectCount(), 0) << "cut at " << size;
        EXPECT_FALSE(fresh.GetDesktopPanel()->visible) << "cut at " << size;
        EXPECT_FALSE(fresh.GetPointerPanel()->visible) << "cut at " << size;
    }
    testing::internal::GetCapturedStderr();
}

// The packed picture field of the first "Glyph" record in a saved file.
int32_t SavedGlyphPacked(const std::string& bytes) {
    const std::string tag("Glyph\0\x08\0\0\0", 10);
    const size_t at = bytes.find(tag);
    if (at == std::string::npos)
        return 0;
    const size_t field = at + tag.size() + 16;  // after u, v, uw, vh
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(bytes[field + i]);
    return static_cast<int32_t>(bits);
}

TEST_F(BinaryLayoutTest, PicturesPackClampedAlphaFlipAndWholeDegrees) {
    struct Case {
        float alpha;
        int32_t flip;
        float rotation;
        bool stretch;
        int32_t packed;  // computed by hand from the field layout
        float alphaBack;
        float rotationBack;
    };
    const Case cases[] = {
        {1.0f, 0, -90.4f, false, 255 << 8 | -90 * kRotationUnit, 1.0f, -90.0f},
        {1.0f, 0, 450.0f, false, 255 << 8 | 90 * kRotationUnit, 1.0f, 90.0f},
        {0.5f, 3, 359.9f, true, 2 | 127 << 8 | 3 << 16 | 359 * kRotationUnit, 127.0f / 255.0f, 359.0f},
        {2.0f, 1, 0.0f, false, 255 << 8 | 1 << 16, 1.0f, 0.0f},  // alpha above 1 must not reach the flip bits
        {-1.0f, 0, -720.5f, false, 0, 0.0f, 0.0f},               // negative alpha packs as 0
        {1.0f, 6, std::numeric_limits<float>::quiet_NaN(), false, 255 << 8 | 2 << 16, 1.0f,
         0.0f},  // flip masked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alpha) + " " + std::to_string(c.rotation));
        VCObjectList list(&container);
        auto panel = std::make_unique<VCBitPanel>();
        panel->glyph.color.a = c.alpha;
        panel->glyph.flip = c.flip;
        panel->glyph.rotation = c.rotation;
        panel->glyph.stretch = c.stretch;
        list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(panel), kClassBitPanel, "p"));
        const std::string path = folder.File("pictures.bin");
        ASSERT_TRUE(list.SaveBinary(path));
        const std::string bytes = testsupport::ReadFileBytes(path);
        EXPECT_EQ(SavedGlyphPacked(bytes), c.packed);

        VCObjectList back(&container);
        ASSERT_TRUE(back.LoadBinary(path));
        ASSERT_EQ(back.GetObjectCount(), 1);
        const VCImage& glyph = static_cast<VCBitPanel*>(back.GetObject(0)->GetComponent())->glyph;
        EXPECT_EQ(glyph.color.a, c.alphaBack);
        EXPECT_EQ(glyph.flip, c.flip & 3);
        EXPECT_EQ(glyph.rotation, c.rotationBack);
        EXPECT_EQ(glyph.stretch, c.stretch);
    }
}

// Every property of every object as text, for comparing two lists.
std::vector<std::string> PropertyTexts(VCObjectList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetObjectCount(); ++i) {
        VCPropertyTable* object = list.GetObject(i);
        object->Refresh();
        for (const VCProperty& property : object->properties)
            texts.push_back(property.name + "=" + property.text);
    }
    return texts;
}

TEST_F(BinaryLayoutTest, SavedFilesReadBackTheSameAndKeepTheStacking) {
    VCObjectList list(&container);
    RefuseHtmlViewer(list);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(list, EveryTypeFixture().bytes));
    testing::internal::GetCapturedStderr();
    list.AddToContainer();
    // "buy" goes on top of "ticker": the file lists the bottom first.
    list.GetObject(0)->GetComponent()->BringToTop();
    const std::string path = folder.File("saved.bin");
    ASSERT_TRUE(list.SaveBinary(path));
    const std::string bytes = testsupport::ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(0, 32), LayoutBytes().Header(2).bytes);
    EXPECT_LT(bytes.find(std::string("ticker\0\x10\0\0\0ticker", 17)),
              bytes.find(std::string("buy\0\x01\0\0\0buy", 11)));
    // The file name went out as text relative to the file's folder.
    EXPECT_NE(bytes.find(std::string("OnSoundName\0\x03\0\0\0click.wav\0", 26)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("Desktop\0Desktop\0\x03\0\0\0", 20)), std::string::npos);

    VCContainer other;
    VCObjectList back(&other);
    ASSERT_TRUE(back.LoadBinary(path));
    ASSERT_EQ(back.GetObjectCount(), 2);
    EXPECT_EQ(back.GetObject(0)->GetName(), "ticker");
    EXPECT_EQ(back.GetObject(1)->GetName(), "buy");
    std::vector<std::string> expected = PropertyTexts(list);
    std::vector<std::string> actual = PropertyTexts(back);
    // Same objects, bottom first.
    std::rotate(expected.begin(), expected.begin() + list.GetObject(0)->GetPropertyCount(), expected.end());
    EXPECT_EQ(actual, expected);
    EXPECT_NE(other.GetDesktopPanel()->glyph.bitmap, nullptr);
    list.RemoveFromContainer();
}

TEST_F(BinaryLayoutTest, SavingAHiddenScreenKeepsItsObjects) {
    VCObjectList list(&container);
    RefuseHtmlViewer(list);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(list, EveryTypeFixture().bytes));
    testing::internal::GetCapturedStderr();
    const std::string path = folder.File("hidden.bin");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    // Never added to the container: the screen is hidden.
    ASSERT_TRUE(list.SaveBinary(path));
    VCObjectList back(&container);
    ASSERT_TRUE(back.LoadBinary(path));
    ASSERT_EQ(back.GetObjectCount(), 2);
    EXPECT_EQ(back.GetObject(0)->GetName(), "buy");  // list order
    EXPECT_EQ(back.GetObject(1)->GetName(), "ticker");
}

TEST_F(BinaryLayoutTest, AFailedSaveLeavesTheOldFileWhole) {
    VCObjectList list(&container);
    list.AddObject(std::make_unique<VCPropertyTable>(&list, kClassPanel, "p"));
    const std::string path = folder.File("kept.bin");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "previous layout"));
    for (auto step : {testsupport::FailingFileSystem::Step::Open, testsupport::FailingFileSystem::Step::Write,
                      testsupport::FailingFileSystem::Step::Rename}) {
        testsupport::FailingFileSystem failing(step);
        SetFileSystem(&failing);
        EXPECT_FALSE(list.SaveBinary(path));
        EXPECT_FALSE(list.SaveXml(path, false));
        ResetFileSystem();
        EXPECT_EQ(testsupport::ReadFileBytes(path), "previous layout");
    }
}

TEST_F(BinaryLayoutTest, ARepeatedClassTypeThatDisagreesKeepsTheControlsType) {
    LayoutBytes out;
    out.Header(1).Str("p").Int(kClassPanel).Record("q", 1920204800, 1).Property("Left", 0).Int(5);
    VCObjectList list(&container);
    ASSERT_TRUE(ReadBinaryLayout(list, out.bytes));
    ASSERT_EQ(list.GetObjectCount(), 1);
    EXPECT_EQ(list.GetObject(0)->GetName(), "q");  // the repeated name is the one kept
    EXPECT_EQ(list.GetObject(0)->GetClassType(), kClassPanel);
    EXPECT_EQ(list.GetObject(0)->GetComponent()->left, 5);
    // So the saved layout still holds the panel.
    VCObjectList again(&container);
    ASSERT_TRUE(ReadBinaryLayout(again, WriteBinaryLayout(list)));
    EXPECT_EQ(again.GetObjectCount(), 1);
}

TEST_F(BinaryLayoutTest, FileNamesAreStoredRelativeToTheLayoutsFolder) {
    const struct {
        std::string given;
        std::string stored;
    } cases[] = {
        {folder.File("sounds/click.wav"),
         "sounds/click.wav"},                      // absolute: made relative to the file's folder
        {"sounds/click.wav", "sounds/click.wav"},  // relative already: kept
        {"click.wav", "click.wav"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        VCObjectList list(&container);
        auto button = std::make_unique<VCButton>();
        button->onSoundName = c.given;
        list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(button), kClassButton, "b"));
        const std::string path = folder.File("sounds.bin");
        ASSERT_TRUE(list.SaveBinary(path));
        const std::string record = std::string("OnSoundName\0\x03\0\0\0", 16) + c.stored + '\0';
        EXPECT_NE(testsupport::ReadFileBytes(path).find(record), std::string::npos);
    }
}

TEST_F(BinaryLayoutTest, MarqueesWithNothingToMeasureLoadWithoutDividingByZero) {
    // No display: the "W" of the font measures 0 wide, and the line height is 0 as well.
    for (int32_t style = 0; style < 4; ++style) {
        SCOPED_TRACE(style);
        LayoutBytes out;
        out.Header(1).Object("ticker", 16, 5);
        out.Property("Lines", 4).Int(2).Str("a fairly long first line\n").Str("second\n");
        out.Property("LineHeight", 0).Int(0);
        out.Property("AutoLineHeight", 2).Int(style % 2);
        out.Property("MarqueeType", 5).Int(4).Str("DEFAULT").Str("NEWS").Str("STARWAR").Str("RPG").Int(style);
        out.Property("Width", 0).Int(100);
        VCObjectList list(&container);
        ASSERT_TRUE(ReadBinaryLayout(list, out.bytes));
        ASSERT_EQ(list.GetObjectCount(), 1);
        auto* ticker = static_cast<VCMarquee*>(list.GetObject(0)->GetComponent());
        EXPECT_EQ(ticker->marqueeType, style);
        ticker->Advance(0.5f);
        ticker->Update();
        ticker->Draw();
    }
}

TEST_F(BinaryLayoutTest, NegativeSizesReadAsZeroAndTheLayoutSavesAsItReadsBack) {
    // The fuzzer's memo of width -128, then a panel whose sizes are both negative, one as an old fraction.
    LayoutBytes panel;
    panel.Header(1).Object("p", 2, 2);
    panel.Property("Width", 1).Real(-0.5f).Property("Height", 0).Int(-1);
    const std::string memo = "fuzz/corpus/BinaryLayoutFuzz/memo-negative-width.bin";
    const std::string files[] = {testsupport::ReadFileBytes(testsupport::SourcePath(memo)), panel.bytes};
    for (const std::string& bytes : files) {
        VCObjectList list(&container);
        ASSERT_TRUE(ReadBinaryLayout(list, bytes));
        ASSERT_EQ(list.GetObjectCount(), 1);
        const VisualComponent* control = list.GetObject(0)->GetComponent();
        EXPECT_EQ(control->width, 0);
        EXPECT_GE(control->height, 0);
        const std::string saved = WriteBinaryLayout(list);
        VCObjectList again(&container);
        ASSERT_TRUE(ReadBinaryLayout(again, saved));
        EXPECT_TRUE(WriteBinaryLayout(again) == saved) << "the layout's save changed on reading it back";
    }
}

TEST(BinaryLayoutReaderTest, FieldsAreLittleEndianAndStopAtTheEnd) {
    BinaryLayoutReader in(
        std::string_view("\x01\x02\x03\x04"
                         "ab\0"
                         "\x00\x00\xc0\x3f"
                         "cd",
                         13));
    int32_t value = 0;
    std::string text;
    float real = 0.0f;
    EXPECT_TRUE(in.ReadInt(value));
    EXPECT_EQ(value, 0x04030201);
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(in.ReadReal(real));
    EXPECT_EQ(real, 1.5f);
    EXPECT_FALSE(in.ReadString(text));  // no NUL before the end
    EXPECT_TRUE(in.Truncated());
    EXPECT_FALSE(in.ReadInt(value));
    EXPECT_EQ(value, 0);

    BinaryLayoutWriter out;
    out.WriteInt(-2);
    out.WriteString(std::string("x\0y", 3));  // cut at the NUL
    out.WriteReal(1.5f);
    EXPECT_EQ(out.Bytes(), std::string("\xfe\xff\xff\xff"
                                       "x\0"
                                       "\x00\x00\xc0\x3f",
                                       10));
}

}  // namespace
