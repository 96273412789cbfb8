// Screen lists, groups, the prototype registry and the screen layout node written and read back.
#include "ui/UIList.h"

#include "controls/VCContainer.h"
#include "foundation/DataNode.h"
#include "ui/ScreenTestSupport.h"
#include "ui/UI.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screentest::Control;
using screentest::LogScreen;
using screentest::ScreenFixture;

// Loads small screens from generated layout files and checks how they are held: in the manager, in
// a parent's child list, in groups, and in the data nodes a manager is saved to and read from.
// Load puts a screen into the fixture's manager, so a child or group member is in the manager's
// list as well. The later fixtures build on this one; the prototype tests also share a registry
// that belongs to no manager, which is filled before each of them and cleared after.
class UIListTest : public ::testing::Test, public ScreenFixture {
protected:
    // Returns the path of the layout file. The last four numbers of a row are left, top, width and
    // height.
    std::string Panels() { return Layout("panels.xml", {{"a", 2, 10, 20, 100, 50}, {"b", 2, 30, 40, 60, 60}}); }
    std::string Buttons() {
        // The names ok and grip are the ones later bound and looked up again; the frame's 200 by
        // 100 matches the ClientSize expected in the written node.
        return Layout("buttons.xml",
                      {{"frame", 2, 0, 0, 200, 100}, {"ok", 0, 10, 60, 50, 20}, {"grip", 2, 0, 0, 200, 10}});
    }
};

DataNode Leaf(const char* name, const std::string& value) {
    DataNode node;
    node.name = name;
    node.value = value;
    return node;
}

std::vector<std::string> Names(const UIList& list) {
    std::vector<std::string> names;
    // Names come in list order, so one comparison checks members, order and duplicates together.
    for (UI* ui : list.Snapshot())
        names.push_back(ui->GetName());
    return names;
}

TEST_F(UIListTest, AddingAChildAgainMovesItToTheEndAndAClosingScreenIsNeverAdded) {
    LogScreen* owner = Load("owner", Panels());
    LogScreen* other = Load("other", Panels());
    LogScreen* a = Load("a", Panels());
    LogScreen* b = Load("b", Panels());
    UIList& children = *owner->GetChildren();
    children.Add(a);
    children.Add(b);
    children.Add(a);
    EXPECT_EQ(Names(children), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a->GetParent(), owner);

    other->GetChildren()->Add(a);  // a child changes parents
    EXPECT_EQ(Names(children), (std::vector<std::string>{"b"}));
    EXPECT_EQ(a->GetParent(), other);

    // A list without owner (the manager) neither duplicates nor moves.
    const std::vector<std::string> before = Names(*manager);
    manager->Add(a);
    EXPECT_EQ(Names(*manager), before);

    LogScreen* closing = Load("closing", Panels());
    closing->Close();
    // Close does not destroy the screen at once, so the pointer can still be handed to Add, which
    // refuses it and leaves it without a parent.
    children.Add(closing);
    EXPECT_FALSE(children.Contains(closing));
    EXPECT_EQ(closing->GetParent(), nullptr);
}

TEST_F(UIListTest, RemoveClearsTheParentAndTheOwnersMessageBoxBinding) {
    LogScreen* owner = Load("owner", Panels());
    const std::string boxLayout = Layout("box.xml", {{"p", 2, 0, 0, 10, 10}});
    // The path is captured by value, so the factory does not depend on the local string when it is
    // called later.
    owner->makeBox = [boxLayout]() -> std::unique_ptr<UI> {
        auto box = std::make_unique<LogScreen>("box");
        box->LoadLayout(boxLayout.c_str());
        return box;
    };
    owner->SetVisible(true);
    ASSERT_TRUE(owner->ShowMessage("hello", "t", 0, 0, true));
    UI* box = owner->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    // The owner knows the box twice, as a child and as the messageBox binding, and Remove has to
    // undo both. It does not destroy the box, which is read again below and then refused by a
    // second Remove.
    EXPECT_TRUE(owner->GetChildren()->Remove(box));
    EXPECT_EQ(owner->GetBindings().messageBox, nullptr);
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_FALSE(owner->GetChildren()->Remove(box));
}

