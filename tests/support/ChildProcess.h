// A helper program run by a test (an independent server, a reference tool) with pipes to its standard input
// and output; its standard error goes to the test's.
#pragma once

#include "foundation/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class ChildProcess {
public:
    // Starts `argv[0]` (a path, not searched for) with the arguments; Started() tells whether it runs.
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int input[2], output[2];
        if (argv.empty() || pipe2(input, O_CLOEXEC) != 0)
            return;
        if (pipe2(output, O_CLOEXEC) != 0) {
            close(input[0]);
            close(input[1]);
            return;
        }
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            execv(args[0], args.data());
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        if (pid_ < 0) {
            close(input[1]);
            close(output[0]);
            return;
        }
        input_ = input[1];
        output_ = output[0];
    }

    // Closes its standard input (the agreed signal to stop) and waits for it; one that has not ended after
    // 10 s is killed.
    ~ChildProcess() {
        if (input_ >= 0)
            close(input_);
        if (output_ >= 0)
            close(output_);
        if (pid_ <= 0)
            return;
        int status = 0;
        const uint64_t guard = GetTickMs() + 10000;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (GetTickMs() > guard) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                return;
            }
            poll(nullptr, 0, 10);
        }
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return output_ >= 0; }

    // The next line of its output without the line end; false when the output ended or `guardMs` passed.
    bool ReadLine(std::string& line, int guardMs) {
        const uint64_t deadline = GetTickMs() + uint64_t(guardMs);
        for (;;) {
            const size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return true;
            }
            const uint64_t now = GetTickMs();
            if (output_ < 0 || now >= deadline)
                return false;
            pollfd entry{output_, POLLIN, 0};
            if (poll(&entry, 1, int(deadline - now)) <= 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(output_, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            buffered_.append(chunk, size_t(got));
        }
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

}  // namespace testsupport
