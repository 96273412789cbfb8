// The data transfer envelope against the simulator's known answers and against Python with OpenSSL; Send.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyTestSupport.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/Base64.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "support/TestSupport.h"

using replytest::Children;
using replytest::ChildText;
using replytest::EnvelopeVectors;
using replytest::RecordingManager;
using testsupport::ScopedTempDir;

namespace {

// Flattens the repeated "triples" children of one vector into a single list: member name, value,
// then "1" or "0" for whether the value counts towards the checksum. FindNextSibling takes no
// name, so it continues the search that FindChild began on the same node. No other FindChild may
// run on that node inside the loop. A vector without triples gives an empty list.
std::vector<std::string> TriplesOf(DataNode& vector) {
    std::vector<std::string> triples;
    DataNode* list = vector.FindChild("triples");
    for (DataNode* triple = list; triple; triple = vector.FindNextSibling())
        for (DataNode& text : triple->children)
            triples.push_back(text.value);
    return triples;
}

TEST(GameCenterEnvelopeTest, BodiesEqualTheSimulatorsKnownAnswers) {
    std::vector<DataNode*> requests = Children(EnvelopeVectors(), "requests");
    // Without this floor a missing vector file would leave the loop below with nothing to do, and
    // the test would pass without comparing anything.
    ASSERT_GE(requests.size(), 6u) << "the simulator's vector file is missing or unreadable";
    for (DataNode* vector : requests) {
        SCOPED_TRACE(ChildText(*vector, "name"));
        const std::string code = ChildText(*vector, "code");
        const bool quoteAll = ChildText(*vector, "quoteAll") == "true";
        std::vector<std::string> triples = TriplesOf(*vector);
        std::string body;
        EXPECT_TRUE(GameCenter::BuildDataTransBody(triples, code, 16, quoteAll, body));
        EXPECT_EQ(body, ChildText(*vector, "data"));

        // The form a request posts: txid first, then data, nothing else.
        HTTPRequest request("https://127.0.0.1/CorvaniApi/dataTrans.do", HTTPRequest::kMethodPost, false,
                            false);
        // Builds the body again from the same inputs, this time through the request, so the
        // comparison also covers the field names, their order and how the form is written out.
        GameCenter::SetDataTransBody(&request, code, triples, quoteAll);
        EXPECT_EQ(request.GetBody(), ChildText(*vector, "form"));
    }
}

// Deciphers each body with OpenSSL and checks it with Python: member order, values, checksum, length.
TEST(GameCenterEnvelopeTest, BodiesDecipherWithOpenSslToTheMembersAndChecksum) {
    struct Case {
        const char* code;
        std::vector<std::string> triples;
        bool quoteAll;
    };
    // The first row mixes characters that JSON must escape with a value flagged "0", so "S06"
    // appears as a member but stays out of the checksum. The second and third rows send text that
    // starts with "[" both ways: as a real array when quoteAll is false, as a plain string when it
    // is true. The row without triples must still yield an object holding just the checksum.
    const Case cases[] = {
        {"ZRK_O_01",
         {"account", "0912345678", "1", "pwd", "p\"w\\d/\t\x01", "1", "productId", "S06", "0"},
         true},
        {"KSV_O_12",
         {"list", "[1, {\"a\": \"b\"}, [\"x\"]]", "1", "name", "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", "1"},
         false},
        {"KSV_O_12", {"list", "[1,2]", "1"}, true},
        {"DKF_O_03", {"a", "", "1", "b", "", "0"}, false},
        {"TBO_O_07", {}, true},
        // JSON texts of exactly 32 and of 33 bytes: both encipher into 48 bytes.
        {"ZRK_O_10", {"ab", "", "0"}, true},
        {"ZRK_O_10", {"abc", "", "0"}, true},
    };
    ScopedTempDir folder;
    std::string lines;
    for (const Case& c : cases) {
        std::string body;
        ASSERT_TRUE(GameCenter::BuildDataTransBody(c.triples, c.code, 16, c.quoteAll, body));
        // The body uses the URL-safe base64 alphabet without padding. The script puts the padding
        // back from the length: 64 cipher bytes arrive as 86 characters, and -86 % 4 adds the two
        // missing "=".
        EXPECT_EQ(body.find_first_of("+/="), std::string::npos) << body;
        DataNode line;
        line.GetOrAddChild("code").value = c.code;
        line.GetOrAddChild("quoteAll").value = c.quoteAll ? "1" : "0";
        line.GetOrAddChild("data").value = body;
        std::string triples;
        // The texts travel as base64 words separated by spaces, which keeps tabs, quotes and
        // control characters away from the script's line and word splitting. An empty word would
        // vanish in split() and shift the triples after it, hence the prefix that the script
        // strips with t[1:].
        for (const std::string& text : c.triples)
            triples +=
                "b" + Base64Encode(text.data(), static_cast<int>(text.size())) + " ";  // "b": never empty
        line.GetOrAddChild("triples").value = triples;
        std::ostringstream out;
        // The script parses the file line by line, so one case has to be written as one line of
        // JSON.
        JsonDoc(&line).Write(out, 0);
        lines += out.str() + "\n";
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("cases.jsonl"), lines));
    // Recomputes the envelope independently. The key is the first 16 hex digits of the code's
    // SHA-256, taken as text, and the IV is the last 16. Padding adds 1 to 16 bytes, so 55 plain
    // bytes become (55 // 16 + 1) * 16 = 64. Parsing into pairs keeps member order visible. The
    // checksum is the MD5 of the values flagged "1", joined in order and followed by the first 32
    // digits of the digest.
    const char* script = R"(
import base64, hashlib, json, subprocess, sys
for n, line in enumerate(open(sys.argv[1])):
    case = json.loads(line)
    code = case["code"]
    triples = [base64.b64decode(t[1:]).decode("utf-8") for t in case["triples"].split()]
    digest = hashlib.sha256(code.encode()).hexdigest()
    key, iv = digest[:16].encode().hex(), digest[-16:].encode().hex()
    data = case["data"]
    raw = base64.urlsafe_b64decode(data + "=" * (-len(data) % 4))
    plain = subprocess.run(["openssl", "enc", "-d", "-aes-128-cbc", "-K", key, "-iv", iv],
                           input=raw, capture_output=True, check=True).stdout
    assert len(raw) == (len(plain) // 16 + 1) * 16, (n, len(raw), len(plain))
    members = json.loads(plain.decode("utf-8"), object_pairs_hook=list)
    names = [triples[i] for i in range(0, len(triples) - 2, 3)]
    assert [m[0] for m in members] == names + ["checksum"], (n, members)
    summed = ""
    for i in range(0, len(triples) - 2, 3):
        value = members[i // 3][1]
        text = triples[i + 1]
        if case["quoteAll"] == "0" and text.startswith("["):
            assert value == json.loads(text, object_pairs_hook=list), (n, value)
        else:
            assert value == text, (n, value, text)
        if triples[i + 2] == "1":
            summed += text
    summed += digest[:32]
    assert members[-1][1] == hashlib.md5(summed.encode()).hexdigest(), n
print("ok", n + 1)
)";
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("check.py"), script));
    // Standard error is merged into the pipe so that a failed assert's traceback lands in the
    // output printed with the failure below.
    std::string command = "python3 " + folder.File("check.py") + " " + folder.File("cases.jsonl") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // The pipe is read to its end before pclose, so the script can finish writing and its exit
    // status is its own.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    // A clean exit alone would not show that each case was read. The script counts from 0 and
    // prints n + 1, so seven cases must give "ok 7".
    EXPECT_EQ(output, "ok " + std::to_string(std::size(cases)) + "\n");
}

