// An off-screen window for the screen render tests: OSMesa context, the terminal's display and fonts, the default
// strings in language 1, the layouts folder, a profile in a temporary folder and a screen manager of that size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

class CustomUIManager;
class UserProfile;

namespace rendercheck {

// Everything set up here is put back on destruction (manager first, then strings, language and display), so one
// test's screens never reach the next. Compiled into each suite that draws screens, beside OffscreenGL.
class RenderScene {
public:
    RenderScene(int32_t width, int32_t height);
    ~RenderScene();
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    // Empty when ready; otherwise the step that failed.
    const std::string& Failure() const { return failure_; }
    CustomUIManager* Manager() const { return manager_.get(); }
    // Clears to the terminal's backdrop, draws every screen and reads the frame back (0xAABBGGRR, top row first).
    std::vector<uint32_t> Draw();

private:
    std::string failure_;
    int32_t language_ = 0;
    OffscreenGL gl_;
    glesDisplay display_;
    testsupport::FolderFileSystem files_;
    std::unique_ptr<testsupport::ScopedFileSystem> useFiles_;
    testsupport::ScopedTempDir folder_;
    std::unique_ptr<UserProfile> profile_;
    std::unique_ptr<CustomUIManager> manager_;
};

}  // namespace rendercheck
