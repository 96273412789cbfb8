// Layout colours through every form that stores them: property texts, XML layout files (as text and in the
// binary node form), binary layout files and list copies give back the colour they were given, channel for
// channel, and the colours of the layouts in media/ read as the design's.
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "controls/VCPanel.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// Packed as the display takes them (0xAABBGGRR). Every channel differs from the others where it can, so a
// reader that swaps red and blue, or takes the bytes in the other order, gives another colour.
constexpr uint32_t kRoundTripColours[] = {
    0x44332211u,  // four different channels, alpha below half
    0xff0000ffu,  // opaque red
    0xffff0000u,  // opaque blue
    0x80000000u,  // the sign bit alone: the picture element writes it as a negative number
    0xffffffffu,  // opaque white, which the picture element writes as -1
    0x00000000u,  // transparent black
    0xff3b3be1u,  // the rising price's red as the layouts hold it
};

// A second colour from the first, so fields of one control that were swapped for each other show.
uint32_t Rotated(uint32_t packed) {
    return packed << 8 | packed >> 24;
}

std::string Hex(uint32_t packed) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", packed);
    return text;
}

template <class Control>
Control* AddControl(VCObjectList& list, const std::string& name, int32_t classType) {
    auto control = std::make_unique<Control>();
    Control* raw = control.get();
    list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(control), classType, name));
    return raw;
}

template <class Control>
Control* Loaded(const VCObjectList& list, const std::string& name) {
    VCPropertyTable* object = list.FindObject(name);
    return object ? dynamic_cast<Control*>(object->GetComponent()) : nullptr;
}

// One control of each kind of colour a layout stores: a panel's colour property, a label's font colours, a
// picture's tint and a list box's further colour properties.
void FillColouredLayout(VCObjectList& list, uint32_t packed) {
    const VCColor colour = UnpackColor(packed);
    const VCColor other = UnpackColor(Rotated(packed));
    AddControl<VCPanel>(list, "panel", kClassPanel)->color = colour;
    auto* label = AddControl<VCLabel>(list, "label", kClassLabel);
    label->font.textColor = colour;
    label->font.shadowColor = other;
    auto* picture = AddControl<VCBitPanel>(list, "picture", kClassBitPanel);
    picture->color = other;
    picture->glyph.color = colour;
    auto* rows = AddControl<VCListBox>(list, "rows", kClassListBox);
    rows->headerColor = colour;
    rows->gridColor = other;
}

struct LayoutForm {
    const char* label;
    // Writes `list` in the form and reads it into `back`; false when either step failed.
    std::function<bool(VCObjectList& list, VCObjectList& back, const testsupport::ScopedTempDir& folder)>
        roundTrip;
    // The binary layout stores only the alpha of a picture's tint; its red, green and blue read as fresh.
    bool pictureKeepsItsTint;
};

const LayoutForm kLayoutForms[] = {
    {"XML layout file",
     [](VCObjectList& list, VCObjectList& back, const testsupport::ScopedTempDir& folder) {
         const std::string path = folder.File("colours.xml");
         return list.SaveXml(path, false) && back.LoadXml(path);
     },
     true},
    {"XML layout in the binary node form, text strings",
     [](VCObjectList& list, VCObjectList& back, const testsupport::ScopedTempDir& folder) {
         DataNode root;
         WriteXmlLayout(list, root);
         const std::string path = folder.File("colours-text.bin");
         return root.SaveFile(path.c_str(), true, false) && back.LoadXml(path);
     },
     true},
    {"XML layout in the binary node form, raw strings",
     [](VCObjectList& list, VCObjectList& back, const testsupport::ScopedTempDir& folder) {
         DataNode root;
         WriteXmlLayout(list, root);
         const std::string path = folder.File("colours-raw.bin");
         return root.SaveFile(path.c_str(), true, true) && back.LoadXml(path);
     },
     true},
    {"binary layout file",
     [](VCObjectList& list, VCObjectList& back, const testsupport::ScopedTempDir& folder) {
         const std::string path = folder.File("colours.lay");
         return list.SaveBinary(path) && back.LoadBinary(path);
     },
     false},
};

TEST(LayoutColourTest, EveryLayoutFormGivesBackTheColoursItWrote) {
    testsupport::ScopedTempDir folder;
    for (const LayoutForm& form : kLayoutForms) {
        for (uint32_t packed : kRoundTripColours) {
            SCOPED_TRACE(std::string(form.label) + ", " + Hex(packed));
            VCObjectList list(nullptr);
            FillColouredLayout(list, packed);
            VCObjectList back(nullptr);
            ASSERT_TRUE(form.roundTrip(list, back, folder));
            const VCColor colour = UnpackColor(packed);
            const VCColor other = UnpackColor(Rotated(packed));

            auto* panel = Loaded<VCPanel>(back, "panel");
            auto* label = Loaded<VCLabel>(back, "label");
            auto* picture = Loaded<VCBitPanel>(back, "picture");
            auto* rows = Loaded<VCListBox>(back, "rows");
            ASSERT_TRUE(panel && label && picture && rows);
            EXPECT_EQ(panel->color, colour);
            EXPECT_EQ(label->font.textColor, colour);
            EXPECT_EQ(label->font.shadowColor, other);
            EXPECT_EQ(picture->color, other);
            EXPECT_EQ(picture->glyph.color,
                      form.pictureKeepsItsTint ? colour : VCColor(1.0f, 1.0f, 1.0f, colour.a));
            EXPECT_EQ(rows->headerColor, colour);
            EXPECT_EQ(rows->gridColor, other);
        }
    }
}

