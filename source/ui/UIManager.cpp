// Screen managers (one per window) with their message queues, and the process-wide list of managers.
#include "ui/UIManager.h"

#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPropertyTable.h"
#include "foundation/MessagePort.h"
#include "foundation/RefMutex.h"
#include "graphics/ShapeDisplay.h"
#include "ui/FrameSignatureDisplay.h"
#include "ui/UI.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Never destroyed, so a thread that posts while the process exits never meets a freed list.
struct ManagerRegistry {
    RefMutex* mutex = RefMutex::Create();
    std::vector<CustomUIManager*> managers;  // in creation order
};

ManagerRegistry& Registry() {
    static ManagerRegistry* registry = new ManagerRegistry;
    return *registry;
}

// Live changes noted through the port since the process started; each manager compares with what it saw.
std::atomic<uint64_t> liveChanges{0};

// Written under the registry lock, so a poster holding that lock never sees a manager being destroyed.
std::atomic<UIManager*> currentManager{nullptr};
std::atomic<int32_t> instanceCounter{0};

// The road of the feeds and the data centre to the windows: the broadcast below.
class ManagerMessagePort final : public MessagePort {
public:
    void Post(int32_t id, uint64_t p1, uint64_t p2, int32_t window) override {
        BroadcastMessage(id, p1, p2, window, nullptr);
    }
    void PostText(int32_t id, const std::string& text, uint64_t p2, int32_t window) override {
        BroadcastText(id, text, p2, window, nullptr);
    }
    void PostKey(int32_t id, const std::string& key, uint64_t p2, int32_t window) override {
        BroadcastKeyText(id, key, p2, window, nullptr);
    }
    void PostToCurrent(int32_t id, uint64_t p1, uint64_t p2) override {
        UIManager::PostToCurrent(id, p1, p2, nullptr);
    }
    int32_t CurrentWindow() override {
        auto* manager = dynamic_cast<CustomUIManager*>(UIManager::GetCurrent());
        return manager ? manager->InstanceNumber() : kEveryWindow;
    }
    void NoteLiveChange() override { liveChanges.fetch_add(1, std::memory_order_release); }
};

}  // namespace

// The container sizes its desktop from the current display, so the shell creates managers after it.
UIManager::UIManager() : UIList(nullptr), container_(std::make_unique<VCContainer>()) {
    // Installed with the first manager; before it no window exists for a message to reach anyway.
    static ManagerMessagePort port;
    static const bool installed = (InstallMessagePort(&port), true);
    (void)installed;
    // Focus changes reach the screens as message 343, the loss before the gain, so that the screen of the
    // control that lost the focus lets it go even when another screen's control takes it.
    container_->focusCallback = [this](VisualComponent* control) {
        VisualComponent* previous = focusReported_;
        focusReported_ = control;
        if (previous && previous != control)
            PostMessage(kMsgFocusChanged, 0, reinterpret_cast<uintptr_t>(previous), nullptr);
        if (control)
            PostMessage(kMsgFocusChanged, reinterpret_cast<uintptr_t>(control), 0, nullptr);
    };
    RefMutexLock lock(Registry().mutex);
    UIManager* none = nullptr;
    currentManager.compare_exchange_strong(none, this);
}

UIManager::~UIManager() {
    // The prototype registry is process-wide and outlives any one window: only shut-down empties it.
    Clear(true);
    DeleteClosed();
    ClearGroups();
    {
        RefMutexLock lock(lock_);
        queue_.clear();
    }
    soundPlayer_.reset();
    container_.reset();
    RefMutexLock lock(Registry().mutex);
    UIManager* self = this;
    currentManager.compare_exchange_strong(self, nullptr);
}

UIManager* UIManager::GetCurrent() {
    return currentManager.load(std::memory_order_acquire);
}

void UIManager::SetCurrent() {
    RefMutexLock lock(Registry().mutex);
    currentManager.store(this, std::memory_order_release);
}

void UIManager::PostToCurrent(int32_t id, uint64_t p1, uint64_t p2, UI* target) {
    RefMutexLock lock(Registry().mutex);
    if (UIManager* manager = currentManager.load(std::memory_order_acquire))
        manager->PostMessage(id, p1, p2, target);
}

void UIManager::PostMessage(int32_t id, uint64_t p1, uint64_t p2, UI* target) {
    RefMutexLock lock(lock_);
    queue_.push_back({id, p1, p2, target, nullptr});
}

