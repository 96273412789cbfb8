// The layout object list: ownership of a screen's controls, moving and restacking them together, XML loading.
#include "controls/VCObjectList.h"

#include "controls/ControlFactory.h"
#include "controls/VCContainer.h"
#include "controls/VCPanel.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "foundation/DataNode.h"
#include "foundation/FolderStack.h"
#include "foundation/RefMutex.h"
#include "foundation/ValueText.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Keeps the controls of one screen as property tables and acts on them as a group. LoadXml turns
// each "Object" element into a table through ReadObject, which asks the list's factory for the
// control, and AddToContainer then hands the controls to the container. Moving, stacking, enabling
// and opacity walk the same objects_ vector and pass over tables without a control. SetOffset
// works from the stored offset, so offsetX_ and offsetY_ must match what was last applied. The
// default factory is a function-local static, built on first use and copied by a list constructed
// over a container.
VCControlFactory& DefaultFactory() {
    static VCControlFactory factory = CreateLayoutControl;
    return factory;
}

// The fallback is both the result without the child and the starting value handed to ParseInt to
// overwrite.
int32_t ChildInt(const DataNode& node, std::string_view name, int32_t missing) {
    const DataNode* child = node.Child(name);
    if (!child)
        return missing;
    int32_t value = missing;
    ParseInt(child->value, value);
    return value;
}

}  // namespace

std::unique_ptr<VisualComponent> CreatePanelControl(const std::string& classTypeName, const DataNode&) {
    if (classTypeName == GetClassTypeName(kClassPanel))
        return std::make_unique<VCPanel>();
    if (classTypeName == GetClassTypeName(kClassBitPanel))
        return std::make_unique<VCBitPanel>();
    return nullptr;
}

// Lists that already exist keep the factory they copied in their constructor; SetControlFactory
// changes theirs.
void SetDefaultControlFactory(VCControlFactory factory) {
    DefaultFactory() = factory ? std::move(factory) : VCControlFactory(CreateLayoutControl);
}

VCObjectList::VCObjectList(VCContainer* container) : container_(container), factory_(DefaultFactory()) {}

VCObjectList::~VCObjectList() {
    VCObjectList::Clear();
}

void VCObjectList::Clear() {
    // Each control leaves the container as its object deletes it.
    objects_.clear();
    // The offset and opacity described the deleted controls, so objects loaded next start from a
    // zero origin.
    offsetX_ = 0;
    offsetY_ = 0;
    opacity_ = 1.0f;
}

void VCObjectList::AddToContainer() {
    if (!container_)
        return;
    // One lock spans the loop, so another thread that takes this mutex finds either none or all of
    // the list's controls added.
    RefMutexLock hold(container_->GetMutex());
    for (const auto& object : objects_) {
        if (VisualComponent* control = object->GetComponent())
            container_->Add(control);
    }
}

void VCObjectList::RemoveFromContainer() {
    if (!container_)
        return;
    RefMutexLock hold(container_->GetMutex());
    for (const auto& object : objects_) {
        if (VisualComponent* control = object->GetComponent())
            container_->Remove(control);
    }
}

void VCObjectList::SetEnabled(bool value) {
    for (const auto& object : objects_) {
        VisualComponent* control = object->GetComponent();
        if (!control)
            continue;
        if (!value) {
            control->SetEnabled(false);
            continue;
        }
        // Turning on restores the layout's own value, so a control laid out with Enabled false
        // stays disabled.
        if (const VCProperty* layout = object->GetProperty(object->FindProperty("Enabled")))
            control->SetEnabled(layout->boolValue);
    }
}

bool VCObjectList::LoadXml(const std::string& path) {
    DataNode root;
    // The path is opened before the folder changes, so a relative path still resolves against the
    // caller's folder.
    if (!root.LoadFile(path.c_str()))
        return false;
    // Bitmap names in the file are relative to its folder.
    PushCurrentDir();
    ChangeToFileDir(path.c_str());
    if (const DataNode* list = root.Child("Objects")) {
        for (const DataNode& object : list->children) {
            if (object.name != "Object")
                continue;
            if (auto table = ReadObject(object))
                objects_.push_back(std::move(table));
        }
    }
    if (container_) {
        if (const DataNode* desktop = root.Child("Desktop"))
            ReadPanelSection(*desktop, container_->GetDesktopPanel(), "Desktop", true);
        if (const DataNode* cursor = root.Child("Cursor"))
            ReadPanelSection(*cursor, container_->GetPointerPanel(), "Cursor", false);
    }
    PopCurrentDir();
    return true;
}

