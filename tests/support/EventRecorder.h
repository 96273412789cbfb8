// A listener that logs every handler call a control makes, for the control and container tests.
#pragma once

#include "controls/VisualComponent.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace controltest {

// Slot names as they appear in the log lines ("click", "down 0 5 6", ...).
inline const char* SlotName(int slot) {
    static const char* const names[kHandlerSlotCount] = {
        "move", "down", "up", "keydown", "keyup", "char", "enter", "leave", "click", "dblclick",
        "begindrag", "enddrag", "drag", "wheel", "change", "paint", "picture", "itemdraw", "link", "linkhover"};
    return slot >= 0 && slot < kHandlerSlotCount ? names[slot] : "?";
}

// Logs "<control name> <slot> <arguments>" per call; `onCall` runs after logging (to delete or move controls).
class EventRecorder : public VCListener {
public:
    std::vector<std::string> log;
    std::function<void(int slot, VisualComponent* sender, const VCEventArgs& args)> onCall;
    std::function<std::string(const VisualComponent*)> nameOf;

    // Binds every slot of the control to this recorder.
    void Listen(VisualComponent& control) {
        control.listener = this;
        Bind<0>(control);
    }

    template <int Slot>
    void On(VisualComponent* sender, const VCEventArgs& args) {
        std::string line = (nameOf ? nameOf(sender) : std::string("c")) + " " + SlotName(Slot);
        char buffer[64];
        switch (Slot) {
        case kHandlerMouseMove:
        case kHandlerBeginDrag:
        case kHandlerDrag:
            std::snprintf(buffer, sizeof(buffer), " %d %d", args.x, args.y);
            line += buffer;
            break;
        case kHandlerMouseDown:
        case kHandlerMouseUp:
        case kHandlerDoubleClick:
            std::snprintf(buffer, sizeof(buffer), " %d %d %d", args.button, args.x, args.y);
            line += buffer;
            break;
        case kHandlerKeyDown:
        case kHandlerKeyUp:
        case kHandlerWheel:
            std::snprintf(buffer, sizeof(buffer), " %d", args.key);
            line += buffer;
            break;
        case kHandlerChar:
            line += std::string(" ") + (args.text ? args.text : "(null)");
            break;
        case kHandlerEndDrag:
            line += " " + (args.target ? (nameOf ? nameOf(args.target) : std::string("c")) : std::string("none"));
            break;
        default:
            break;
        }
        log.push_back(line);
        if (onCall)
            onCall(Slot, sender, args);
    }

private:
    template <int Slot>
    void Bind(VisualComponent& control) {
        if constexpr (Slot < kHandlerSlotCount) {
            control.SetHandler(Slot, &EventRecorder::On<Slot>);
            Bind<Slot + 1>(control);
        }
    }
};

}  // namespace controltest
