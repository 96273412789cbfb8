// The window's visible screens and controls as JSON.
#include "app/shell/ControlDump.h"

#include <cstdio>
#include <string>
#include <utility>

#include "controls/CaptionWatch.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "foundation/JsonDoc.h"
#include "ui/UI.h"
#include "ui/UIManager.h"

namespace {

// Turns the live screens into one JSON text and saves it to disk. ControlDumpText walks a snapshot
// of the manager's screens, skips those Shown refuses, and has AppendControls list each remaining
// screen's visible controls; AppendNotices then adds what the current CaptionWatch recorded,
// tracing each label back to a screen through OwnerOf. The helpers append to one shared string, so
// the order of the calls is the order of the keys. WriteControlDump puts the finished text in
// place through a temporary file.
std::string Quoted(const std::string& text) {
    return "\"" + JsonEscape(text) + "\"";
}

// A screen is shown when it and every screen above it are visible.
bool Shown(const UI* screen) {
    // A closing screen counts as hidden, and so does everything below it. Null would pass as
    // shown, so callers test the pointer first.
    for (const UI* at = screen; at; at = at->GetParent()) {
        if (!at->IsVisible() || at->IsClosing())
            return false;
    }
    return true;
}

std::string Caption(VisualComponent* control) {
    // Other kinds of control fall through to the empty text, so the caption key is still written
    // for them.
    if (auto* button = dynamic_cast<VCButton*>(control))
        return button->caption;
    if (auto* label = dynamic_cast<VCLabel*>(control))
        return label->caption;
    return {};
}

void AppendControls(const UI& screen, std::string& out) {
    VCObjectList* controls = screen.GetControls();
    bool first = true;
    out += "[";
    for (int32_t i = 0; controls && i < controls->GetObjectCount(); ++i) {
        VCPropertyTable* table = controls->GetObject(i);
        VisualComponent* control = table ? table->GetComponent() : nullptr;
        if (!control || !control->visible)
            continue;
        // The comma goes before an entry, and first rather than i decides it: when control 0 is
        // hidden and control 1 is visible, control 1 still opens the list without a comma.
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += "{\"name\":" + Quoted(table->GetName()) + ",\"type\":" +
               Quoted(GetClassTypeName(table->GetClassType())) + ",\"rect\":[" + std::to_string(control->left) +
               "," + std::to_string(control->top) + "," + std::to_string(control->width) + "," +
               std::to_string(control->height) + "],\"enabled\":" + (control->enabled ? "true" : "false") +
               ",\"pickable\":" + (control->pickable ? "true" : "false") + ",\"caption\":" +
               Quoted(Caption(control)) + "}";
    }
    out += "]";
}

// The shown screen and the name of the control a drawn label is, or empty texts for a label no shown screen
// lists (one a screen made for itself).
std::pair<const UI*, std::string> OwnerOf(const UIManager& manager, const VCLabel* label) {
    for (UI* screen : manager.Snapshot()) {
        if (!screen || !Shown(screen))
            continue;
        VCObjectList* controls = screen->GetControls();
        for (int32_t i = 0; controls && i < controls->GetObjectCount(); ++i) {
            VCPropertyTable* table = controls->GetObject(i);
            // Only addresses are compared, so the label is not read here and may already be
            // destroyed. Visibility of the control is not tested, unlike in AppendControls, so a
            // hidden template still finds its screen.
            if (table && table->GetComponent() == label)
                return {screen, table->GetName()};
        }
    }
    return {nullptr, {}};
}

void AppendNotices(const UIManager& manager, std::string& out) {
    out += "\"notices\":[";
    // Without a current watch the array stays empty, but the key is still there.
    if (const CaptionWatch* watch = CaptionWatch::Current()) {
        bool first = true;
        for (const CaptionWatch::Drawn& drawn : watch->GetDrawn()) {
            const auto [screen, name] = OwnerOf(manager, drawn.label);
            out += first ? "\n  " : ",\n  ";
            first = false;
            out += "{\"screen\":" + Quoted(screen ? screen->GetClassName() : "") +
                   ",\"control\":" + Quoted(name) + ",\"caption\":" + Quoted(drawn.caption) + ",\"rect\":[" +
                   std::to_string(drawn.rect[0]) + "," + std::to_string(drawn.rect[1]) + "," +
                   std::to_string(drawn.rect[2]) + "," + std::to_string(drawn.rect[3]) + "]}";
        }
    }
    out += "]";
}

}  // namespace

std::string ControlDumpText(const UIManager& manager) {
    int32_t width = 0, height = 0;
    manager.GetScreenSize(width, height);
    std::string out = "{\"window\":[" + std::to_string(width) + "," + std::to_string(height) + "],\"screens\":[";
    bool first = true;
    for (UI* screen : manager.Snapshot()) {
        if (!screen || !Shown(screen))
            continue;
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"class\":" + Quoted(screen->GetClassName()) + ",\"name\":" + Quoted(screen->GetName()) +
               ",\"modal\":" + (screen->IsModal() ? "true" : "false") +
               ",\"top\":" + (screen->HasFlag(kUIStayOnTop) ? "true" : "false") + ",\"controls\":";
        AppendControls(*screen, out);
        out += "}";
    }
    out += "\n],";
    AppendNotices(manager, out);
    // The kept sets whose first data are still on their way (a set due within the second counts).
    const GameCenter* center = GameCenter::Instance();
    out += ",\"unsettled\":" + std::to_string(center ? center->Keeper().Unsettled(1.0f) : 0);
    out += "}\n";
    return out;
}

bool WriteControlDump(const UIManager& manager, const std::string& path) {
    const std::string text = ControlDumpText(manager);
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first so the handle is released even after a short write, and its result counts
    // because buffered bytes may fail only when flushed. The rename runs only when both succeeded,
    // so a failure leaves the previous dump at path untouched.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
