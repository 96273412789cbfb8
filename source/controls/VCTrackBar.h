// Track bar: a slider whose value lies between a minimum and a maximum, shown by a draggable tick.
#pragma once

#include "controls/VCPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class VCTrackBar;

// The tick: its centre sits at the value's place along the whole bar; dragging it sets the value
// continuously (no snapping to the page size).
class VCTick : public VCBitPanel {
public:
    // 16 x 15, raised, draggable.
    explicit VCTick(VCTrackBar* owner);
    ~VCTick() override = default;

    // Placed from the position (not while dragged, nor with an empty range), then kept on the bar.
    void Update() override;
    // Only while dragged and with max > min: the position from the tick's centre, a change report, then the
    // base (handler 0). Otherwise nothing at all.
    void OnMouseMove(int32_t x, int32_t y) override;
    // Centres the tick across the bar and keeps its centre within the bar's length.
    void Constrain();

    VCTrackBar* owner;  // not owned: the bar owns its tick
};

// Every change made through the bar (a click beside the tick, a drag move) is reported with handler 14;
// setting the position from code reports nothing and moves the tick at the next update. Drawing and updating
// are a bit panel's, the tick (its only child, owned through the child list) on top.
class VCTrackBar : public VCBitPanel {
public:
    enum Orientation : int32_t {
        VERTICAL = 0,
        HORIZONTAL = 1,
    };

    VCTrackBar();
    ~VCTrackBar() override = default;

    // The bit panel's properties, then Position, Max, Min, PageSize and Orientation, then the tick's full
    // table under "Tick.".
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Left button: one page toward the click, clamped. Then the base (handler 1) for every button.
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    // Handler 14 with the bar as sender.
    virtual void NotifyChange();

    // The value clamped to [min, max]; an inverted range (max < min) settles on min.
    int32_t Clamped(int64_t value) const;
    // Expires when the bar is deleted, so input code that called out to a handler can tell whether the bar
    // (and its tick) still exist.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    int32_t position = 0;
    int32_t max = 10;
    int32_t min = 0;
    int32_t pageSize = 1;
    int32_t orientation = HORIZONTAL;
    VCTick* tick = nullptr;  // the only child, owned through the child list

private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
