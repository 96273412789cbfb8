// ReadListReply: the refill shape every list reader shares, on a record type of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyRow.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

class Bar : public RefCountable {
public:
    std::string date;
    int32_t close = 0;
    const std::string& Key() const { return date; }

    // A positional row of at least two columns; a shorter one leaves the defaults.
    void ReadRow(const DataNode& node) {
        ReplyRow row(node);
        if (!row.HasColumns(2))
            return;
        date = row.Text(0);
        close = row.Int(1);
    }
};

class ListWindow : public CustomUIManager {
public:
    std::vector<UIMessage> messages;
    std::optional<UIMessage> Take(int32_t id) {
        messages.clear();
        Update(0.0f);
        for (const UIMessage& message : messages)
            if (message.id == id)
                return message;
        return std::nullopt;
    }

protected:
    bool OfferToScreens(const UIMessage& message) override {
        messages.push_back(message);
        return true;
    }
};

class ReplyListTest : public ::testing::Test {
protected:
    void SetUp() override { InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable); }
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // Answers a request tagged with `key` and reads it into `bars` with `shape`.
    void Read(int32_t state, int32_t status, const std::string& body, const ReplyListShape& shape,
              const std::string& key = "2330") {
        Answer(Ask(key), state, status, body, shape);
    }

    static RefPtr<HTTPRequest> Ask(const std::string& key) {
        RefPtr<HTTPRequest> request =
            GameCenter::NewRequest("https://127.0.0.1/x", HTTPRequest::kMethodGet, "");
        request->params = {key, "0"};
        return request;
    }

    void Answer(const RefPtr<HTTPRequest>& request, int32_t state, int32_t status, const std::string& body,
                const ReplyListShape& shape) {
        request->state = state;
        request->status = status;
        request->response.assign(body.begin(), body.end());
        request->response.push_back(0);
        request->responseLength = static_cast<int32_t>(body.size());
        ReadListReply(center, request.Get(), bars, shape,
                      [](Bar& bar, DataNode& item) { bar.ReadRow(item); });
    }

    std::vector<std::string> Dates() const {
        std::vector<std::string> dates;
        for (size_t i = 0; i < bars.Size(); ++i)
            dates.push_back(bars.At(i)->date);
        return dates;
    }

    ListWindow window;
    GameCenter center{nullptr};
    GuardedList<Bar> bars;
    const ReplyListShape front{&GameCenter::ParseApiReply, "Data", true, true, 146, 1};
};

TEST_F(ReplyListTest, RowsInsertedAtTheFrontEndReversedAndTheListIsNamedAfterTheKey) {
    Read(2, 200, R"({"Data":[["2024/01/02","10"],["2024/01/03","11"],["2024/01/04","12"]]})", front);
    EXPECT_EQ(Dates(), (std::vector<std::string>{"2024/01/04", "2024/01/03", "2024/01/02"}));
    EXPECT_EQ(bars.Find("2024/01/03")->close, 11);
    bars.Lock();
    EXPECT_EQ(bars.name, "2330");
    bars.Unlock();
    std::optional<UIMessage> reply = window.Take(146);
    ASSERT_TRUE(reply);
    EXPECT_EQ(static_cast<int64_t>(reply->p1), 0);
    EXPECT_EQ(reply->p2, 1u);
}

TEST_F(ReplyListTest, AppendedRowsKeepTheReplyOrderAndShortRowsKeepTheirDefaults) {
    ReplyListShape append = front;
    append.atFront = false;
    append.nameFromTag0 = false;
    append.itemKey = "data";  // a bare array arrives as the repeated member "data"
    Read(2, 200, R"([["a","1"],["short"],["c","x3"]])", append);
    ASSERT_EQ(bars.Size(), 3u);
    EXPECT_EQ(bars.At(0)->date, "a");
    EXPECT_EQ(bars.At(1)->date, "");  // one column: the record keeps its defaults and is still added
    EXPECT_EQ(bars.At(2)->close, 0);  // not a number
    bars.Lock();
    EXPECT_EQ(bars.name, "");
    bars.Unlock();
}

