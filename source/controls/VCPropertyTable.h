// The properties of one layout object bound to its control, and the names of the control class types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "controls/VCProperty.h"

class BinaryLayoutReader;
class BinaryLayoutWriter;
class DataNode;
class VCContainer;
class VCObjectList;
class VisualComponent;

// The class type of a layout object: which control the control factory makes for it.
enum VCClassType : int32_t {
    kClassButton = 0,
    kClassBitButton = 1,
    kClassPanel = 2,
    kClassBitPanel = 3,
    kClassCheckBox = 4,
    kClassBitCheckBox = 5,
    kClassScrollBar = 6,
    kClassTrackBar = 7,
    kClassListBox = 8,
    kClassMemo = 9,
    kClassLabel = 10,
    kClassEdit = 11,
    kClassPicture = 12,
    kClassRichEdit = 13,
    kClassPopupMenu = 14,
    kClassBitLabel = 15,
    kClassMarquee = 16,
    kClassHTMLViewer = 17,
    kClassAnimation = 18,
    kClassTypeCount = 19,
};

// "VC_Button" and "Button" for type 0, and so on; the empty text outside 0-18.
const std::string& GetClassTypeName(int32_t type);
const std::string& GetClassShortName(int32_t type);

// A layout object: its name, class type and the properties of its control, in the order the control wrote
// them. A table either owns its control or wraps one it does not own (the container's desktop and pointer
// panels, while their layout section is read or written); the constructor used says which.
class VCPropertyTable {
public:
    // Wraps a control the table does not own (the container's panels), then Refresh.
    VCPropertyTable(VCObjectList* owner, VisualComponent* control, int32_t classType,
                    const std::string& name);
    // Takes the control (null gives a table without one), then Refresh.
    VCPropertyTable(VCObjectList* owner, std::unique_ptr<VisualComponent> control, int32_t classType,
                    const std::string& name);
    // The control factory: makes the control of the class type (through the owner list's factory hook, else
    // CreateControl), then Refresh. A type the factory cannot make leaves the table without a control.
    VCPropertyTable(VCObjectList* owner, int32_t classType, const std::string& name);
    // A new control of the same class type; name, type, owner, container and every property copied, then
    // Apply. The second form puts the copy in another list (a copied list's objects belong to the copy).
    VCPropertyTable(const VCPropertyTable& other);
    VCPropertyTable(const VCPropertyTable& other, VCObjectList* owner);
    // Deletes the control when the table owns it; it leaves its container on its own.
    ~VCPropertyTable();
    VCPropertyTable& operator=(const VCPropertyTable&) = delete;

    // An XML "Object" element ("Name", "Type", "Property") into the table, then into the control. Elements
    // that name no property of the table are ignored; fields that do not parse leave their values.
    void ReadXml(const DataNode& object);
    // The table as an "Object" element after Refresh. Every property with a text is written, except fonts and
    // pictures equal to a fresh control's of the same class type.
    void WriteXml(DataNode& object);
    // A binary object record (name, class type, property count, property records), then Apply. False when
    // the record is cut short; the control is then left as it was.
    bool ReadBinary(BinaryLayoutReader& in);
    // ReadBinary without Apply, so that several records can be applied only once all of them read whole.
    bool ReadBinaryRecords(BinaryLayoutReader& in);
    // Refresh, then the binary object record.
    void WriteBinary(BinaryLayoutWriter& out);

    // Rebuilds the list from the control: "ClassType", "Name", then the control's own properties.
    void Refresh();
    // Loads the properties into the control.
    void Apply();
    // The index of the first property with exactly this name (case-sensitive), or -1. Found through an index
    // by name that follows entries appended to or removed from `properties` directly; a property renamed in
    // place is found too, though after an earlier one of the same name only if that one was there first.
    int32_t FindProperty(const std::string& name) const;
    // Null when the index is out of range.
    const VCProperty* GetProperty(int32_t index) const;
    VCProperty* GetProperty(int32_t index);
    // Appended at the end.
    void AddProperty(const VCProperty& property);
    void AddProperty(VCProperty&& property);
    // Made in place at the end from a VCProperty constructor's arguments, as controls do in SaveProperties: a
    // property is large, and a table is rebuilt whenever a layout is read or written.
    template <typename Value, typename... More>
    void AddProperty(std::string name, Value&& value, More&&... more) {
        properties.emplace_back(std::move(name), std::forward<Value>(value), std::forward<More>(more)...);
    }
    int32_t GetPropertyCount() const { return static_cast<int32_t>(properties.size()); }

    VisualComponent* GetComponent() const { return component_; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int32_t GetClassType() const { return classType_; }
    void SetClassType(int32_t classType) { classType_ = classType; }
    VCObjectList* GetOwner() const { return owner_; }
    VCContainer* GetContainer() const { return container_; }
    bool OwnsComponent() const { return ownedComponent_ != nullptr; }

    std::vector<VCProperty> properties;

private:
    // The texts of a fresh control's properties of this table's class type, made once per class type; null
    // when the owner list makes its controls through a hook of its own.
    const std::unordered_map<std::string, std::string>* FreshTexts() const;
    void IndexFrom(size_t first) const;
    int32_t IndexLookup(const std::string& name) const;

    // Open addressing over positions in `properties` (position + 1, 0 free), covering the first indexed_.
    mutable std::vector<int32_t> index_;
    mutable size_t indexed_ = 0;
    VCContainer* container_ = nullptr;  // the owner list's (else the control's); not owned
    std::unique_ptr<VisualComponent> ownedComponent_;
    VisualComponent* component_ = nullptr;  // ownedComponent_, or a wrapped control; may be null
    std::string name_;
    int32_t classType_ = 0;
    VCObjectList* owner_ = nullptr;  // not owned
};

// The first property with exactly this name, or null: how a control's LoadProperties reads its table.
inline VCProperty* FindProperty(VCPropertyTable& table, const std::string& name) {
    return table.GetProperty(table.FindProperty(name));
}

// A property name under a prefix ("VScrollBar." and the like), made in one allocation: every property of a
// table gets one each time a layout is read or written.
std::string PropertyName(const std::string& prefix, std::string_view name);

// FindProperty for the name under a prefix, without making a string of its own for the lookup.
VCProperty* FindProperty(VCPropertyTable& table, const std::string& prefix, std::string_view name);

// Retypes a saved text property as a file name (a sound or picture path); a name the table lacks is skipped.
inline void MarkAsFileName(VCPropertyTable& table, const std::string& name) {
    if (VCProperty* property = FindProperty(table, name))
        property->type = kPropertyFileName;
}

inline void MarkAsFileName(VCPropertyTable& table, const std::string& prefix, std::string_view name) {
    if (VCProperty* property = FindProperty(table, prefix, name))
        property->type = kPropertyFileName;
}
