// Small helpers shared by the test suites.
#include "support/TestSupport.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace testsupport {

// Gives the suites temporary folders, whole-file I/O, hex conversion and scopes that change
// process-wide state such as TZ, LOCPATH and the locale. Those scopes save the old value on
// construction and put it back on destruction, so overlapping ones must end in reverse order. The
// simulator calls find their service through MT_SIMULATOR_STATE, read afresh on each call;
// OwnSimulator redirects them simply by replacing that variable.
ScopedTempDir::ScopedTempDir() {
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("mt-test-" + std::to_string(device()));
        std::error_code error;
        // True only when this call made the folder, so a name already taken leads to another
        // random number instead of a shared folder.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
    }
}

ScopedTempDir::~ScopedTempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string ScopedTempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string ReadFileBytes(const std::string& path) {
    // Read whole rather than through a character iterator: the source scans read the tree, and at -O0 the
    // iterator took seconds of it.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string SourcePath(std::string_view relative) {
    return std::string(MT_SOURCE_DIR) + "/" + std::string(relative);
}

namespace {
// Taken while the program loads, before any test changes the working folder.
const std::string kStartFolder = std::filesystem::current_path().string();
}  // namespace

std::string OutputPath(std::string_view name) {
    return kStartFolder + "/" + std::string(name);
}

// The old value is copied before setenv, which may invalidate getenv's pointer. hadValue_ tells an
// unset TZ from an empty one, so the destructor knows whether to set or unset it.
ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        hadValue_ = true;
        previous_ = old;
    }
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadValue_)
        setenv("TZ", previous_.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// For "de_DE" and "UTF-8" the locale is compiled into folder_ as "de_DE.UTF-8"; LOCPATH then
// points at that folder so setlocale finds it by the same name.
ScopedBuiltLocale::ScopedBuiltLocale(const char* input, const char* charmap, int category) : category_(category) {
    const std::string name = std::string(input) + "." + charmap;
    const std::string command = std::string("localedef -i ") + input + " -f " + charmap + " '" +
                                folder_.File(name) + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return;
    if (const char* path = std::getenv("LOCPATH")) {
        hadPath_ = true;
        previousPath_ = path;
    }
    setenv("LOCPATH", folder_.Path().c_str(), 1);
    // A null locale only queries the current one. The answer is copied because the next setlocale
    // call may overwrite it.
    const char* previous = std::setlocale(category_, nullptr);
    previousLocale_ = previous ? previous : "C";
    active_ = std::setlocale(category_, name.c_str()) != nullptr;
}

ScopedBuiltLocale::~ScopedBuiltLocale() {
    // Empty means the constructor returned before touching the locale.
    if (!previousLocale_.empty())
        std::setlocale(category_, previousLocale_.c_str());
    if (hadPath_)
        setenv("LOCPATH", previousPath_.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, so that a byte of 0x80 or more cannot give a negative index.
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Takes both cases, as setting bit 0x20 turns 'A' into 'a': "4F" gives 4 << 4 | 15 = 0x4F. The
// input must hold only hex digits, since nothing checks them; an odd last digit is dropped.
std::string FromHex(std::string_view hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return bytes;
}

// A drawn frame restarts the count of idle ones. If the first 3 frames draw and the rest do not,
// `frame` runs 63 times and the result is 3.
int FramesUntilRest(const std::function<bool()>& frame) {
    int drawn = 0;
    for (int undrawn = 0, i = 0; undrawn < 60; ++i) {
        if (i >= 1200)
            return -1;
        if (frame()) {
            ++drawn;
            undrawn = 0;
        } else {
            ++undrawn;
        }
    }
    return drawn;
}

}  // namespace testsupport

// ---------------------------------------------------------------------------------------------------------
// The service simulator.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testsupport {

bool Simulator::Available() { return std::getenv("MT_SIMULATOR_STATE") != nullptr; }

std::string Simulator::StateDir() {
    const char* dir = std::getenv("MT_SIMULATOR_STATE");
    return dir ? dir : "";
}

// Searches the text rather than parsing JSON. The closing quote is part of the key, so "http" does
// not match "https"; atoi then skips blanks after the colon and stops at the first non-digit. An
// unreadable file yields empty text and so 0.
int Simulator::Port(const char* name) {
    const std::string ports = ReadFileBytes(StateDir() + "/ports.json");
    const std::string key = std::string("\"") + name + "\"";
    const size_t at = ports.find(key);
    if (at == std::string::npos)
        return 0;
    const size_t colon = ports.find(':', at + key.size());
    if (colon == std::string::npos)
        return 0;
    return std::atoi(ports.c_str() + colon + 1);
}

std::string Simulator::CaFile() { return StateDir() + "/ca.pem"; }

// shared_ is taken before the variable changes, so the destructor can restore it. The variable
// moves only after a successful start; otherwise Simulator's calls keep reaching the shared
// service.
OwnSimulator::OwnSimulator() : shared_(Simulator::StateDir()) {
    char folder[] = "/tmp/mt-own-simulator-XXXXXX";
    if (!mkdtemp(folder))
        return;
    state_ = folder;
    const std::string command = "bash '" + SourcePath("tools/simulator/start.sh") + "' '" + state_ +
                                "' --token '" + Simulator::Token() + "' > '" + state_ + "/start.log' 2>&1";
    started_ = std::system(command.c_str()) == 0;
    if (started_)
        setenv("MT_SIMULATOR_STATE", state_.c_str(), 1);
}

OwnSimulator::~OwnSimulator() {
    if (state_.empty())
        return;
    // Runs even when the start failed, and before the folder is removed, because the stop script
    // is given that folder.
    const std::string command = "bash '" + SourcePath("tools/simulator/stop.sh") + "' '" + state_ + "' > /dev/null 2>&1";
    (void)std::system(command.c_str());
    if (shared_.empty())
        unsetenv("MT_SIMULATOR_STATE");
    else
        setenv("MT_SIMULATOR_STATE", shared_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(state_, ignored);
}

std::string Simulator::Token() {
    return MT_SIMULATOR_TOKEN;
}

// HTTP/1.0 without keep-alive lets the end of the connection mark the end of the reply, so no
// length is parsed. The status line is not examined: an error reply's body is returned like any
// other.
std::string Simulator::Control(const char* method, const std::string& path, const std::string& jsonBody) {
    const int port = Port("control");
    if (port <= 0)
        return {};
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string request = std::string(method) + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
        if (!jsonBody.empty())
            request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(jsonBody.size()) + "\r\n";
        request += "\r\n" + jsonBody;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a
        // SIGPIPE that would end the test program.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                reply.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

}  // namespace testsupport
