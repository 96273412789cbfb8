// The save panel: zenity started with a pipe on its standard output, polled and reaped from the frame loop.
#include "app/platform/ImageFileDialogImp.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "foundation/AsciiCase.h"

extern char** environ;

namespace {

// Far above any path the system accepts; a longer answer is not a path.
constexpr size_t kMaxAnswer = 64 * 1024;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

ImageFileDialogImp* ImageFileDialogImp::Instance() {
    static ImageFileDialogImp instance;
    return &instance;
}

ImageFileDialogImp::~ImageFileDialogImp() {
    Cancel();
}

std::string ImageFileDialogImp::WithPictureSuffix(const std::string& path) {
    const std::string lower = AsciiLower(path);
    for (const char* suffix : {".jpg", ".jpeg", ".png"}) {
        if (EndsWith(lower, suffix))
            return path;
    }
    return path + ".jpg";
}

void ImageFileDialogImp::Open(const char* message) {
    Start(message ? message : "", std::string());
}

void ImageFileDialogImp::Start(const std::string& message, const std::string& proposed) {
    if (pid_ > 0)
        return;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // GTK's complaints about a dialog without a parent window are not the terminal's to print.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Values joined to their options, so a message starting with "-" stays the title.
    std::vector<std::string> argv{"zenity",
                                  "--file-selection",
                                  "--save",
                                  "--confirm-overwrite",
                                  "--title=" + message,
                                  "--file-filter=*.jpg *.png"};
    if (!proposed.empty())
        argv.push_back("--filename=" + proposed);
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    pid_ = pid;
    output_ = pipeEnds[0];
    answer_.clear();
    answerTooLong_ = false;
    message_ = message;
}

void ImageFileDialogImp::ReadAnswer() {
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        if (answer_.size() + size_t(got) > kMaxAnswer)
            answerTooLong_ = true;
        else
            answer_.append(chunk, size_t(got));
    }
}

void ImageFileDialogImp::Pump() {
    if (pid_ <= 0)
        return;
    ReadAnswer();  // keeps the pipe from filling while the panel is up
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == 0)
        return;
    // Once the panel has exited, all it wrote is in the pipe.
    ReadAnswer();
    close(output_);
    output_ = -1;
    pid_ = -1;
    std::string path;
    path.swap(answer_);
    if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answerTooLong_)
        return;
    if (!path.empty() && path.back() == '\n')
        path.pop_back();
    // Only a whole path is written to: a relative one would land in whatever folder the terminal runs in.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return;
    const std::string completed = WithPictureSuffix(path);
    // The panel asked before replacing the name as typed, not the completed one: an existing file of that
    // name brings the panel back on it, so the member is asked before it is replaced.
    struct stat existing;
    if (completed != path && stat(completed.c_str(), &existing) == 0) {
        Start(message_, completed);
        return;
    }
    OnResult(completed.c_str());
}

void ImageFileDialogImp::Cancel() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(output_);
    output_ = -1;
    pid_ = -1;
    answer_.clear();
}
