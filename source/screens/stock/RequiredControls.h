// How the stock-list screens (the group editors, the new-group dialog, the comparison page) bind the controls
// their layouts must hold: the first required control a layout lacks is named, and the screen stays inert
// with it; a template control, drawn by the screen once per row, is hidden with the screen as its listener.
#pragma once

#include <string>

#include "controls/VisualComponent.h"

class RequiredControls {
public:
    // `missing` keeps the first name a required control lacked; empty while the layout has them all.
    RequiredControls(VCListener* screen, std::string& missing) : screen_(screen), missing_(missing) {}

    // The control as bound; a null one is named in `missing` unless an earlier one was.
    template <class Control>
    Control* Require(Control* control, const char* name) {
        if (!control && missing_.empty())
            missing_ = name;
        return control;
    }

    // The template control hidden, the screen its listener; nothing for a null one.
    template <class Control>
    Control* Template(Control* control) {
        if (control) {
            control->listener = screen_;
            control->Hide();
        }
        return control;
    }

private:
    VCListener* screen_;
    std::string& missing_;
};
