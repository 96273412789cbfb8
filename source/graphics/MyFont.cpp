// The bitmap font: loading its description and image, measuring and drawing single-byte lines from glyphs.
#include "graphics/MyFont.h"

#include <algorithm>
#include <cstdio>

#include "foundation/DataNode.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/Saturate.h"
#include "foundation/TextEncoding.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"

namespace {

// Canvases beyond this side would only be a runaway request; the display asks for 256.
constexpr int32_t kMaxCanvasSide = 4096;

// Restores the saved folder however the load ends.
class SavedFolder {
public:
    SavedFolder() { PushCurrentDir(); }
    ~SavedFolder() { PopCurrentDir(); }
    SavedFolder(const SavedFolder&) = delete;
    SavedFolder& operator=(const SavedFolder&) = delete;
};

} // namespace

MyFont::MyFont(ShapeFont* systemFont) : systemFont_(systemFont) {}

MyFont::~MyFont() = default;  // the image leaves the bitmap cache as it is deleted

bool MyFont::Load(const std::string& path) {
    SavedFolder savedFolder;
    std::string folder;
    std::string fileName;
    SplitPath(path, folder, fileName);
    if (folder.empty() && !path.empty() && (path[0] == '/' || path[0] == '\\'))
        folder = "/";
    // A folder that cannot be entered must not leave a same-named file of the old folder to be read.
    if (!folder.empty() && GetFileSystem()->ChangeDir(folder.c_str()) != 0)
        return false;

    DataNode root;
    if (!root.LoadFile(fileName.c_str()))
        return false;
    BitmapFontDescription description;
    if (!ReadBitmapFontDescription(root, description))
        return false;
    name_ = description.name;
    size_ = description.size;
    kerning_ = description.kerning;

    image_.reset();
    auto image = std::make_unique<VCBitmap>();
    // The glyphs are copied from the pixels at every render, so they stay in memory, always as RGBA.
    if (!image->LoadFile(description.bitmapPath, BitmapLoadKeepPixels) || !image->GetPixels() ||
        !image->SetPixelFormat(1)) {
        glyphs_.fill(BitmapGlyph());
        return false;
    }
    image_ = std::move(image);
    // The cache reaches the image for surface release and re-creation; it never deletes a bitmap added this way.
    DefaultBitmapCache().Add(image_.get());
    image_->SetPinned(true);

    BuildBitmapGlyphTable(description, image_->GetWidth(), image_->GetHeight(), glyphs_);
    return true;
}

void MyFont::CreateFonts(ShapeFont* systemFont) {
    ShapeDisplay* display = GetCurrentDisplay();
    for (int i = 1; i <= 3; ++i) {
        char path[32];
        std::snprintf(path, sizeof(path), "ui/myfont%d.xml", i);
        auto font = std::make_unique<MyFont>(systemFont);
        if (display && font->Load(path))
            display->AddFont(font.release());
    }
}

bool MyFont::SetCanvasSize(int32_t width, int32_t height) {
    if (width > 0 && height > 0 && width <= kMaxCanvasSide && height <= kMaxCanvasSide &&
        width != canvasWidth_ && height != canvasHeight_) {
        canvas_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        canvasWidth_ = width;
        canvasHeight_ = height;
    }
    return !canvas_.empty();
}

bool MyFont::SetFont(const std::string& name, int32_t size, int32_t style) {
    (void)name;
    return systemFont_ && systemFont_->SetFont("Arial", size, style);
}

bool MyFont::IsSingleByte(const std::string& text) {
    for (int offset = 0; offset < static_cast<int>(text.size());) {
        const int length = Utf8CharSize(text.c_str(), offset);
        if (length <= 0)
            break;  // an embedded NUL ends the text as the character functions see it
        if (length > 1)
            return false;
        offset += length;
    }
    return true;
}