TEST_F(UIListTest, ClearWithClosingClosesFromTheLastToTheFirst) {
    LogScreen* owner = Load("owner", Panels());
    for (const char* name : {"a", "b", "c"})
        owner->GetChildren()->Add(Load(name, Panels(), &log));
    // Drops anything logged while loading and adding, so that only the closes are compared.
    log.clear();
    owner->GetChildren()->Clear(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c close", "b close", "a close"}));
    EXPECT_EQ(owner->GetChildren()->GetCount(), 0);
    EXPECT_EQ(manager->ClosedCount(), 3u);
}

TEST_F(UIListTest, GetAtAndMasks) {
    LogScreen* a = Load("a", Panels());
    LogScreen* b = Load("b", Panels());
    EXPECT_EQ(manager->GetAt(0), a);
    EXPECT_EQ(manager->GetAt(1), b);
    EXPECT_EQ(manager->GetAt(2), nullptr);
    EXPECT_EQ(manager->GetAt(-1), nullptr);

    a->SetExclusionMask(0x3);
    b->SetExclusionMask(0x4);
    a->SetVisible(true);
    b->SetVisible(true);
    // Masks match on any common bit, and the second argument is left out of the search. Against
    // 0x1 only a matches (0x3 & 0x1 = 1), so excluding a leaves nothing. Against 0x6 both match (a
    // with 2, b with 4), and b stays visible only because it is excepted.
    EXPECT_TRUE(manager->AnyVisibleByMask(0x1, nullptr));
    EXPECT_FALSE(manager->AnyVisibleByMask(0x1, a));
    manager->HideByMask(0x6, b);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
}

// ---- Groups ----

struct GroupCase {
    const char* name;
    int32_t behaviors;
    // Copied to refuseConflict on all three screens. In the "exclusive refused" case this keeps
    // the screen shown first, and the second one does not appear.
    bool refuse;
    // Each step shows (+) or hides (-) one screen (a, b, c); then the visibility of a, b, c.
    std::vector<std::string> steps;
    std::string visible;
};

class UIGroupTest : public UIListTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(UIGroupTest, MembersVisibilityFollowsTheBehaviour) {
    const GroupCase& c = GetParam();
    LogScreen* screens[3] = {Load("a", Panels()), Load("b", Panels()), Load("c", Panels())};
    for (LogScreen* screen : screens)
        screen->refuseConflict = c.refuse;
    // Only a and b join the group; c shows what happens to a screen outside it.
    UIGroup* group = manager->AddGroup(std::make_unique<UIGroup>(c.behaviors, "g"));
    group->Add(screens[0]);
    group->Add(screens[1]);
    // A step is a sign and a letter: "-b" hides screens[1]. A letter other than a, b or c would
    // index outside the array.
    for (const std::string& step : c.steps)
        screens[step[1] - 'a']->SetVisible(step[0] == '+');
    std::string visible;
    for (LogScreen* screen : screens)
        visible += screen->IsVisible() ? '1' : '0';
    EXPECT_EQ(visible, c.visible) << c.name;
}

// The digits stand for a, b, c. In "hide together" all three are shown, then hiding b takes a with
// it and leaves c: 001. In "exclusive" showing b hides a: 010. With show-together and exclusive
// both set, showing a brings b along and neither hides the other: 110.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, UIGroupTest,
    ::testing::Values(GroupCase{"show together", kGroupShowTogether, false, {"+a"}, "110"},
                      GroupCase{"hide together", kGroupHideTogether, false, {"+a", "+b", "+c", "-b"}, "001"},
                      GroupCase{"exclusive", kGroupExclusive, false, {"+a", "+b"}, "010"},
                      GroupCase{"exclusive refused", kGroupExclusive, true, {"+a", "+b"}, "100"},
                      GroupCase{"show together wins", kGroupShowTogether | kGroupExclusive, false, {"+a"}, "110"},
                      GroupCase{"non member untouched", kGroupExclusive, false, {"+c", "+a"}, "101"},
                      GroupCase{"no behaviour", 0, false, {"+a", "+b", "-a"}, "010"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so the
        // spaces in the case names are replaced.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ')
                ch = '_';
        }
        return name;
    });

