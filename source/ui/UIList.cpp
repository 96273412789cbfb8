// Lists of screens, screen groups and the process-wide registry of screen prototypes.
#include "ui/UIList.h"

#include "foundation/RefMutex.h"
#include "ui/UI.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cstring>

// ---- UIList ----

UIList::UIList(UI* owner) : owner_(owner), lock_(RefMutex::Make()) {}

// Inside this destructor the virtual call resolves to UIList::Clear. UIGroup and UIManager
// therefore call Clear in their own destructors, with the closing choice each needs, before this
// one runs.
UIList::~UIList() {
    Clear(true);
}

// The caller must hold lock_, as Add and UIManager::AddUI do; otherwise two threads could both
// pass the duplicate test and append the same screen.
bool UIList::AppendUnlocked(UI* ui) {
    if (ui->IsClosing() || std::find(items_.begin(), items_.end(), ui) != items_.end())
        return false;
    items_.push_back(ui);
    return true;
}

void UIList::Add(UI* ui) {
    if (!ui)
        return;
    if (owner_) {
        // Leaving the old parent's list first (this one too) moves a child added again to the end.
        if (UI* oldParent = ui->parent_)
            oldParent->GetChildren()->Remove(ui);
        // Tested after the removal, so a closing child still leaves its old parent's list but gets
        // no new parent.
        if (ui->IsClosing())
            return;
        ui->parent_ = owner_;
    }
    RefMutexLock lock(lock_);
    AppendUnlocked(ui);
}

// Only the address is compared during the search, so ui is not dereferenced when it is absent or
// when the list has no owner.
bool UIList::Remove(UI* ui) {
    bool found = false;
    {
        RefMutexLock lock(lock_);
        auto it = std::find(items_.begin(), items_.end(), ui);
        if (it != items_.end()) {
            items_.erase(it);
            found = true;
        }
    }
    if (found && owner_) {
        if (ui->parent_ == owner_)
            ui->parent_ = nullptr;
        if (owner_->bindings_.messageBox == ui)
            owner_->bindings_.messageBox = nullptr;
    }
    return found;
}

void UIList::Clear(bool closeEach) {
    // Closing can take a screen out of items_, as UIManager::OnUIClosed does, which would
    // invalidate iterators of a walk over items_ itself.
    std::vector<UI*> copy = Snapshot();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        UI* ui = *it;
        // Done whether or not the screen is closed, since it leaves the list either way.
        if (owner_ && owner_->bindings_.messageBox == ui)
            owner_->bindings_.messageBox = nullptr;
        if (closeEach)
            ui->Close();
    }
    std::vector<UI*> dropped;
    {
        RefMutexLock lock(lock_);
        // The swap empties the list in one step; the parent links are then reset from the private
        // copy with the lock released.
        dropped.swap(items_);
    }
    // Children that were not closed are let go: they no longer have this owner as parent.
    if (owner_) {
        for (UI* ui : dropped) {
            if (ui->parent_ == owner_)
                ui->parent_ = nullptr;
        }
    }
}

UI* UIList::FindByName(const char* name) const {
    if (!name)
        return nullptr;
    // Comparing lengths first makes the match exact: "Main" does not find "MainMenu". Among equal
    // names the earliest in the list wins.
    const size_t length = std::strlen(name);
    RefMutexLock lock(lock_);
    for (UI* ui : items_) {
        const std::string& own = ui->GetName();
        if (own.size() == length && std::memcmp(own.data(), name, length) == 0)
            return ui;
    }
    return nullptr;
}

// Compares addresses without dereferencing ui, which lets UIManager::OfferToScreens ask about a
// message target that may already be deleted.
bool UIList::Contains(const UI* ui) const {
    RefMutexLock lock(lock_);
    return std::find(items_.begin(), items_.end(), ui) != items_.end();
}

// With three screens, 0, 1 and 2 are accepted, while -1 and 3 give null.
UI* UIList::GetAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size())
        return nullptr;
    return items_[static_cast<size_t>(index)];
}

int32_t UIList::GetCount() const {
    RefMutexLock lock(lock_);
    return static_cast<int32_t>(items_.size());
}

// The copy holds plain pointers and keeps no screen alive. A screen may close while a caller walks
// it, which is why loops such as the one in UIManager::Resize test IsClosing.
std::vector<UI*> UIList::Snapshot() const {
    RefMutexLock lock(lock_);
    return items_;
}

