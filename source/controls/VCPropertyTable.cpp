// A layout object's property table: rebuilt from its control, applied back to it, searched by name.
#include "controls/VCPropertyTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string_view>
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

size_t NameHash(const std::string& name) {
    return std::hash<std::string_view>{}(name);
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
    // A table is rebuilt whenever a layout is read or written: room for as many properties as the last table
    // of the class type held spares moving the large properties each time the list grows.
    static std::array<std::atomic<size_t>, kClassTypeCount + 1> lastCounts{};
    std::atomic<size_t>& lastCount =
        lastCounts[classType_ >= 0 && classType_ < kClassTypeCount ? static_cast<size_t>(classType_)
                                                                   : static_cast<size_t>(kClassTypeCount)];
    properties.clear();
    indexed_ = 0;
    properties.reserve(lastCount.load(std::memory_order_relaxed));
    properties.emplace_back("ClassType", GetClassTypeName(classType_));
    properties.emplace_back("Name", name_);
    if (component_)
        component_->SaveProperties(*this, "");
    lastCount.store(properties.size(), std::memory_order_relaxed);
}

void VCPropertyTable::Apply() {
    if (component_)
        component_->LoadProperties(*this, "");
}

int32_t VCPropertyTable::FindProperty(const std::string& name) const {
    // Controls look up every property they load, so a linear search would make loading quadratic.
    if (properties.size() < indexed_)
        IndexFrom(0);
    else if (properties.size() > indexed_)
        IndexFrom(indexed_);
    const int32_t found = IndexLookup(name);
    if (found >= 0)
        return found;
    // A miss is confirmed on the entries themselves: a property renamed in place is not where the index looks.
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == name) {
            IndexFrom(0);
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void VCPropertyTable::IndexFrom(size_t first) const {
    // At most half full, so that probes stay short.
    if (first == 0 || properties.size() * 2 > index_.size()) {
        size_t slots = 16;
        while (slots < properties.size() * 2)
            slots *= 2;
        index_.assign(slots, 0);
        first = 0;
    }
    const size_t mask = index_.size() - 1;
    for (size_t i = first; i < properties.size(); ++i) {
        for (size_t slot = NameHash(properties[i].name) & mask;; slot = (slot + 1) & mask) {
            if (index_[slot] == 0) {
                index_[slot] = static_cast<int32_t>(i + 1);
                break;
            }
            // The first property of a name keeps the slot.
            if (properties[static_cast<size_t>(index_[slot] - 1)].name == properties[i].name)
                break;
        }
    }
    indexed_ = properties.size();
}

int32_t VCPropertyTable::IndexLookup(const std::string& name) const {
    if (index_.empty())
        return -1;
    const size_t mask = index_.size() - 1;
    for (size_t slot = NameHash(name) & mask; index_[slot] != 0; slot = (slot + 1) & mask) {
        const size_t position = static_cast<size_t>(index_[slot] - 1);
        if (position < properties.size() && properties[position].name == name)
            return static_cast<int32_t>(position);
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

std::string PropertyName(const std::string& prefix, std::string_view name) {
    std::string out;
    out.reserve(prefix.size() + name.size());
    out += prefix;
    out += name;
    return out;
}

VCProperty* FindProperty(VCPropertyTable& table, const std::string& prefix, std::string_view name) {
    // Loading looks up every property it reads: one buffer per thread keeps its room between lookups.
    thread_local std::string scratch;
    scratch.assign(prefix);
    scratch += name;
    return table.GetProperty(table.FindProperty(scratch));
}
