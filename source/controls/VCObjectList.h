// The layout objects of one screen: each owns its control; added to and removed from the container together.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataNode;
class VCContainer;
class VCPropertyTable;
class VisualComponent;

// Makes the control of one layout object from its class type name ("VC_Panel") and its XML "Object"
// element (an empty node for binary layouts and copies); null when the type is not one it knows.
using VCControlFactory =
    std::function<std::unique_ptr<VisualComponent>(const std::string& classTypeName, const DataNode& object)>;

// Makes panels only; a factory for tests that need no other control.
std::unique_ptr<VisualComponent> CreatePanelControl(const std::string& classTypeName, const DataNode& object);
// Replaces the factory new lists start with (the control factory, CreateLayoutControl in ControlFactory.h);
// an empty function restores it.
void SetDefaultControlFactory(VCControlFactory factory);

// Screens find their controls by name. The list owns its objects (and through them their controls); the
// container's desktop and pointer panels are the container's and survive any list.
class VCObjectList {
public:
    explicit VCObjectList(VCContainer* container);
    // Clear.
    virtual ~VCObjectList();
    // A new list over the same container with a copy of every object (each with a new control, not yet in
    // the container); offset (0, 0), opacity 1.
    VCObjectList(const VCObjectList& other);
    VCObjectList& operator=(const VCObjectList&) = delete;

    // Deletes every object and its control (which leaves the container); offset (0, 0), opacity 1.
    virtual void Clear();
    // Adds every control in list order (the last ends on top), holding the container's lock throughout.
    virtual void AddToContainer();
    virtual void RemoveFromContainer();
    // true: each control whose layout has "Enabled" takes that value (others are left alone);
    // false: every control is disabled.
    virtual void SetEnabled(bool value);
    // Reads the "Objects" of an XML (or binary node) layout file and appends them; false when the file
    // cannot be read as a tree. An object whose class type the factory does not know is skipped with a
    // diagnostic on standard error. "Desktop" and "Cursor" sections go into the container's panels.
    virtual bool LoadXml(const std::string& path);
    // The binary layout file. Loading appends its objects and sets the container's panels only when the
    // whole file reads (the right magic, version 1, nothing cut short); otherwise it changes nothing and
    // returns false.
    virtual bool LoadBinary(const std::string& path);
    // Saves write through a temporary file renamed over the target, so a failed save leaves the old file
    // whole; false when the file could not be written. Every object is written once: those whose controls
    // are in the container from the bottom of the z order up, then the others in list order (a hidden
    // screen's layout keeps its objects).
    virtual bool SaveBinary(const std::string& path);
    // bom puts the UTF-8 byte order mark first.
    virtual bool SaveXml(const std::string& path, bool bom);

    // The first object with exactly this name, or null.
    VCPropertyTable* FindObject(const std::string& name) const;
    VCPropertyTable* FindByComponent(const VisualComponent* control) const;
    // Null outside 0 .. count - 1.
    VCPropertyTable* GetObject(int32_t index) const;
    int32_t GetObjectCount() const { return static_cast<int32_t>(objects_.size()); }
    // Appends and takes ownership; returns the object.
    VCPropertyTable* AddObject(std::unique_ptr<VCPropertyTable> table);
    // Takes the first occurrence out of the list without deleting it; null when absent.
    std::unique_ptr<VCPropertyTable> RemoveObject(VCPropertyTable* table);

    // Moves every control (and its direct children) so that the list's origin is (x, y).
    void SetOffset(int32_t x, int32_t y);
    void MoveBy(int32_t dx, int32_t dy);
    void GetOffset(int32_t* x, int32_t* y) const;
    // Forgets the offset without moving anything.
    void ClearOffset();
    // Each control to the top in list order, so the last ends on top.
    void BringAllToFront();
    // From the last to the first, each to the bottom, so the first ends at the very bottom.
    void SendAllToBack();
    // Stored and given to every control's canvas.
    void SetOpacity(float opacity);
    float GetOpacity() const { return opacity_; }
    VCContainer* GetContainer() const { return container_; }

    void SetControlFactory(VCControlFactory factory) { factory_ = std::move(factory); }
    const VCControlFactory& GetControlFactory() const { return factory_; }

private:
    // Reads one "Object" element into a new object; null (after a diagnostic) when no control was made.
    std::unique_ptr<VCPropertyTable> ReadObject(const DataNode& object);
    // Reads a "Desktop" or "Cursor" section into one of the container's panels.
    void ReadPanelSection(const DataNode& section, VisualComponent* panel, const char* name,
                          bool clearColourWithPicture);

    std::vector<std::unique_ptr<VCPropertyTable>> objects_;  // file order
    VCContainer* container_;                                 // not owned
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    float opacity_ = 1.0f;
    VCControlFactory factory_;
};
