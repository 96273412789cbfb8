// The message record that screens receive: replies, feed updates, input and focus changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class UI;

// Copied into a manager's queue and passed by reference to the handlers. p1 and p2 hold a number or a
// pointer, by id.
struct UIMessage {
    int32_t id = 0;
    uint64_t p1 = 0;
    uint64_t p2 = 0;
    UI* target = nullptr;  // the first receiver, or null for whoever handles it
    // A text the message carries (a server notice, a reply's message): the message's own copy, shared by the
    // copies queued in several windows, so it stays valid however long the message waits.
    std::shared_ptr<const std::string> text;
    // A live feed's notice: offered to every screen however many handle it, since the screens that subscribe
    // one topic share its subscription id and one taking the notice must not keep it from the others.
    bool everyScreen = false;
};

// The ids the screen framework itself sends or handles, and those the shell sends to the screens of its
// window. Pointers in p1 or p2 of input messages (333 to 340) point to the sender's storage and are valid
// only while the message is being dispatched.
enum UIMessageId : int32_t {
    kMsgBack = 1,              // the back request (Escape); dialogs press their back button
    kMsgInputLock = 323,       // a page's crosshair lock was released; no screen acts on it today
    kMsgImageFetched = 324,    // a downloaded picture was saved: the screens waiting for one ask for it again
    kMsgScreenshot = 325,      // a requested screenshot: p1 1 written, 0 not; its path in the text
    kMsgSavePathChosen = 326,  // the save panel's chosen path, in the text
    kMsgDayReset = 346,        // the morning reset cleared the day's lists and the live data
    kMsgResized = 348,         // the window's size changed and the layout was redone
    kMsgPointerDown = 333,     // p1 button (0 primary), p2 -> int32 {x, y}
    kMsgPointerMove = 334,     // as 333
    kMsgPointerUp = 335,       // as 333
    kMsgSecondaryClick = 336,  // p2 -> the last pointer position
    kMsgWheel = 337,           // p1 -> the position, p2 the wheel delta times 100 (signed)
    kMsgKeyDown = 338,         // p1 key code
    kMsgKeyUp = 339,           // p1 key code
    kMsgTextInput = 340,       // p1 -> the UTF-8 text
    kMsgKeyboardShown = 341,   // p2 the soft keyboard's height
    kMsgKeyboardHidden = 342,
    kMsgFocusChanged = 343,  // p1 the control that got the focus or 0, p2 0 or the one that lost it
    kMsgOpenInBrowser =
        353,  // a web view's link hook refused a document: its address (the text) for the browser
    kMsgVideoError = 354,  // the video player page's error, in the text
    kMsgMediaLength = 28,  // the audio player knows the length: p1 milliseconds
};
