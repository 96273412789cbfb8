// Fuzz target: the text edits (single-line, hyperlink and rich) driven by random event sequences (keys, typed text with invalid UTF-8 and line
// feeds, pointer positions far outside, a fuzzed clipboard); after every event the caret lies inside the text
// on a character boundary and the text equals a model kept beside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCEditWithHyperLink.h"
#include "controls/VCKeys.h"
#include "controls/VCRichEdit.h"
#include "foundation/TextEncoding.h"
#include "MeasuringDisplay.h"

namespace {

// Names the failed invariant before stopping, so a crash file says what broke.
#define CHECK(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "EditFuzz: line %d: %s\n", __LINE__, #condition);      \
            __builtin_trap();                                                             \
        }                                                                                 \
    } while (0)

// The model's own stepping, straight from the foundation (texts here hold no NUL).
std::vector<int32_t> Boundaries(const std::string& text) {
    std::vector<int32_t> starts;
    int32_t p = 0;
    const int32_t size = static_cast<int32_t>(text.size());
    while (p < size) {
        starts.push_back(p);
        const int n = Utf8CharSize(text.c_str(), p);
        CHECK(n > 0);
        p += n;
    }
    starts.push_back(size);
    return starts;
}

bool OnBoundary(const std::string& text, int32_t offset) {
    const std::vector<int32_t> starts = Boundaries(text);
    return std::binary_search(starts.begin(), starts.end(), offset);
}

int32_t Snap(const std::string& text, int32_t offset) {
    const std::vector<int32_t> starts = Boundaries(text);
    int32_t best = 0;
    for (const int32_t start : starts) {
        if (start <= offset)
            best = start;
    }
    return best;
}

int32_t Characters(const std::string& text) {
    return static_cast<int32_t>(Boundaries(text).size()) - 1;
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

const int32_t kKeys[] = {vckey::kBackspace, vckey::kDelete,   vckey::kHome,       vckey::kEnd,
                         vckey::kLeft,      vckey::kRight,    vckey::kUp,         vckey::kDown,
                         vckey::kLeftShift, vckey::kRightShift, vckey::kLeftCtrl, 'c',
                         'v',               'x',              'a',                vckey::kEnter,
                         vckey::kTab,       vckey::kEscape};

std::string WithoutNul(std::string text) {
    std::replace(text.begin(), text.end(), '\0', '\x01');
    return text;
}

// Every invariant of the single-line edits after an event.
void CheckEdit(VCEdit& edit) {
    CHECK(edit.caret >= 0 && edit.caret <= static_cast<int32_t>(edit.text.size()));
    CHECK(OnBoundary(edit.text, edit.caret));
    CHECK(edit.shownText == edit.MaskText(edit.text));
}

void CheckLinks(const VCEditWithHyperLink& edit) {
    const int32_t length = static_cast<int32_t>(edit.text.size());
    for (size_t i = 0; i < edit.links.size(); ++i) {
        const VCEditLink& link = edit.links[i];
        CHECK(link.start >= 0 && link.start <= link.end && link.end < length);
        for (size_t j = 0; j < i; ++j)
            CHECK(link.end < edit.links[j].start || edit.links[j].end < link.start);
    }
}

// The rich edit's line editor stays on a character boundary of the current line, which lies in the list.
void CheckRichEdit(VCRichEdit& rich) {
    VCEditHelper* editor = rich.GetEditor();
    CHECK(editor != nullptr);
    CHECK(editor->caret >= 0 && editor->caret <= static_cast<int32_t>(editor->text.size()));
    CHECK(OnBoundary(editor->text, editor->caret));
    const int32_t count = rich.lines.GetCount();
    CHECK(count == 0 ? rich.currentLine == 0 : rich.currentLine >= 0 && rich.currentLine < count);
}

}  // namespace

