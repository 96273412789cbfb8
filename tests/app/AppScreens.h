// The running application core for the tests that drive it whole: its start-up against the simulator, its open
// screens and its frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "app/platform/HTTPConnectionImp.h"
#include "app/shell/AppCore.h"
#include "datacenter/ServiceConfig.h"
#include "support/TestSupport.h"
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

// The start-up with the member service pointed at `scope` of the simulator, trusting its test CA. Call through
// ASSERT_NO_FATAL_FAILURE.
inline void StartCoreAgainstSimulator(int32_t width, int32_t height, const std::string& documents,
                                      const std::string& scope) {
    ASSERT_TRUE(AppCreateContext(width, height, testsupport::SourcePath("media"), documents, nullptr));
    HTTPConnectionImp* connection = AppGetConnection();
    ASSERT_NE(connection, nullptr);
    connection->SetCaFile(testsupport::Simulator::CaFile());
    connection->SetHostRewrite(ConfigManagementApiUrl(), "https://127.0.0.1:" +
                                                             std::to_string(testsupport::Simulator::Port("https")) +
                                                             scope);
}
