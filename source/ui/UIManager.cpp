// Screen managers (one per window) with their message queues, and the process-wide list of managers.
#include "ui/UIManager.h"

#include "controls/VCContainer.h"
#include "controls/VCPanel.h"
#include "foundation/RefMutex.h"

#include <algorithm>
#include <atomic>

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

// Written under the registry lock, so a poster holding that lock never sees a manager being destroyed.
std::atomic<UIManager*> currentManager{nullptr};
std::atomic<int32_t> instanceCounter{0};

}  // namespace

// The container sizes its desktop from the current display, so the shell creates managers after it.
UIManager::UIManager() : mutex_(RefMutex::Make()), container_(std::make_unique<VCContainer>()) {
    RefMutexLock lock(Registry().mutex);
    UIManager* none = nullptr;
    currentManager.compare_exchange_strong(none, this);
}

UIManager::~UIManager() {
    {
        RefMutexLock lock(Registry().mutex);
        UIManager* self = this;
        currentManager.compare_exchange_strong(self, nullptr);
    }
    // FIXME: close every screen and run one Update(0) to delete them before the container goes, then delete
    // the sound player.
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
    RefMutexLock lock(mutex_);
    queue_.push_back({id, p1, p2, target, nullptr});
}

void UIManager::PostMessage(const UIMessage& message) {
    RefMutexLock lock(mutex_);
    queue_.push_back(message);
}

bool UIManager::SendMessage(int32_t id, uint64_t p1, uint64_t p2, UI* first) {
    UIMessage message{id, p1, p2, first, nullptr};
    bool handled = OfferToScreens(message);
    if (handled)
        dirty_ = true;
    return handled;
}

void UIManager::Update(float dt) {
    (void)dt;  // FIXME: screens' own updates take the elapsed time
    std::vector<UIMessage> pending;
    {
        RefMutexLock lock(mutex_);
        pending.swap(queue_);
    }
    // No lock is held while a screen runs: handlers may post, and other threads may post while holding
    // locks of their own.
    // Offered whole, so a message's own text reaches the screens with it.
    for (const UIMessage& message : pending)
        if (OfferToScreens(message))
            dirty_ = true;
    // FIXME: update the visible screens, then delete the screens closed since the last update.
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
    // FIXME: a press activates the pressed control's screen when it has dialog buttons, and a left double
    // click makes it the current screen, once the screen list exists.
}

void UIManager::Resize(int32_t width, int32_t height) {
    VCBitPanel* desktop = container_->GetDesktopPanel();
    desktop->width = width;
    desktop->height = height;
    // FIXME: then every screen's resize handler and its controls' OnResize, over a copy of the screen list.
}

void UIManager::DrawControls() {
    container_->Draw();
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

bool UIManager::OfferToScreens(const UIMessage& message) {
    // FIXME: offer to the target, then the current UI, then a copy of the screen list until one handles it;
    // a target that is no longer loaded must be skipped.
    (void)message;
    return false;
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

void BroadcastMessage(int32_t id, uint64_t p1, uint64_t p2, int32_t managerIndex, UI* target) {
    ManagerRegistry& registry = Registry();
    RefMutexLock lock(registry.mutex);
    for (CustomUIManager* manager : registry.managers) {
        if (managerIndex < 0 || manager->InstanceNumber() == managerIndex)
            manager->PostMessage(id, p1, p2, target);
    }
}

void BroadcastText(int32_t id, const std::string& text, uint64_t p2, int32_t managerIndex, UI* target) {
    UIMessage message{id, 0, p2, target, nullptr};
    message.text = std::make_shared<const std::string>(text);
    ManagerRegistry& registry = Registry();
    RefMutexLock lock(registry.mutex);
    for (CustomUIManager* manager : registry.managers) {
        if (managerIndex < 0 || manager->InstanceNumber() == managerIndex)
            manager->PostMessage(message);
    }
}
