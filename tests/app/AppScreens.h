// The open screens and the frames of the running application core, for the tests that drive the whole core.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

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

// Frames through the core's own entry until the condition holds; false after a generous guard.
inline bool RunUntil(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        AppDrawFrame();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
