// Small helpers shared by the test suites: temporary folders, whole-file I/O, time-zone scopes.
#pragma once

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

// Bytes written as hexadecimal pairs ("0a1b..."), for comparing with digests and cipher texts.
std::string ToHex(std::string_view bytes);
std::string FromHex(std::string_view hex);

}  // namespace testsupport