std::unique_ptr<VCPropertyTable> VCObjectList::ReadObject(const DataNode& object) {
    const DataNode* nameNode = object.Child("Name");
    const std::string name = nameNode ? nameNode->value : std::string();
    const int32_t type = ChildInt(object, "Type", -1);
    const std::string& typeName = GetClassTypeName(type);
    if (typeName.empty()) {
        std::fprintf(stderr, "Layout object '%s' has unknown class type %d; skipped\n", name.c_str(), type);
        return nullptr;
    }
    std::unique_ptr<VisualComponent> control = factory_ ? factory_(typeName, object) : nullptr;
    if (!control) {
        std::fprintf(stderr, "Layout object '%s': no control for class type %s; skipped\n", name.c_str(),
                     typeName.c_str());
        return nullptr;
    }
    auto table = std::make_unique<VCPropertyTable>(this, std::move(control), type, name);
    table->ReadXml(object);
    return table;
}

void VCObjectList::ReadPanelSection(const DataNode& section, VisualComponent* panel, const char* name,
                                    bool clearColourWithPicture) {
    // The cast is unchecked and holds only because LoadXml passes the container's desktop and
    // pointer panels; null stays null, so the test below still works.
    auto* bitPanel = static_cast<VCBitPanel*>(panel);
    if (!bitPanel)
        return;
    // The table only wraps the panel: the container keeps it.
    VCPropertyTable wrapper(this, panel, kClassBitPanel, name);
    wrapper.ReadXml(section);
    bitPanel->Show();
    // This needs the picture that ReadXml has just set. Zero alpha replaces the colour from the
    // section, and the panel then fills no background and draws no bevel around the picture.
    if (clearColourWithPicture && bitPanel->glyph.bitmap)
        bitPanel->color = VCColor(0.0f, 0.0f, 0.0f, 0.0f);
}

VCPropertyTable* VCObjectList::FindObject(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object->GetName() == name)
            return object.get();
    }
    return nullptr;
}

VCPropertyTable* VCObjectList::FindByComponent(const VisualComponent* control) const {
    // Without this test a null argument would match the first object that has no control.
    if (!control)
        return nullptr;
    for (const auto& object : objects_) {
        if (object->GetComponent() == control)
            return object.get();
    }
    return nullptr;
}

VCPropertyTable* VCObjectList::GetObject(int32_t index) const {
    if (index < 0 || index >= GetObjectCount())
        return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

VCPropertyTable* VCObjectList::AddObject(std::unique_ptr<VCPropertyTable> table) {
    if (!table)
        return nullptr;
    objects_.push_back(std::move(table));
    return objects_.back().get();
}

std::unique_ptr<VCPropertyTable> VCObjectList::RemoveObject(VCPropertyTable* table) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == table) {
            // Moving the pointer out first leaves an empty slot to erase, so the table and its
            // control survive. The container is not touched here: a control that was in it is not
            // taken out.
            std::unique_ptr<VCPropertyTable> removed = std::move(*it);
            objects_.erase(it);
            return removed;
        }
    }
    return nullptr;
}

void VCObjectList::SetOffset(int32_t x, int32_t y) {
    // Only the change is applied: going from offset (10, 0) to (30, 5) shifts each control by 20
    // and 5, and asking for the same offset again moves nothing.
    const int32_t dx = x - offsetX_;
    const int32_t dy = y - offsetY_;
    for (const auto& object : objects_) {
        VisualComponent* control = object->GetComponent();
        if (!control)
            continue;
        control->left += dx;
        control->top += dy;
        control->MoveChildren(dx, dy);
    }
    offsetX_ = x;
    offsetY_ = y;
}

void VCObjectList::MoveBy(int32_t dx, int32_t dy) {
    SetOffset(offsetX_ + dx, offsetY_ + dy);
}

void VCObjectList::GetOffset(int32_t* x, int32_t* y) const {
    if (x)
        *x = offsetX_;
    if (y)
        *y = offsetY_;
}

void VCObjectList::ClearOffset() {
    // The present positions become the new origin: after an offset of 20 is forgotten,
    // SetOffset(5, 0) moves the controls right by 5, not left by 15.
    offsetX_ = 0;
    offsetY_ = 0;
}

void VCObjectList::BringAllToFront() {
    for (const auto& object : objects_) {
        if (VisualComponent* control = object->GetComponent())
            control->BringToTop();
    }
}

void VCObjectList::SendAllToBack() {
    // With A, B, C in the list, C goes down first and A last, which keeps A under B under C, the
    // same relative order that BringAllToFront gives.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        if (VisualComponent* control = (*it)->GetComponent())
            control->SendToBottom();
    }
}

void VCObjectList::SetOpacity(float opacity) {
    opacity_ = opacity;
    for (const auto& object : objects_) {
        if (VisualComponent* control = object->GetComponent())
            control->canvas.opacity = opacity;
    }
}
