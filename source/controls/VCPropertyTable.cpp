// A layout object's property table: rebuilt from its control, applied back to it, searched by name.
#include "controls/VCPropertyTable.h"

#include <array>
#include <utility>

#include "controls/VCObjectList.h"
#include "controls/VisualComponent.h"

namespace {

const std::array<std::string, kClassTypeCount>& ClassTypeNames() {
    static const std::array<std::string, kClassTypeCount> names = {
        "VC_Button",      "VC_BitButton", "VC_Panel",      "VC_BitPanel", "VC_CheckBox",
        "VC_BitCheckBox", "VC_Scrollbar", "VC_Trackbar",   "VC_Listbox",  "VC_Memo",
        "VC_Label",       "VC_Edit",      "VC_Picture",    "VC_RichEdit", "VC_PopupMenu",
        "VC_BitLabel",    "VC_Marquee",   "VC_HTMLViewer", "VC_Animation"};
    return names;
}

const std::array<std::string, kClassTypeCount>& ClassShortNames() {
    static const std::array<std::string, kClassTypeCount> names = {
        "Button",    "BitButton", "Panel",   "BitPanel",   "CheckBox", "BitCheckBox", "ScrollBar",
        "TrackBar",  "ListBox",   "Memo",    "Label",      "Edit",     "Picture",     "RichEdit",
        "PopupMenu", "BitLabel",  "Marquee", "HTMLViewer", "Animation"};
    return names;
}

const std::string& Lookup(const std::array<std::string, kClassTypeCount>& names, int32_t type) {
    static const std::string empty;
    return type >= 0 && type < kClassTypeCount ? names[static_cast<size_t>(type)] : empty;
}

}  // namespace

const std::string& GetClassTypeName(int32_t type) {
    return Lookup(ClassTypeNames(), type);
}

const std::string& GetClassShortName(int32_t type) {
    return Lookup(ClassShortNames(), type);
}

VCPropertyTable::VCPropertyTable(VCObjectList* owner, VisualComponent* control, int32_t classType,
                                 const std::string& name)
    : container_(owner     ? owner->GetContainer()
                 : control ? control->container
                           : nullptr),
      component_(control),
      name_(name),
      classType_(classType),
      owner_(owner) {
    Refresh();
}

VCPropertyTable::VCPropertyTable(VCObjectList* owner, std::unique_ptr<VisualComponent> control,
                                 int32_t classType, const std::string& name)
    : VCPropertyTable(owner, control.get(), classType, name) {
    ownedComponent_ = std::move(control);
}

VCPropertyTable::~VCPropertyTable() = default;

void VCPropertyTable::Refresh() {
    properties.clear();
    properties.emplace_back("ClassType", GetClassTypeName(classType_));
    properties.emplace_back("Name", name_);
    if (component_)
        component_->SaveProperties(*this, "");
}

void VCPropertyTable::Apply() {
    if (component_)
        component_->LoadProperties(*this, "");
}

int32_t VCPropertyTable::FindProperty(const std::string& name) const {
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const VCProperty* VCPropertyTable::GetProperty(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < properties.size()
               ? &properties[static_cast<size_t>(index)]
               : nullptr;
}

VCProperty* VCPropertyTable::GetProperty(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < properties.size()
               ? &properties[static_cast<size_t>(index)]
               : nullptr;
}

void VCPropertyTable::AddProperty(const VCProperty& property) {
    properties.push_back(property);
}

void VCPropertyTable::AddProperty(VCProperty&& property) {
    properties.push_back(std::move(property));
}
