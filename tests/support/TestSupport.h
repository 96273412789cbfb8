// Small helpers shared by the test suites: temporary folders, whole-file I/O, time-zone scopes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // The folder's path, without a trailing "/".
    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string File(std::string_view name) const;

private:
    std::string path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes the bytes, replacing the file; false when that fails.
bool WriteFileBytes(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);

// A path inside the source tree (tests run from the build tree).
std::string SourcePath(std::string_view relative);
// A path in the folder the test program started in, for pictures kept for looking at. The terminal's start-up
// moves the working folder into the source tree's layouts, so the current folder will not do.
std::string OutputPath(std::string_view name);

// Sets TZ for the life of the scope and restores the previous value afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool hadValue_ = false;
    std::string previous_;
};

// Builds a locale with localedef into a private folder (input and charmap as localedef takes them, e.g.
// "de_DE" and "UTF-8") and makes it the process locale for `category` during the scope, so a test does not
// depend on which locales the machine has installed. Active() is false when localedef or setlocale failed.
class ScopedBuiltLocale {
public:
    ScopedBuiltLocale(const char* input, const char* charmap, int category);
    ~ScopedBuiltLocale();
    ScopedBuiltLocale(const ScopedBuiltLocale&) = delete;
    ScopedBuiltLocale& operator=(const ScopedBuiltLocale&) = delete;

    bool Active() const { return active_; }

private:
    ScopedTempDir folder_;
    int category_;
    std::string previousLocale_;
    std::string previousPath_;
    bool hadPath_ = false;
    bool active_ = false;
};

// Bytes written as hexadecimal pairs ("0a1b..."), for comparing with digests and cipher texts.
std::string ToHex(std::string_view bytes);
std::string FromHex(std::string_view hex);

// Runs `frame` (true when it drew) until 60 frames in a row, a second of them, drew nothing: how many drew
// meanwhile, or -1 when 1,200 frames never came to rest.
int FramesUntilRest(const std::function<bool()>& frame);

}  // namespace testsupport

namespace testsupport {

// The service simulator started by the CTest fixture (suites declared with SIMULATOR).
class Simulator {
public:
    // False when the fixture's state folder is not known (the suite was not declared with SIMULATOR).
    static bool Available();
    static std::string StateDir();
    // A port from ports.json: "http", "https", "httpsWrongHost", "httpsWrongIp", "control"; 0 when absent.
    static int Port(const char* name);
    // The test certificate authority that signed the simulator's certificates.
    static std::string CaFile();
    // The bearer token the STOMP broker accepts.
    static std::string Token();
    // A plain HTTP/1.0 exchange with the control port (independent of the project's own HTTP code): the
    // reply body, or empty on failure. `method` is "GET" or "POST"; `jsonBody` is sent as application/json.
    static std::string Control(const char* method, const std::string& path, const std::string& jsonBody = "");
};

// A simulator of the suite's own, for suites that pin the simulator's clock: the clock is the whole
// simulator's, so pinning the shared one would move the trading day under every suite running beside them.
// While it lives, Simulator's calls reach it; the shared one is reached again after.
class OwnSimulator {
public:
    OwnSimulator();
    ~OwnSimulator();
    OwnSimulator(const OwnSimulator&) = delete;
    OwnSimulator& operator=(const OwnSimulator&) = delete;
    // False when it did not start (its start log is then in the returned folder).
    bool Started() const { return started_; }
    const std::string& StateDir() const { return state_; }

private:
    std::string state_;
    std::string shared_;
    bool started_ = false;
};

}  // namespace testsupport