void UIManager::PostMessage(const UIMessage& message) {
    RefMutexLock lock(lock_);
    queue_.push_back(message);
}

size_t UIManager::QueuedCount() const {
    RefMutexLock lock(lock_);
    return queue_.size();
}

bool UIManager::SendMessage(int32_t id, uint64_t p1, uint64_t p2, UI* first) {
    UIMessage message{id, p1, p2, first, nullptr};
    bool handled = OfferToScreens(message);
    if (handled) {
        dirty_ = true;
        liveSinceBeat_ = true;
    }
    return handled;
}

bool UIManager::OfferToScreens(const UIMessage& message) {
    bool anyHandled = false;
    // Whether the offer ends here: at the first screen that handles it, unless it is for every screen.
    const auto offer = [&](UI* ui) {
        bool handled = false;
        ui->OnMessage(message, &handled);
        anyHandled = anyHandled || handled;
        return handled && !message.everyScreen;
    };
    UI* first = message.target;
    // A screen that closed (or was never loaded here) is not offered anything; it may be gone already.
    if (first && Contains(first)) {
        if (offer(first))
            return true;
    } else {
        first = nullptr;
    }
    UI* current = currentUI_;
    if (current && current != first && !current->IsClosing() && offer(current))
        return true;
    // A screen loaded during this dispatch is not in the copy; one closed during it is skipped.
    for (UI* ui : Snapshot()) {
        if (ui == first || ui == current || ui->IsClosing())
            continue;
        if (offer(ui))
            return true;
    }
    return anyHandled;
}

void UIManager::Update(float dt) {
    if (std::isfinite(dt) && dt > 0.0f)
        liveTime_ += dt;
    liveBeat_ = liveTime_ >= kLiveInterval;
    // The remainder carries over, so the beats keep their pace whatever the frame rate.
    if (liveBeat_)
        liveTime_ = std::fmod(liveTime_, kLiveInterval);
    // Quotes that reached their watches are looked at on the live beat, as a feed's notice is: unannounced,
    // the rows they change on the beat would pass for an animation and have every frame looked at.
    const uint64_t live = liveChanges.load(std::memory_order_acquire);
    if (live != liveChangesSeen_) {
        liveChangesSeen_ = live;
        liveSinceBeat_ = true;
    }
    std::vector<UIMessage> pending;
    std::vector<UI*> screens;
    {
        RefMutexLock lock(lock_);
        pending.swap(queue_);
        screens = items_;
    }
    // No lock is held while a screen runs: handlers may post, and other threads may post while holding
    // locks of their own. Each message is offered whole, so a text it carries reaches the screens with it;
    // a target that left the manager meanwhile is skipped.
    for (const UIMessage& message : pending) {
        if (OfferToScreens(message)) {
            // A feed's notice (live figures, many a second) is looked at on the live beat, as the screens
            // show live figures; any other handled message at once.
            if (!message.everyScreen)
                dirty_ = true;
            liveSinceBeat_ = true;
        }
    }
    for (UI* ui : screens) {
        if (ui->IsClosing() || !ui->IsVisible())
            continue;
        if (ui->shownSinceUpdate_) {
            ui->shownSinceUpdate_ = false;
            ui->Update(0.0f);
        } else {
            ui->Update(dt);
        }
    }
    DeleteClosed();
}

void UIManager::DeleteClosed() {
    for (;;) {
        std::vector<UI*> closed;
        {
            RefMutexLock lock(lock_);
            closed.swap(closed_);
            for (UI* ui : closed)
                ui->inManager_ = false;
        }
        if (closed.empty())
            return;
        // Outside the lock: a screen's destructor may broadcast, post, or close its children (which join
        // the next round).
        for (UI* ui : closed)
            delete ui;
    }
}

size_t UIManager::ClosedCount() const {
    RefMutexLock lock(lock_);
    return closed_.size();
}

bool UIManager::TakeDirtyFlag(bool clear) {
    bool dirty = dirty_;
    if (clear)
        dirty_ = false;
    return dirty;
}

