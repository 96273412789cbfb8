// Fuzz target: the rich edit driven by random event sequences (keys with Shift and Ctrl, typed bytes with
// invalid UTF-8 and line feeds, pointer presses, drags and releases far outside, pastes from a fuzzed
// clipboard, Clear, frames); after every event the current line exists, the editor shows it, the caret lies
// inside it on a character boundary, line feeds end lines only and the line limit holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCKeys.h"
#include "controls/VCRichEdit.h"
#include "foundation/TextEncoding.h"
#include "MeasuringDisplay.h"

namespace {

// Names the failed invariant before stopping, so a crash file says what broke.
#define CHECK(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "RichEditFuzz: line %d: %s\n", __LINE__, #condition);  \
            __builtin_trap();                                                             \
        }                                                                                 \
    } while (0)

bool OnBoundary(const std::string& text, int32_t offset) {
    int32_t p = 0;
    const int32_t size = static_cast<int32_t>(text.size());
    while (p < offset && p < size) {
        const int32_t n = VCEdit::CharSizeAt(text, p);
        CHECK(n > 0);
        p += n;
    }
    return p == offset;
}

// Reads the fuzz input; past its end every read gives 0.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Bytes(size_t count) {
        const size_t n = std::min(count, size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
};

const int32_t kKeys[] = {vckey::kBackspace, vckey::kDelete, vckey::kHome,      vckey::kEnd,        vckey::kLeft,
                         vckey::kRight,     vckey::kUp,     vckey::kDown,      vckey::kEnter,      vckey::kLeftShift,
                         vckey::kLeftCtrl,  'c',            'v',               'x',                vckey::kTab};

void Check(VCRichEdit& edit, int32_t maxLines) {
    const int32_t count = edit.lines.GetCount();
    const VCEditHelper& editor = *edit.GetEditor();
    if (count == 0) {
        CHECK(edit.currentLine == 0);
        CHECK(editor.text.empty());
    } else {
        CHECK(edit.currentLine >= 0 && edit.currentLine < count);
        CHECK(editor.text == edit.lines.lines[static_cast<size_t>(edit.currentLine)]);
    }
    CHECK(editor.caret >= 0 && editor.caret <= static_cast<int32_t>(editor.text.size()));
    CHECK(OnBoundary(editor.text, editor.caret));
    if (maxLines > 0)
        CHECK(count <= maxLines);
    for (const std::string& line : edit.lines.lines) {
        CHECK(line.find('\r') == std::string::npos);
        const size_t lineFeed = line.find('\n');
        CHECK(lineFeed == std::string::npos || lineFeed + 1 == line.size());
    }
    if (edit.HasMultiLineSelection())
        CHECK(edit.anchorLine >= 0 && edit.anchorLine < count);
}

}  // namespace

// Inputs of at most 512 bytes. Byte 0: settings (bits 0-1 line limit 0, 2, 3 or 6; bit 2 Shift+Enter only;
// bit 3 paste allowed off). Byte 1: width. Then the events, one operation byte each with its arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 512)
        return 0;
    static MeasuringDisplay display;
    SetCurrentDisplay(&display);
    Input in{data, size};
    const uint8_t settings = in.Byte();
    static const int32_t kLimits[] = {0, 2, 3, 6};

    MemoryTextClipboard clipboard;
    auto container = std::make_unique<VCContainer>();
    auto edit = std::make_unique<VCRichEdit>();
    edit->left = 10;
    edit->top = 20;
    edit->width = in.Byte();
    edit->height = 40;
    edit->lastWidth = edit->width;
    edit->maxLines = kLimits[settings & 3];
    edit->shiftReturn = (settings & 4) != 0;
    edit->allowPaste = (settings & 8) == 0;
    container->Add(edit.get());
    container->Draw();
    edit->SetFocus();

    while (in.More()) {
        const uint8_t op = in.Byte();
        switch (op % 9) {
        case 0:
        case 1:
            container->OnKeyDown(kKeys[in.Byte() % (sizeof(kKeys) / sizeof(kKeys[0]))]);
            break;
        case 2:
            container->OnKeyUp(kKeys[in.Byte() % (sizeof(kKeys) / sizeof(kKeys[0]))]);
            break;
        case 3: {  // typed text, NULs cut it short as a C string would
            const std::string typed = in.Bytes(1 + in.Byte() % 4);
            container->OnChar(typed.c_str());
            break;
        }
        case 4: {  // pointer press at a spot that may lie far outside
            const int32_t x = static_cast<int8_t>(in.Byte()) * 4;
            const int32_t y = static_cast<int8_t>(in.Byte()) * 4;
            container->OnPointerMove(x, y);
            container->OnButtonDown(in.Byte() & 1, x, y);
            break;
        }
        case 5: {
            const int32_t x = static_cast<int8_t>(in.Byte()) * 4;
            const int32_t y = static_cast<int8_t>(in.Byte()) * 4;
            container->OnPointerMove(x, y);
            break;
        }
        case 6: {
            const int32_t x = static_cast<int8_t>(in.Byte()) * 4;
            const int32_t y = static_cast<int8_t>(in.Byte()) * 4;
            container->OnButtonUp(in.Byte() & 1, x, y);
            break;
        }
        case 7: {  // the clipboard's content, then a paste through the editor
            clipboard.SetText(in.Bytes(in.Byte() % 24).c_str());
            edit->GetEditor()->Paste();
            break;
        }
        default:
            if (in.Byte() % 8 == 0)
                edit->Clear();
            container->Draw();
            break;
        }
        Check(*edit, edit->maxLines);
    }
    edit.reset();
    container.reset();
    SetCurrentDisplay(nullptr);
    return 0;
}
