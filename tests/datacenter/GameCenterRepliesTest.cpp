// The seven reply readers: transfer failures to codes, envelopes unwrapped, strict results, server notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyTestSupport.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

using replytest::Children;
using replytest::ChildText;
using replytest::CodedRequest;
using replytest::EnvelopeVectors;
using replytest::RecordingManager;
using replytest::SetReply;

namespace {

using Reader = bool (GameCenter::*)(HTTPRequest*, DataNode*, int32_t*);

// Pairs a reader with the code it gives for a failed transfer whose status has no code of its own,
// so one loop can drive readers that differ only in that number.
struct NamedReader {
    const char* name;
    Reader reader;
    int32_t transferFailed;
};

// Five readers share 9038; only the rest and api readers have their own transfer codes, 9046 and
// 9050. A reader missing from this table gets no failed-transfer check.
const NamedReader kReaders[] = {
    {"data", &GameCenter::ParseDataReply, 9038},
    {"encrypted", &GameCenter::ParseEncryptedReply, 9038},
    {"quoted", &GameCenter::ParseQuotedReply, 9038},
    {"rest", &GameCenter::ParseRestReply, 9046},
    {"api", &GameCenter::ParseApiReply, 9050},
    {"wrapped", &GameCenter::ParseWrappedReply, 9038},
    {"encrypted quoted", &GameCenter::ParseEncryptedQuotedReply, 9038},
};

// Calls the readers directly on hand-filled requests. The center keeps state between reads, such
// as serverMessage, so the order of Read calls within a test matters.
class GameCenterRepliesTest : public ::testing::Test {
protected:
    // Connectivity is forced to reachable because an offline state turns a failed transfer into
    // 9039, whatever its status.
    void SetUp() override {
        window.SetCurrent();
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    }
    // The forced status sits on the shared instance, not in the fixture, so it has to be replaced
    // after each test.
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // Reads `body` (completed with 200) with the reader; the code it gave.
    int32_t Read(Reader reader, RefPtr<HTTPRequest> request, const std::string& body, bool expected) {
        SetReply(request.Get(), HTTPRequest::kStateCompleted, 200, body);
        // Ties the request to this window by instance number; the failure test does the same
        // before it looks for the busy message here.
        request->managerIndex = window.InstanceNumber();
        // Starts from an empty tree, so rows left by an earlier read cannot satisfy a later check.
        document = DataNode();
        // No case expects -7, so a reader that returns without setting the code shows up as a
        // mismatch.
        int32_t code = -7;
        EXPECT_EQ((center.*reader)(request.Get(), &document, &code), expected) << body;
        return code;
    }

