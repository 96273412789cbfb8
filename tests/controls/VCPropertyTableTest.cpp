// Property tables: rebuilt from their control, applied back, searched by name; owned and wrapped controls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"

namespace {

// A control that reports its own deletion and adds one property of each of two types after the base ones.
class ProbeControl : public VisualComponent {
public:
    // The pointer may be null, in which case the deletion goes unreported. When it is given, the
    // flag has to outlive the control, because the destructor writes through it.
    explicit ProbeControl(bool* deleted = nullptr) : deleted_(deleted) {}
    ~ProbeControl() override {
        if (deleted_)
            *deleted_ = true;
    }
    // The base class writes first, so its properties keep their places and the two of this class
    // land at the end of the list. The prefix goes in front of each name and has to be the same
    // when loading.
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override {
        VisualComponent::SaveProperties(table, prefix);
        table.AddProperty(VCProperty(prefix + "Speed", speed));
        table.AddProperty(VCProperty(prefix + "Color", color));
    }
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override {
        VisualComponent::LoadProperties(table, prefix);
        // Loading goes by name, not by position. FindProperty gives -1 for a missing name and
        // GetProperty turns that into null, so a property absent from the table leaves the field
        // as it was.
        if (const VCProperty* property = table.GetProperty(table.FindProperty(prefix + "Speed")))
            speed = property->realValue;
        if (const VCProperty* property = table.GetProperty(table.FindProperty(prefix + "Color")))
            color = property->colorValue;
    }

    // The starting values show up in the refresh test: 1.5 is written as "1.500000", and opaque
    // blue as "ffff0000", since alpha is the highest byte, followed by blue, green and red.
    float speed = 1.5f;
    VCColor color{0, 0, 1, 1};

private:
    bool* deleted_;
};

std::vector<std::string> Names(const VCPropertyTable& table) {
    std::vector<std::string> names;
    for (const VCProperty& property : table.properties)
        names.push_back(property.name);
    return names;
}

std::vector<std::string> Texts(const VCPropertyTable& table) {
    std::vector<std::string> texts;
    for (const VCProperty& property : table.properties)
        texts.push_back(property.text);
    return texts;
}

}  // namespace

// Both arrays are indexed by the class type number, so a new type needs an entry at the same place
// in each, or the loop reads past their ends. The short name is not just the long one without
// "VC_": "VC_Scrollbar" goes with "ScrollBar".
TEST(VCPropertyTableTest, ClassTypesHaveTheirTwoNames) {
    const char* const typeNames[] = {"VC_Button",   "VC_BitButton",   "VC_Panel",     "VC_BitPanel",
                                     "VC_CheckBox", "VC_BitCheckBox", "VC_Scrollbar", "VC_Trackbar",
                                     "VC_Listbox",  "VC_Memo",        "VC_Label",     "VC_Edit",
                                     "VC_Picture",  "VC_RichEdit",    "VC_PopupMenu", "VC_BitLabel",
                                     "VC_Marquee",  "VC_HTMLViewer",  "VC_Animation"};
    const char* const shortNames[] = {"Button",      "BitButton", "Panel",      "BitPanel", "CheckBox",
                                      "BitCheckBox", "ScrollBar", "TrackBar",   "ListBox",  "Memo",
                                      "Label",       "Edit",      "Picture",    "RichEdit", "PopupMenu",
                                      "BitLabel",    "Marquee",   "HTMLViewer", "Animation"};
    for (int32_t type = 0; type < kClassTypeCount; ++type) {
        EXPECT_EQ(GetClassTypeName(type), typeNames[type]);
        EXPECT_EQ(GetClassShortName(type), shortNames[type]);
    }
    // One below the range, the first number past it and one far beyond: each gives an empty name
    // instead of an array access.
    for (int32_t outside : {-1, int32_t{kClassTypeCount}, 1000}) {
        EXPECT_EQ(GetClassTypeName(outside), "");
        EXPECT_EQ(GetClassShortName(outside), "");
    }
}

