// The choice buttons of the industry screens: one button of a family down, the others up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "controls/VCButton.h"

namespace industry {

// Puts down the family's button that is `sender` and the others up; its index, or -1 when none is.
template <size_t N>
int32_t PressOnly(const std::array<VCButton*, N>& buttons, const VisualComponent* sender) {
    int32_t chosen = -1;
    for (size_t i = 0; i < N; ++i) {
        if (!buttons[i])
            continue;
        buttons[i]->down = buttons[i] == sender;
        if (buttons[i] == sender)
            chosen = static_cast<int32_t>(i);
    }
    return chosen;
}

}  // namespace industry