bool MyFont::PrepareLine(const std::string& text, int32_t& width, int32_t& height) {
    // Without a canvas the glyphs would have nowhere to go, so such a line is the system font's as well.
    usesGlyphs_ = image_ && !canvas_.empty() && IsSingleByte(text);
    if (usesGlyphs_) {
        MeasureText(text, width, height);
    } else if (!systemFont_ || !systemFont_->PrepareLine(text, width, height)) {
        return false;
    }
    text_ = text;
    return true;
}

bool MyFont::MeasureText(const std::string& text, int32_t& width, int32_t& height) {
    if (!IsSingleByte(text))
        return systemFont_ && systemFont_->MeasureText(text, width, height);
    int64_t sum = 0;
    int32_t tallest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const BitmapGlyph& glyph = glyphs_[static_cast<unsigned char>(text[i])];
        sum += glyph.width;
        if (i + 1 < text.size())
            sum += kerning_;
        tallest = std::max(tallest, glyph.height);
    }
    width = SaturateInt32(sum);
    height = tallest;
    return width != 0 && height != 0;
}

void MyFont::DrawGlyph(const BitmapGlyph& glyph, int64_t pen) {
    const uint8_t* image = image_->GetPixels();
    const int32_t imageWidth = image_->GetWidth();
    const int32_t imageHeight = image_->GetHeight();
    // The rectangles were clamped at load; an image changed since then must still not be read past.
    if (!image || !image_->HasAlpha() || int64_t{glyph.x} + glyph.width > imageWidth ||
        int64_t{glyph.y} + glyph.height > imageHeight)
        return;
    const int64_t first = std::max<int64_t>(0, -pen);
    const int64_t last = std::min<int64_t>(glyph.width, int64_t{canvasWidth_} - pen);
    const int32_t rows = std::min(glyph.height, canvasHeight_);
    for (int32_t row = 0; row < rows; ++row) {
        // Image rows are stored bottom first; glyph rows count from the top of the image.
        const size_t imageRow = static_cast<size_t>(imageHeight - 1 - (glyph.y + row));
        const uint8_t* source = image + (imageRow * imageWidth + static_cast<size_t>(glyph.x)) * 4;
        uint8_t* target = canvas_.data() + static_cast<size_t>(row) * canvasWidth_ * 4;
        for (int64_t column = first; column < last; ++column) {
            const uint8_t* s = source + column * 4;
            uint8_t* d = target + (pen + column) * 4;
            if (s[3] == 0)
                continue;
            if (d[3] == 0) {
                std::copy(s, s + 4, d);
                continue;
            }
            const float p = s[3] / 255.0f;
            for (int channel = 0; channel < 4; ++channel)
                d[channel] = static_cast<uint8_t>(s[channel] * p + d[channel] * (1.0f - p));
        }
    }
}

bool MyFont::RenderLine(int32_t xOffset) {
    if (text_.empty())
        return false;
    if (!usesGlyphs_)
        return systemFont_ && systemFont_->RenderLine(xOffset);
    std::fill(canvas_.begin(), canvas_.end(), 0);
    int64_t pen = xOffset;
    for (unsigned char code : text_) {
        const BitmapGlyph& glyph = glyphs_[code];
        DrawGlyph(glyph, pen);
        pen += int64_t{glyph.width} + kerning_;
    }
    return true;
}

void MyFont::ReleaseLine() {
    text_.clear();
    if (!usesGlyphs_ && systemFont_)
        systemFont_->ReleaseLine();
}

bool MyFont::Accepts(const std::string& name, int32_t size) {
    (void)size;
    return name == name_;
}

const uint8_t* MyFont::GetPixels() {
    if (usesGlyphs_)
        return canvas_.data();
    return systemFont_ ? systemFont_->GetPixels() : nullptr;
}

bool MyFont::GetCanvasSize(int32_t& width, int32_t& height) {
    if (!usesGlyphs_)
        return systemFont_ && systemFont_->GetCanvasSize(width, height);
    width = canvasWidth_;
    height = canvasHeight_;
    return !canvas_.empty();
}
