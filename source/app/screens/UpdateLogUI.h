// The update log page of the settings: what each version of the member's service brought.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCHTMLViewer;

// Rebuilt from the data centre's update list every time it is shown.
class UpdateLogUI : public CustomUI {
    SCREEN_CLASS(UpdateLogUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int32_t width, int32_t height) override;

    // The viewer lines of the log for `role`: an opening and a closing line around two lines per entry of
    // that role (version, then content). The list must be a JSON array of objects on its own; anything else
    // gives no entries. An entry without "App" belongs to every role; one whose "App" is not a number to
    // none. An entry lacking its version or its content shows the part it has; one lacking both is skipped.
    static std::vector<std::string> LogLines(std::string_view updateList, int32_t role);

    VCHTMLViewer* GetViewer() const { return viewer_; }

private:
    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VCHTMLViewer* viewer_ = nullptr;
};