TEST_F(UIListTest, AClosingScreenLeavesItsGroupsAndADeletedGroupClosesNobody) {
    LogScreen* a = Load("a", Panels());
    LogScreen* b = Load("b", Panels());
    UIGroup* group = manager->AddGroup(std::make_unique<UIGroup>(kGroupExclusive, "g"));
    EXPECT_EQ(group->GetManager(), manager.get());
    group->Add(a);
    group->Add(b);
    a->Close();
    EXPECT_EQ(Names(*group), (std::vector<std::string>{"b"}));
    EXPECT_EQ(manager->FindGroup("g"), group);
    EXPECT_EQ(manager->FindGroup("h"), nullptr);

    // RemoveGroup hands the ownership back, so group still points at a living object when it is
    // passed a second time and not found. Destroying the group afterwards leaves its member open:
    // a group refers to screens and does not own them.
    std::unique_ptr<UIGroup> removed = manager->RemoveGroup(group);
    ASSERT_EQ(removed.get(), group);
    EXPECT_EQ(removed->GetManager(), nullptr);
    EXPECT_EQ(manager->RemoveGroup(group), nullptr);
    removed.reset();
    EXPECT_FALSE(b->IsClosing());
    EXPECT_TRUE(manager->Contains(b));
}

// ---- Prototypes and the layout node ----

// A registered class whose screens bind Ok, Anchor and DragDrop by name when created from a node.
class NodeScreen : public LogScreen {
public:
    NodeScreen() : LogScreen(std::string()) {}
    // The class name is the key in the registry and also the name of the node a screen is written
    // to.
    const char* GetClassName() const override { return "NodeScreen"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<NodeScreen>(); }
};

// A second class lets a child be read back as another class than its parent, and lets one
// prototype be removed while the other is seen to stay.
class OtherNodeScreen : public LogScreen {
public:
    OtherNodeScreen() : LogScreen(std::string()) {}
    const char* GetClassName() const override { return "OtherNodeScreen"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<OtherNodeScreen>(); }
};

class UILayoutNodeTest : public UIListTest {
protected:
    void SetUp() override {
        RegisterUIPrototype(std::make_unique<NodeScreen>());
        RegisterUIPrototype(std::make_unique<OtherNodeScreen>());
    }
    void TearDown() override { ClearUIPrototypes(); }
};

TEST_F(UILayoutNodeTest, RegistryReplacesByClassNameMakesNewScreensAndForgetsAClassOnRequest) {
    EXPECT_EQ(GetUIPrototypeCount(), 2);
    RegisterUIPrototype(std::make_unique<NodeScreen>());
    EXPECT_EQ(GetUIPrototypeCount(), 2);
    std::unique_ptr<UI> made = CreateUIByClassName("NodeScreen");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "NodeScreen");
    EXPECT_EQ(CreateUIByClassName("Nobody"), nullptr);

    EXPECT_TRUE(UnregisterUIPrototype("NodeScreen"));
    EXPECT_EQ(CreateUIByClassName("NodeScreen"), nullptr);
    EXPECT_NE(CreateUIByClassName("OtherNodeScreen"), nullptr);
    EXPECT_FALSE(UnregisterUIPrototype("NodeScreen"));
    EXPECT_FALSE(UnregisterUIPrototype(nullptr));
    EXPECT_EQ(GetUIPrototypeCount(), 1);
}

