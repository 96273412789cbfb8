// Stand-in desktop programs on PATH and the reading of what they recorded.
#include "support/FakePrograms.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

// Puts a temporary folder of shell scripts in front on PATH and reads back the calls that recorder
// scripts append to one log there. The constructor saves the previous PATH and the destructor
// restores it. AddRecorder writes its script through AddScript; Calls polls CallsNow, which parses
// the whole log again on each read.
constexpr const char* kLogName = "calls.log";

// Each call is its argument count and its arguments, every field ended by a NUL; an incomplete call at the
// end (still being written) is left out.
std::vector<std::vector<std::string>> ParseCalls(const std::string& log) {
    std::vector<std::string> fields;
    for (size_t start = 0; start < log.size();) {
        const size_t end = log.find('\0', start);
        if (end == std::string::npos)
            break;
        fields.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::vector<std::string>> calls;
    for (size_t i = 0; i < fields.size();) {
        // The log "2", "a", "b" gives count 2, so the call takes fields 1 and 2 and the next one
        // starts at index 3.
        const size_t count = std::strtoul(fields[i].c_str(), nullptr, 10);
        // Compared by subtraction, which cannot wrap because i is below fields.size().
        if (fields.size() - i - 1 < count)
            break;
        calls.emplace_back(fields.begin() + long(i) + 1, fields.begin() + long(i + 1 + count));
        i += 1 + count;
    }
    return calls;
}

}  // namespace

FakePrograms::FakePrograms(std::string_view pathAfter) {
    if (const char* path = std::getenv("PATH")) {
        hadPath_ = true;
        savedPath_ = path;
    }
    std::string path = folder_.Path();
    if (!pathAfter.empty())
        path += ":" + std::string(pathAfter);
    setenv("PATH", path.c_str(), 1);
}

// A PATH that was unset is removed again, not left as an empty string.
FakePrograms::~FakePrograms() {
    if (hadPath_)
        setenv("PATH", savedPath_.c_str(), 1);
    else
        unsetenv("PATH");
}

bool FakePrograms::AddScript(std::string_view name, std::string_view body) {
    const std::string script = folder_.File(name);
    return WriteFileBytes(script, "#!/bin/sh\n" + std::string(body) + "\n") &&
           chmod(script.c_str(), 0755) == 0;
}

bool FakePrograms::AddRecorder(std::string_view name, std::string_view then) {
    // The shell's printf repeats its format for each argument, so the count and every argument
    // each end in a NUL. Appending keeps earlier calls.
    return AddScript(
        name, "printf '%s\\0' \"$#\" \"$@\" >> '" + folder_.File(kLogName) + "'\n" + std::string(then));
}

bool FakePrograms::Remove(std::string_view name) {
    return std::remove(folder_.File(name).c_str()) == 0;
}

std::vector<std::vector<std::string>> FakePrograms::Calls(size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        auto calls = CallsNow();
        if (calls.size() >= count || std::chrono::steady_clock::now() > deadline)
            return calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::vector<std::string>> FakePrograms::CallsNow() const {
    return ParseCalls(ReadFileBytes(folder_.File(kLogName)));
}

}  // namespace testsupport
