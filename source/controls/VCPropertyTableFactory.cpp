// The control factory's side of the property table: a layout object made with its control, and copies.
#include "controls/VCPropertyTable.h"

#include "controls/ControlFactory.h"
#include "controls/VCEdit.h"
#include "controls/VCObjectList.h"
#include "controls/VisualComponent.h"
#include "foundation/DataNode.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace {

// The owner list's hook decides when there is one, so a list made with a test factory stays consistent.
std::unique_ptr<VisualComponent> MakeControl(const VCObjectList* owner, int32_t classType) {
    if (owner && owner->GetControlFactory()) {
        if (GetClassTypeName(classType).empty())
            return nullptr;
        return owner->GetControlFactory()(GetClassTypeName(classType), DataNode());
    }
    return CreateControl(classType);
}

// The list's hook is the control factory itself (every list starts with it), not a replacement.
bool UsesControlFactory(const VCObjectList* owner) {
    using Hook = std::unique_ptr<VisualComponent> (*)(const std::string&, const DataNode&);
    if (!owner || !owner->GetControlFactory())
        return true;
    const Hook* hook = owner->GetControlFactory().target<Hook>();
    return hook && *hook == &CreateLayoutControl;
}

// A copied edit is a plain VCEdit, not the hyperlink edit the factory makes; a replaced hook still decides.
std::unique_ptr<VisualComponent> MakeCopiedControl(const VCObjectList* owner, int32_t classType) {
    if (classType == kClassEdit && UsesControlFactory(owner))
        return std::make_unique<VCEdit>();
    return MakeControl(owner, classType);
}

}  // namespace

VCPropertyTable::VCPropertyTable(VCObjectList* owner, int32_t classType, const std::string& name)
    : VCPropertyTable(owner, MakeControl(owner, classType), classType, name) {}

VCPropertyTable::VCPropertyTable(const VCPropertyTable& other) : VCPropertyTable(other, other.owner_) {}

VCPropertyTable::VCPropertyTable(const VCPropertyTable& other, VCObjectList* owner)
    : VCPropertyTable(owner, MakeCopiedControl(owner, other.classType_), other.classType_, other.name_) {
    container_ = other.container_;
    properties = other.properties;
    indexed_ = 0;
    Apply();
}

const std::unordered_map<std::string, std::string>* VCPropertyTable::FreshTexts() const {
    if (!UsesControlFactory(owner_) || classType_ < 0 || classType_ >= kClassTypeCount)
        return nullptr;
    // A fresh control depends on its class type alone (no files, no display), so one per type will do.
    static std::mutex lock;
    static std::array<std::unique_ptr<std::unordered_map<std::string, std::string>>, kClassTypeCount> texts;
    const std::lock_guard<std::mutex> hold(lock);
    auto& entry = texts[static_cast<size_t>(classType_)];
    if (!entry) {
        entry = std::make_unique<std::unordered_map<std::string, std::string>>();
        VCPropertyTable fresh(nullptr, classType_, name_);
        if (fresh.GetComponent()) {
            for (VCProperty& property : fresh.properties) {
                property.ToText();
                entry->emplace(property.name, property.text);  // the first of a name, as FindProperty
            }
        }
    }
    return entry.get();
}