void UIManager::OnInput(int32_t type, const int32_t* point, const void* key) {
    if (type >= kInputLeftDown && type <= kInputPointerMove) {
        if (!point)
            return;
        lastPointerX_ = point[0];
        lastPointerY_ = point[1];
    } else if (type >= kInputKeyDown && type <= kInputText) {
        if (!key)
            return;
    }
    const int32_t x = lastPointerX_;
    const int32_t y = lastPointerY_;
    switch (type) {
    case kInputLeftDown:
        container_->OnButtonDown(0, x, y);
        break;
    case kInputLeftUp:
        container_->OnButtonUp(0, x, y);
        break;
    case kInputLeftDoubleClick:
        container_->OnDoubleClick(0, x, y);
        break;
    case kInputRightDown:
        container_->OnButtonDown(1, x, y);
        break;
    case kInputRightUp:
        container_->OnButtonUp(1, x, y);
        break;
    case kInputRightDoubleClick:
        container_->OnDoubleClick(1, x, y);
        break;
    case kInputPointerMove:
        container_->OnPointerMove(x, y);
        break;
    case kInputKeyDown:
        container_->OnKeyDown(*static_cast<const int32_t*>(key));
        break;
    case kInputKeyUp:
        container_->OnKeyUp(*static_cast<const int32_t*>(key));
        break;
    case kInputText:
        container_->OnChar(static_cast<const char*>(key));
        break;
    default:
        break;
    }
    if (type != kInputLeftDown && type != kInputRightDown && type != kInputLeftDoubleClick)
        return;
    // The container keeps a pressed control for the left button only; the control under the pointer is the
    // one hit otherwise.
    VisualComponent* hit = container_->GetPressed();
    if (!hit)
        hit = container_->GetHovered();
    UI* owner = FindOwner(hit);
    if (!owner)
        return;
    if (type == kInputLeftDoubleClick)
        currentUI_ = owner;
    else if (owner->HasDialogButtons())
        owner->SetActive(true);
}

void UIManager::Resize(int32_t width, int32_t height) {
    frameInvalid_ = true;
    VCBitPanel* desktop = container_->GetDesktopPanel();
    desktop->width = width;
    desktop->height = height;
    for (UI* ui : Snapshot()) {
        if (ui->IsClosing())
            continue;
        ui->OnResize(width, height);
        VCObjectList* controls = ui->GetControls();
        // Counted afresh each step: a resize handler may change the list.
        for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
            if (VisualComponent* control = controls->GetObject(i)->GetComponent())
                control->OnResize();
        }
    }
}

void UIManager::DrawControls() {
    container_->Draw();
}

bool UIManager::FrameDue(float dt) {
    unchangedTime_ += dt;
    unsignedTime_ += dt;
    if (framesRequested_) {
        framesRequested_ = false;
        unchangedTime_ = 0.0f;
    }
    // Live figures a handled message brought show on the next live beat.
    const bool beatLook = liveBeat_ && liveSinceBeat_;
    if (liveBeat_)
        liveSinceBeat_ = false;
    const bool announced = frameInvalid_ || dirty_ || beatLook || lookAgain_;
    const float interval = unchangedTime_ >= kLongRestAfter ? kLongRestInterval : kRestInterval;
    const bool resting = unchangedTime_ >= kRestAfter && unsignedTime_ < interval;
    if (resting && !announced)
        return false;
    // A handled message only makes the picture be looked at now: a notice repeated into a box that shows it
    // already changes nothing. Cleared before the signature, so a message a paint handler handles wakes the
    // next frame.
    TakeDirtyFlag(true);
    lookAgain_ = false;
    const uint64_t signature = DrawSignature();
    unsignedTime_ = 0.0f;
    if (!frameInvalid_ && signature == shownSignature_)
        return false;
    // Without a display there are no marks either, and a frame whose marks show no change although its
    // signature does is not trusted to them.
    repaintWhole_ = frameInvalid_ || !signer_ || shownMarks_.empty() ||
                    !ChangedFrameArea(shownMarks_, signer_->Marks(), repaintArea_);
    if (signer_)
        signer_->SwapMarks(shownMarks_);
    else
        shownMarks_.clear();
    frameInvalid_ = false;
    shownSignature_ = signature;
    // What changes one frame may go on changing the next (a reply's rows laid out over two updates).
    lookAgain_ = true;
    // A change nobody announced may be an animation: every frame is looked at for a while. An announced one
    // (a quote on a live page, many a second) is not, or a live window would be signed every frame.
    if (!announced)
        unchangedTime_ = 0.0f;
    else
        unchangedTime_ = std::min(unchangedTime_, kRestAfter);
    return true;
}