// Replies can arrive in any order: the list ends with the reply of the stock asked last, even when the one
// asked before comes late, and even after a screen emptied the list meanwhile.
TEST_F(ReplyListTest, ALateReplyNeverReplacesTheReplyOfAStockAskedAfterIt) {
    struct Case {
        const char* name;
        bool newerFirst;
        bool clearedBetween;
    };
    const Case cases[] = {{"in order", false, false},
                          {"the older late", true, false},
                          {"the older late after the list was emptied", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<HTTPRequest> left = Ask("2454");
        RefPtr<HTTPRequest> asked = Ask("2330");
        const std::string leftBody = R"({"Data":[["left","1"]]})";
        const std::string askedBody = R"({"Data":[["asked","2"]]})";
        if (c.newerFirst) {
            Answer(asked, 2, 200, askedBody, front);
            if (c.clearedBetween)
                bars.Clear();
            Answer(left, 2, 200, leftBody, front);
            if (c.clearedBetween) {
                EXPECT_EQ(bars.Size(), 0u);
                continue;
            }
        } else {
            Answer(left, 2, 200, leftBody, front);
            Answer(asked, 2, 200, askedBody, front);
        }
        EXPECT_EQ(Dates(), std::vector<std::string>{"asked"});
        bars.Lock();
        EXPECT_EQ(bars.name, "2330");
        bars.Unlock();
        // The late reply is still reported: its asker learns the list is not its own by the name.
        window.messages.clear();
        EXPECT_TRUE(window.Take(146));
    }
    // Outside a reply (a list filled by the process itself) the refill always happens.
    datacenter::RefillList(bars, std::vector<RefPtr<Bar>>{}, nullptr);
    EXPECT_EQ(bars.Size(), 0u);
}

TEST_F(ReplyListTest, EmptyBodyGivesAnEmptyListNamedAfterTheKey) {
    Read(2, 200, R"({"Data":[["old","1"]]})", front, "old");
    Read(2, 200, "", front, "2317");
    EXPECT_EQ(bars.Size(), 0u);
    bars.Lock();
    EXPECT_EQ(bars.name, "2317");
    bars.Unlock();
    std::optional<UIMessage> reply = window.Take(146);
    ASSERT_TRUE(reply);
    EXPECT_EQ(static_cast<int64_t>(reply->p1), 0);
}

struct FailureCase {
    const char* name;
    int32_t state;
    int32_t status;
    const char* body;
    int64_t code;
};

TEST_F(ReplyListTest, FailedReplyKeepsListAndNameAndStillReports) {
    const FailureCase cases[] = {
        {"not found", 3, 404, "", 404},
        {"expired token", 3, 401, "", 401},
        {"server error", 3, 503, "", 9050},
        {"unreadable", 2, 200, "{\"Data\":[", 9049},
    };
    Read(2, 200, R"({"Data":[["kept","5"]]})", front, "kept-key");
    window.Take(146);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Read(c.state, c.status, c.body, front, "other");
        EXPECT_EQ(Dates(), std::vector<std::string>{"kept"});
        bars.Lock();
        EXPECT_EQ(bars.name, "kept-key");
        bars.Unlock();
        std::optional<UIMessage> reply = window.Take(146);
        ASSERT_TRUE(reply);
        EXPECT_EQ(static_cast<int64_t>(reply->p1), c.code);
    }
}

TEST_F(ReplyListTest, ListIsUnlockedWhenTheReplyIsAnnounced) {
    Read(2, 200, R"({"Data":[["a","1"]]})", front);
    // Another thread can read the list at once: the reader released the lock before posting.
    std::future<size_t> size = std::async(std::launch::async, [&] { return bars.Size(); });
    ASSERT_EQ(size.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(size.get(), 1u);
}

}  // namespace
