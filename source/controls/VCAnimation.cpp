// The sprite animation: reading the sheet description, correcting the settings, drawing the current frame.
#include "controls/VCAnimation.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/DataNode.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/ValueText.h"
#include "graphics/VCBitmapCache.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// A missing key or a text that is not a number counts as 0.
int32_t IntAt(DataNode* node, const char* key) {
    DataNode* child = node ? node->FindChild(key) : nullptr;
    int32_t value = 0;
    if (child)
        ParseInt(child->value, value);
    return value;
}

// The whole description parsed; false when the file cannot be read as text or is not whole JSON (a sheet
// cut short would give frames with missing rectangles).
bool ReadSheet(const std::string& path, DataNode& document) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* handle = fileSystem->Open(path.c_str(), "rb");
    if (!handle)
        return false;
    std::string text;
    const bool read = ReadTextFile(handle, text);
    fileSystem->Close(handle);
    return read && JsonDoc(&document).Parse(text);
}

}  // namespace

VCAnimation::~VCAnimation() = default;

void VCAnimation::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCCustomPicture::LoadProperties(table, prefix);
    if (VCProperty* property = FindProperty(table, prefix, "JsonFile")) {
        // Only an absolute path is rewritten: the helper reads any path as absolute, so a relative one
        // would gain a "../" for every folder of the current one each time a layout is loaded and saved.
        const std::string& text = property->text;
        sheetPath = !text.empty() && text[0] == '/' ? MakePathRelativeToCwd(text) : text;
        property->type = kPropertyFileName;
        property->FromText();
        LoadSheet(table, prefix);
    }

    startPosition = std::max(startPosition, 0);
    frameCount = std::max(frameCount, 0);
    if (step <= 0)
        step = 1;
    // The last frame played is the sheet's last frame at most; without frames nothing is played.
    const int64_t frameTotal = static_cast<int64_t>(frames.size());
    if (frameTotal == 0) {
        startPosition = 0;
        frameCount = 0;
    } else {
        const int64_t lastFrame = frameTotal - 1;
        if (startPosition > lastFrame)
            startPosition = static_cast<int32_t>(lastFrame);
        if (frameCount > 0 && int64_t{step} * (frameCount - 1) > lastFrame - startPosition)
            frameCount = static_cast<int32_t>((lastFrame - startPosition) / step + 1);
    }
    playing = false;
}

void VCAnimation::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCCustomPicture::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "JsonFile"), sheetPath, kPropertyFileName);
}

void VCAnimation::Draw() {
    if (frameCount <= 0) {
        canvas.MoveTo(0, 0);
        canvas.DrawImage(&picture, false);
    } else {
        if (!AdvanceAnimation())
            return;
        VCImage frame;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        GetFrameImage(frame, counter.value, offsetX, offsetY);
        canvas.MoveTo(offsetX, offsetY);
        canvas.DrawImage(&frame, false);
    }
    VisualComponent::Draw();
}

void VCAnimation::LoadSheet(VCPropertyTable& table, const std::string& prefix) {
    if (sheetPath == loadedPath)
        return;
    frames.clear();
    if (!FindProperty(table, prefix, "JsonFile"))
        return;
    loadedPath = sheetPath;
    if (sheetPath.empty()) {
        picture.bitmap = nullptr;
        return;
    }

    DataNode document;
    if (!ReadSheet(sheetPath, document)) {
        std::fprintf(stderr, "VCAnimation: cannot read sprite sheet %s\n", sheetPath.c_str());
        return;
    }
    DataNode* meta = document.FindChild("meta");
    DataNode* size = meta ? meta->FindChild("size") : nullptr;
    const int32_t sheetWidth = IntAt(size, "w");
    const int32_t sheetHeight = IntAt(size, "h");
    // Frame rectangles are divided by the sheet's size: without one they would be infinite or NaN.
    if (sheetWidth <= 0 || sheetHeight <= 0) {
        std::fprintf(stderr, "VCAnimation: sprite sheet %s has no size\n", sheetPath.c_str());
        return;
    }
    DataNode* image = meta->FindChild("image");
    VCBitmapCache* cache = GetCurrentBitmapCache();
    picture.bitmap = cache && image ? cache->Get(image->value) : nullptr;

    std::map<std::string, AnimationFrame> byName;  // byte order, the first frame of a name kept
    int32_t outside = 0;
    for (DataNode* entry = document.FindChild("frames"); entry; entry = document.FindNextSibling()) {
        DataNode* rectangle = entry->FindChild("frame");
        const int64_t x = IntAt(rectangle, "x");
        const int64_t y = IntAt(rectangle, "y");
        const int64_t w = IntAt(rectangle, "w");
        const int64_t h = IntAt(rectangle, "h");
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sheetWidth || y + h > sheetHeight) {
            ++outside;
            continue;
        }
        DataNode* name = entry->FindChild("filename");
        AnimationFrame frame;
        frame.fileName = name ? name->value : std::string();
        DataNode* offset = entry->FindChild("spriteSourceSize");
        frame.offsetX = IntAt(offset, "x");
        frame.offsetY = IntAt(offset, "y");
        frame.u = static_cast<float>(x) / static_cast<float>(sheetWidth);
        frame.v = static_cast<float>(y) / static_cast<float>(sheetHeight);
        frame.uw = static_cast<float>(w) / static_cast<float>(sheetWidth);
        frame.vh = static_cast<float>(h) / static_cast<float>(sheetHeight);
        byName.try_emplace(frame.fileName, frame);
    }
    if (outside > 0)
        std::fprintf(stderr, "VCAnimation: sprite sheet %s: %d frames outside the image left out\n",
                     sheetPath.c_str(), outside);
    frames.reserve(byName.size());
    for (auto& entry : byName)
        frames.push_back(std::move(entry.second));
}

void VCAnimation::GetFrameImage(VCImage& out, int32_t index, int32_t& offsetX, int32_t& offsetY) const {
    out = picture;
    offsetX = 0;
    offsetY = 0;
    if (index < 0 || static_cast<size_t>(index) >= frames.size())
        return;
    const AnimationFrame& frame = frames[static_cast<size_t>(index)];
    out.u = frame.u;
    out.v = frame.v;
    out.uw = frame.uw;
    out.vh = frame.vh;
    offsetX = frame.offsetX;
    offsetY = frame.offsetY;
}
