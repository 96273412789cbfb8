// The control base: children, handler dispatch, hit testing, child drawing and the base properties.
#include "controls/VisualComponent.h"

#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"

#include <algorithm>
#include <array>

VisualComponent::VisualComponent() : canvas(this) {}

VisualComponent::~VisualComponent() {
    // A control being deleted tells its screen nothing more: leaving the container below may end a drag or
    // drop the focus, and the screen may itself be half destroyed while its layout list deletes controls.
    listener = nullptr;
    children.clear();
    if (container)
        container->Remove(this);
}

void VisualComponent::Show() {
    visible = true;
    entered = false;
}

void VisualComponent::Hide() {
    visible = false;
    hot = false;
    entered = false;
    if (container && container->GetFocused() && Contains(container->GetFocused()))
        container->SetFocus(nullptr);
}

void VisualComponent::SetEnabled(bool value) {
    enabled = value;
    for (auto& child : children)
        child->SetEnabled(value);
    if (!value && container && container->GetFocused() == this)
        container->SetFocus(nullptr);
}

void VisualComponent::SetFocus() {
    if (container)
        container->SetFocus(this);
}

void VisualComponent::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    // Whatever type an entry has, its integer, flag or text value is taken.
    auto find = [&](const char* name) -> const VCProperty* { return FindProperty(table, prefix, name); };
    // A size below 0 has no extent and is read as 0, so that a layout saves as it reads back.
    const struct {
        const char* name;
        int32_t* field;
        int32_t least;
    } integers[] = {{"Left", &left, INT32_MIN},
                    {"Top", &top, INT32_MIN},
                    {"Width", &width, 0},
                    {"Height", &height, 0},
                    {"GroupId", &groupId, INT32_MIN}};
    for (const auto& entry : integers) {
        if (const VCProperty* property = find(entry.name))
            *entry.field = std::max(property->intValue, entry.least);
    }
    const struct {
        const char* name;
        bool* field;
    } flags[] = {{"Enabled", &enabled},     {"Visible", &visible},   {"Draggable", &draggable},
                 {"Pickable", &pickable},   {"ShowHint", &showHint}};
    for (const auto& entry : flags) {
        if (const VCProperty* property = find(entry.name))
            *entry.field = property->boolValue;
    }
    if (const VCProperty* property = find("Hint"))
        hint = property->stringValue;
}

void VisualComponent::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    table.AddProperty(PropertyName(prefix, "Left"), left);
    table.AddProperty(PropertyName(prefix, "Top"), top);
    table.AddProperty(PropertyName(prefix, "Width"), width);
    table.AddProperty(PropertyName(prefix, "Height"), height);
    table.AddProperty(PropertyName(prefix, "GroupId"), groupId);
    table.AddProperty(PropertyName(prefix, "Enabled"), enabled);
    table.AddProperty(PropertyName(prefix, "Visible"), visible);
    table.AddProperty(PropertyName(prefix, "Draggable"), draggable);
    table.AddProperty(PropertyName(prefix, "Pickable"), pickable);
    table.AddProperty(PropertyName(prefix, "ShowHint"), showHint);
    table.AddProperty(PropertyName(prefix, "Hint"), hint);
}

VisualComponent* VisualComponent::HitTest(int32_t x, int32_t y) {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        VisualComponent* child = it->get();
        if (!child->visible || !child->pickable)
            continue;
        if (VisualComponent* hit = child->HitTest(x, y))
            return hit;
    }
    // Widened so that a rectangle at the edge of the int32 range cannot overflow.
    const int64_t right = static_cast<int64_t>(left) + width;
    const int64_t bottom = static_cast<int64_t>(top) + height;
    if (x >= left && x <= right && y >= top && y <= bottom)
        return this;
    return nullptr;
}

void VisualComponent::Update() {
    for (auto& child : children)
        child->Update();
}

void VisualComponent::Draw() {
    if (children.empty())
        return;
    const std::array<int32_t, 4> saved = canvas.GetClip();
    for (auto& child : children) {
        if (!child->visible)
            continue;
        const int32_t clip[4] = {0, 0, child->width, child->height};
        child->canvas.SetClip(clip);
        child->Draw();
    }
    canvas.SetClip(saved.data());
}

void VisualComponent::OnResize() {}

void VisualComponent::OnMouseMove(int32_t x, int32_t y) {
    VCEventArgs args;
    args.x = x;
    args.y = y;
    CallHandler(kHandlerMouseMove, args);
}

