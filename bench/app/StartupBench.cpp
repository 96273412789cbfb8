// Start-up of the terminal program: from the process's start to the login screen (past the version check with
// the simulator), and the resident memory at that moment. Runs the built terminal on an Xvfb display of its
// own (Mesa llvmpipe); goals 300 ms and 150 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Dirname(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ReadLink(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// The build tree's terminal beside this program (build/<dir>/bench/app_bench -> build/<dir>/source/app).
std::string TerminalPath() {
    return Dirname(Dirname(ReadLink("/proc/self/exe"))) + "/source/app/terminal";
}

// The source tree: the terminal's "media" link points into it.
std::string SourceDir() {
    return Dirname(ReadLink(Dirname(TerminalPath()) + "/media"));
}

// Runs argv with the extra environment, its standard error (and output, when asked) into a pipe.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int* errorFd) {
    // An inherited variable of the same name would come first and win (SSL_CERT_FILE and HOME are often set).
    auto overridden = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& e : extraEnv) {
            if (e.compare(0, name.size(), name) == 0)
                return true;
        }
        return false;
    };
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        if (!overridden(*e))
            envText.emplace_back(*e);
    }
    for (const std::string& e : extraEnv)
        envText.push_back(e);
    std::vector<char*> args, env;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : envText)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    *errorFd = fds[0];
    return pid;
}

// Reads the pipe until a line holding `text` arrives; false at end of file or after the deadline.
bool WaitForLine(int fd, const std::string& text, int timeoutMs) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, size_t(n));
        if (seen.find(text) != std::string::npos)
            return true;
    }
    return false;
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
}

// The simulator and an Xvfb display, started once for the program.
struct Environment {
    Environment() {
        char folder[] = "/tmp/startup-bench-XXXXXX";
        if (!mkdtemp(folder))
            return;
        root = folder;
        source = SourceDir();
        const std::string state = root + "/simulator";
        if (std::system(("bash '" + source + "/tools/simulator/start.sh' '" + state + "' >/dev/null 2>&1").c_str()) != 0)
            return;
        std::ifstream ports(state + "/ports.json");
        std::stringstream text;
        text << ports.rdbuf();
        const std::string json = text.str();
        const size_t key = json.find("\"https\":");
        if (key == std::string::npos)
            return;
        httpsPort = std::atoi(json.c_str() + key + 8);
        caFile = state + "/ca.pem";
        // Xvfb tells its display number through a pipe once it accepts clients.
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fdText = std::to_string(fds[1]);
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fdText, "-screen", "0", "1920x1080x24", "-nolisten",
                                         "tcp"};
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, args.data(), environ) != 0)
            xvfb = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char number[16] = {};
        if (xvfb > 0 && read(fds[0], number, sizeof number - 1) > 0)
            display = ":" + std::to_string(std::atoi(number));
        close(fds[0]);
    }
    ~Environment() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        if (!root.empty()) {
            (void)std::system(("bash '" + source + "/tools/simulator/stop.sh' '" + root + "/simulator' >/dev/null 2>&1").c_str());
            (void)std::system(("rm -rf '" + root + "'").c_str());
        }
    }
    bool Ready() const { return httpsPort > 0 && !display.empty(); }

    std::string root, source, caFile, display;
    int httpsPort = 0;
    pid_t xvfb = -1;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

void BM_StartupToLoginScreen(benchmark::State& state) {
    Environment& env = Env();
    if (!env.Ready()) {
        state.SkipWithError("needs Xvfb and the simulator (node)");
        return;
    }
    double rssTotal = 0.0, rssMax = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // A fresh documents folder each run: the first start of a new member's machine.
        const std::string home = env.root + "/home" + std::to_string(runs);
        (void)std::system(("rm -rf '" + home + "' && mkdir -p '" + home + "'").c_str());
        const std::vector<std::string> extra = {
            "DISPLAY=" + env.display, "HOME=" + home, "XDG_DOCUMENTS_DIR=" + home, "SSL_CERT_FILE=" + env.caFile,
            "MT_SERVICE_REWRITE=https://127.0.0.1:47443/=https://127.0.0.1:" + std::to_string(env.httpsPort) +
                "/startup-bench/"};
        int errorFd = -1;
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Spawn({TerminalPath()}, extra, &errorFd);
        const bool shown = pid > 0 && WaitForLine(errorFd, "login screen shown", 30000);
        const auto end = std::chrono::steady_clock::now();
        const double rss = pid > 0 ? ResidentMegabytes(pid) : 0.0;
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (errorFd >= 0)
            close(errorFd);
        if (!shown) {
            state.SkipWithError("the login screen never showed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        rssTotal += rss;
        rssMax = std::max(rssMax, rss);
        ++runs;
    }
    state.counters["rss_MB"] = benchmark::Counter(runs ? rssTotal / runs : 0.0);
    state.counters["rss_max_MB"] = benchmark::Counter(rssMax);
}
BENCHMARK(BM_StartupToLoginScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