TEST(LayoutColourTest, CopiedListsKeepEveryColour) {
    for (uint32_t packed : kRoundTripColours) {
        SCOPED_TRACE(Hex(packed));
        VCObjectList list(nullptr);
        FillColouredLayout(list, packed);
        // A copy takes the tables as they stand, so they first take in the colours set on the controls.
        for (int32_t i = 0; i < list.GetObjectCount(); ++i)
            list.GetObject(i)->Refresh();
        const VCObjectList copy(list);
        const VCColor colour = UnpackColor(packed);
        ASSERT_NE(Loaded<VCBitPanel>(copy, "picture"), nullptr);
        EXPECT_EQ(Loaded<VCBitPanel>(copy, "picture")->glyph.color, colour);
        EXPECT_EQ(Loaded<VCLabel>(copy, "label")->font.shadowColor, UnpackColor(Rotated(packed)));
        EXPECT_EQ(Loaded<VCListBox>(copy, "rows")->headerColor, colour);
    }
}

TEST(LayoutColourTest, PropertyTextsGiveBackTheColourTheyWrite) {
    for (uint32_t packed : kRoundTripColours) {
        SCOPED_TRACE(Hex(packed));
        const VCColor colour = UnpackColor(packed);

        const VCProperty plain("P", colour);
        EXPECT_EQ(VCProperty("P", plain.text, kPropertyColor).colorValue, colour) << plain.text;

        VCFontStyle font;
        font.textColor = colour;
        font.shadowColor = UnpackColor(Rotated(packed));
        const VCProperty fontProperty("P", font);
        EXPECT_EQ(VCProperty("P", fontProperty.text, kPropertyFont).fontValue, font) << fontProperty.text;

        VCImage image;
        image.color = colour;
        const VCProperty pictureProperty("P", image);
        EXPECT_EQ(VCProperty("P", pictureProperty.text, kPropertyPicture).pictureValue.color, colour)
            << pictureProperty.text;
    }
}

// The XML element of a font and a colour property hold the same "%x" text; both read it alike, also where it
// is larger than 32 bits or negative.
TEST(LayoutColourTest, FontElementsReadColourTextsAsColourProperties) {
    const char* const texts[] = {"ff3b3be1", "0xff3b3be1", "  80402010", "1ff0000ff", "-1", "fffffffff0"};
    testsupport::ScopedTempDir folder;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string path = folder.File("fonts.xml");
        ASSERT_TRUE(testsupport::WriteFileBytes(
            path, std::string("<VCProject><Objects><Object><Name>label</Name><Type>10</Type><Property>") +
                      "<Font><Name>Helvetica</Name><Size>12</Size><Color>" + text + "</Color><ShadowColor>" +
                      text + "</ShadowColor></Font></Property></Object></Objects></VCProject>"));
        VCObjectList list(nullptr);
        ASSERT_TRUE(list.LoadXml(path));
        auto* label = Loaded<VCLabel>(list, "label");
        ASSERT_NE(label, nullptr);
        const VCColor expected = VCProperty("P", text, kPropertyColor).colorValue;
        EXPECT_EQ(label->font.textColor, expected);
        EXPECT_EQ(label->font.shadowColor, expected);
    }
}

// Real layouts keep what they show: the design's background, its rising and falling colours and the links'
// colour that the screens' own markup names "#10a9cf".
TEST(LayoutColourTest, MediaLayoutsReadAsTheDesignsColoursAndKeepThemWhenSaved) {
    struct Case {
        const char* file;
        const char* object;
        std::function<VCColor(VisualComponent*)> colourOf;
        uint8_t red, green, blue;
    };
    const Case cases[] = {
        {"loginui.xml", "BasePanel", [](VisualComponent* c) { return dynamic_cast<VCPanel*>(c)->color; },
         0x10, 0x14, 0x18},
        {"scoutpageframeui.xml", "LongButton",
         [](VisualComponent* c) { return dynamic_cast<VCButton*>(c)->downFont.textColor; }, 225, 59, 59},
        {"scoutpageframeui.xml", "ShortButton",
         [](VisualComponent* c) { return dynamic_cast<VCButton*>(c)->downFont.textColor; }, 49, 169, 49},
        {"scoutpageframeui.xml", "DescriptionViewer",
         [](VisualComponent* c) { return dynamic_cast<VCHTMLViewer*>(c)->linkColor; }, 0x10, 0xa9, 0xcf},
        // The sentiment bar's rising share was once written as #RRGGBB and showed blue.
        {"powertarvikpageframeui.xml", "EmotionRLabel",
         [](VisualComponent* c) { return dynamic_cast<VCLabel*>(c)->font.textColor; }, 225, 59, 59},
        {"pooltarvikpageframeui.xml", "EmotionRLabel",
         [](VisualComponent* c) { return dynamic_cast<VCLabel*>(c)->font.textColor; }, 225, 59, 59},
    };
    testsupport::ScopedTempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.object);
        const VCColor design(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f);
        VCObjectList media(nullptr);
        ASSERT_TRUE(media.LoadXml(testsupport::SourcePath(std::string("media/ui/") + c.file)));
        VCPropertyTable* object = media.FindObject(c.object);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(c.colourOf(object->GetComponent()), design);

        for (const LayoutForm& form : kLayoutForms) {
            SCOPED_TRACE(form.label);
            VCObjectList back(nullptr);
            ASSERT_TRUE(form.roundTrip(media, back, folder));
            VCPropertyTable* saved = back.FindObject(c.object);
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(c.colourOf(saved->GetComponent()), design);
        }
    }
}

}  // namespace
