// Lists of screens: a screen's children, a manager's screens, and groups that tie their members' visibility.
#pragma once

#include "foundation/RefCountable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataNode;
class RefMutex;
class UI;
class UIManager;

// Every operation that calls a screen (closing, showing, hiding) works on a copy taken under the lock, so no
// screen ever runs while a list's lock is held.
class UIList {
public:
    // The owner is the screen whose children these are; null for a manager and a group.
    explicit UIList(UI* owner);
    // Closes every screen still in the list (a screen's children die with it).
    virtual ~UIList();
    UIList(const UIList&) = delete;
    UIList& operator=(const UIList&) = delete;

    // Screens written into node's "UIList" child, or read back from it (see UILayoutNode.cpp).
    virtual bool Serialize(DataNode& node, bool save);
    // With an owner the screen first leaves its old parent's list (so adding a child again moves it to the
    // end) and gets the owner as parent. A closing screen is never appended, nor one already in the list.
    virtual void Add(UI* ui);
    // Whether it was in the list; with an owner its parent link (and the owner's message-box binding when
    // it was that box) is cleared.
    virtual bool Remove(UI* ui);
    // Walks a copy from the last to the first, closing each when asked, then empties the list.
    virtual void Clear(bool closeEach);

    // The first screen whose Name equals name exactly, or null.
    UI* FindByName(const char* name) const;
    bool Contains(const UI* ui) const;
    // Null outside 0 .. count - 1. UI thread only (no lock).
    UI* GetAt(int32_t index) const;
    int32_t GetCount() const;
    // A copy of the screens taken under the lock, in list order.
    std::vector<UI*> Snapshot() const;
    // Hides every screen but `except` whose exclusion mask shares a bit with mask. UI thread only.
    void HideByMask(uint32_t mask, UI* except);
    bool AnyVisibleByMask(uint32_t mask, UI* except) const;

    // An XML document whose root is read with Serialize; false when the file or the reading fails.
    bool LoadFile(const char* path);
    bool SaveFile(const char* path);

    UI* GetOwner() const { return owner_; }
    RefMutex* GetLock() const { return lock_.Get(); }

protected:
    // Appends without the owner's parent bookkeeping; false when closing or already present.
    bool AppendUnlocked(UI* ui);

    std::vector<UI*> items_;  // insertion order, no duplicates; guarded by lock_
    UI* owner_;
    RefPtr<RefMutex> lock_;
};

// Behaviour flags of a group.
enum UIGroupBehavior : int32_t {
    kGroupShowTogether = 1,  // showing a member shows every member
    kGroupHideTogether = 2,  // hiding a member hides every member
    kGroupExclusive = 4,     // showing a member hides the other visible ones, unless one refuses
};

// A named set of screens of one manager whose visibility is tied together. The group does not own its
// members: the manager does, and a closing screen leaves every group.
class UIGroup : public UIList {
public:
    // Bound to the current manager; AddGroup binds it to the manager it joins.
    UIGroup(int32_t behaviors, const std::string& name);
    // Forgets the members without closing them.
    ~UIGroup() override;

    // The "Group" node: "Name", "Behaviors" and one "UI" per member holding its Name. Reading finds the
    // members by Name among the manager's screens and skips those not found.
    bool Serialize(DataNode& node, bool save) override;

    void SetBehavior(int32_t flag, bool on);
    bool HasBehavior(int32_t flag) const { return (behaviors_ & flag) != 0; }
    int32_t GetBehaviors() const { return behaviors_; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    UIManager* GetManager() const { return manager_; }

    // Called by the manager for every group holding ui after ui was shown or hidden.
    void OnMemberVisibleChanged(UI* ui, bool visible);

private:
    friend class UIManager;

    std::string name_;
    int32_t behaviors_;
    UIManager* manager_;  // not owned
};

// The process-wide registry of screen prototypes that turns a class name back into a screen. UI thread only.
// Takes the prototype; one with the same class name is deleted and replaced in its place.
void RegisterUIPrototype(std::unique_ptr<UI> prototype);
// A new screen made by the prototype registered under that class name, or null.
std::unique_ptr<UI> CreateUIByClassName(const char* name);
// Deletes the prototype of that class name; false when none was registered.
bool UnregisterUIPrototype(const char* name);
// Deletes every prototype; the shell calls it at shut-down, after the last manager is gone.
void ClearUIPrototypes();
int32_t GetUIPrototypeCount();
