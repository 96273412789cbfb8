// The desktop opener: the scheme check and the child process that runs xdg-open.
#include "app/platform/SystemOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <string_view>

#include "foundation/AsciiCase.h"

extern char** environ;

namespace {

std::mutex childrenLock;
std::vector<pid_t> children;

// Only our own children are reaped: waiting on any child would steal the status of one that other code
// (a file panel, say) waits for itself.
void ReapChildren() {
    std::lock_guard<std::mutex> lock(childrenLock);
    std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool SystemOpener::IsOpenable(const std::string& text, bool allowFiles) {
    if (text.empty() || text[0] == '-')
        return false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        const size_t length = std::char_traits<char>::length(scheme);
        if (text.size() > length && AsciiEqualsIgnoreCase(std::string_view(text).substr(0, length), scheme))
            return true;
    }
    return allowFiles && text[0] == '/';
}

bool SystemOpener::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return false;
    ReapChildren();
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    std::lock_guard<std::mutex> lock(childrenLock);
    children.push_back(pid);
    return true;
}

bool SystemOpener::Open(const std::string& text, bool allowFiles) {
    return IsOpenable(text, allowFiles) && Spawn({"xdg-open", text});
}