void VisualComponent::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    VCEventArgs args;
    args.button = button;
    args.x = x;
    args.y = y;
    CallHandler(kHandlerMouseDown, args);
}

void VisualComponent::OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) {
    if (cancelled)
        return;
    VCEventArgs args;
    args.button = button;
    args.x = x;
    args.y = y;
    CallHandler(kHandlerMouseUp, args);
}

void VisualComponent::OnKeyDown(int32_t key) {
    VCEventArgs args;
    args.key = key;
    CallHandler(kHandlerKeyDown, args);
}

void VisualComponent::OnKeyUp(int32_t key) {
    VCEventArgs args;
    args.key = key;
    CallHandler(kHandlerKeyUp, args);
}

void VisualComponent::OnChar(const char* text) {
    VCEventArgs args;
    args.text = text;
    CallHandler(kHandlerChar, args);
}

void VisualComponent::OnMouseEnter() {
    CallHandler(kHandlerMouseEnter, VCEventArgs());
}

void VisualComponent::OnLostFocus() {
    CallHandler(kHandlerLostFocus, VCEventArgs());
}

void VisualComponent::OnClick() {
    CallHandler(kHandlerClick, VCEventArgs());
}

void VisualComponent::OnDoubleClick(int32_t button, int32_t x, int32_t y) {
    VCEventArgs args;
    args.button = button;
    args.x = x;
    args.y = y;
    CallHandler(kHandlerDoubleClick, args);
}

void VisualComponent::OnBeginDrag(int32_t x, int32_t y) {
    VCEventArgs args;
    args.x = x;
    args.y = y;
    CallHandler(kHandlerBeginDrag, args);
}

void VisualComponent::OnEndDrag(VisualComponent* target) {
    VCEventArgs args;
    args.target = target;
    CallHandler(kHandlerEndDrag, args);
}

void VisualComponent::OnDrag(int32_t dx, int32_t dy) {
    VCEventArgs args;
    args.x = dx;
    args.y = dy;
    CallHandler(kHandlerDrag, args);
}

void VisualComponent::OnWheel(int32_t delta) {
    VCEventArgs args;
    args.key = delta;
    CallHandler(kHandlerWheel, args);
}

void VisualComponent::OnAttach() {}

void VisualComponent::OnDetach() {}

bool VisualComponent::Contains(const VisualComponent* other) const {
    if (other == this)
        return true;
    for (const auto& child : children) {
        if (child->Contains(other))
            return true;
    }
    return false;
}

void VisualComponent::TakeContainer(VCContainer* owner) {
    container = owner;
    for (auto& child : children)
        child->TakeContainer(owner);
}

VisualComponent* VisualComponent::AddChild(std::unique_ptr<VisualComponent> child) {
    if (!child)
        return nullptr;
    child->TakeContainer(container);
    children.push_back(std::move(child));
    return children.back().get();
}

void VisualComponent::MoveChildren(int32_t dx, int32_t dy) {
    for (auto& child : children) {
        child->left += dx;
        child->top += dy;
    }
}

void VisualComponent::BringToTop() {
    if (container)
        container->ZOrder(this, nullptr, false);
}

void VisualComponent::SendToBottom() {
    if (container)
        container->ZOrder(this, nullptr, true);
}

void VisualComponent::BringToFront(VisualComponent* reference) {
    if (container)
        container->ZOrder(this, reference, false);
}

void VisualComponent::SendToBack(VisualComponent* reference) {
    if (container)
        container->ZOrder(this, reference, true);
}

// The handler is a member of the listener's own class converted to one of VCListener, valid while the
// listener's dynamic type has that member. The vptr check would wrongly demand a VCListener at the adjusted
// address when VCListener is not the class's first base, so it is left out of this one call.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("vptr")))
#endif
void VisualComponent::CallHandler(int32_t slot, const VCEventArgs& args) {
    if (!HasHandler(slot))
        return;
    // Called through a copy: GCC 12 with the undefined-behaviour sanitizer compiles a call through an array
    // element indexed by a variable so that a virtual handler takes its vtable slot from handlers[0].
    const VCHandler handler = handlers[slot];
    (listener->*handler)(this, args);
}

bool VisualComponent::HasHandler(int32_t slot) const {
    return listener && slot >= 0 && slot < kHandlerSlotCount && handlers[slot];
}
