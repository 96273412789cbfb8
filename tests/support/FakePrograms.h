// Stand-ins for the desktop programs the terminal starts (xdg-open, xdg-email, zenity), recording how they
// were called.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"

namespace testsupport {

// A folder of shell scripts that is the front of PATH while the object lives. With nothing after it, only the
// stand-ins can be started by name, so a missing stand-in is a missing program; scripts then call other
// programs by absolute path.
class FakePrograms {
public:
    // `pathAfter` is appended to PATH behind the folder (empty: the folder alone).
    explicit FakePrograms(std::string_view pathAfter = "");
    ~FakePrograms();
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    // An executable /bin/sh script with these lines after the "#!" line.
    bool AddScript(std::string_view name, std::string_view body);
    // A script that records its arguments (NUL-separated, so arguments may hold line ends), then runs `then`.
    bool AddRecorder(std::string_view name, std::string_view then = "");
    bool Remove(std::string_view name);
    std::string File(std::string_view name) const { return folder_.File(name); }

    // The recorded calls in order, each its arguments without the program name, once at least `count` calls
    // are complete (the programs run on their own); what there is at a generous deadline otherwise.
    std::vector<std::vector<std::string>> Calls(size_t count) const;
    // The calls recorded so far.
    std::vector<std::vector<std::string>> CallsNow() const;

private:
    ScopedTempDir folder_;
    std::string savedPath_;
    bool hadPath_ = false;
};

}  // namespace testsupport
