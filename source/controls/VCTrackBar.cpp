// Track bar paging, tick placement and dragging, and the track bar properties.
#include "controls/VCTrackBar.h"

#include "controls/ScaleAndOffset.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"

#include <iterator>
#include <utility>

namespace {

// Keeps an integer position and the place of a child tick in step, in both directions. Updates go
// from position to tick: VCTick::Update scales the position along the bar and Constrain limits the
// result. A drag goes the other way: OnMouseMove reads the tick's centre back into the position.
// Clicks on the bar page the position, and both input paths pass through Clamped before
// NotifyChange calls the handler. The bar must outlive its tick, which reads its fields through
// owner.
const char* const kTrackBarOrientationNames[] = {"VERTICAL", "HORIZONTAL"};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Tick

VCTick::VCTick(VCTrackBar* owner) : owner(owner) {
    width = 16;
    height = 15;
    bevelStyle = BEVEL_RAISED;
    draggable = true;
}

void VCTick::Update() {
    const VCTrackBar& bar = *owner;
    if (!dragging && bar.max > bar.min) {
        const int64_t offset = int64_t{bar.position} - bar.min;
        const int64_t range = int64_t{bar.max} - bar.min;
        // With min 0, max 10, position 5 and a bar 200 wide at left 0, the centre falls at 100, so
        // a 16-wide tick gets left 92.
        if (bar.orientation == VCTrackBar::VERTICAL)
            top = ScaleAndOffset(offset, bar.height, range, int64_t{bar.top} - height / 2);
        else
            left = ScaleAndOffset(offset, bar.width, range, int64_t{bar.left} - width / 2);
    }
    // Runs during a drag too, when the placement above is skipped, so a tick dragged past an end
    // is pulled back here.
    Constrain();
    VCBitPanel::Update();
}

void VCTick::Constrain() {
    const VCTrackBar& bar = *owner;
    const bool vertical = bar.orientation == VCTrackBar::VERTICAL;
    // Across the bar: centred. Along it: the centre stays within the bar's two ends.
    int32_t& across = vertical ? left : top;
    // References, so the assignments below move the tick itself. For a horizontal bar at left 10,
    // 100 wide, a 16-wide tick may have left from 2 to 102: half of it can overhang each end.
    int32_t& along = vertical ? top : left;
    const int64_t barStart = vertical ? bar.top : bar.left;
    const int64_t barLength = vertical ? bar.height : bar.width;
    const int64_t acrossStart = vertical ? bar.left : bar.top;
    const int64_t acrossLength = vertical ? bar.width : bar.height;
    const int64_t half = (vertical ? height : width) / 2;
    across = SaturateInt32((acrossLength - (vertical ? width : height)) / 2 + acrossStart);
    const int64_t centre = int64_t{along} + half;
    if (centre < barStart)
        along = SaturateInt32(barStart - half);
    else if (centre > barStart + barLength)
        along = SaturateInt32(barStart + barLength - half);
}

void VCTick::OnMouseMove(int32_t x, int32_t y) {
    VCTrackBar& bar = *owner;
    if (!dragging || bar.max <= bar.min)
        return;
    const bool vertical = bar.orientation == VCTrackBar::VERTICAL;
    const int64_t length = vertical ? bar.height : bar.width;
    // A bar without length has no place to read a value from: the position stays.
    if (length > 0) {
        const int64_t centre = vertical ? int64_t{height / 2} + top - bar.top : int64_t{width / 2} + left - bar.left;
        // The inverse of the scaling in Update. The centre may lie beyond the bar until the next
        // Constrain, so the result is clamped.
        bar.position = bar.Clamped(ScaleAndOffset(int64_t{bar.max} - bar.min, centre, length, bar.min));
    }
    // The change handler may delete the bar, and this tick with it.
    const std::weak_ptr<const int> alive = bar.LifeToken();
    bar.NotifyChange();
    if (alive.expired())
        return;
    VCBitPanel::OnMouseMove(x, y);
}

// ---------------------------------------------------------------------------------------------------------
// Bar

VCTrackBar::VCTrackBar() {
    // The child list owns the tick; this raw pointer stays valid as long as the tick remains in
    // that list.
    tick = static_cast<VCTick*>(AddChild(std::make_unique<VCTick>(this)));
}

void VCTrackBar::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::LoadProperties(table, prefix);
    const struct {
        const char* name;
        int32_t* field;
    } integers[] = {{"Position", &position}, {"Max", &max}, {"Min", &min}, {"PageSize", &pageSize}};
    for (const auto& entry : integers) {
        // A missing entry leaves the field at its current value.
        if (const VCProperty* property = FindProperty(table, prefix, entry.name))
            *entry.field = property->intValue;
    }
    // Accepts either a choice, by its index, or a plain integer.
    if (const VCProperty* property = FindProperty(table, prefix, "Orientation"))
        orientation = property->type == kPropertyChoice ? property->choiceValue.index : property->intValue;
    tick->LoadProperties(table, PropertyName(prefix, "Tick."));
}

void VCTrackBar::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Position"), position);
    table.AddProperty(PropertyName(prefix, "Max"), max);
    table.AddProperty(PropertyName(prefix, "Min"), min);
    table.AddProperty(PropertyName(prefix, "PageSize"), pageSize);
    // The names are indexed by the orientation value, so their order must match the enum.
    table.AddProperty(PropertyName(prefix, "Orientation"),
                      VCChoice::FromNames(kTrackBarOrientationNames, orientation));
    tick->SaveProperties(table, PropertyName(prefix, "Tick."));
}

void VCTrackBar::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    if (button == 0) {
        const bool vertical = orientation == VERTICAL;
        const int64_t offset = vertical ? int64_t{tick->top} - top : int64_t{tick->left} - left;
        // Compares the click with the tick's near edge, both relative to the bar. Widening before
        // negation keeps a pageSize of INT32_MIN from overflowing. Position 9 with page 3 and max
        // 10 steps to 12, then clamps to 10.
        const int64_t step = offset > (vertical ? y : x) ? -int64_t{pageSize} : int64_t{pageSize};
        position = Clamped(int64_t{position} + step);
        // Taken before the handler runs, because afterwards the bar's own members may be gone.
        const std::weak_ptr<const int> alive = LifeToken();
        NotifyChange();
        if (alive.expired())
            return;
    }
    VisualComponent::OnMouseDown(button, x, y);
}

void VCTrackBar::NotifyChange() {
    CallHandler(kHandlerChange, VCEventArgs());
}

// Takes 64 bits so callers can pass an unchecked sum; the final cast is lossless because the value
// then lies between two int32 bounds.
int32_t VCTrackBar::Clamped(int64_t value) const {
    // An inverted range has no inside; min is where the position settles.
    if (value < min || max < min)
        return min;
    if (value > max)
        return max;
    return static_cast<int32_t>(value);
}