    // Declared before center, so it is constructed first and still exists while center is
    // destroyed.
    RecordingManager window;
    GameCenter center{nullptr};
    // Keeps the tree of the latest Read only; a test must inspect it before reading again.
    DataNode document;
};

// Runs every reader against every failure. Statuses 400, 401, 408 and 500 come back as they are,
// others fall to the reader's own code, and being offline overrides both: 503 through the rest
// reader gives 9046, while 404 offline gives 9039.
TEST_F(GameCenterRepliesTest, FailedTransfersGiveTheReadersCodesAndSwitchTheBusyIndicatorOff) {
    struct Failure {
        int32_t state;
        int32_t status;
        bool online;
        int32_t code;  // 0: the reader's own transfer code
    };
    const Failure failures[] = {
        {HTTPRequest::kStateTimedOut, 408, true, 408},  {HTTPRequest::kStateFailed, 401, true, 401},
        {HTTPRequest::kStateFailed, 400, true, 400},    {HTTPRequest::kStateFailed, 500, true, 500},
        {HTTPRequest::kStateFailed, 503, true, 0},      {HTTPRequest::kStateFailed, 302, true, 0},
        {HTTPRequest::kStateFailed, 0, true, 0},        {HTTPRequest::kStateFailed, 404, false, 9039},
        {HTTPRequest::kStateCancelled, 0, false, 9039},
    };
    for (const NamedReader& reader : kReaders) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(reader.name) + " status " + std::to_string(failure.status));
            // Set for each case, because the last failures leave the state offline and the next
            // reader starts with online ones.
            InternetStateImp::Instance()->ForceStatus(failure.online ? 1 : 0);
            RefPtr<HTTPRequest> request = CodedRequest("ZRK_O_06");
            // The body is a readable success on purpose: a reader that parsed it despite the
            // failed transfer would fill the tree or change the code.
            SetReply(request.Get(), failure.state, failure.status, R"({"result":"0"})");
            request->managerIndex = window.InstanceNumber();
            // Without this, the busy message of the previous case could satisfy the search below.
            window.messages.clear();
            DataNode untouched;
            int32_t code = -7;
            EXPECT_FALSE((center.*reader.reader)(request.Get(), &untouched, &code));
            EXPECT_EQ(code, failure.code ? failure.code : reader.transferFailed);
            EXPECT_TRUE(untouched.children.empty());
            auto busy = window.Find(GameCenter::kMsgBusy);
            ASSERT_TRUE(busy);
            // Zero in p1 switches the indicator off, and p2 carries the request's address to tell
            // which request has ended.
            EXPECT_EQ(busy->p1, 0u);
            EXPECT_EQ(busy->p2, reinterpret_cast<uintptr_t>(request.Get()));
        }
    }
}

TEST_F(GameCenterRepliesTest, EncryptedRepliesOfTheSimulatorReadWithTheirResults) {
    struct Expected {
        const char* name;
        bool ok;
        int32_t code;
    };
    // The names are keys into the shared envelope vectors and must match them exactly.
    const Expected expected[] = {
        {"login accepted", true, 0},
        {"wrong password", false, 1002},
        {"result 912 with a message", false, 912},
        {"no result", false, -1},
        {"non-numeric result", false, -1},
    };
    std::vector<DataNode*> replies = Children(EnvelopeVectors(), "replies");
    ASSERT_FALSE(replies.empty());
    for (const Expected& want : expected) {
        SCOPED_TRACE(want.name);
        DataNode* reply = nullptr;
        for (DataNode* candidate : replies)
            if (ChildText(*candidate, "name") == want.name)
                reply = candidate;
        // Stops here if a vector was renamed or removed, before the pointer is dereferenced.
        ASSERT_NE(reply, nullptr);
        // The request takes the code stored with the vector, since a body is readable only under
        // the code it was made with.
        int32_t code = Read(&GameCenter::ParseEncryptedReply, CodedRequest(ChildText(*reply, "code")),
                            ChildText(*reply, "body"), want.ok);
        EXPECT_EQ(code, want.code);
    }
    // The accepted login's members are in the document.
    DataNode* login = replies.front();
    // Read again because the loop left the last failing reply in document. This relies on the
    // accepted login being the first vector and made with this code.
    Read(&GameCenter::ParseEncryptedReply, CodedRequest("ZRK_O_01"), ChildText(*login, "body"), true);
    EXPECT_EQ(ChildText(document, "memberToken"), "mt-0123456789abcdef01234567");
    EXPECT_EQ(ChildText(document, "nickname"), "\xE6\xA8\xA1\xE6\x93\xAC\xE6\x9C\x83\xE5\x93\xA1");
    EXPECT_EQ(center.serverMessage, "\xE6\x88\x90\xE5\x8A\x9F");
}

