// The visible screens and controls of a window written as JSON, for the end-to-end test's layout checks.
#pragma once

#include <string>

class UIManager;

// The environment variable that asks for a dump beside every screen capture; unset, nothing is written.
inline constexpr const char* kControlDumpVariable = "MT_CONTROL_DUMP";

// {"window":[w,h],"screens":[{"class","name","modal","top","controls":[{"name","type","rect":[l,t,w,h],
// "enabled","pickable","caption"}]}]}, screens in the manager's order, only visible screens (with every ancestor visible) and their
// visible controls. The file is replaced whole; false when it could not be written.
bool WriteControlDump(const UIManager& manager, const std::string& path);
// The JSON text itself.
std::string ControlDumpText(const UIManager& manager);