// Inputs of at most 512 bytes: pointer hits measure every prefix, so longer texts only slow the search.
// Byte 0: settings (bits 0-1 length limit 0, 3, 12 or 80; bit 2 password; bits 3-4 alignment; bit 5 links in
// the hyperlink edit; bit 6 paste allowed off). Byte 1: width. Then the events, one operation byte each with
// its arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 512)
        return 0;
    static MeasuringDisplay display;
    SetCurrentDisplay(&display);
    Input in{data, size};
    const uint8_t settings = in.Byte();
    const int32_t width = in.Byte();
    static const int32_t kLimits[] = {0, 3, 12, 80};
    const bool withLinks = (settings & 32) != 0;

    MemoryTextClipboard clipboard;
    // Each edit in its own container, so both hold the focus and see the same events.
    auto plainContainer = std::make_unique<VCContainer>();
    auto linkedContainer = std::make_unique<VCContainer>();
    VCEdit plain;
    VCEditWithHyperLink linked;
    for (VCEdit* edit : {&plain, static_cast<VCEdit*>(&linked)}) {
        edit->width = width;
        edit->maxLength = kLimits[settings & 3];
        edit->passwordChar = (settings & 4) ? "\xE2\x97\x8F" : "";
        edit->font.horizontalAlignment = (settings >> 3) & 3;
        edit->allowPaste = (settings & 64) == 0;
    }
    plainContainer->Add(&plain);
    linkedContainer->Add(&linked);
    plainContainer->SetFocus(&plain);
    linkedContainer->SetFocus(&linked);
    // The rich edit sees the same events in a third container.
    auto richContainer = std::make_unique<VCContainer>();
    VCRichEdit rich;
    rich.width = width;
    rich.height = 40;
    rich.maxLines = (settings & 3) == 1 ? 3 : 0;
    rich.allowPaste = (settings & 64) == 0;
    richContainer->Add(&rich);
    rich.SetFocus();
    VCContainer* containers[] = {plainContainer.get(), linkedContainer.get(), richContainer.get()};

    while (in.More()) {
        const uint8_t op = in.Byte();
        const std::string before = plain.text;
        const int32_t caret = plain.caret;
        const bool selected = plain.selStart != plain.selEnd;
        const int32_t low = Snap(before, std::min(plain.selStart, plain.selEnd));
        const int32_t high = Snap(before, std::max(plain.selStart, plain.selEnd));
        std::string base = before;
        int32_t at = caret;
        if (selected) {
            base.erase(low, high - low);
            at = low;
        }
        const int32_t limit = plain.maxLength;
        // What the plain edit's text must be afterwards; a cut or a paste is checked by a rule instead.
        bool exact = true;
        std::string expected = before;
        bool pasted = false;

        switch (op % 10) {
        case 0:
        case 1: {  // key press, sometimes held
            const int32_t key = kKeys[in.Byte() % (sizeof(kKeys) / sizeof(kKeys[0]))];
            const bool ctrl = plain.ctrlDown;
            if (ctrl && (key == 'c' || key == 'v' || key == 'x')) {
                exact = key == 'c' || !plain.allowPaste;
                pasted = key == 'v';
            } else if (key == vckey::kBackspace || key == vckey::kDelete) {
                if (selected) {
                    expected = base;
                } else if (key == vckey::kBackspace && caret > 0) {
                    const int32_t start = Snap(before, caret - 1);
                    expected.erase(start, caret - start);
                } else if (key == vckey::kDelete && caret < static_cast<int32_t>(before.size())) {
                    expected.erase(caret, Utf8CharSize(before.c_str(), caret));
                }
            }
            for (VCContainer* container : containers) {
                container->OnKeyDown(key);
                if (op % 10 == 0)
                    container->OnKeyUp(key);
            }
            break;
        }
        case 2: {  // typed text: invalid bytes and line feeds included
            const std::string typed = WithoutNul(in.Bytes(in.Byte() % 8));
            std::string candidate = base;
            candidate.insert(at, typed);
            expected = limit > 0 && Characters(candidate) > limit ? base : candidate;
            for (VCContainer* container : containers)
                container->OnChar(typed.c_str());
            break;
        }
        case 3:
        case 4:
        case 5: {  // pointer far inside and outside the control
            const int32_t x = static_cast<int8_t>(in.Byte()) * 4;
            const int32_t y = static_cast<int8_t>(in.Byte());
            const int32_t button = in.Byte() & 1;
            for (VCContainer* container : containers) {
                if (op % 10 == 3) {
                    container->OnPointerMove(x, y);
                    container->OnButtonDown(button, x, y);
                } else if (op % 10 == 4) {
                    container->OnPointerMove(x, y);
                } else {
                    container->OnButtonUp(button, x, y);
                }
            }
            break;
        }
        case 6: {
            const int32_t x = static_cast<int8_t>(in.Byte());
            for (VCContainer* container : containers)
                container->OnDoubleClick(0, x, 0);
            break;
        }
        case 7: {  // the clipboard: text with any bytes, or only an image
            const uint8_t length = in.Byte();
            if (length == 255)
                clipboard.SetImage("/nonexistent/image.png");
            else
                clipboard.SetText(in.Bytes(length % 24).c_str());
            break;
        }
        case 8: {  // the clipboard menu's operations, and a replaced text
            const uint8_t which = in.Byte() % 5;
            if (which == 4) {
                const std::string text = WithoutNul(in.Bytes(in.Byte() % 16));
                plain.SetText(text);
                linked.SetText(text);
                linked.links.clear();  // the caller fixes the spans after replacing the text
                expected = text;
                break;
            }
            exact = which == 0 || which == 2 || !plain.allowPaste || !TextClipboard::Get();
            pasted = which == 3;
            for (VCEdit* edit : {&plain, static_cast<VCEdit*>(&linked), static_cast<VCEdit*>(rich.GetEditor())}) {
                if (which == 0)
                    edit->Select();
                else if (which == 1)
                    edit->Cut();
                else if (which == 2)
                    edit->Copy();
                else
                    edit->Paste();
            }
            break;
        }
        default:
            for (VCContainer* container : containers)
                container->Draw();
            break;
        }
        CheckEdit(plain);
        CheckEdit(linked);
        CheckLinks(linked);
        CheckRichEdit(rich);
        if (exact) {
            CHECK(plain.text == expected);
        } else if (pasted) {
            // Only pasted text was added, at the caret, and the limit holds; nothing already there was lost.
            CHECK(plain.text.size() >= base.size());
            CHECK(plain.text.compare(0, at, base, 0, at) == 0);
            const size_t tail = base.size() - static_cast<size_t>(at);
            CHECK(plain.text.compare(plain.text.size() - tail, tail, base, at, tail) == 0);
            if (limit > 0 && plain.text != base && plain.text != before)
                CHECK(Characters(plain.text) <= std::max(limit, Characters(base)));
        } else {
            // A cut takes the selection or nothing.
            CHECK(plain.text == before || plain.text == base);
        }
        if (!withLinks) {
            CHECK(linked.text == plain.text);
            CHECK(linked.caret == plain.caret);
            CHECK(linked.selStart == plain.selStart && linked.selEnd == plain.selEnd);
        }
        if (withLinks && linked.links.empty() && !linked.text.empty() && (op & 0x80)) {
            // Keep links coming: a span over a fuzzed range of the current text.
            const int32_t length = static_cast<int32_t>(linked.text.size());
            const int32_t start = in.Byte() % length;
            const int32_t end = start + in.Byte() % (length - start);
            linked.links.push_back(VCEditLink{1, start, end});
            linked.AddLink(2, static_cast<int32_t>(in.Byte()) - 8, static_cast<int32_t>(in.Byte()) - 8);
            CheckLinks(linked);
        }
    }
    plainContainer.reset();
    linkedContainer.reset();
    richContainer.reset();
    SetCurrentDisplay(nullptr);
    return 0;
}
