// What the analysis panels share in binding and layout: hidden bindings, the check that a layout holds every
// control a panel uses unchecked, opening only such a layout, and filling the frame's rectangle.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/ScreenKit.h"

class CustomUI;
class UI;
class VisualComponent;
struct UIMessage;

namespace panelkit {

// The control hidden, as the panels bind what their layouts show only on demand.
template <class Control>
Control* Hidden(Control* control) {
    kit::Show(control, false);
    return control;
}

// A control the panel uses without checking, under its layout name.
using Required = std::vector<std::pair<std::string, const void*>>;

// Appends "<stem>0", "<stem>1", ... for the controls of an indexed family.
template <class Controls>
void RequireAll(Required& required, const char* stem, const Controls& controls) {
    for (size_t i = 0; i < controls.size(); ++i)
        required.emplace_back(std::string(stem) + std::to_string(i), controls[i]);
}

// True when every required control is bound; names each missing one on standard error.
bool AllBound(const CustomUI& panel, const Required& required);

// Opens the panel as a screen does, then closes it again when its layout lacks a control. `complete` is the
// panel's own flag, read after opening has bound the layout.
bool OpenWhenComplete(CustomUI& panel, bool activate, const bool& complete);

// Stretches the background over the rectangle the frame asked for (the layout's own size stays without one)
// and moves the panel's origin to the top left, where the frame places it.
void FillRequestedRect(UI& panel, VisualComponent* bgPanel);

// The pane of `panes` under the wheel's pointer (the message's p1 points at the window's x and y), with the
// pointer's place in that pane; null when the pointer is over none of them or there is nothing to hit-test.
VisualComponent* PaneUnderWheel(const UI& panel, const UIMessage& message,
                                std::initializer_list<const VisualComponent*> panes, int32_t& x, int32_t& y);

// The wheel's turn in the days it zooms by (its p2 / 100).
float WheelDays(const UIMessage& message);

}  // namespace panelkit
