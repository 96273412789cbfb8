// The render tests' off-screen window and its screen manager.
#include "support/RenderScene.h"

#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "graphics/ShapeFontIOS.h"
#include "ui/UIManager.h"

namespace rendercheck {

// Builds the drawing environment step by step and stops at the first step that fails, leaving the
// reason in failure_. The manager is made last, so a null manager_ means set-up did not finish,
// and Draw then returns an empty frame. The destructor copes with either state, since resetting an
// empty pointer does nothing.
RenderScene::RenderScene(int32_t width, int32_t height)
    : gl_(width, height), files_(testsupport::SourcePath("media/ui")) {
    // Read before the first early return, because the destructor sets this language back whichever
    // step failed.
    language_ = GetTextLanguage();
    if (!gl_.IsValid()) {
        failure_ = "no OSMesa context";
        return;
    }
    display_.SetSize(width, height);
    display_.SetViewport(nullptr);
    if (!display_.Init()) {
        failure_ = "display did not start";
        return;
    }
    display_.AddFont(ShapeFontIOS::Create());
    SetCurrentDisplay(&display_);
    {
        // The media folder is current only inside this block, while the strings load; files_ takes
        // over below.
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem useMedia(&media);
        StringPreset::Table().Clear();
        if (!StringPreset::LoadDefault()) {
            failure_ = "default strings did not load";
            return;
        }
    }
    SetTextLanguage(1);
    useFiles_ = std::make_unique<testsupport::ScopedFileSystem>(&files_);
    profile_ = std::make_unique<UserProfile>(folder_.Path());
    manager_ = std::make_unique<CustomUIManager>();
    manager_->SetCurrent();
    manager_->Resize(width, height);
}

RenderScene::~RenderScene() {
    manager_.reset();
    profile_.reset();
    useFiles_.reset();
    SetTextLanguage(language_);
    StringPreset::Table().Clear();
    SetCurrentDisplay(nullptr);
}

std::vector<uint32_t> RenderScene::Draw() {
    if (!manager_)
        return {};
    display_.BeginDraw();
    display_.Clear(0xff181410u);
    manager_->DrawControls();
    display_.EndDraw();
    return gl_.ReadPixels();
}

}  // namespace rendercheck