TEST_F(UILayoutNodeTest, AManagersDestructionLeavesTheRegistryAlone) {
    {
        // This manager dies at the end of the block, so its destructor has run before the count is
        // read.
        CustomUIManager other;
    }
    EXPECT_EQ(GetUIPrototypeCount(), 2);
}

TEST_F(UILayoutNodeTest, ScreenNodeWritesEveryKeyInOrder) {
    const std::string path = Buttons();
    auto* screen = new NodeScreen();
    screen->SetName("main");
    // Set before LoadLayout, because the controls it looks up by name come from that layout and do
    // not exist yet.
    screen->onCreate = [screen](UIBindings* bindings) {
        bindings->ok = screen->GetControls()->FindObject("ok");
        bindings->dragDrop = screen->GetControls()->FindObject("grip");
    };
    ASSERT_TRUE(screen->LoadLayout(path.c_str()));
    // Alignment is turned off before the position is set, so the node is expected to hold 30 40
    // unchanged, with HAlign and VAlign 0.
    screen->SetAlign(kAlignNone, kAlignNone);
    screen->SetPosition(30, 40);
    screen->SetVisible(true);

    DataNode node;
    // The flag gives the direction: true writes the screen into the node, false reads from it.
    ASSERT_TRUE(screen->Serialize(node, true));
    EXPECT_EQ(node.name, "NodeScreen");
    std::vector<std::string> keys;
    for (const DataNode& child : node.children)
        keys.push_back(child.name + "=" + child.value);
    EXPECT_EQ(keys, (std::vector<std::string>{"Name=main", "PrjFile=" + path, "IsVisible=1", "IsEnabled=1",
                                              "Position=30 40", "AnchorPoint=30 40", "ClientSize=200 100",
                                              "HAlign=0", "VAlign=0", "CreateContext="}));
    DataNode* context = node.FindChild("CreateContext");
    ASSERT_NE(context, nullptr);
    // Bindings are written by control name, and only the two that were set appear. DragDrop comes
    // before Ok although the callback set ok first.
    ASSERT_EQ(context->children.size(), 2u);
    EXPECT_EQ(context->children[0].name, "DragDrop");
    EXPECT_EQ(context->children[0].value, "grip");
    EXPECT_EQ(context->children[1].name, "Ok");
    EXPECT_EQ(context->children[1].value, "ok");
}

