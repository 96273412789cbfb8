// The open screens of the running application core, found by class, for the tests that drive the whole core.
#pragma once

#include "app/shell/AppCore.h"
#include "ui/UI.h"
#include "ui/UIManager.h"

// The first screen of that class in the core's screen manager that is not closing, or null.
template <class Screen>
Screen* FindScreen() {
    UIManager* manager = AppGetManager();
    if (!manager)
        return nullptr;
    for (UI* ui : manager->Snapshot()) {
        if (auto* screen = dynamic_cast<Screen*>(ui); screen && !screen->IsClosing())
            return screen;
    }
    return nullptr;
}
