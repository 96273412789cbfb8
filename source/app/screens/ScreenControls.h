// Binding a screen's controls by name, and small helpers the shell's screens share.
#pragma once

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "ui/UI.h"

// The control of that name in the screen's layout as the asked type, or null when missing or of another type.
template <class Control = VisualComponent>
Control* FindScreenControl(const UI* screen, const char* name) {
    if (!screen || !screen->GetControls())
        return nullptr;
    VCPropertyTable* table = screen->GetControls()->FindObject(name);
    return table ? dynamic_cast<Control*>(table->GetComponent()) : nullptr;
}

inline void ShowScreenControl(VisualComponent* control, bool show) {
    if (!control)
        return;
    if (show)
        control->Show();
    else
        control->Hide();
}