TEST_F(GameCenterRepliesTest, BrokenEncryptedRepliesAreUnreadableNeverEmptySuccesses) {
    std::vector<DataNode*> broken = Children(EnvelopeVectors(), "brokenReplies");
    // Guards against a shrunken vector list, with which the loop would pass while checking little
    // or nothing.
    ASSERT_GE(broken.size(), 5u);
    for (DataNode* reply : broken) {
        SCOPED_TRACE(ChildText(*reply, "name"));
        EXPECT_EQ(Read(&GameCenter::ParseEncryptedReply, CodedRequest(ChildText(*reply, "code")),
                       ChildText(*reply, "body"), false),
                  9037);
    }
    // A good body under another code deciphers to nothing readable; a request without txid cannot decipher.
    DataNode* login = Children(EnvelopeVectors(), "replies").front();
    // The same login body that reads well under its own code gives 9037 here, not a success with
    // an empty document.
    EXPECT_EQ(
        Read(&GameCenter::ParseEncryptedReply, CodedRequest("ZRK_O_06"), ChildText(*login, "body"), false),
        9037);
    RefPtr<HTTPRequest> noCode = RefPtr<HTTPRequest>::Adopt(
        new HTTPRequest("https://127.0.0.1/x", HTTPRequest::kMethodPost, false, false));
    EXPECT_EQ(Read(&GameCenter::ParseEncryptedReply, noCode, ChildText(*login, "body"), false), 9037);
}

TEST_F(GameCenterRepliesTest, ListReadersWrapBareArraysAndRefuseCutText) {
    struct Case {
        Reader reader;
        // Where the rows are looked up. A bare array is put under "data" or "Data" depending on
        // the reader, while an object keeps its own member name.
        const char* member;
        const char* body;
        bool ok;
        int32_t code;
        size_t rows;
    };
    // An empty body is a success with no rows for the api, rest and data readers, but 9037 for the
    // wrapped one. Cut text gives 9049, 9045 or 9037 by reader. The result 99999999999 exceeds the
    // int32 maximum of 2147483647 and gives -1 rather than a wrapped number.
    const Case cases[] = {
        {&GameCenter::ParseApiReply, "data", "", true, 0, 0},
        {&GameCenter::ParseApiReply, "data", R"([["2330","a"],["2317","b"]])", true, 0, 2},
        {&GameCenter::ParseApiReply, "Data", R"({"Data":[["1"],["2"],["3"]]})", true, 0, 3},
        {&GameCenter::ParseApiReply, "data", R"({"Data":[["1"],["2"])", false, 9049, 0},
        {&GameCenter::ParseApiReply, "data", R"({"a":"1"} {"b":"2"})", false, 9049, 0},
        {&GameCenter::ParseApiReply, "data", "<html>", false, 9049, 0},
        {&GameCenter::ParseRestReply, "data", "", true, 0, 0},
        {&GameCenter::ParseRestReply, "data", R"([{"a":"1"}])", true, 0, 1},
        {&GameCenter::ParseRestReply, "data", R"([{"a":"1"})", false, 9045, 0},
        {&GameCenter::ParseDataReply, "Data", "", true, 0, 0},
        {&GameCenter::ParseDataReply, "Data", R"([["1"],["2"]])", true, 0, 2},
        {&GameCenter::ParseDataReply, "Data", R"({"result":"0","Data":[["1"]]})", true, 0, 1},
        {&GameCenter::ParseDataReply, "Data", R"({"result":"7","Data":[["1"]]})", false, 7, 1},
        {&GameCenter::ParseDataReply, "Data", R"({"result":"","Data":[]})", false, -1, 0},
        {&GameCenter::ParseDataReply, "Data", R"({"result":"0x1"})", false, -1, 0},
        {&GameCenter::ParseDataReply, "Data", R"({"result":" 0"})", false, -1, 0},
        {&GameCenter::ParseDataReply, "Data", R"({"result":"99999999999"})", false, -1, 0},
        {&GameCenter::ParseDataReply, "Data", "[[", false, 9037, 0},
        {&GameCenter::ParseWrappedReply, "data", R"("text")", true, 0, 1},
        {&GameCenter::ParseWrappedReply, "data", R"([1,2,3])", true, 0, 3},
        {&GameCenter::ParseWrappedReply, "data", "", false, 9037, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Read(c.reader, CodedRequest("X"), c.body, c.ok), c.code);
        // A refused reply can still leave its rows: result 7 fails with code 7, yet its one row is
        // in the document. Failures listed with zero rows are not checked for content.
        if (c.ok || c.rows) {
            EXPECT_EQ(Children(document, c.member).size(), c.rows);
        }
    }
}

