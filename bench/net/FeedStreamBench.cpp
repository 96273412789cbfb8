// The stock quote feed's pool receiving the simulator's live quotes for 900 symbols at 5 messages a second
// each over loopback ws: the cost of one frame's update (p50, p99), and every message the simulator sent
// reaching the screens.
#include "foundation/AsyncTask.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef MT_SOURCE_DIR
// The fallback makes the script and media paths below relative to the working directory, so a
// build that leaves the macro undefined has to run the program from the source root.
#define MT_SOURCE_DIR "."
#endif

namespace {

constexpr int kSymbols = 900;
constexpr int kRate = 5;               // messages a second per symbol
// With 900 symbols at 5 messages a second, the 5 seconds of one run should bring about 22,500
// messages, or 75 a frame.
constexpr int kFramesPerRun = 300;     // five seconds at 60 frames a second
constexpr auto kFrame = std::chrono::microseconds(16667);
const char* const kPath = "/feed-bench/nyrel2-realtime/portfolio/websocket";
const char* const kToken = "feed-bench-token";

// ---- The simulator, started for this program ----------------------------------------------------------

class SimulatorProcess {
public:
    // Every early return leaves both ports at 0, which Running() reports as not running.
    SimulatorProcess() {
        char folder[] = "/tmp/feed-bench-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template must be a writable array.
        // state_ is set only after it succeeds, and the destructor takes an empty state_ to mean
        // there is nothing to stop or delete.
        if (!mkdtemp(folder))
            return;
        state_ = folder;
        const std::string command = std::string("bash '") + MT_SOURCE_DIR + "/tools/simulator/start.sh' '" + state_ +
                                    "' --token " + kToken + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        // The ports are read once, as soon as the script returns, so start.sh must have written
        // the file by then.
        std::ifstream ports(state_ + "/ports.json");
        std::stringstream text;
        text << ports.rdbuf();
        DataNode root;
        JsonDoc(&root).Parse(text.str());
        http_ = Port(root, "http");
        control_ = Port(root, "control");
    }

    // Runs the stop script and deletes the folder even when the start script failed, because
    // state_ was already set.
    ~SimulatorProcess() {
        if (!state_.empty()) {
            const std::string command =
                std::string("bash '") + MT_SOURCE_DIR + "/tools/simulator/stop.sh' '" + state_ + "' >/dev/null 2>&1";
            (void)std::system(command.c_str());
            (void)std::system(("rm -rf '" + state_ + "'").c_str());
        }
    }

    bool Running() const { return http_ > 0 && control_ > 0; }
    int HttpPort() const { return http_; }

    // A POST to the control port; the reply body.
    std::string Post(const std::string& path, const std::string& body) const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return "";
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(control_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string reply;
        // The request is HTTP/1.0 without keep-alive, so the server closes the connection after
        // its reply and that ends the recv loop. There is no timeout: the call blocks until then.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = "POST " + path + " HTTP/1.0\r\nContent-Type: application/json\r\n" +
                                        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
                char buffer[4096];
                ssize_t n;
                while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
                    reply.append(buffer, size_t(n));
            }
        }
        close(fd);
        // The body is what follows the first blank line. A failed connect or an incomplete send
        // leaves no blank line, so the caller gets an empty string.
        const size_t end = reply.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : reply.substr(end + 4);
    }

private:
    // A missing entry and a text that is not a number both give 0, the value Running() rejects.
    static int Port(DataNode& root, const char* name) {
        DataNode* node = root.FindChild(name);
        return node ? std::atoi(node->value.c_str()) : 0;
    }

    std::string state_;
    int http_ = 0;
    int control_ = 0;
};

// Stands in for the screens: counts the quote messages the registry broadcast.
class CountingManager : public CustomUIManager {
public:
    int64_t quotes = 0;

protected:
    bool OfferToScreens(const UIMessage& message) override {
        quotes += message.id == LumeriStockRegistry::kMsgQuote ? 1 : 0;
        return false;
    }
};

// The port is known only at run time and the URL source is a lambda without captures, so the
// lambda reads the URL from here when it is called.
std::string& FeedUrl() {
    static std::string url;
    return url;
}

// Returns -1 when the key is absent, which keeps a missing count apart from a real 0.
int64_t Number(const std::string& json, const char* key) {
    DataNode root;
    JsonDoc(&root).Parse(json);
    DataNode* node = root.FindChild(key);
    return node ? std::atoll(node->value.c_str()) : -1;
}

// Takes a copy because it sorts. With 300 values, 0.50 picks index 150 and 0.99 index 297; the min
// keeps a fraction of 1.0 inside the array.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

