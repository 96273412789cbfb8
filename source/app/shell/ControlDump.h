// The visible screens and controls of a window written as JSON, for the end-to-end test's layout checks.
#pragma once

#include <csignal>
#include <string>

class UIManager;

// The environment variable that asks for a dump beside every screen capture, and for a dump alone at the
// frame after each ControlDumpSignal; unset, nothing is written.
inline constexpr const char* kControlDumpVariable = "MT_CONTROL_DUMP";
// A real-time signal: the web view's JavaScript engine takes both user signals once it is loaded. The
// end-to-end test sends the same number (SIGRTMIN + 4).
inline int ControlDumpSignal() {
    return SIGRTMIN + 4;
}

// {"window":[w,h],"screens":[{"class","name","modal","top","controls":[{"name","type","rect":[l,t,w,h],
// "enabled","pickable","caption"}]}],"notices":[{"screen","control","caption","rect"}],"unsettled":n},
// screens in the manager's order, only visible screens (with every ancestor visible) and their visible
// controls; the notices are the labels the last drawn frame drew with the caption the current CaptionWatch
// watches (hidden templates drawn by hand among them), with the shown screen that lists each (empty texts for
// none); n is the number of the data centre's kept sets whose data are on their way. The file is replaced
// whole; false when it could not be written.
bool WriteControlDump(const UIManager& manager, const std::string& path);
// The JSON text itself.
std::string ControlDumpText(const UIManager& manager);