TEST(GameCenterEnvelopeTest, AValueThatIsNotAJsonArrayIsRefusedWhereAnArrayIsExpected) {
    // Each text starts like an array and breaks in its own way: not closed, followed by more text,
    // ending inside a string, closed by the wrong bracket.
    const char* notArrays[] = {"[1, 2", "[1] trailing", "[\"open]", "[}"};
    for (const char* value : notArrays) {
        SCOPED_TRACE(value);
        // Starting from a non-empty body shows that a refusal clears the output instead of leaving
        // the earlier text in it.
        std::string body = "stale";
        EXPECT_FALSE(GameCenter::BuildDataTransBody({"list", value, "1"}, "KSV_O_12", 16, false, body));
        EXPECT_TRUE(body.empty());
        // Quoted, the same text is just a string.
        EXPECT_TRUE(GameCenter::BuildDataTransBody({"list", value, "1"}, "KSV_O_12", 16, true, body));
    }
    HTTPRequest request("https://127.0.0.1/x", HTTPRequest::kMethodPost, false, false);
    GameCenter::SetDataTransBody(&request, "KSV_O_12", {"list", "[1,", "1"}, false);
    // FindFormField must overwrite this marker, which separates a "data" field that is present but
    // empty from one that was not added.
    std::string data = "unset";
    EXPECT_TRUE(request.FindFormField("data", data));
    EXPECT_EQ(data, "");
}

TEST(GameCenterEnvelopeTest, DeviceParamsComeInTheFamilysOrder) {
    // The token is set on the class, not on one center, so it outlives this test unless it is
    // emptied again at the end.
    GameCenter::SetDeviceToken("push-token-1");
    HTTPRequest member("https://127.0.0.1/x", HTTPRequest::kMethodPost, false, false);
    GameCenter::AddDeviceParams(&member, true);
    const std::string uuid = GameCenter::DeviceUUID();
    // The parameters are stored as the same flat name, value, flag triples that the envelope
    // takes. Because the checksum joins values in list order, moving deviceType from first to last
    // place changes the result and not just the layout.
    EXPECT_EQ(member.params, (std::vector<std::string>{"deviceType", "M", "1", "deviceToken", "push-token-1",
                                                       "1", "deviceUUID", uuid, "1"}));
    HTTPRequest other("https://127.0.0.1/x", HTTPRequest::kMethodPost, false, false);
    GameCenter::AddDeviceParams(&other, false);
    EXPECT_EQ(other.params, (std::vector<std::string>{"deviceToken", "push-token-1", "1", "deviceUUID", uuid,
                                                      "1", "deviceType", "M", "1"}));
    GameCenter::SetDeviceToken("");
}