bool UIManager::RepaintArea(int32_t area[4]) const {
    if (repaintWhole_)
        return false;
    std::copy(repaintArea_, repaintArea_ + 4, area);
    return true;
}

uint64_t UIManager::DrawSignature() {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display) {
        if (signer_)
            signer_->TakeMarks();
        return 0;
    }
    if (!signer_)
        signer_ = std::make_unique<FrameSignatureDisplay>();
    signer_->Begin(display);
    // Texts drawn as in the frame on screen keep the pixels they had there.
    signer_->SetPreviousMarks(&shownMarks_);
    SetCurrentDisplay(signer_.get());
    DrawControls();
    SetCurrentDisplay(display);
    return signer_->Signature();
}

void UIManager::GetScreenSize(int32_t& width, int32_t& height) const {
    const VCBitPanel* desktop = container_->GetDesktopPanel();
    width = desktop->width;
    height = desktop->height;
}

void UIManager::GetLastPointer(int32_t& x, int32_t& y) const {
    x = lastPointerX_;
    y = lastPointerY_;
}

// ---- Screens ----

void UIManager::AddUI(UI* ui) {
    if (!ui)
        return;
    RefMutexLock lock(lock_);
    if (AppendUnlocked(ui))
        ui->inManager_ = true;
}

void UIManager::OnUIClosed(UI* ui) {
    if (!ui)
        return;
    if (currentUI_ == ui)
        currentUI_ = nullptr;
    std::vector<UIGroup*> groups;
    {
        RefMutexLock lock(lock_);
        items_.erase(std::remove(items_.begin(), items_.end(), ui), items_.end());
        if (std::find(closed_.begin(), closed_.end(), ui) == closed_.end())
            closed_.push_back(ui);
        ui->inManager_ = true;
        for (const auto& group : groups_)
            groups.push_back(group.get());
    }
    for (UIGroup* group : groups)
        group->Remove(ui);
}

void UIManager::OnUIDeleted(UI* ui) {
    if (currentUI_ == ui)
        currentUI_ = nullptr;
    std::vector<UIGroup*> groups;
    {
        RefMutexLock lock(lock_);
        items_.erase(std::remove(items_.begin(), items_.end(), ui), items_.end());
        closed_.erase(std::remove(closed_.begin(), closed_.end(), ui), closed_.end());
        ui->inManager_ = false;
        for (const auto& group : groups_)
            groups.push_back(group.get());
    }
    for (UIGroup* group : groups)
        group->Remove(ui);
}

UI* UIManager::FindOwner(const VisualComponent* control) const {
    if (!control)
        return nullptr;
    for (UI* ui : Snapshot()) {
        if (!ui->IsClosing() && ui->OwnsControl(control))
            return ui;
    }
    return nullptr;
}

void UIManager::SetActiveUI(UI* ui, bool active) {
    if (active) {
        currentUI_ = ui;
        if (ui->HasFlag(kUIStayOnTop))
            return;
        // Stay-on-top screens go back above the newly active one (a modal screen stays above plain ones).
        for (UI* other : Snapshot()) {
            if (other == ui || other->IsClosing() || !other->IsVisible() || !other->HasFlag(kUIStayOnTop))
                continue;
            if (ui->IsModal() && !other->IsModal())
                continue;
            other->BringToFront(nullptr);
        }
        return;
    }
    if (currentUI_ == ui)
        currentUI_ = nullptr;
    // The front-most visible dialog takes over; a screen without controls has no place in the z order.
    UI* chosen = nullptr;
    int32_t best = 0xFFFFFF;
    for (UI* other : Snapshot()) {
        if (other == ui || other->IsClosing() || !other->IsVisible() || !other->HasDialogButtons())
            continue;
        VisualComponent* first = other->FirstControl();
        if (!first || first->container != container_.get())
            continue;
        if (first->stackingKey < best) {
            best = first->stackingKey;
            chosen = other;
        }
    }
    if (chosen)
        chosen->SetActive(true);
}

void UIManager::OnUIVisibleChanged(UI* ui, bool visible) {
    if (visible && !ui->HasFlag(kUIStayOnTop)) {
        for (UI* other : Snapshot()) {
            if (other != ui && !other->IsClosing() && other->IsVisible() && other->HasFlag(kUIStayOnTop))
                other->BringToFront(nullptr);
        }
    }
    for (UIGroup* group : GetGroups()) {
        if (group->Contains(ui))
            group->OnMemberVisibleChanged(ui, visible);
    }
}

