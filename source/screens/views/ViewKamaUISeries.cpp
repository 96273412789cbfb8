#include "screens/views/ViewKamaUI.h"

#include "controls/VCScrollBar.h"

kama::Window ViewKamaUI::ChartWindow() const {
    kama::Window window;
    window.first = windowScrollBar_ ? windowScrollBar_->position : 0;
    window.visibleCount = visibleCount_;
    window.barWidth = barWidth_;
    if (chartPanel_) {
        window.panelWidth = static_cast<float>(chartPanel_->width);
        window.panelHeight = static_cast<float>(chartPanel_->height);
    }
    return window;
}
