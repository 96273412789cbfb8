// What the analysis panels share beyond the screen kit: the pane under the wheel, the wheel's turn in days
// and the widths of a day table's columns.
#pragma once

#include <cstdint>
#include <initializer_list>

class UI;
class VCListBox;
class VisualComponent;
struct UIMessage;

namespace panelkit {

// The pane of `panes` under the wheel's pointer (the message's p1 points at the window's x and y), with the
// pointer's place in that pane; null when the pointer is over none of them or there is nothing to hit-test.
VisualComponent* PaneUnderWheel(const UI& panel, const UIMessage& message,
                                std::initializer_list<const VisualComponent*> panes, int32_t& x, int32_t& y);

// The wheel's turn in the days it zooms by (its p2 / 100).
float WheelDays(const UIMessage& message);

// A date and four figures share the table's width beside its scroll bar, the date column widest.
void FitDayTableColumns(VCListBox& list);
// The columns of a table sharing its width beside its scroll bar, each its share (of 1).
void FitTableColumns(VCListBox& list, std::initializer_list<float> shares);

}  // namespace panelkit