void UIManager::PlaySound(int32_t sound) {
    if (soundPlayer_)
        soundPlayer_->Play(sound);
}

// ---- Groups ----

UIGroup* UIManager::AddGroup(std::unique_ptr<UIGroup> group) {
    if (!group)
        return nullptr;
    UIGroup* added = group.get();
    group->manager_ = this;
    RefMutexLock lock(lock_);
    groups_.push_back(std::move(group));
    return added;
}

std::unique_ptr<UIGroup> UIManager::RemoveGroup(UIGroup* group) {
    std::unique_ptr<UIGroup> removed;
    {
        RefMutexLock lock(lock_);
        for (auto it = groups_.begin(); it != groups_.end(); ++it) {
            if (it->get() == group) {
                removed = std::move(*it);
                groups_.erase(it);
                break;
            }
        }
    }
    if (removed)
        removed->manager_ = nullptr;
    return removed;
}

void UIManager::ClearGroups() {
    std::vector<std::unique_ptr<UIGroup>> gone;
    {
        RefMutexLock lock(lock_);
        gone.swap(groups_);
    }
    // Deleted outside the lock; a group lets its members go without closing them.
}

UIGroup* UIManager::FindGroup(const char* name) const {
    if (!name)
        return nullptr;
    RefMutexLock lock(lock_);
    for (const auto& group : groups_) {
        if (group->GetName() == name)
            return group.get();
    }
    return nullptr;
}

std::vector<UIGroup*> UIManager::GetGroups() const {
    RefMutexLock lock(lock_);
    std::vector<UIGroup*> groups;
    for (const auto& group : groups_)
        groups.push_back(group.get());
    return groups;
}

CustomUIManager::CustomUIManager() : instanceNumber_(instanceCounter.fetch_add(1) + 1) {
    RefMutexLock lock(Registry().mutex);
    Registry().managers.push_back(this);
}

CustomUIManager::~CustomUIManager() {
    ManagerRegistry& registry = Registry();
    RefMutexLock lock(registry.mutex);
    registry.managers.erase(std::remove(registry.managers.begin(), registry.managers.end(), this),
                            registry.managers.end());
    UIManager* self = this;
    currentManager.compare_exchange_strong(self, nullptr);
}

namespace {

UIMessage KeyTextMessage(int32_t id, const std::string& text, uint64_t p2, UI* target) {
    UIMessage message{id, 0, p2, target, nullptr};
    message.text = std::make_shared<const std::string>(text);
    message.p1 = reinterpret_cast<uintptr_t>(message.text->c_str());
    return message;
}

void PostToManagers(const UIMessage& message, int32_t managerIndex) {
    ManagerRegistry& registry = Registry();
    RefMutexLock lock(registry.mutex);
    for (CustomUIManager* manager : registry.managers) {
        if (managerIndex < 0 || manager->InstanceNumber() == managerIndex)
            manager->PostMessage(message);
    }
}

}  // namespace

void BroadcastMessage(int32_t id, uint64_t p1, uint64_t p2, int32_t managerIndex, UI* target) {
    PostToManagers(UIMessage{id, p1, p2, target, nullptr}, managerIndex);
}

void BroadcastText(int32_t id, const std::string& text, uint64_t p2, int32_t managerIndex, UI* target) {
    UIMessage message{id, 0, p2, target, nullptr};
    message.text = std::make_shared<const std::string>(text);
    PostToManagers(message, managerIndex);
}

void BroadcastKeyText(int32_t id, const std::string& text, uint64_t p2, int32_t managerIndex, UI* target) {
    PostToManagers(KeyTextMessage(id, text, p2, target), managerIndex);
}

void BroadcastFeedNotice(int32_t id, uint64_t p1, uint64_t p2) {
    UIMessage message{id, p1, p2, nullptr, nullptr};
    message.everyScreen = true;
    PostToManagers(message, -1);
}

void BroadcastFeedKeyNotice(int32_t id, const std::string& key, uint64_t p2) {
    UIMessage message = KeyTextMessage(id, key, p2, nullptr);
    message.everyScreen = true;
    PostToManagers(message, -1);
}