TEST_F(GameCenterRepliesTest, MemberStyleResultsAreStrictIntegers) {
    struct Case {
        Reader reader;
        const char* body;
        bool ok;
        int32_t code;
    };
    // A missing or non-integer result gives -1, and an envelope that cannot be opened gives 9037,
    // even for a plain object with result 0 but no response_data. The encrypted quoted reader
    // shifts 911 to 1911 but leaves 912 alone; the doubly quoted case is unwrapped twice and also
    // ends at 1911.
    const Case cases[] = {
        {&GameCenter::ParseQuotedReply, R"("{\"result\":\"0\",\"message\":\"m\"}")", true, 0},
        {&GameCenter::ParseQuotedReply, R"("{\"result\":\"-3\"}")", false, -3},
        {&GameCenter::ParseQuotedReply, R"("{\"message\":\"m\"}")", false, -1},
        {&GameCenter::ParseQuotedReply, R"("{\"result\":\"zero\"}")", false, -1},
        {&GameCenter::ParseQuotedReply, R"(")", false, 9037},
        {&GameCenter::ParseQuotedReply, R"("{\"result\":\"0\"")", false, 9037},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"response_data":"{\"result\":\"0\",\"Data\":[]}"})",
         true, 0},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"response_data":"{\"result\":\"911\"}"})", false, 1911},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"response_data":"{\"result\":\"912\"}"})", false, 912},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"response_data":"{\"result\":\"1.0\"}"})", false, -1},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"response_data":"{\"message\":\"m\"}"})", false, -1},
        {&GameCenter::ParseEncryptedQuotedReply, R"("{\"response_data\":\"{\\\"result\\\":\\\"911\\\"}\"}")",
         false, 1911},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"result":"0"})", false, 9037},
        {&GameCenter::ParseEncryptedQuotedReply, R"({"response_data":"plain"})", false, 9037},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Read(c.reader, CodedRequest("DKF_O_03"), c.body, c.ok), c.code);
    }
}

TEST_F(GameCenterRepliesTest, Results912And943PutTheirOwnCopyOfTheMessageBeforeEveryWindow) {
    // A second window that no request names as its manager, to show that notices are not limited
    // to the requesting one.
    RecordingManager other;
    Read(&GameCenter::ParseDataReply, CodedRequest("X"), R"({"result":"943","message":"first notice"})",
         false);
    Read(&GameCenter::ParseQuotedReply, CodedRequest("X"), R"("{\"result\":\"912\",\"message\":\"second\"}")",
         false);
    // A later reply rewrites the data centre's text; the queued messages keep theirs.
    Read(&GameCenter::ParseDataReply, CodedRequest("X"), R"({"result":"0","message":"overwritten"})", true);
    // Confirms that the shared text really changed, so the notices checked below must hold their
    // own copies.
    EXPECT_EQ(center.serverMessage, "overwritten");
    for (RecordingManager* manager : {&window, &other}) {
        // The notices are queued, so each window has to pump before its recorded messages are
        // read.
        manager->Pump();
        std::vector<std::string> texts;
        for (const UIMessage& message : manager->messages)
            if (message.id == GameCenter::kMsgServerNotice && message.text)
                texts.push_back(*message.text);
        // Comparing whole vectors checks order and number together: 943 first, then 912, and
        // nothing from the reply with result 0.
        EXPECT_EQ(texts, (std::vector<std::string>{"first notice", "second"}));
    }
    // The quoted data-transfer reader does not post notices.
    window.messages.clear();
    Read(&GameCenter::ParseEncryptedQuotedReply, CodedRequest("X"),
         R"({"response_data":"{\"result\":\"943\"}"})", false);
    EXPECT_EQ(window.Count(GameCenter::kMsgServerNotice), 0);
}

}  // namespace
