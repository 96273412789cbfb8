// What the analysis panels share beyond the screen kit: the pane under the wheel, the wheel's turn in days
// and the widths of a day table's columns.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "datacenter/KeptData.h"
#include "ui/ScreenKit.h"

class CustomUI;
class UI;
class VCListBox;
class VisualComponent;
struct UIMessage;

namespace kit {

// A chart pane of the layout with the screen's handlers of the pointer's moves, the double click (the
// cross-hair on or off) and the painting; null when the layout lacks it.
template <class Listener, class Screen>
VisualComponent* BindChartPane(Screen* screen, const std::string& name, Handler<Listener> pointerMove,
                               Handler<Listener> doubleClick, Handler<Listener> paint) {
    VisualComponent* pane = Bind(screen, name, pointerMove, kHandlerMouseMove);
    BindHandler(pane, screen, doubleClick, kHandlerDoubleClick);
    BindHandler(pane, screen, paint, kHandlerPaint);
    return pane;
}

// The pane of `panes` under the wheel's pointer (the message's p1 points at the window's x and y), with the
// pointer's place in that pane; null when the pointer is over none of them or there is nothing to hit-test.
VisualComponent* PaneUnderWheel(const UI& panel, const UIMessage& message,
                                std::span<const VisualComponent* const> panes, int32_t& x, int32_t& y);
inline VisualComponent* PaneUnderWheel(const UI& panel, const UIMessage& message,
                                       std::initializer_list<const VisualComponent*> panes, int32_t& x,
                                       int32_t& y) {
    return PaneUnderWheel(panel, message, std::span(panes.begin(), panes.size()), x, y);
}

// The end of a shown panel's message handling: a message the panel took is marked handled, and one that
// nobody handled goes on to the panel's base handling (CustomUI's).
void PassOnMessage(CustomUI& panel, const UIMessage& message, bool* handled, bool taken);

// The wheel over one of a day chart's `panes` zooms its window by the wheel's days (`zoom`, while the chart
// has days), then `follow`s with the pointer's place in that pane, for a cross-hair to stay under it. False
// when the wheel is over none of the panes.
bool ZoomUnderWheel(const UI& panel, const UIMessage& message, std::span<const VisualComponent* const> panes,
                    bool hasDays, const std::function<void(float days)>& zoom,
                    const std::function<void(int32_t x, int32_t y)>& follow);
inline bool ZoomUnderWheel(const UI& panel, const UIMessage& message,
                           std::initializer_list<const VisualComponent*> panes, bool hasDays,
                           const std::function<void(float days)>& zoom,
                           const std::function<void(int32_t x, int32_t y)>& follow) {
    return ZoomUnderWheel(panel, message, std::span(panes.begin(), panes.size()), hasDays, zoom, follow);
}

// The wheel's turn in the days it zooms by (its p2 / 100).
float WheelDays(const UIMessage& message);

// Scales the panel's layout from the design size its background's hint carries ("width,height"); a hint
// without both numbers leaves the global design size.
void ScaleToHintedDesign(CustomUI& panel, const VisualComponent* background, int32_t width, int32_t height);

// A date and four figures share the table's width beside its scroll bar, the date column widest.
void FitDayTableColumns(VCListBox& list);
// The columns of a table sharing its width beside its scroll bar, each its share (of 1).
void FitTableColumns(VCListBox& list, std::initializer_list<float> shares);

// A step of a panel's request chain for the data centre to keep: asked on demand only (KeptSets::AskNow),
// named after the panel, its failures shown in the panel's error box while the panel shows, after the busy
// indicator is turned off when `busyOff`. A 401 renews `token` and the keeper asks the same step again.
KeptData ChainStep(CustomUI& panel, const std::string& what, int32_t message, KeptToken token,
                   std::function<bool(GameCenter& center, const std::string& tag)> send,
                   std::function<void()> changed, bool busyOff);

}  // namespace kit