TEST(GameCenterEnvelopeTest, RestChecksumIsShaOneOfFourfoldMd5OfTheFieldValues) {
    HTTPRequest request("https://127.0.0.1/x", HTTPRequest::kMethodPost, false, false);
    // The sum is taken over the plain values in the order they were set: "1" and "x y" join to "1x
    // y", with the space not encoded. Each MD5 round then hashes the hex text of the round before,
    // not its raw bytes.
    request.SetFormField("a", "1", false);
    request.SetFormField("b", "x y", false);
    GameCenter::AddRestCheckSum(&request);
    std::string value;
    ASSERT_TRUE(request.FindFormField("checkSum", value));
    // Python's hashlib computes the same from the values "1" and "x y".
    ScopedTempDir folder;
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder.File("sum.py"),
        "import hashlib\nt='1x y'\nfor _ in range(4): t=hashlib.md5(t.encode()).hexdigest()\n"
        "print(hashlib.sha1(t.encode()).hexdigest(), end='')\n"));
    FILE* pipe = popen(("python3 " + folder.File("sum.py")).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // A SHA-1 in hex is 40 characters and the script prints no newline, so one read into 63 usable
    // bytes holds the whole answer.
    char buffer[64] = {};
    size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    EXPECT_EQ(value, std::string(buffer, n));
}

// A connection that notes what the request looked like when it was handed over.
class WatchingConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        // Noted before the refusal check, so the index is recorded for refused requests too.
        indexAtSend = request->managerIndex;
        if (refuse)
            return false;
        return HTTPConnection::Send(request);
    }
    bool refuse = false;
    // Differs from the -1 of an unstamped request, so a Send that was not reached can be told from
    // one that came without a window.
    int32_t indexAtSend = -100;
};

TEST(GameCenterEnvelopeTest, SendStampsTheWindowBeforeTheConnectionHasTheRequest) {
    RecordingManager window;
    window.SetCurrent();
    WatchingConnection connection;
    GameCenter center(&connection);
    RefPtr<HTTPRequest> request =
        GameCenter::NewRequest("https://127.0.0.1/x", HTTPRequest::kMethodGet, "tag");
    HTTPRequest* raw = request.Get();
    ASSERT_TRUE(center.SendRequest(
        request, [](HTTPRequest*) {}, true));
    EXPECT_EQ(connection.indexAtSend, window.InstanceNumber());
    EXPECT_EQ(raw->managerIndex, window.InstanceNumber());
    auto busy = window.Find(GameCenter::kMsgBusy);
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->p1, 1u);
    // The busy message carries the request's address as its key, which lets a later "off" be
    // matched to this "on".
    EXPECT_EQ(busy->p2, reinterpret_cast<uintptr_t>(raw));

    // Refused: false, nothing posted, the index left as it was.
    connection.refuse = true;
    RefPtr<HTTPRequest> second =
        GameCenter::NewRequest("https://127.0.0.1/y", HTTPRequest::kMethodGet, "tag");
    EXPECT_FALSE(center.SendRequest(
        second, [](HTTPRequest*) {}, true));
    // The window is stamped before the connection is asked, so a refusal has to undo the stamp.
    EXPECT_EQ(second->managerIndex, -1);
    EXPECT_EQ(window.Count(GameCenter::kMsgBusy), 1);

    // Without the busy flag nothing is posted at send time.
    connection.refuse = false;
    RefPtr<HTTPRequest> third = GameCenter::NewRequest("https://127.0.0.1/z", HTTPRequest::kMethodGet, "tag");
    EXPECT_TRUE(center.SendRequest(
        third, [](HTTPRequest*) {}, false));
    EXPECT_EQ(window.Count(GameCenter::kMsgBusy), 1);
}

TEST(GameCenterEnvelopeTest, EndpointHelpers) {
    EXPECT_EQ(GameCenter::MemberServiceUrl("dataTrans", "CorvaniApi/"),
              std::string(ConfigManagementApiUrl()) + "CorvaniApi/dataTrans.do");
    EXPECT_EQ(GameCenter::DataApiUrl("api/x"), std::string(ConfigNyrelDataApiUrl()) + "api/x");
    HTTPRequest aes("https://h/CorvaniApi/dataTrans.do", HTTPRequest::kMethodPost, false, false);
    // This name also begins with "dataTrans", so a check on that prefix alone would wrongly take
    // it for an enciphered endpoint.
    HTTPRequest plain("https://h/SkelvarApi/dataTransNoAes.do", HTTPRequest::kMethodPost, false, false);
    EXPECT_TRUE(GameCenter::IsAesEndpoint(&aes));
    EXPECT_FALSE(GameCenter::IsAesEndpoint(&plain));
}

}  // namespace
