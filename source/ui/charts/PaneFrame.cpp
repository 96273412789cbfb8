// The pane frame's value scale.
#include "ui/charts/PaneFrame.h"

#include <cmath>

namespace charts {

// Maps values linearly onto pixel rows, larger ones higher up; Ranged tells whether the range both
// conversions divide by is positive.
bool PaneFrame::Ranged() const {
    return std::isfinite(valueTop) && std::isfinite(valueBottom) && valueTop > valueBottom;
}

double PaneFrame::Y(double value) const {
    return top + (valueTop - value) * height / (valueTop - valueBottom);
}

float PaneFrame::SingleOffset(float value) const {
    const float topValue = static_cast<float>(valueTop);
    // The edges are narrowed to float first, and only their difference is taken in double.
    const double span = static_cast<double>(topValue) - static_cast<float>(valueBottom);
    return static_cast<float>((topValue - value) * height / span);
}

}  // namespace charts