TEST_F(UILayoutNodeTest, AManagerDocumentReadsBackWithChildrenBindingsGroupsAndVisibility) {
    const std::string path = Buttons();
    auto* main = new NodeScreen();
    main->SetName("main");
    main->onCreate = [main](UIBindings* bindings) { bindings->ok = main->GetControls()->FindObject("ok"); };
    ASSERT_TRUE(main->LoadLayout(path.c_str()));
    auto* child = new OtherNodeScreen();
    child->SetName("child");
    ASSERT_TRUE(child->LoadLayout(path.c_str()));
    main->GetChildren()->Add(child);
    auto* hiddenOne = new NodeScreen();
    hiddenOne->SetName("hidden");
    ASSERT_TRUE(hiddenOne->LoadLayout(path.c_str()));
    main->SetPosition(15, 25);
    main->SetVisible(true);
    child->SetVisible(true);
    hiddenOne->SetEnabled(false);
    UIGroup* group = manager->AddGroup(std::make_unique<UIGroup>(kGroupExclusive | kGroupHideTogether, "pair"));
    group->Add(main);
    group->Add(hiddenOne);

    const std::string file = folder.File("window.xml");
    ASSERT_TRUE(manager->SaveFile(file.c_str()));
    DataNode saved;
    ASSERT_TRUE(saved.LoadFile(file.c_str()));
    ASSERT_NE(saved.FindChild("UIList"), nullptr);
    EXPECT_EQ(saved.FindChild("UIList")->children.size(), 2u);  // the child is written inside its parent

    CustomUIManager restored;
    // The new manager is current while the file is read and its screens are created; the fixture's
    // manager is put back before the checks.
    restored.SetCurrent();
    restored.Resize(1000, 800);
    ASSERT_TRUE(restored.LoadFile(file.c_str()));
    manager->SetCurrent();

    UI* readMain = restored.FindByName("main");
    UI* readChild = restored.FindByName("child");
    UI* readHidden = restored.FindByName("hidden");
    ASSERT_NE(readMain, nullptr);
    ASSERT_NE(readChild, nullptr);
    ASSERT_NE(readHidden, nullptr);
    EXPECT_STREQ(readChild->GetClassName(), "OtherNodeScreen");
    EXPECT_EQ(readChild->GetParent(), readMain);
    int32_t x = 0, y = 0;
    readMain->GetPosition(x, y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 25);
    // A screen restored as visible is shown for real: its controls are in the container.
    EXPECT_TRUE(readMain->IsVisible());
    EXPECT_TRUE(restored.GetContainer()->ContainsComponent(Control(readMain, "ok")));
    EXPECT_TRUE(restored.GetContainer()->ContainsComponent(Control(readChild, "frame")));
    EXPECT_FALSE(readHidden->IsVisible());
    EXPECT_FALSE(readHidden->IsEnabled());
    // The disabled state has to reach the controls of the screen, not just its own flag.
    EXPECT_FALSE(Control(readHidden, "ok")->enabled);
    // The Ok binding was restored by name and works.
    EXPECT_TRUE(readMain->HasDialogButtons());
    // The screens read back have no onCreate callback, so this binding can only come from the
    // CreateContext in the file. The click shows that it points at the new screen's own button.
    Control(readMain, "ok")->OnClick();
    EXPECT_EQ(readMain->GetResult(), kResultOk);

    UIGroup* readGroup = restored.FindGroup("pair");
    ASSERT_NE(readGroup, nullptr);
    EXPECT_EQ(readGroup->GetBehaviors(), kGroupExclusive | kGroupHideTogether);
    EXPECT_EQ(Names(*readGroup), (std::vector<std::string>{"main", "hidden"}));
}

TEST_F(UILayoutNodeTest, NodesThatCannotBeReadAreSkippedAndAManagerWithoutGroupsWritesNone) {
    DataNode document;
    ASSERT_TRUE(manager->Serialize(document, true));
    EXPECT_EQ(document.name, "UIManager");
    EXPECT_EQ(document.FindChild("Groups"), nullptr);

    DataNode& list = document.GetOrAddChild("UIList");
    // Three nodes that cannot become screens: a class nobody registered, a node without PrjFile,
    // and a PrjFile that does not exist. They stand before the good node, so reading has to carry
    // on past each of them to reach it.
    DataNode unknown;
    unknown.name = "Nobody";
    list.children.push_back(unknown);
    DataNode noFile;
    noFile.name = "NodeScreen";
    list.children.push_back(noFile);
    DataNode missingFile;
    missingFile.name = "NodeScreen";
    missingFile.children.push_back(Leaf("PrjFile", folder.File("absent.xml")));
    list.children.push_back(missingFile);
    DataNode good;
    good.name = "NodeScreen";
    good.children.push_back(Leaf("Name", "good"));
    good.children.push_back(Leaf("PrjFile", Panels()));
    // A leading blank and trailing words are tolerated: the two numbers read are 7 and 8.
    good.children.push_back(Leaf("Position", " 7 8 and more"));
    list.children.push_back(good);

    // Skipped nodes do not make the read fail; a document without a "UIList", as at the end of
    // this test, does.
    ASSERT_TRUE(manager->Serialize(document, false));
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(manager->GetGroups().empty());
    int32_t x = 0, y = 0;
    manager->GetAt(0)->GetPosition(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);

    DataNode empty;
    EXPECT_FALSE(manager->Serialize(empty, false));  // no "UIList"
}

}  // namespace