void BM_FeedStream900SymbolsAt5PerSecond(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the pool's sockets are closed.
    SimulatorProcess simulator;
    if (!simulator.Running()) {
        state.SkipWithError("the simulator did not start (node and tools/simulator/node_modules are needed)");
        return;
    }
    iosFileSystem::Instance().Setup("/tmp", MT_SOURCE_DIR "/media", true);
    StringPreset::Table().Clear();
    if (!StringPreset::LoadDefault()) {
        state.SkipWithError("media/string.txt could not be read");
        return;
    }
    FeedUrl() = "ws://127.0.0.1:" + std::to_string(simulator.HttpPort()) + kPath;
    FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, [] { return FeedUrl(); });
    FeedTokens::SetDataTokenSource([] { return std::string(kToken); });
    AsyncTaskQueue queue;
    queue.Start(2);
    StompClientHost host;
    host.taskQueue = &queue;
    // The host keeps a plain pointer to the local queue, so a default host must replace it before
    // this function ends.
    NyrelStompClient::SetHost(host);
    CountingManager screens;
    LumeriStockStomp::CreatePool();

    // Subscribe every symbol as the screens do, one attempt a frame each, until all are taken.
    std::vector<std::string> symbols;
    // Gives the symbols "1101" to "2000".
    for (int i = 0; i < kSymbols; ++i)
        symbols.push_back(std::to_string(1101 + i));
    std::vector<bool> taken(symbols.size(), false);
    size_t remaining = symbols.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto last = std::chrono::steady_clock::now();
    // A refused symbol stays untaken and is tried again on the next pass; the deadline ends the
    // loop if some are never accepted.
    while (remaining > 0 && std::chrono::steady_clock::now() < deadline) {
        // The frame time is the real time, as in the application.
        const auto now = std::chrono::steady_clock::now();
        LumeriStockStomp::UpdateAll(std::chrono::duration<float>(now - last).count());
        last = now;
        for (size_t i = 0; i < symbols.size(); ++i) {
            std::string id;
            if (!taken[i] && LumeriStockStomp::SubscribeSymbol(symbols[i], id)) {
                taken[i] = true;
                --remaining;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (remaining > 0) {
        state.SkipWithError("not every symbol could be subscribed");
    } else {
        // Clears out and forgets whatever arrived while subscribing. This has to come before the
        // stream starts, or the count would not match the simulator's.
        screens.Update(0);
        screens.quotes = 0;
        simulator.Post("/feeds", std::string("{\"path\":\"") + kPath + "\",\"rate\":" + std::to_string(kRate) + "}");

        std::vector<double> frameUs;
        std::vector<double> busyFrameUs;
        double totalUs = 0;
        int64_t before = 0;
        for (auto _ : state) {
            // Each wake-up time is computed from the previous one and not from the clock, so a
            // late frame does not push back those after it.
            auto next = std::chrono::steady_clock::now();
            for (int frame = 0; frame < kFramesPerRun; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                // Only the pool's update is timed; handing the messages to the screens happens
                // after the clock is read.
                LumeriStockStomp::UpdateAll(1.0f / 60.0f);
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
                frameUs.push_back(us);
                totalUs += us;
                screens.Update(0);
                // A frame is busy when the count grew during it, so idle frames do not flatter the
                // busy percentile.
                if (screens.quotes > before)
                    busyFrameUs.push_back(us);
                before = screens.quotes;
                next += kFrame;
                std::this_thread::sleep_until(next);
            }
        }
        // Stop the stream, then let what is on its way arrive: nothing may be missing.
        const int64_t delivered = Number(
            simulator.Post("/feeds", std::string("{\"path\":\"") + kPath + "\",\"rate\":0}"), "delivered");
        const auto drain = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends as soon as the counts meet, or after 10 seconds.
        while (screens.quotes < delivered && std::chrono::steady_clock::now() < drain) {
            LumeriStockStomp::UpdateAll(1.0f / 60.0f);
            screens.Update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state.counters["frame_us_p50"] = Percentile(frameUs, 0.50);
        state.counters["frame_us_p99"] = Percentile(frameUs, 0.99);
        state.counters["busy_frame_us_p99"] = Percentile(busyFrameUs, 0.99);
        state.counters["messages_sent"] = double(delivered);
        state.counters["messages_received"] = double(screens.quotes);
        state.counters["messages_lost"] = double(delivered - screens.quotes);
        state.counters["us_per_message"] = screens.quotes > 0 ? totalUs / double(screens.quotes) : 0.0;
        state.counters["messages_per_frame"] =
            frameUs.empty() ? 0.0 : double(screens.quotes) / double(frameUs.size());
        state.SetItemsProcessed(screens.quotes);
        // Testing for 0 or less also fails a run with no reply (-1) or no messages, where equal
        // zeros would otherwise pass.
        if (delivered <= 0 || screens.quotes != delivered)
            state.SkipWithError("messages were lost");
    }
    // Connections and pool go first, while the host and its queue still exist; then the host is
    // reset and the queue stopped.
    LumeriStockStomp::CloseAll();
    LumeriStockStomp::DestroyPool();
    LumeriStockRegistry::Instance().Clear();
    NyrelStompClient::SetHost(StompClientHost());
    queue.Stop();
    FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, nullptr);
    FeedTokens::SetDataTokenSource(nullptr);
    StringPreset::Table().Clear();
    ResetFileSystem();
}

}  // namespace

// One iteration already holds 300 frames. Real time is used because the loop mostly sleeps, which
// CPU time would not show.
BENCHMARK(BM_FeedStream900SymbolsAt5PerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
