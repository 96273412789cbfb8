// Hands links and files to the desktop's opener (xdg-open) as a child process, never through a shell.
#pragma once

#include <string>
#include <vector>

// The one place that decides what may leave the terminal for the system's browser, mail program or package
// installer; the window's OpenExternal and the web view bridge's OpenInBrowser both come here.
class SystemOpener {
public:
    // Whether the text may be handed to the opener: an http, https or mailto link with something after the
    // scheme, or (when files are allowed) an absolute path. Never a text starting with "-" (the opener would
    // read it as an option) nor one holding control characters.
    static bool IsOpenable(const std::string& text, bool allowFiles);
    // Runs argv[0] (looked up in PATH) with the arguments as they are, without waiting; false when it could
    // not start. Children started earlier that have exited are reaped first.
    static bool Spawn(const std::vector<std::string>& argv);
    // IsOpenable, then xdg-open with the text as its one argument.
    static bool Open(const std::string& text, bool allowFiles);
};
