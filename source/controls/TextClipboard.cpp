// The process-wide clipboard instance and the in-memory clipboard.
#include "controls/TextClipboard.h"

namespace {
// Keeps a plain pointer to the latest clipboard constructed, without owning it. The in-memory
// clipboard holds either text or an image path, each successful set clearing the other.
TextClipboard* gInstance = nullptr;
}  // namespace

TextClipboard::TextClipboard() { gInstance = this; }

TextClipboard::~TextClipboard() {
    // An older clipboard destroyed after its replacement was made must not clear the newer one.
    if (gInstance == this) gInstance = nullptr;
}

bool TextClipboard::GetImage(std::string& /*path*/) { return false; }

bool TextClipboard::SetImage(const char* /*path*/) { return false; }

TextClipboard* TextClipboard::Get() { return gInstance; }

bool MemoryTextClipboard::GetText(std::string& out) {
    if (!hasText) {
        out.clear();
        return false;
    }
    out = text;
    return true;
}

bool MemoryTextClipboard::SetText(const char* utf8) {
    if (failSet) return false;
    // Null is stored as empty text, which still counts as holding text.
    text = utf8 != nullptr ? utf8 : "";
    hasText = true;
    hasImage = false;
    imagePath.clear();
    return true;
}

bool MemoryTextClipboard::GetImage(std::string& path) {
    if (!hasImage) return false;
    path = imagePath;
    return true;
}

bool MemoryTextClipboard::SetImage(const char* path) {
    if (failSet || path == nullptr) return false;
    imagePath = path;
    hasImage = true;
    hasText = false;
    text.clear();
    return true;
}
