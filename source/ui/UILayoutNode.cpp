// The screen layout node: screens, screen lists, groups and a whole manager written to and read from documents.
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "foundation/DataNode.h"
#include "ui/UI.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

#include <sstream>
#include <string>

namespace {

// The returned reference points into node.children. The two places that store it, for
// "CreateContext" and "Groups", finish with it before adding another child to the same node, so
// growth of the container cannot leave it stale.
DataNode& AddChild(DataNode& node, const char* name, const std::string& value) {
    node.children.push_back(DataNode());
    DataNode& child = node.children.back();
    child.name = name;
    child.value = value;
    return child;
}

// A position of 120, 80 becomes "120 80", the space-separated form that ReadPair takes apart.
std::string Pair(int32_t a, int32_t b) {
    return std::to_string(a) + " " + std::to_string(b);
}

// The first two integers of the text; false (leaving both alone) when they are not there.
bool ReadPair(const DataNode* node, int32_t& a, int32_t& b) {
    if (!node)
        return false;
    std::istringstream in(node->value);
    // Extraction goes into locals because a failed >> may overwrite its target. From "10" alone
    // the second read fails, so a does not become 10 either; "10 20 30" gives 10 and 20 and
    // ignores the rest.
    int32_t first = 0, second = 0;
    if (!(in >> first >> second))
        return false;
    a = first;
    b = second;
    return true;
}

// Text after the number is ignored, so "1 x" reads as 1. A missing node or non-numeric or
// out-of-range text returns false and keeps the caller's value, which thereby serves as the
// default.
bool ReadInt(const DataNode* node, int32_t& value) {
    if (!node)
        return false;
    std::istringstream in(node->value);
    int32_t read = 0;
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

// The binding keys of "CreateContext" in the order of UIBindings' layout-object pointers.
const char* const kBindingKeys[8] = {"Focus", "Anchor", "DragDrop", "Close", "Ok", "Cancel", "Yes", "No"};

// Callers index the returned address from 0 to 7 like an array, so UIBindings must keep its eight
// control pointers back to back, starting at focus and in the order of kBindingKeys.
VCPropertyTable** BindingSlots(UIBindings& bindings) {
    return &bindings.focus;
}

}  // namespace

// ---- UI ----

bool UI::Serialize(DataNode& node, bool save) {
    if (save) {
        // The class name becomes the node's name because reading a list hands that name to
        // CreateUIByClassName to pick the prototype.
        node.name = GetClassName();
        AddChild(node, "Name", name_);
        AddChild(node, "PrjFile", prjFile_);
        AddChild(node, "IsVisible", visible_ ? "1" : "0");
        AddChild(node, "IsEnabled", enabled_ ? "1" : "0");
        int32_t x = 0, y = 0;
        GetPosition(x, y);
        AddChild(node, "Position", Pair(x, y));
        AddChild(node, "AnchorPoint", Pair(anchorX_, anchorY_));
        AddChild(node, "ClientSize", Pair(clientWidth_, clientHeight_));
        AddChild(node, "HAlign", std::to_string(hAlign_));
        AddChild(node, "VAlign", std::to_string(vAlign_));
        if (children_->GetCount() > 0)
            children_->Serialize(AddChild(node, "Child", ""), true);
        DataNode& context = AddChild(node, "CreateContext", "");
        VCPropertyTable** slots = BindingSlots(bindings_);
        for (int32_t i = 0; i < 8; ++i) {
            // An unset binding gets no key, and reading leaves a slot without a key as it was.
            if (slots[i])
                AddChild(context, kBindingKeys[i], slots[i]->GetName());
        }
        if (bindings_.messageBox)
            AddChild(context, "MessageBox", bindings_.messageBox->GetName());
        return true;
    }

    // All refusals come before the first change to this screen; UIList::Serialize relies on that
    // when it deletes a refused one.
    if (closing_)
        return false;
    DataNode* prj = node.FindChild("PrjFile");
    if (!prj)
        return false;
    // The new list takes over the container and control factory of the current one but is filled
    // apart from it: if LoadXml fails, fresh is dropped and the screen keeps its old controls.
    auto fresh = std::make_unique<VCObjectList>(controls_->GetContainer());
    fresh->SetControlFactory(controls_->GetControlFactory());
    if (!fresh->LoadXml(prj->value))
        return false;
    // A visible screen has its controls in the container, so they must leave it before the old
    // list is replaced.
    if (visible_)
        controls_->RemoveFromContainer();
    controls_ = std::move(fresh);
    ResetAfterLoad(prj->value.c_str());

    if (DataNode* name = node.FindChild("Name"))
        name_ = name->value;
    ReadPair(node.FindChild("AnchorPoint"), anchorX_, anchorY_);
    ReadPair(node.FindChild("ClientSize"), clientWidth_, clientHeight_);
    ReadInt(node.FindChild("HAlign"), hAlign_);
    ReadInt(node.FindChild("VAlign"), vAlign_);
    // Both flags are applied once the screen is set up: storing them alone would leave a "visible" screen
    // whose controls are not in the container, and an "disabled" one whose controls still work.
    int32_t visible = 0;
    // These defaults make a missing "IsVisible" or "IsEnabled" node skip the matching call at the
    // end.
    int32_t enabled = 1;
    ReadInt(node.FindChild("IsVisible"), visible);
    ReadInt(node.FindChild("IsEnabled"), enabled);

    // Children come before the bindings because the message box is looked up by name among them.
    if (DataNode* child = node.FindChild("Child"))
        children_->Serialize(*child, false);
    if (DataNode* context = node.FindChild("CreateContext")) {
        VCPropertyTable** slots = BindingSlots(bindings_);
        // Names are resolved in controls_, so this has to follow the switch to the fresh list.
        for (int32_t i = 0; i < 8; ++i) {
            if (DataNode* key = context->FindChild(kBindingKeys[i]))
                slots[i] = controls_->FindObject(key->value);
        }
        // FindByName gives null for a name that no child has, which clears the binding.
        if (DataNode* key = context->FindChild("MessageBox"))
            bindings_.messageBox = children_->FindByName(key->value.c_str());
    }
    OnCreate(&bindings_);
    WireBindings();
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    if (ReadPair(node.FindChild("Position"), x, y))
        SetPosition(x, y);
    // AddUI skips a screen the manager already lists, so reading a registered screen again does
    // not enter it twice.
    if (manager_)
        manager_->AddUI(this);
    if (enabled == 0)
        SetEnabled(false);
    // Showing comes last, once position, bindings, registration and the enabled state are in
    // place.
    if (visible != 0)
        SetVisible(true);
    return true;
}

// ---- UIList ----

bool UIList::Serialize(DataNode& node, bool save) {
    if (save) {
        DataNode& list = node.GetOrAddChild("UIList");
        for (UI* ui : Snapshot()) {
            // Each screen writes into a node of its own that is attached only on success, so a
            // refusal leaves no partial entry.
            DataNode written;
            if (ui->Serialize(written, true))
                list.children.push_back(std::move(written));
        }
        return true;
    }
    // Reading replaces the contents. The present screens are closed first, so a false return for a
    // missing "UIList" node comes after the old list has gone.
    Clear(true);
    DataNode* list = node.FindChild("UIList");
    if (!list)
        return false;
    for (DataNode& child : list->children) {
        // A class name without a registered prototype is skipped and the rest still load, so a
        // true result does not mean that every node became a screen.
        std::unique_ptr<UI> ui = CreateUIByClassName(child.name.c_str());
        if (!ui)
            continue;
        // A refused node changed nothing and registered nothing, so the screen is simply deleted here.
        if (!ui->Serialize(child, false))
            continue;
        // A screen that already entered this list through AddUI while it was read is not added
        // twice: AppendUnlocked turns the duplicate away.
        Add(ui.release());  // the manager deletes it once it closes
    }
    return true;
}

// Serialize is virtual, so on a manager this also reads the groups. A null path or an unreadable
// document returns before Serialize and leaves the current screens open.
bool UIList::LoadFile(const char* path) {
    DataNode document;
    if (!path || !document.LoadFile(path))
        return false;
    return Serialize(document, false);
}

bool UIList::SaveFile(const char* path) {
    if (!path)
        return false;
    DataNode document;
    // The whole document is built in memory first, so a failure here leaves the file untouched.
    if (!Serialize(document, true))
        return false;
    return document.SaveFile(path, false, false);
}

// ---- UIGroup ----

bool UIGroup::Serialize(DataNode& node, bool save) {
    if (save) {
        node.name = "Group";
        AddChild(node, "Name", name_);
        AddChild(node, "Behaviors", std::to_string(behaviors_));
        for (UI* ui : Snapshot())
            AddChild(node, "UI", ui->GetName());
        return true;
    }
    Clear(false);
    if (DataNode* name = node.FindChild("Name"))
        name_ = name->value;
    ReadInt(node.FindChild("Behaviors"), behaviors_);
    // Members can only be found through a manager. Without one, just the name and behaviours are
    // read, and that counts as success.
    if (!manager_)
        return true;
    for (DataNode* member = node.FindChild("UI"); member; member = node.FindNextSibling()) {
        if (UI* ui = manager_->FindByName(member->value.c_str()))
            Add(ui);
    }
    return true;
}

// ---- UIManager ----

bool UIManager::Serialize(DataNode& node, bool save) {
    if (save) {
        node.name = "UIManager";
        DataNode& list = node.GetOrAddChild("UIList");
        // Children can be in the manager's list too, since reading a child calls AddUI; without
        // the parent check they would be written twice.
        for (UI* ui : Snapshot()) {
            if (ui->GetParent())
                continue;  // written inside its parent's "Child"
            DataNode written;
            if (ui->Serialize(written, true))
                list.children.push_back(std::move(written));
        }
        std::vector<UIGroup*> groups = GetGroups();
        if (!groups.empty()) {
            DataNode& groupsNode = AddChild(node, "Groups", "");
            for (UIGroup* group : groups) {
                DataNode written;
                group->Serialize(written, true);
                groupsNode.children.push_back(std::move(written));
            }
        }
        return true;
    }
    // Screens are read before groups because a group finds its members by name among them. The
    // qualified call picks the base version; an unqualified one would call this method again.
    if (!UIList::Serialize(node, false))
        return false;
    if (DataNode* groups = node.FindChild("Groups")) {
        for (DataNode& child : groups->children) {
            auto group = std::make_unique<UIGroup>(0, std::string());
            // Must be set before Serialize, which looks members up through manager_. The
            // constructor bound the group to the current manager, which may be a different one.
            group->manager_ = this;
            group->Serialize(child, false);
            AddGroup(std::move(group));
        }
    }
    return true;
}
