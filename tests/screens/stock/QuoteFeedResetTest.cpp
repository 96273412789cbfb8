// The one reset a screen's new rows take: only the screen's own stocks lose their history, the registry keeps
// every record, and the four feeds' errors reach every window so each screen subscribes again; the scope says
// which clients close (the stock feed alone, or every feed through the shell).
#include "screens/stock/QuoteFeedReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/MessagePort.h"
#include "foundation/RefMutex.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "ui/ShellServices.h"

namespace quotefeedresettest {
namespace {

// Keeps every posted message's id and window.
class PostLog : public MessagePort {
public:
    void Post(int32_t id, uint64_t, uint64_t, int32_t window) override { posts.push_back({id, window}); }
    void PostText(int32_t id, const std::string&, uint64_t, int32_t window) override { posts.push_back({id, window}); }
    void PostKey(int32_t id, const std::string&, uint64_t, int32_t window) override { posts.push_back({id, window}); }
    void PostToCurrent(int32_t id, uint64_t, uint64_t) override { posts.push_back({id, -2}); }
    int32_t CurrentWindow() override { return kEveryWindow; }
    std::vector<std::pair<int32_t, int32_t>> posts;
};

// Counts the shell's feed closings.
class ClosingShell : public ShellServices {
public:
    void CloseAllFeeds() override { ++closings; }
    int closings = 0;
};

TEST(QuoteFeedResetTest, OnlyTheOwnStocksLoseTheirHistoryAndEveryWindowHearsTheFourFeedErrors) {
    struct Case {
        quotefeed::FeedScope scope;
        int shellClosings;
    };
    for (const Case c : {Case{quotefeed::FeedScope::kStockFeed, 0}, Case{quotefeed::FeedScope::kEveryFeed, 1}}) {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        registry.Clear();
        for (const char* symbol : {"2330", "2317"}) {
            RefMutexLock lock(registry.Mutex());
            registry.GetOrCreate(symbol)->content = "history of " + std::string(symbol);
        }
        PostLog log;
        MessagePort* previous = InstallMessagePort(&log);
        ClosingShell shell;
        SetShellServices(&shell);

        quotefeed::ResetQuoteFeed({"2330", "", "9999"}, c.scope);

        SetShellServices(nullptr);
        InstallMessagePort(previous);
        EXPECT_EQ(shell.closings, c.shellClosings);
        {
            RefMutexLock lock(registry.Mutex());
            ASSERT_TRUE(registry.Find("2330"));
            EXPECT_TRUE(registry.Find("2330")->content.empty());
            EXPECT_EQ(registry.Find("2317")->content, "history of 2317");  // another screen's stock
            EXPECT_FALSE(registry.Find("9999"));  // nothing made for an unknown stock
        }
        const std::vector<std::pair<int32_t, int32_t>> expected = {
            {LumeriFutureStomp::kMsgError, MessagePort::kEveryWindow},
            {LumeriStockStomp::kMsgError, MessagePort::kEveryWindow},
            {NyrelExponentStompClient::kMsgError, MessagePort::kEveryWindow},
            {NyrelStockStompClient::kMsgError, MessagePort::kEveryWindow}};
        EXPECT_EQ(log.posts, expected);
        registry.Clear();
    }
}

}  // namespace
}  // namespace quotefeedresettest