TEST(VCPropertyTableTest, RefreshListsClassTypeNameThenTheControlsOwnProperties) {
    auto control = std::make_unique<ProbeControl>();
    control->left = 12;
    control->top = -3;
    control->width = 200;
    control->height = 40;
    control->groupId = 7;
    control->enabled = false;
    control->showHint = true;
    control->hint = "Volume";
    // The fields are set before the control is moved in, because the constructor already fills the
    // list; the checks below run without a call to Refresh.
    VCPropertyTable table(nullptr, std::move(control), kClassPanel, "volumePanel");

    EXPECT_EQ(Names(table), (std::vector<std::string>{"ClassType", "Name", "Left", "Top", "Width", "Height",
                                                      "GroupId", "Enabled", "Visible", "Draggable",
                                                      "Pickable", "ShowHint", "Hint", "Speed", "Color"}));
    // Visible, Draggable and Pickable were not set above, so their texts are the defaults of the
    // base class.
    EXPECT_EQ(Texts(table),
              (std::vector<std::string>{"VC_Panel", "volumePanel", "12", "-3", "200", "40", "7", "false",
                                        "true", "false", "true", "true", "Volume", "1.500000", "ffff0000"}));
    EXPECT_EQ(table.properties[0].type, kPropertyText);
    EXPECT_EQ(table.properties[1].type, kPropertyText);

    // A second refresh starts from an empty list, not appending.
    auto* probe = static_cast<ProbeControl*>(table.GetComponent());
    probe->left = 99;
    table.Refresh();
    // Two identity properties, eleven from the base class and two from the probe make 15. Left is
    // the first after the identity, hence index 2 below.
    EXPECT_EQ(table.GetPropertyCount(), 15);
    EXPECT_EQ(table.properties[2].text, "99");
}

// An edit takes two steps: FromText turns the text of one property into its typed value, then
// Apply has the control load the typed values. Without FromText the probe would load the old
// speed, as it reads realValue and not the text.
TEST(VCPropertyTableTest, ApplyLoadsEditedTextsIntoTheControl) {
    VCPropertyTable table(nullptr, std::make_unique<ProbeControl>(), kClassPanel, "p");
    const struct {
        const char* name;
        const char* text;
    } edits[] = {{"Left", "30"},        {"Height", "abc"}, {"Visible", "False"},
                 {"Hint", "two words"}, {"Speed", "0.25"}, {"Color", "80ff0000"}};
    for (const auto& edit : edits) {
        VCProperty* property = table.GetProperty(table.FindProperty(edit.name));
        ASSERT_NE(property, nullptr) << edit.name;
        property->text = edit.text;
        property->FromText();
    }
    table.Apply();
    const auto* probe = static_cast<const ProbeControl*>(table.GetComponent());
    EXPECT_EQ(probe->left, 30);
    EXPECT_EQ(probe->height, 0);  // "abc" left the value as it was
    EXPECT_FALSE(probe->visible);
    EXPECT_EQ(probe->hint, "two words");
    EXPECT_FLOAT_EQ(probe->speed, 0.25f);
    EXPECT_EQ(PackColor(probe->color), 0x80ff0000u);

    // Writing the control again gives back what was applied.
    table.Refresh();
    // The result of FindProperty is used as an index unchecked, which holds only because both
    // names are known to be in the list; -1 would index out of bounds.
    EXPECT_EQ(table.properties[table.FindProperty("Left")].text, "30");
    EXPECT_EQ(table.properties[table.FindProperty("Color")].text, "80ff0000");
}

TEST(VCPropertyTableTest, FindPropertyIsExactAndFindsTheFirst) {
    VCPropertyTable table(nullptr, std::make_unique<ProbeControl>(), kClassPanel, "p");
    table.AddProperty(VCProperty("Left", int32_t{5}));
    // ClassType and Name take 0 and 1, so the control's Left sits at 2, while the added duplicate
    // comes last.
    EXPECT_EQ(table.FindProperty("Left"), 2);  // the control's own, not the later duplicate
    EXPECT_EQ(table.FindProperty("left"), -1);
    EXPECT_EQ(table.FindProperty("Left "), -1);
    EXPECT_EQ(table.FindProperty(""), -1);
    EXPECT_EQ(table.GetProperty(-1), nullptr);
    EXPECT_EQ(table.GetProperty(table.GetPropertyCount()), nullptr);
}