void UIList::HideByMask(uint32_t mask, UI* except) {
    for (UI* ui : Snapshot()) {
        // One shared bit is enough: mask 6 hides screens with exclusion mask 2 or 4, but not 1 or
        // 8. A screen whose mask is 0 is not touched.
        if (ui != except && (ui->GetExclusionMask() & mask) != 0)
            ui->SetVisible(false);
    }
}

bool UIList::AnyVisibleByMask(uint32_t mask, UI* except) const {
    for (UI* ui : Snapshot()) {
        // The same bit test as in HideByMask, except that hidden screens do not count.
        if (ui != except && ui->IsVisible() && (ui->GetExclusionMask() & mask) != 0)
            return true;
    }
    return false;
}

// ---- UIGroup ----

UIGroup::UIGroup(int32_t behaviors, const std::string& name)
    : UIList(nullptr), name_(name), behaviors_(behaviors), manager_(UIManager::GetCurrent()) {}

UIGroup::~UIGroup() {
    // The members belong to their manager; the base destructor must find nothing left to close.
    Clear(false);
}

// Other flags are kept: 5 becomes 1 when flag 4 is switched off, and 7 when flag 2 is switched on.
void UIGroup::SetBehavior(int32_t flag, bool on) {
    if (on)
        behaviors_ |= flag;
    else
        behaviors_ &= ~flag;
}

void UIGroup::OnMemberVisibleChanged(UI* ui, bool visible) {
    std::vector<UI*> members = Snapshot();
    // The first matching branch wins, so with behaviours 5 showing a member shows them all and the
    // exclusive rule does not run.
    if (visible && HasBehavior(kGroupShowTogether)) {
        for (UI* member : members)
            member->SetVisible(true);
    } else if (visible && HasBehavior(kGroupExclusive)) {
        for (UI* member : members) {
            if (member == ui || !member->IsVisible())
                continue;
            bool refuse = false;
            member->OnGroupConflict(ui, &refuse);
            // With A and B visible and C just shown, a refusal by B hides C and ends the walk, but
            // A, asked earlier, is already hidden.
            if (refuse) {
                ui->SetVisible(false);
                return;
            }
            member->SetVisible(false);
        }
    } else if (!visible && HasBehavior(kGroupHideTogether)) {
        for (UI* member : members)
            member->SetVisible(false);
    }
}

// ---- Prototype registry ----

namespace {

// UI thread only, like the screens it makes.
std::vector<std::unique_ptr<UI>>& Prototypes() {
    // Allocated on first use and never deleted, so registration also works during static
    // initialisation and no prototype is destroyed by static destruction. ClearUIPrototypes
    // empties the vector instead.
    static std::vector<std::unique_ptr<UI>>* prototypes = new std::vector<std::unique_ptr<UI>>;
    return *prototypes;
}

}  // namespace

void RegisterUIPrototype(std::unique_ptr<UI> prototype) {
    if (!prototype)
        return;
    std::vector<std::unique_ptr<UI>>& prototypes = Prototypes();
    const char* name = prototype->GetClassName();
    for (std::unique_ptr<UI>& existing : prototypes) {
        if (std::strcmp(existing->GetClassName(), name) == 0) {
            // Replacing in place keeps at most one prototype per class name, so lookups can stop
            // at the first match.
            existing = std::move(prototype);
            return;
        }
    }
    prototypes.push_back(std::move(prototype));
}

std::unique_ptr<UI> CreateUIByClassName(const char* name) {
    if (!name)
        return nullptr;
    for (const std::unique_ptr<UI>& prototype : Prototypes()) {
        // The caller owns the new screen, while the prototype stays registered for further ones.
        if (std::strcmp(prototype->GetClassName(), name) == 0)
            return prototype->New();
    }
    return nullptr;
}

bool UnregisterUIPrototype(const char* name) {
    if (!name)
        return false;
    std::vector<std::unique_ptr<UI>>& prototypes = Prototypes();
    for (auto it = prototypes.begin(); it != prototypes.end(); ++it) {
        if (std::strcmp((*it)->GetClassName(), name) == 0) {
            // The erase invalidates the iterator, so the loop must end here.
            prototypes.erase(it);
            return true;
        }
    }
    return false;
}

void ClearUIPrototypes() {
    std::vector<std::unique_ptr<UI>> gone;
    // The registry is already empty when gone destroys the prototypes, so a destructor that
    // reaches the registry does not meet a vector in the middle of being cleared.
    gone.swap(Prototypes());
}

int32_t GetUIPrototypeCount() {
    return static_cast<int32_t>(Prototypes().size());
}
