// The control factory's side of the property table: a layout object made with its control, and copies.
#include "controls/VCPropertyTable.h"

#include "controls/ControlFactory.h"
#include "controls/VCObjectList.h"
#include "controls/VisualComponent.h"
#include "foundation/DataNode.h"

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

}  // namespace

VCPropertyTable::VCPropertyTable(VCObjectList* owner, int32_t classType, const std::string& name)
    : VCPropertyTable(owner, MakeControl(owner, classType), classType, name) {}

VCPropertyTable::VCPropertyTable(const VCPropertyTable& other) : VCPropertyTable(other, other.owner_) {}

VCPropertyTable::VCPropertyTable(const VCPropertyTable& other, VCObjectList* owner)
    : VCPropertyTable(owner, MakeControl(owner, other.classType_), other.classType_, other.name_) {
    container_ = other.container_;
    properties = other.properties;
    Apply();
}