// Lookups go through an index by name; whatever happens to the list between them, they must give what a
// search from the front gives.
TEST(VCPropertyTableTest, FindPropertyFollowsEveryChangeToTheList) {
    VCPropertyTable table(nullptr, std::make_unique<ProbeControl>(), kClassPanel, "p");
    // The reference result: a plain walk from the front, giving the first match or -1, and reading
    // the list afresh on each call.
    const auto firstByScan = [&](const std::string& name) {
        for (size_t i = 0; i < table.properties.size(); ++i) {
            if (table.properties[i].name == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    };
    // Swapping puts "Renamed" into the property and keeps its old name here, so the second swap
    // restores it. Neither changes the number of properties, so a count alone would not reveal the
    // rename.
    std::string renamed = "Renamed";
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"as built", [] {}},
        {"many appended directly",
         [&] {
             for (int32_t i = 0; i < 100; ++i)
                 table.properties.push_back(VCProperty("P" + std::to_string(i), i));
         }},
        {"one added", [&] { table.AddProperty(VCProperty("Speed", 2.0f)); }},  // a later duplicate
        {"one removed from the front", [&] { table.properties.erase(table.properties.begin() + 2); }},
        {"one renamed in place", [&] { std::swap(table.properties[5].name, renamed); }},
        {"renamed back", [&] { std::swap(table.properties[5].name, renamed); }},
        {"removed and appended, same count",
         [&] {
             // Top moved to 2 when Left was erased, so this takes out Width. Everything behind it
             // moves down by one, P0 from 14 to 13, while the appended entry brings the count back
             // to what it was.
             table.properties.erase(table.properties.begin() + 3);
             table.properties.push_back(VCProperty("Late", 1));
         }},
        {"refreshed", [&] { table.Refresh(); }},
        {"emptied", [&] { table.properties.clear(); }},
    };
    const char* const names[] = {"ClassType", "Name", "Left", "Top", "Speed", "Color", "P0",
                                 "P3", "P50", "P99", "Renamed", "Late", "Missing", ""};
    // The steps build on each other, so their order matters. Looking up every name after each one
    // leaves the index filled from the previous state when the next change comes.
    for (const auto& step : steps) {
        step.change();
        for (const char* name : names)
            EXPECT_EQ(table.FindProperty(name), firstByScan(name)) << step.what << ": " << name;
    }
}

TEST(VCPropertyTableTest, AnOwnedControlDiesWithItsTableAndLeavesTheContainer) {
    VCContainer container;
    bool deleted = false;
    auto table = std::make_unique<VCPropertyTable>(nullptr, std::make_unique<ProbeControl>(&deleted),
                                                   kClassPanel, "owned");
    // After the reset this pointer dangles; the loop below compares its address but does not
    // dereference it.
    VisualComponent* control = table->GetComponent();
    container.Add(control);
    ASSERT_TRUE(container.ContainsComponent(control));
    EXPECT_TRUE(table->OwnsComponent());

    table.reset();
    EXPECT_TRUE(deleted);
    for (VisualComponent* remaining : container.GetComponents())
        EXPECT_NE(remaining, control);
}

// Passing a raw pointer instead of a unique_ptr makes the table a mere wrapper. The flag is
// checked while the panel is still in scope; its own destructor sets it later, at the end of the
// test.
TEST(VCPropertyTableTest, AWrappedControlOutlivesItsTable) {
    bool deleted = false;
    ProbeControl panel(&deleted);
    panel.width = 32;
    {
        VCPropertyTable wrapper(nullptr, &panel, kClassBitPanel, "Cursor");
        EXPECT_FALSE(wrapper.OwnsComponent());
        EXPECT_EQ(wrapper.GetComponent(), &panel);
        EXPECT_EQ(wrapper.properties[wrapper.FindProperty("Width")].text, "32");
    }
    EXPECT_FALSE(deleted);
}

TEST(VCPropertyTableTest, TheContainerIsTheOwnerListsElseTheControls) {
    VCContainer container;
    VCContainer other;
    VCObjectList list(&container);
    ProbeControl joined;
    other.Add(&joined);

    // The control sits in one container and the list belongs to another, so the two sources give
    // different answers: the list wins, and with a null owner the control's container is used.
    const VCPropertyTable listed(&list, &joined, kClassPanel, "a");
    EXPECT_EQ(listed.GetContainer(), &container);
    EXPECT_EQ(listed.GetOwner(), &list);
    const VCPropertyTable loose(nullptr, &joined, kClassPanel, "b");
    EXPECT_EQ(loose.GetContainer(), &other);
    other.Remove(&joined);
}

TEST(VCPropertyTableTest, ATableWithoutControlHoldsOnlyItsIdentity) {
    // The typed empty pointer selects the owning constructor; a bare nullptr would match the raw
    // pointer one.
    VCPropertyTable table(nullptr, std::unique_ptr<VisualComponent>(), 42, "ghost");
    EXPECT_EQ(table.GetComponent(), nullptr);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"ClassType", "Name"}));
    EXPECT_EQ(table.properties[0].text, "");  // no class type name outside 0-18
    table.Apply();                            // nothing to apply to
    // The number is kept as given, even though it has no name.
    EXPECT_EQ(table.GetClassType(), 42);
    EXPECT_EQ(table.GetName(), "ghost");
}
