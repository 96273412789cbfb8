// The control factory: the control of every class type or a refusal, tables made and copied through it, and
// copies of whole layout lists.
#include "controls/ControlFactory.h"

#include "controls/VCAnimation.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCEditWithHyperLink.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCMarquee.h"
#include "controls/VCMemo.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "controls/VCPopupMenu.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCRichEdit.h"
#include "controls/VCScrollBar.h"
#include "controls/VCTrackBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

struct NoControl {};

TEST(ControlFactoryTest, EveryClassTypeMakesItsControlOrIsRefusedByName) {
    // std::type_index wraps a type_info reference so it can be stored in a table row and compared,
    // which a bare type_info does not allow by value.
    const struct {
        int32_t type;
        std::type_index made;  // NoControl: refused
    } cases[] = {
        {0, typeid(VCButton)},    {1, typeid(VCBitButton)}, {2, typeid(VCPanel)},
        {3, typeid(VCBitPanel)},  {4, typeid(VCCheckBox)},  {5, typeid(VCBitCheckBox)},
        {6, typeid(VCScrollBar)}, {7, typeid(VCTrackBar)},  {8, typeid(VCListBox)},
        {9, typeid(VCMemo)},      {10, typeid(VCLabel)},    {11, typeid(VCEditWithHyperLink)},
        {12, typeid(VCPicture)},  {13, typeid(VCRichEdit)}, {14, typeid(VCPopupMenu)},
        {15, typeid(VCBitLabel)}, {16, typeid(VCMarquee)},  {17, typeid(VCHTMLViewer)},
        {18, typeid(VCAnimation)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // googletest allows one stderr capture at a time, so this one is closed right after the
        // single call it watches. The text it returns then belongs to CreateControl alone.
        testing::internal::CaptureStderr();
        std::unique_ptr<VisualComponent> control = CreateControl(c.type);
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        // The predicate has to agree with what creation really did, so a type added to one and not
        // the other fails here.
        EXPECT_EQ(CanCreateControl(c.type), control != nullptr);
        // Number to name and back must land on the same number. Two class types sharing a name
        // would fail for at least one of them.
        EXPECT_EQ(ClassTypeFromName(GetClassTypeName(c.type)), c.type);
        if (c.made == typeid(NoControl)) {
            EXPECT_EQ(control, nullptr);
            EXPECT_EQ(diagnostic, "Control factory: class type " + GetClassTypeName(c.type) +
                                      " has no control class yet\n");
            continue;
        }
        ASSERT_NE(control, nullptr);
        // typeid on a reference to a polymorphic object gives its dynamic type. The comparison is
        // therefore exact, where a dynamic_cast would also accept a class derived from the
        // expected one.
        const VisualComponent& made = *control;
        EXPECT_EQ(std::type_index(typeid(made)), c.made);
        EXPECT_TRUE(diagnostic.empty()) << diagnostic;
        // The hook form answers by name.
        std::unique_ptr<VisualComponent> byName = CreateLayoutControl(GetClassTypeName(c.type), DataNode());
        ASSERT_NE(byName, nullptr);
        const VisualComponent& madeByName = *byName;
        EXPECT_EQ(std::type_index(typeid(madeByName)), c.made);
    }
    // The values sit just below the first class type, just past the last one (18) and far outside.
    // All of them give null without a message.
    for (int32_t outside : {-1, 19, 1000}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(CreateControl(outside), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The "not found" result is -1, which CreateControl answers with a silent null as checked
    // above, so a failed lookup can be passed straight on.
    EXPECT_EQ(ClassTypeFromName("VC_Unknown"), -1);
    EXPECT_EQ(ClassTypeFromName("vc_button"), -1);  // names are exact
}

TEST(ControlFactoryTest, TheTableConstructorMakesTheControlThroughTheOwnersHook) {
    // Declaration order matters: locals are destroyed in reverse, so the tables go before the list
    // they point to, and the list before its container.
    VCContainer container;
    VCObjectList list(&container);
    VCPropertyTable button(&list, kClassButton, "ok");
    ASSERT_NE(dynamic_cast<VCButton*>(button.GetComponent()), nullptr);
    EXPECT_TRUE(button.OwnsComponent());
    EXPECT_EQ(button.GetContainer(), &container);
    EXPECT_EQ(button.GetOwner(), &list);
    // Guards the indexing below. The class type and the name come first, and the control's own
    // settings follow from index 2.
    ASSERT_GE(button.GetPropertyCount(), 3);
    EXPECT_EQ(button.properties[0].name, "ClassType");
    EXPECT_EQ(button.properties[0].text, "VC_Button");
    EXPECT_EQ(button.properties[1].name, "Name");
    EXPECT_EQ(button.properties[1].text, "ok");
    EXPECT_EQ(button.properties[2].name, "Left");

    std::vector<std::string> asked;
    // The hook returns a panel whatever it is asked for, so a panel in the memo's table proves
    // that the hook made it and not the default factory.
    list.SetControlFactory(
        [&](const std::string& typeName, const DataNode&) -> std::unique_ptr<VisualComponent> {
            asked.push_back(typeName);
            return std::make_unique<VCPanel>();
        });
    VCPropertyTable hooked(&list, kClassMemo, "notes");
    EXPECT_NE(dynamic_cast<VCPanel*>(hooked.GetComponent()), nullptr);
    VCPropertyTable unknown(&list, 42, "ghost");  // the hook is not asked about a type without a name
    EXPECT_EQ(unknown.GetComponent(), nullptr);
    EXPECT_EQ(unknown.GetPropertyCount(), 2);
    // One entry: the button was made before the hook was set, and type 42 never reached it.
    EXPECT_EQ(asked, std::vector<std::string>{"VC_Memo"});

    // Without a list the table asks the factory itself.
    VCPropertyTable listless(nullptr, kClassHTMLViewer, "viewer");
    EXPECT_NE(dynamic_cast<VCHTMLViewer*>(listless.GetComponent()), nullptr);
}

TEST(ControlFactoryTest, ACopiedTableHasItsOwnControlWithTheSameSettings) {
    VCContainer container;
    VCObjectList list(&container);
    auto label = std::make_unique<VCLabel>();
    label->left = 15;
    label->caption = "Volume";
    label->font.size = 20;
    // Taken before the move below, which leaves `label` empty. The table then owns the control, so
    // this pointer is good only while `table` lives.
    VCLabel* original = label.get();
    VCPropertyTable table(&list, std::move(label), kClassLabel, "volume");
    table.properties.push_back(VCProperty("Extra", 3));  // a setting the control does not know is kept

    VCPropertyTable copy(table);
    auto* copied = dynamic_cast<VCLabel*>(copy.GetComponent());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->left, 15);
    EXPECT_EQ(copied->caption, "Volume");
    EXPECT_EQ(copied->font.size, 20);
    EXPECT_EQ(copy.GetName(), "volume");
    EXPECT_EQ(copy.GetClassType(), kClassLabel);
    EXPECT_EQ(copy.GetOwner(), &list);
    EXPECT_EQ(copy.GetContainer(), &container);
    ASSERT_EQ(copy.GetPropertyCount(), table.GetPropertyCount());
    // The extra property was appended last, so finding it at the back shows that the copy keeps
    // the order as well as the entry.
    EXPECT_EQ(copy.properties.back().name, "Extra");
    // Changing the copy leaves the original alone.
    copied->left = 99;
    EXPECT_EQ(original->left, 15);
}

TEST(ControlFactoryTest, ACopiedListHoldsCopiesOwnedByIt) {
    VCContainer container;
    VCObjectList list(&container);
    VCPropertyTable* panel = list.AddObject(std::make_unique<VCPropertyTable>(&list, kClassPanel, "panel"));
    // Changes the control only; the table still holds the earlier value until Refresh reads it
    // back. The list copy is built from the tables, so without the refresh the copied panel would
    // not get 7.
    panel->GetComponent()->left = 7;
    panel->Refresh();
    list.AddObject(std::make_unique<VCPropertyTable>(&list, kClassCheckBox, "box"));
    // Being shown, the offset and the opacity are set to non-default values on the source, so the
    // checks at the end can tell a fresh state in the copy from a copied one.
    list.AddToContainer();
    list.SetOffset(3, 4);
    list.SetOpacity(0.5f);

    VCObjectList copy(list);
    ASSERT_EQ(copy.GetObjectCount(), 2);
    EXPECT_EQ(copy.GetContainer(), &container);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy.GetObject(i), list.GetObject(i));
        EXPECT_NE(copy.GetObject(i)->GetComponent(), list.GetObject(i)->GetComponent());
        EXPECT_EQ(copy.GetObject(i)->GetName(), list.GetObject(i)->GetName());
        // A table copied by itself keeps its source's owner, as the previous test shows, so
        // copying a list has to point each new table at the new list.
        EXPECT_EQ(copy.GetObject(i)->GetOwner(), &copy);
        // Not shown until its screen adds it.
        EXPECT_FALSE(container.ContainsComponent(copy.GetObject(i)->GetComponent()));
    }
    EXPECT_EQ(copy.FindObject("panel")->GetComponent()->left, 7);  // as the layout was refreshed
    EXPECT_NE(dynamic_cast<VCCheckBox*>(copy.FindObject("box")->GetComponent()), nullptr);
    // Starting from -1 makes sure the zeros below were written by GetOffset.
    int32_t x = -1;
    int32_t y = -1;
    copy.GetOffset(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(copy.GetOpacity(), 1.0f);
    list.RemoveFromContainer();
}

}  // namespace
