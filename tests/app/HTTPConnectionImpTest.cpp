// The libcurl transfer against the service simulator over real sockets: bodies, replies, failures, TLS,
// progress, cancelling and many requests at once.
#include "app/platform/HTTPConnectionImp.h"

#include "foundation/DataNode.h"
#include "foundation/ImageCachePath.h"
#include "foundation/JsonDoc.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using testsupport::ScopedTempDir;
using testsupport::Simulator;

namespace {

// What a request's callbacks saw.
struct Observed {
    // Counted rather than flagged, so that a completion delivered twice shows up.
    int completions = 0;
    // One entry for each callback of the three kinds, in the order they ran, so a test can check
    // that they all came on the polling thread.
    std::vector<std::thread::id> threads;
    // Pairs of bytes done and bytes in total, in the order reported.
    std::vector<std::pair<int, int>> downloads;
    std::vector<std::pair<int, int>> uploads;
};

// A request the test keeps a reference to, so it can be read after its completion.
struct Exchange {
    // Adopt takes over the reference the new request starts with instead of adding one, so this
    // member accounts for a count of 1. Tests rely on that when they check RefCount after the
    // connection has let go.
    RefPtr<HTTPRequest> request;
    Observed seen;

    // The callbacks capture `this`, so an Exchange must stay at its address for as long as its
    // request may call back. Tests that need a list therefore hold their exchanges by unique_ptr,
    // which a growing vector can move without moving the object.
    Exchange(const std::string& url, int32_t method, bool raw = false, bool upload = false)
        : request(RefPtr<HTTPRequest>::Adopt(new HTTPRequest(url, method, raw, upload))) {
        request->SetCallback([this](HTTPRequest*) {
            ++seen.completions;
            seen.threads.push_back(std::this_thread::get_id());
        });
        request->SetDownloadProgressCallback([this](HTTPRequest*, int done, int total) {
            seen.downloads.emplace_back(done, total);
            seen.threads.push_back(std::this_thread::get_id());
        });
        request->SetUploadProgressCallback([this](HTTPRequest*, int done, int total) {
            seen.uploads.emplace_back(done, total);
            seen.threads.push_back(std::this_thread::get_id());
        });
    }

    // Hands the connection a reference of its own, as a sender hands over its creator's reference.
    bool SendOn(HTTPConnection& connection) {
        // A second reference is made for the connection. If Send refuses the request, this local
        // drops it on return and the count is back where it was.
        RefPtr<HTTPRequest> handed = request;
        if (!connection.Send(handed.Get()))
            return false;
        // Send succeeded, so the connection now owns this reference. Detach gives it up without
        // lowering the count; an ordinary release here would take away the one the connection is
        // going to drop.
        static_cast<void>(handed.Detach());
        return true;
    }

    // The length comes from responseLength and not from the buffer's size, because a text reply
    // has a NUL byte stored behind its counted bytes.
    std::string Reply() const {
        return std::string(request->response.begin(), request->response.begin() + request->responseLength);
    }
};

// The scheme follows from the start of the port's name, so "httpsWrongHost" gives an https address
// as "https" does. The default host is the numeric loopback address, which the pinning test's
// prefix depends on.
std::string Url(const char* port, const std::string& path, const char* host = "127.0.0.1") {
    const std::string scheme = std::string(port).rfind("https", 0) == 0 ? "https" : "http";
    return scheme + "://" + host + ":" + std::to_string(Simulator::Port(port)) + path;
}

// The bytes the simulator's /binary route sends: byte i is (i * 7 + 3) & 255.
std::string BinaryBytes(size_t size) {
    std::string bytes(size, '\0');
    // The first bytes are 3, 10 and 17; index 36 gives 255 and index 37 wraps round to 6. As 7 is
    // odd, 256 bytes in a row hold each byte value once, so a lost or shifted piece is very likely
    // to show in a comparison.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 255);
    return bytes;
}

// The value at a path of object members in the simulator's echo; nullopt when a member is missing.
std::optional<std::string> EchoValue(DataNode& root, std::initializer_list<const char*> path) {
    DataNode* node = &root;
    for (const char* name : path) {
        node = node->FindChild(name);
        if (!node)
            return std::nullopt;
    }
    return node->value;
}

// A reply that does not parse is reported with its text, but the test goes on. Lookups in the
// returned tree may then find nothing and fail in their turn, so the first message is the one to
// read.
DataNode ParseEcho(const Exchange& exchange) {
    DataNode root;
    EXPECT_TRUE(JsonDoc(&root).Parse(exchange.Reply())) << exchange.Reply();
    return root;
}

// A loopback port that nothing listens on.
int ClosedPort() {
    // The socket is bound but never put in the listening state, and it is closed before the port
    // is returned, so a connection to that port is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, which asks the system for a free one. getsockname then
    // reads back which it chose.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Sets an environment variable, or removes it when the value is null, and puts the former state
// back at the end of the scope. It keeps the name as a pointer, so the name must outlive the
// object; the tests pass literals. Declare it before the connection that is to see the change.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, since setenv and unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            previous_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { previous_ ? setenv(name_, previous_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was not set before. That is not the same as set to an empty text:
    // the destructor removes the variable in the first case and sets it again in the second.
    std::optional<std::string> previous_;
};

// Gives each test a connection of its own that trusts the simulator's authority. Nothing moves a
// reply to its callbacks except the polling done by the helpers here, so a test controls when
// completions can happen.
class HTTPConnectionImpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing simulator gives
        // this one message instead of a series of failed transfers.
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        connection_.SetCaFile(Simulator::CaFile());
    }

    // Polls as the frame loop does until `done` holds; false after the time limit.
    bool PollUntil(const std::function<bool()>& done, int limitMs = 20000) {
        // The steady clock is used so that a change of the system time cannot shorten or stretch
        // the limit. The condition is tested before the deadline, so one that already holds counts
        // as met even when the time is up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            connection_.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // True means that the request was accepted and its callback ran, not that it succeeded: a
    // refused connection or a 404 gives true as well. Tests therefore look at the state and the
    // status themselves.
    bool Run(Exchange& exchange) {
        return exchange.SendOn(connection_) && PollUntil([&] { return exchange.seen.completions > 0; });
    }

    // The condition never holds, so this polls for the whole time and the false result is ignored.
    // Tests use it to get a transfer under way, or to give an unwanted late callback the chance to
    // appear.
    void PollFor(int ms) {
        PollUntil([] { return false; }, ms);
    }

    HTTPConnectionImp connection_;
    // The fixture is built on the thread that runs the test, which is also the one that polls;
    // callbacks are compared with it.
    const std::thread::id testThread_ = std::this_thread::get_id();
};

// --- requests on the wire ---

TEST_F(HTTPConnectionImpTest, GetSendsFormFieldsAsTheQuery) {
    Exchange exchange(Url("http", "/echo/get"), HTTPRequest::kMethodGet);
    exchange.request->SetFormField("a", "1", false);
    // The space and the ampersand are the point: they travel as "x+y%26z". Sent as it is, the
    // ampersand would end the value and begin another field.
    exchange.request->SetFormField("b", "x y&z", false);
    ASSERT_TRUE(Run(exchange));
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted);
    EXPECT_EQ(exchange.request->status, 200);
    // A JSON reply is raw bytes, not text.
    EXPECT_EQ(exchange.request->responseKind, HTTPRequest::kResponseData);
    DataNode echo = ParseEcho(exchange);
    EXPECT_EQ(EchoValue(echo, {"method"}), "GET");
    EXPECT_EQ(EchoValue(echo, {"path"}), "/echo/get");
    EXPECT_EQ(EchoValue(echo, {"rawQuery"}), "a=1&b=x+y%26z");
    EXPECT_EQ(EchoValue(echo, {"query", "b"}), "x y&z");
    EXPECT_EQ(EchoValue(echo, {"bodyLength"}), "0");
    EXPECT_EQ(EchoValue(echo, {"headers", "content-type"}),
              "application/x-www-form-urlencoded; charset=UTF-8");
}

TEST_F(HTTPConnectionImpTest, PostSendsFormAndJsonBodies) {
    Exchange form(Url("http", "/echo/form"), HTTPRequest::kMethodPost);
    // The three bytes are one character in UTF-8. Each is escaped by itself, giving %E5%8F%B0,
    // while the space becomes a plus and the underscores in the next field stay.
    form.request->SetFormField("name", "\xe5\x8f\xb0 x", false);
    form.request->SetFormField("code", "ZRK_O_01", false);
    ASSERT_TRUE(Run(form));
    DataNode formEcho = ParseEcho(form);
    EXPECT_EQ(EchoValue(formEcho, {"method"}), "POST");
    EXPECT_EQ(EchoValue(formEcho, {"body"}), "name=%E5%8F%B0+x&code=ZRK_O_01");
    EXPECT_EQ(EchoValue(formEcho, {"form", "name"}), "\xe5\x8f\xb0 x");
    EXPECT_EQ(EchoValue(formEcho, {"form", "code"}), "ZRK_O_01");

    Exchange json(Url("http", "/echo/json"), HTTPRequest::kMethodPost);
    // There is a bare line feed inside a string and a CR LF between the members. Both are taken
    // out before sending, so the value "x", line feed, "y" arrives as "xy" and the body is valid
    // JSON.
    json.request->SetJsonBody("{\"a\":\"x\ny\",\r\n\"n\":[1,2]}");
    ASSERT_TRUE(Run(json));
    DataNode jsonEcho = ParseEcho(json);
    EXPECT_EQ(EchoValue(jsonEcho, {"body"}), "{\"a\":\"xy\",\"n\":[1,2]}");
    EXPECT_EQ(EchoValue(jsonEcho, {"json", "a"}), "xy");
    EXPECT_EQ(EchoValue(jsonEcho, {"headers", "content-type"}), "application/json; charset=UTF-8");

    // A POST without fields must remain a POST with a body of length 0, and with nothing to send
    // it reports no upload progress.
    Exchange empty(Url("http", "/echo/empty"), HTTPRequest::kMethodPost);
    ASSERT_TRUE(Run(empty));
    DataNode emptyEcho = ParseEcho(empty);
    EXPECT_EQ(EchoValue(emptyEcho, {"method"}), "POST");
    EXPECT_EQ(EchoValue(emptyEcho, {"bodyLength"}), "0");
    EXPECT_TRUE(empty.seen.uploads.empty());
}

TEST_F(HTTPConnectionImpTest, MultipartBodiesArriveWholeWithUploadProgress) {
    ScopedTempDir folder;
    SetImageCacheFolder(folder.Path());
    // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
    // and the "b" of "binary" is one. The bytes include a NUL, one that is not UTF-8, and a line
    // end with two dashes, which looks like the start of a boundary.
    const char pictureBytes[] =
        "\x00\x01"
        "binary\xff\r\n--";
    // The size is passed because the first byte is NUL: a string built from the pointer alone
    // would be empty. The 1 taken off is the literal's own terminator.
    const std::string picture(pictureBytes, sizeof pictureBytes - 1);
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("pic.jpg"), picture));

    Exchange withFile(Url("http", "/echo/upload"), HTTPRequest::kMethodPost);
    withFile.request->SetFormField("memo", "note", false);
    ASSERT_TRUE(withFile.request->AddFilePart("photo", folder.File("pic.jpg"), false, nullptr));
    ASSERT_TRUE(withFile.SendOn(connection_));
    // Copied now, while the request is on its way, so that the same path can be looked up again
    // after the completion.
    const std::string spooled = withFile.request->uploadFile;  // the body streams from this file
    EXPECT_TRUE(testsupport::FileExists(spooled)) << spooled;
    ASSERT_TRUE(PollUntil([&] { return withFile.seen.completions > 0; }));
    EXPECT_FALSE(testsupport::FileExists(spooled));  // removed once the request completed
    DataNode echo = ParseEcho(withFile);
    ASSERT_TRUE(EchoValue(echo, {"headers", "content-type"}).has_value());
    EXPECT_EQ(*EchoValue(echo, {"headers", "content-type"}),
              "multipart/form-data; boundary=------------0x0x0x0x0x0x0x0x");
    DataNode* part = echo.FindChild("parts");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(EchoValue(*part, {"name"}), "memo");
    EXPECT_EQ(EchoValue(*part, {"body"}), "note");
    // The search goes on from `echo`, where FindChild("parts") found the first part, and not from
    // `part`. A lookup of another child of `echo` must not come between the two calls.
    part = echo.FindNextSibling();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(EchoValue(*part, {"name"}), "photo");
    EXPECT_EQ(EchoValue(*part, {"filename"}), "pic.jpg");
    EXPECT_EQ(EchoValue(*part, {"contentType"}), "image/jpeg");
    EXPECT_EQ(EchoValue(*part, {"bodyBase64"}), "AAFiaW5hcnn/DQotLQ==");  // base64 of the file's bytes
    ASSERT_FALSE(withFile.seen.uploads.empty());
    const int bodyLength = std::stoi(*EchoValue(echo, {"bodyLength"}));
    // The last report has to be the whole body, with boundaries and part headers, and not just the
    // picture's bytes; hence the comparison with the length the simulator received.
    EXPECT_EQ(withFile.seen.uploads.back(), std::make_pair(bodyLength, bodyLength));

    // The upload flag makes a multipart body in memory even without files.
    Exchange fieldsOnly(Url("http", "/echo/fields"), HTTPRequest::kMethodGet, false, true);
    // Although it was made as a GET, the upload flag has it sent as a POST, with its field as a
    // part and not in the query.
    fieldsOnly.request->SetFormField("k", "v", false);
    ASSERT_TRUE(Run(fieldsOnly));
    DataNode fieldsEcho = ParseEcho(fieldsOnly);
    EXPECT_EQ(EchoValue(fieldsEcho, {"method"}), "POST");
    ASSERT_NE(fieldsEcho.FindChild("parts"), nullptr);
    EXPECT_EQ(EchoValue(*fieldsEcho.FindChild("parts"), {"body"}), "v");
    ASSERT_FALSE(fieldsOnly.seen.uploads.empty());
    EXPECT_EQ(fieldsOnly.seen.uploads.back().first, fieldsOnly.seen.uploads.back().second);
    SetImageCacheFolder("");
}

TEST_F(HTTPConnectionImpTest, HeaderTextBecomesHeaderFieldsAndCannotInjectLines) {
    Exchange exchange(Url("http", "/echo/headers"), HTTPRequest::kMethodGet);
    // The text is a list of names and values in turn, split at colons and trimmed of spaces. It
    // gives three pairs: Authorization, X-Extra and Content-Type. The last piece, "odd", has no
    // value and is dropped. It follows that a value given this way cannot contain a colon.
    exchange.request->headers =
        "Authorization:Bearer abc.def: X-Extra : two words :Content-Type:text/x-mine:odd";
    ASSERT_TRUE(Run(exchange));
    DataNode echo = ParseEcho(exchange);
    EXPECT_EQ(EchoValue(echo, {"headers", "authorization"}), "Bearer abc.def");
    EXPECT_EQ(EchoValue(echo, {"headers", "x-extra"}), "two words");
    EXPECT_EQ(EchoValue(echo, {"headers", "content-type"}), "text/x-mine");  // the header text wins
    EXPECT_EQ(EchoValue(echo, {"headers", "odd"}), std::nullopt);
    EXPECT_NE(EchoValue(echo, {"headers", "accept-encoding"})->find("gzip"), std::string::npos);

    Exchange injected(Url("http", "/echo/injected"), HTTPRequest::kMethodGet);
    // Split at the colons, the first pair is X-A with the value "ok", a line break and "X-Evil".
    // Sent unchanged, that break would start a line of its own in the request. The whole field is
    // left out rather than cleaned, so x-a is missing too.
    injected.request->headers = "X-A:ok\r\nX-Evil: 1:X-B:fine";
    ASSERT_TRUE(Run(injected));
    DataNode injectedEcho = ParseEcho(injected);
    EXPECT_EQ(EchoValue(injectedEcho, {"headers", "x-evil"}), std::nullopt);
    EXPECT_EQ(EchoValue(injectedEcho, {"headers", "x-a"}), std::nullopt);
}

// --- replies ---

TEST_F(HTTPConnectionImpTest, RepliesAreDeliveredByTheirType) {
    const std::string binary = BinaryBytes(300);
    struct Case {
        std::string path;
        bool raw;
        int32_t kind;
        std::string reply;
    };
    // The reply's type picks the kind, whatever its letter case and parameters: text types give
    // text, while JSON and binary types give data. The raw flag overrides this and gives data even
    // for text.
    const Case cases[] = {
        {"/text?body=hello%20world", false, HTTPRequest::kResponseText, "hello world"},
        {"/text?body=caps&type=TEXT/HTML;%20charset=UTF-8", false, HTTPRequest::kResponseText, "caps"},
        {"/text?body=%E5%8F%B0%E7%81%A3", false, HTTPRequest::kResponseText, "\xe5\x8f\xb0\xe7\x81\xa3"},
        // Bytes that are not UTF-8 give a completed request without any reply.
        {"/binary?size=300&type=text/plain", false, HTTPRequest::kResponseNone, ""},
        {"/binary?size=300", false, HTTPRequest::kResponseData, binary},
        {"/text?body=kept&type=application/json", false, HTTPRequest::kResponseData, "kept"},
        {"/text?body=raw%20text", true, HTTPRequest::kResponseData, "raw text"},
        {"/binary?size=0", false, HTTPRequest::kResponseData, ""},
        // A text ends at its first NUL byte.
        {"/text?body=ab%00cd", false, HTTPRequest::kResponseText, "ab"},
        // Large replies, with the announced length and with a compressed one that says nothing of the size.
        {"/binary?size=3000000", false, HTTPRequest::kResponseData, BinaryBytes(3000000)},
        {"/binary?size=3000000&_gzip=1", true, HTTPRequest::kResponseData, BinaryBytes(3000000)},
    };
    for (const Case& c : cases) {
        Exchange exchange(Url("http", c.path), HTTPRequest::kMethodGet, c.raw);
        ASSERT_TRUE(Run(exchange)) << c.path;
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted) << c.path;
        EXPECT_EQ(exchange.request->status, 200) << c.path;
        EXPECT_EQ(exchange.request->responseKind, c.kind) << c.path;
        // Compared inside EXPECT_TRUE so that a mismatch in the three-megabyte replies does not
        // print both of them.
        EXPECT_TRUE(exchange.Reply() == c.reply) << c.path;
        if (c.kind == HTTPRequest::kResponseText) {
            // The buffer is one byte longer than responseLength, for the closing NUL. The reply
            // cut to "ab" therefore has a length of 2 and a buffer of 3 bytes.
            ASSERT_EQ(exchange.request->response.size(), c.reply.size() + 1);
            EXPECT_EQ(exchange.request->response.back(), 0) << c.path;
        }
    }
}

TEST_F(HTTPConnectionImpTest, ImageRepliesBecomePremultipliedRgbaFromTheTop) {
    ScopedTempDir folder;
    SetImageCacheFolder(folder.Path());
    // At 255 the colours must come through unchanged, at 128 they are about halved, and at 0 all
    // three must be close to zero whatever the pattern says.
    for (const int alpha : {255, 128, 0}) {
        Exchange exchange(Url("http", "/image?width=5&height=3&alpha=" + std::to_string(alpha)),
                          HTTPRequest::kMethodGet);
        ASSERT_TRUE(Run(exchange));
        ASSERT_EQ(exchange.request->responseKind, HTTPRequest::kResponseImage) << alpha;
        int width = 0, height = 0;
        ASSERT_TRUE(exchange.request->GetImageSize(width, height));
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(exchange.request->pixelType, HTTPRequest::kPixelRGBA);
        ASSERT_EQ(exchange.request->responseLength, 5 * 3 * 4);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // The simulator's pattern, premultiplied.
                const int colour[3] = {(x * 40) & 255, (y * 60) & 255, ((x + y) * 20 + 100) & 255};
                // Rows follow each other from the top without padding, four bytes a pixel: the
                // last pixel, x 4 and y 2, starts at (2 * 5 + 4) * 4 = 56 of the 60 bytes.
                const uint8_t* pixel = &exchange.request->response[(y * 5 + x) * 4];
                // For x = 4 the pattern's red is 160, and at alpha 128 that becomes 160 * 128 /
                // 255, about 80.3, so 80. The tolerance of 1 allows for a decoder that rounds
                // another way.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(pixel[c], std::lround(colour[c] * alpha / 255.0), 1) << x << "," << y;
                EXPECT_EQ(pixel[3], alpha);
            }
        }
    }

    // Not an image after all, or too large once decoded: completed without a reply.
    connection_.SetReplyLimit(1 << 20);
    // The limit is 1,048,576 bytes and the second picture needs 1024 * 1024 * 4 = 4,194,304 once
    // decoded. The limit thus holds for the pixels too. The transfer itself went well, which is
    // why the state is completed and only the reply is missing.
    for (const char* path :
         {"/text?body=not%20a%20picture&type=image/png", "/image?width=1024&height=1024"}) {
        Exchange exchange(Url("http", path), HTTPRequest::kMethodGet);
        ASSERT_TRUE(Run(exchange)) << path;
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted) << path;
        EXPECT_EQ(exchange.request->responseKind, HTTPRequest::kResponseNone) << path;
    }
    // A raw request keeps the file's bytes.
    Exchange raw(Url("http", "/image"), HTTPRequest::kMethodGet, true);
    ASSERT_TRUE(Run(raw));
    EXPECT_EQ(raw.request->responseKind, HTTPRequest::kResponseData);
    // The bytes after the first of a PNG file's signature spell its name, so finding them shows
    // that the file was not decoded.
    EXPECT_EQ(raw.Reply().substr(1, 3), "PNG");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));  // no decoding leftovers
    SetImageCacheFolder("");
}

TEST_F(HTTPConnectionImpTest, StatusOtherThan200FailsWithThatStatusAndNoReply) {
    // Success means 200 and nothing else, so 201 and 204 fail as well. A 302 is reported as it
    // came: had the redirect been followed, the status would be that of its target.
    const std::pair<std::string, int> cases[] = {
        {"/status/204", 204}, {"/status/302", 302}, {"/status/304", 304},       {"/status/404", 404},
        {"/status/500", 500}, {"/nowhere", 404},    {"/text?_status=201", 201}, {"/echo?_status=401", 401},
    };
    for (const auto& [path, status] : cases) {
        Exchange exchange(Url("http", path), HTTPRequest::kMethodGet);
        ASSERT_TRUE(Run(exchange)) << path;
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateFailed) << path;
        EXPECT_EQ(exchange.request->status, status) << path;
        EXPECT_EQ(exchange.request->responseKind, HTTPRequest::kResponseNone) << path;
        EXPECT_EQ(exchange.request->responseLength, 0) << path;
    }
}

TEST_F(HTTPConnectionImpTest, GzipRepliesAreDecoded) {
    Exchange text(Url("http", "/text?body=packed%20text&_gzip=1"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(Run(text));
    EXPECT_EQ(text.request->responseKind, HTTPRequest::kResponseText);
    EXPECT_EQ(text.Reply(), "packed text");

    // Raw means that the reply is not turned into text or pixels; the compression is still undone,
    // so the caller gets the 100000 bytes and not the gzip stream.
    Exchange binary(Url("http", "/binary?size=100000&_gzip=1"), HTTPRequest::kMethodGet, true);
    ASSERT_TRUE(Run(binary));
    EXPECT_EQ(binary.request->state, HTTPRequest::kStateCompleted);
    EXPECT_EQ(binary.Reply(), BinaryBytes(100000));
}

TEST_F(HTTPConnectionImpTest, TruncatedBodiesFail) {
    // The cuts fall in plain data, in text, in the middle of a gzip stream, and right at the start
    // of the body, where the headers arrive and no byte follows.
    const char* const paths[] = {"/binary?size=1000&_truncate=100", "/text?body=abcdefghijklmnop&_truncate=3",
                                 "/binary?size=5000&_gzip=1&_truncate=40", "/binary?size=1000&_truncate=0"};
    for (const char* path : paths) {
        Exchange exchange(Url("http", path), HTTPRequest::kMethodGet);
        ASSERT_TRUE(Run(exchange)) << path;
        // The status stays 200 here, so a caller that looks at the status alone would take a cut
        // reply for a good one. The state is what tells them apart.
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateFailed) << path;
        EXPECT_EQ(exchange.request->status, 200) << path;  // the last status that arrived
        EXPECT_EQ(exchange.request->responseKind, HTTPRequest::kResponseNone) << path;
    }
}

TEST_F(HTTPConnectionImpTest, RepliesBeyondTheLimitFailCleanly) {
    // The limit is inclusive: 1000 bytes pass and 1001 fail. It applies to the inflated size,
    // which the gzip case shows with 200000 equal bytes that take little room while compressed.
    connection_.SetReplyLimit(1000);
    const std::pair<const char*, int32_t> cases[] = {
        {"/binary?size=1000", HTTPRequest::kStateCompleted},
        {"/binary?size=1001", HTTPRequest::kStateFailed},
        // Small on the wire, large once inflated.
        {"/binary?size=200000&fill=0&_gzip=1", HTTPRequest::kStateFailed},
    };
    for (const auto& [path, state] : cases) {
        Exchange exchange(Url("http", path), HTTPRequest::kMethodGet, true);
        ASSERT_TRUE(Run(exchange)) << path;
        EXPECT_EQ(exchange.request->state, state) << path;
        // A failed request must not keep the part that arrived before the limit was passed.
        EXPECT_EQ(exchange.request->responseLength, state == HTTPRequest::kStateCompleted ? 1000 : 0) << path;
    }
}

// --- failures ---

TEST_F(HTTPConnectionImpTest, SlowRepliesTimeOutWith408) {
    // The second value is the low-speed window, one second, and the third the overall deadline. At
    // 60 seconds that deadline lies beyond the 20 seconds PollUntil allows, so a 408 seen here
    // comes from the low-speed check. One reply starts after 4 seconds; the other sends a byte
    // every 3.
    connection_.SetTimeouts(5, 1, 60);
    const char* const paths[] = {"/text?_delay=4000", "/binary?size=50&_trickle=3000&_piece=1"};
    for (const char* path : paths) {
        Exchange exchange(Url("http", path), HTTPRequest::kMethodGet);
        ASSERT_TRUE(Run(exchange)) << path;
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateTimedOut) << path;
        EXPECT_EQ(exchange.request->status, 408) << path;
        EXPECT_EQ(exchange.request->responseKind, HTTPRequest::kResponseNone) << path;
    }
}

// Two bytes a second pass the low-speed check for ever; the overall deadline still ends the transfer. It is six
// seconds, not two, and the low-speed window three seconds, not one: on loaded runs the quick reply below once
// took longer than two seconds, and once sent nothing for a second.
TEST_F(HTTPConnectionImpTest, TrickleThatPassesTheLowSpeedCheckHitsTheOverallDeadline) {
    connection_.SetTimeouts(5, 3, 6);
    Exchange trickle(Url("http", "/binary?size=200&_trickle=500&_piece=1"), HTTPRequest::kMethodGet, true);
    ASSERT_TRUE(Run(trickle)) << "the body takes 100 s; the poll gives up after 20 s";
    EXPECT_EQ(trickle.request->state, HTTPRequest::kStateTimedOut);
    EXPECT_EQ(trickle.request->status, 408);
    EXPECT_EQ(trickle.request->responseKind, HTTPRequest::kResponseNone);
    EXPECT_FALSE(trickle.seen.downloads.empty()) << "bytes were arriving when the deadline struck";

    // The same settings let a reply that ends in time through.
    Exchange quick(Url("http", "/binary?size=200"), HTTPRequest::kMethodGet, true);
    ASSERT_TRUE(Run(quick));
    EXPECT_EQ(quick.request->state, HTTPRequest::kStateCompleted);
    EXPECT_EQ(quick.Reply(), BinaryBytes(200));
}

TEST_F(HTTPConnectionImpTest, RefusedConnectionFailsWithoutStatus) {
    Exchange exchange("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/echo", HTTPRequest::kMethodGet);
    ASSERT_TRUE(Run(exchange));
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateFailed);
    // No reply came, so there is no status to report. A timeout differs: it sets 408 itself.
    EXPECT_EQ(exchange.request->status, 0);
}

TEST_F(HTTPConnectionImpTest, UnusableUrlsFailWith400DuringPoll) {
    // One text that is not an address, two with schemes other than http and https, and an empty
    // one. The schemes need refusing because libcurl can be built to handle them, and a file
    // address would then read from the local disk.
    const char* const urls[] = {"not a url", "ftp://127.0.0.1/file", "file:///etc/passwd", ""};
    for (const char* url : urls) {
        Exchange exchange(url, HTTPRequest::kMethodGet);
        // Send accepts even these and returns true. The sender learns of the failure through the
        // callback, the same way as for any other failed transfer.
        ASSERT_TRUE(exchange.SendOn(connection_)) << url;
        EXPECT_EQ(exchange.seen.completions, 0) << url;  // never inside Send
        ASSERT_TRUE(PollUntil([&] { return exchange.seen.completions > 0; })) << url;
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateFailed) << url;
        EXPECT_EQ(exchange.request->status, 400) << url;
    }
}

// --- TLS ---

TEST_F(HTTPConnectionImpTest, TlsTrustsOnlyTheGivenAuthorityAndTheRightHost) {
    Exchange trusted(Url("https", "/echo/tls"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(Run(trusted));
    EXPECT_EQ(trusted.request->state, HTTPRequest::kStateCompleted);
    DataNode echo = ParseEcho(trusted);
    EXPECT_EQ(EchoValue(echo, {"secure"}), "true");

    // The simulator's certificate has to cover the name as well as the numeric address used above.
    Exchange byName(Url("https", "/echo", "localhost"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(Run(byName));
    EXPECT_EQ(byName.request->state, HTTPRequest::kStateCompleted);

    // The certificate is signed by the trusted authority but names another host.
    Exchange wrongHost(Url("httpsWrongHost", "/echo"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(Run(wrongHost));
    EXPECT_EQ(wrongHost.request->state, HTTPRequest::kStateFailed);
    // The handshake fails before any HTTP is exchanged, so there is no status and no reply.
    EXPECT_EQ(wrongHost.request->status, 0);
    EXPECT_EQ(wrongHost.request->responseKind, HTTPRequest::kResponseNone);
}

TEST_F(HTTPConnectionImpTest, TlsWithoutTheTestAuthorityIsRefused) {
    // Removed so that a bundle set in the environment of the test run cannot supply an authority
    // that vouches for the simulator. It comes before the connection is made, so the connection
    // never sees the old value.
    ScopedEnvironment noBundle("SSL_CERT_FILE", nullptr);
    // The fixture's connection cannot be used, since SetUp has already given it the simulator's
    // authority.
    HTTPConnectionImp systemTrust;
    Exchange exchange(Url("https", "/echo"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(exchange.SendOn(systemTrust));
    // PollUntil polls the fixture's connection, so the condition has to poll this one itself;
    // otherwise its transfer would never be completed.
    ASSERT_TRUE(PollUntil([&] {
        systemTrust.Poll();
        return exchange.seen.completions > 0;
    }));
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateFailed);
    EXPECT_EQ(exchange.request->status, 0);
}

TEST_F(HTTPConnectionImpTest, TlsAuthorityFromSslCertFile) {
    ScopedEnvironment bundle("SSL_CERT_FILE", Simulator::CaFile().c_str());
    // SetCaFile is not called on this connection, so the trust in the simulator can come only from
    // the variable set above.
    HTTPConnectionImp fromEnvironment;
    Exchange exchange(Url("https", "/echo"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(exchange.SendOn(fromEnvironment));
    ASSERT_TRUE(PollUntil([&] {
        fromEnvironment.Poll();
        return exchange.seen.completions > 0;
    }));
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted);
}

TEST_F(HTTPConnectionImpTest, PinnedHostsAcceptOnlyTheirOwnLeafCertificate) {
    ScopedTempDir folder;
    // DER copies made by OpenSSL, independently of the transfer's own PEM reading.
    const std::string state = Simulator::StateDir();
    for (const char* name : {"server", "wrong-host", "ca"}) {
        const std::string command = "openssl x509 -in '" + state + "/" + name + ".pem' -outform der -out '" +
                                    folder.File(std::string(name) + ".cer") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Matched against the start of the address. It takes in the addresses with the numeric host,
    // while the one with "localhost" falls outside.
    const std::string prefix = "https://127.";
    struct Case {
        std::string certificate;
        std::string url;
        int32_t state;
    };
    const Case cases[] = {
        {folder.File("server.cer"), Url("https", "/echo"), HTTPRequest::kStateCompleted},
        {folder.File("wrong-host.cer"), Url("https", "/echo"), HTTPRequest::kStateFailed},
        // The chain's root is trusted, but it is not the leaf.
        {folder.File("ca.cer"), Url("https", "/echo"), HTTPRequest::kStateFailed},
        // An unreadable file leaves the chain check alone.
        {folder.File("missing.cer"), Url("https", "/echo"), HTTPRequest::kStateCompleted},
        // Outside the prefix the pin does not apply.
        {folder.File("wrong-host.cer"), Url("https", "/echo", "localhost"), HTTPRequest::kStateCompleted},
        // Again on a fresh connection, whose TLS session the first one may let it resume.
        {folder.File("server.cer"), Url("https", "/echo"), HTTPRequest::kStateCompleted},
    };
    // The same connection serves all the cases, with the pin replaced before each. The first case
    // succeeds and the second asks for the same address with the wrong certificate, so a TLS
    // connection left over from a success must not let a later request past the new pin.
    for (const Case& c : cases) {
        connection_.SetPinnedHost(prefix, c.certificate);
        Exchange exchange(c.url, HTTPRequest::kMethodPost);
        exchange.request->SetFormField("secret", "1", false);
        ASSERT_TRUE(Run(exchange)) << c.certificate;
        EXPECT_EQ(exchange.request->state, c.state) << c.certificate << " " << c.url;
    }
}

// --- progress ---

TEST_F(HTTPConnectionImpTest, RawDownloadsReportProgressUpToTheLength) {
    // The body comes in 200000 / 25000 = 8 pieces, 20 ms apart. Pieces may be taken in together,
    // so the test asks for at least two reports and not for eight.
    Exchange exchange(Url("http", "/binary?size=200000&_trickle=20&_piece=25000"), HTTPRequest::kMethodGet,
                      true);
    ASSERT_TRUE(Run(exchange));
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted);
    ASSERT_GE(exchange.seen.downloads.size(), 2u);
    int previous = 0;
    for (const auto& [done, total] : exchange.seen.downloads) {
        // Strictly greater: a report that repeats the last count, or one with 0 bytes done, would
        // fail.
        EXPECT_GT(done, previous);
        EXPECT_EQ(total, 200000);
        previous = done;
    }
    EXPECT_EQ(exchange.seen.downloads.back().first, 200000);

    // The same slow reply without the raw flag reports nothing, which ties download progress to
    // the flag and not to the size or the speed.
    Exchange notRaw(Url("http", "/binary?size=200000&_trickle=20&_piece=25000"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(Run(notRaw));
    EXPECT_TRUE(notRaw.seen.downloads.empty());
    EXPECT_TRUE(notRaw.seen.uploads.empty());
}

// --- cancelling, threads and load ---

// Between frames the transfers move on, over TLS too, but what they bring waits for the next Poll; the wait in
// which a transfer ended says so, so that the frame loop takes the reply in at once.
TEST_F(HTTPConnectionImpTest, WaitingBetweenFramesRunsTransfersAndLeavesTheirCompletionToPoll) {
    // Nothing running: nothing to wait for (a wait would hold the test for a minute).
    EXPECT_FALSE(connection_.WaitForTransfers(60000, -1));
    for (const char* port : {"http", "https"}) {
        SCOPED_TRACE(port);
        Exchange exchange(Url(port, "/text?body=between"), HTTPRequest::kMethodGet);
        ASSERT_TRUE(exchange.SendOn(connection_));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Sent and not yet polled: the wait starts it, and keeps it going until it has ended. It may end in
        // the wait's first step, which then says so while reporting nothing left to wait for.
        int endings = 0;
        bool finished = false;
        for (bool running = true; running;) {
            // The -1 stands for no wake descriptor. The call returns whether transfers are still
            // running, and `finished` tells whether one ended during this very wait. The two are
            // separate: the wait in which the last transfer ends returns false and sets
            // `finished`.
            running = connection_.WaitForTransfers(1000, -1, nullptr, &finished);
            endings += finished ? 1 : 0;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        }
        EXPECT_EQ(endings, 1) << "the one wait in which the transfer ended";
        EXPECT_EQ(exchange.seen.completions, 0);
        // The transfer is over by now, yet the request still says queued. Its state and its
        // callback change together in Poll, so code on the frame loop does not see a request
        // altered between frames.
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateQueued);
        connection_.Poll();
        ASSERT_EQ(exchange.seen.completions, 1);
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted);
        EXPECT_EQ(exchange.Reply(), "between");
        // One callback in all, the completion, and on the polling thread; a request that is not
        // raw reports no download progress.
        EXPECT_EQ(exchange.seen.threads, std::vector<std::thread::id>{testThread_});
    }
}

TEST_F(HTTPConnectionImpTest, AWaitForAStalledTransferEndsWhenTheWakeDescriptorIsReadable) {
    Exchange exchange(Url("http", "/text?_delay=300000"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(exchange.SendOn(connection_));
    int wake[2];
    ASSERT_EQ(pipe(wake), 0);
    // The byte is written before the wait begins, so the descriptor is readable from the start and
    // the wait can return at once.
    ASSERT_EQ(write(wake[1], "x", 1), 1);
    // Without the descriptor this wait would last a minute.
    bool woke = false;
    // Starts with the opposite of the expected value, so the check fails if the call leaves the
    // variable alone. The flags in the next test start at true for the same reason.
    bool finished = true;
    EXPECT_TRUE(connection_.WaitForTransfers(60000, wake[0], &woke, &finished));
    EXPECT_TRUE(woke);
    EXPECT_FALSE(finished);
    EXPECT_EQ(exchange.seen.completions, 0);
    close(wake[0]);
    close(wake[1]);
    // The reply would take five minutes, so the transfer has to be dropped. CancelAll gives up the
    // requests, and after the Poll that follows no transfer is left.
    connection_.CancelAll();
    connection_.Poll();
    EXPECT_EQ(connection_.TransferCount(), 0u);
}

// The frame loop looks for input only when the display's descriptor woke the wait, not on each wake of the
// transfers.
TEST_F(HTTPConnectionImpTest, AWaitEndedByTheTransfersAloneSaysTheWakeDescriptorWasNotReadable) {
    Exchange exchange(Url("http", "/binary?size=100000&_piece=1&_trickle=5"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(exchange.SendOn(connection_));
    int wake[2];
    // Nothing is ever written to this pipe, so its reading end stays unreadable while the wait
    // watches it.
    ASSERT_EQ(pipe(wake), 0);
    for (int round = 0; round < 3; ++round) {
        bool woke = true;
        // The trickle ends each wait long before the minute.
        EXPECT_TRUE(connection_.WaitForTransfers(60000, wake[0], &woke));
        EXPECT_FALSE(woke);
    }
    bool woke = true;
    EXPECT_TRUE(connection_.WaitForTransfers(60000, -1, &woke));
    EXPECT_FALSE(woke) << "no descriptor, nothing to be readable";
    close(wake[0]);
    close(wake[1]);
    connection_.CancelAll();
    connection_.Poll();
    EXPECT_EQ(connection_.TransferCount(), 0u);
}

TEST_F(HTTPConnectionImpTest, CancelInFlightCompletesOnceAndKeepsTheRequestUntilTheTransferEnds) {
    Exchange exchange(Url("http", "/text?_delay=1500"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(exchange.SendOn(connection_));
    // Long enough for the transfer to start and well short of the reply at 1500 ms, so the cancel
    // meets a running transfer.
    PollFor(200);
    ASSERT_EQ(exchange.seen.completions, 0);
    // The callback runs inside Cancel, before it returns, with the state already set to cancelled;
    // no Poll is needed for it.
    EXPECT_TRUE(connection_.Cancel(exchange.request.Get()));
    EXPECT_EQ(exchange.seen.completions, 1);
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCancelled);
    EXPECT_EQ(exchange.request->RefCount(), 2);  // the test's and the running transfer's
    // The connection no longer counts the request as its own, so a second cancel finds nothing and
    // must not call back again.
    EXPECT_FALSE(connection_.Cancel(exchange.request.Get()));
    // The running transfer still held its reference, because it may use the request until it ends.
    // This Poll ends it, and the count falls to the test's own 1.
    connection_.Poll();
    EXPECT_EQ(connection_.TransferCount(), 0u);
    EXPECT_EQ(exchange.request->RefCount(), 1);
    // Runs past the moment the reply would have come, so that a late completion or a changed state
    // would be seen.
    PollFor(2000);
    EXPECT_EQ(exchange.seen.completions, 1);
    EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCancelled);
}

TEST_F(HTTPConnectionImpTest, RequestSentAgainFromItsCancelCallbackRunsAFreshTransfer) {
    Exchange exchange(Url("http", "/text?body=again&_delay=300"), HTTPRequest::kMethodGet);
    std::vector<int32_t> states;
    // Replaces the callback that Exchange set, so `seen.completions` stays at 0 here and the list
    // of states is what the test waits on.
    exchange.request->SetCallback([&](HTTPRequest* request) {
        states.push_back(request->state);
        // This sends while Cancel is still running. It works only if the request has already left
        // the connection's list, as a request that is still listed is refused.
        if (request->state == HTTPRequest::kStateCancelled)
            exchange.SendOn(connection_);
    });
    ASSERT_TRUE(exchange.SendOn(connection_));
    PollFor(50);
    ASSERT_TRUE(connection_.Cancel(exchange.request.Get()));
    ASSERT_TRUE(PollUntil([&] { return states.size() >= 2; }));
    // The cancelled transfer's reply was due 300 ms after it was sent. Waiting well beyond that
    // shows that it is not delivered as another completion of the request, which by then belongs
    // to the second transfer.
    PollFor(800);
    EXPECT_EQ(states, (std::vector<int32_t>{HTTPRequest::kStateCancelled, HTTPRequest::kStateCompleted}));
    EXPECT_EQ(exchange.Reply(), "again");
    EXPECT_EQ(connection_.TransferCount(), 0u);
}

TEST_F(HTTPConnectionImpTest, CancelAllDropsRequestsWithoutCallbacks) {
    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (int i = 0; i < 4; ++i) {
        exchanges.push_back(
            std::make_unique<Exchange>(Url("http", "/text?_delay=800"), HTTPRequest::kMethodGet));
        ASSERT_TRUE(exchanges.back()->SendOn(connection_));
    }
    PollFor(100);
    connection_.CancelAll();
    // The requests are forgotten at once, while the transfers behind them are only sure to be gone
    // after the next Poll.
    EXPECT_EQ(connection_.IndexOf(exchanges[0]->request.Get()), -1);
    connection_.Poll();
    EXPECT_EQ(connection_.TransferCount(), 0u);
    // Together with the 100 ms above this passes the 800 ms delay, so a reply that still got
    // through would have run its callback.
    PollFor(1200);
    for (const auto& exchange : exchanges) {
        EXPECT_EQ(exchange->seen.completions, 0);
        EXPECT_EQ(exchange->request->RefCount(), 1);
    }
}

TEST_F(HTTPConnectionImpTest, ConnectionDestroyedWithTransfersInFlightLeavesNothingBehind) {
    Exchange exchange(Url("http", "/text?_delay=1000"), HTTPRequest::kMethodGet);
    {
        // The exchange is declared outside this block and outlives the connection, so what the
        // destructor did to it can be checked afterwards: no callback, and the connection's
        // reference released.
        HTTPConnectionImp shortLived;
        ASSERT_TRUE(exchange.SendOn(shortLived));
        // One Poll gets the transfer going, so the connection is destroyed with work under way and
        // not with a request that merely waits.
        shortLived.Poll();
    }
    EXPECT_EQ(exchange.seen.completions, 0);
    EXPECT_EQ(exchange.request->RefCount(), 1);
}

TEST_F(HTTPConnectionImpTest, SendingTwiceStartsOneTransfer) {
    Exchange exchange(Url("http", "/text?body=once&_delay=100"), HTTPRequest::kMethodGet);
    ASSERT_TRUE(exchange.SendOn(connection_));
    // The refused Send takes no reference; SendOn drops the one it made, and the first transfer
    // goes on undisturbed.
    EXPECT_FALSE(exchange.SendOn(connection_));
    EXPECT_EQ(connection_.TransferCount(), 1u);
    ASSERT_TRUE(PollUntil([&] { return exchange.seen.completions > 0; }));
    PollFor(300);
    EXPECT_EQ(exchange.seen.completions, 1);
    EXPECT_EQ(exchange.Reply(), "once");
}

TEST_F(HTTPConnectionImpTest, ManyConcurrentRequestsFromAnotherThreadCompleteOnThePollingThread) {
    constexpr int kCount = 60;
    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (int i = 0; i < kCount; ++i) {
        // Requests with even numbers are held back by 50 ms, so replies come in another order than
        // the sending. Those whose number divides by three, 20 of the 60, go over TLS.
        const std::string path =
            i % 2 ? "/echo?i=" + std::to_string(i) : "/echo?i=" + std::to_string(i) + "&_delay=50";
        exchanges.push_back(
            std::make_unique<Exchange>(Url(i % 3 ? "http" : "https", path), HTTPRequest::kMethodGet));
    }
    // Sent from a thread of its own and joined before the polling starts, so the sending thread is
    // gone when the callbacks run and they cannot be running on it. The result of SendOn is not
    // looked at: a refused request would never complete, and the wait below would fail.
    std::thread sender([&] {
        for (auto& exchange : exchanges)
            exchange->SendOn(connection_);
    });
    sender.join();
    ASSERT_TRUE(PollUntil([&] {
        for (const auto& exchange : exchanges) {
            if (exchange->seen.completions == 0)
                return false;
        }
        return true;
    }));
    // Goes on polling after the last completion, so that a request completed a second time is
    // caught by the count below.
    PollFor(100);
    for (int i = 0; i < kCount; ++i) {
        Exchange& exchange = *exchanges[i];
        EXPECT_EQ(exchange.seen.completions, 1) << i;
        ASSERT_EQ(exchange.request->state, HTTPRequest::kStateCompleted) << i;
        DataNode echo = ParseEcho(exchange);
        // The number echoed back has to be the one this request sent, which shows that replies
        // were not mixed up between transfers that ran side by side.
        EXPECT_EQ(EchoValue(echo, {"query", "i"}), std::to_string(i));
        for (std::thread::id thread : exchange.seen.threads)
            EXPECT_EQ(thread, testThread_) << i;
    }
    EXPECT_EQ(connection_.TransferCount(), 0u);
}

// --- GIF and BMP image replies, decoded from memory ---

TEST_F(HTTPConnectionImpTest, GifAndBmpRepliesBecomeImagesToo) {
    ScopedTempDir folder;
    SetImageCacheFolder(folder.Path());
    const struct {
        const char* format;
        int width;
        int height;
    } cases[] = {
        {"bmp", 5, 3},
        {"bmp", 7, 2},    // rows padded to four bytes in the file
        {"gif", 5, 3},
        {"gif", 17, 15},  // more than 250 codes: the simulator's encoder sends a second clear code
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.format) + " " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height);
        Exchange exchange(Url("http", "/image?format=" + std::string(c.format) + "&width=" +
                                          std::to_string(c.width) + "&height=" + std::to_string(c.height)),
                          HTTPRequest::kMethodGet);
        ASSERT_TRUE(Run(exchange)) << label;
        EXPECT_EQ(exchange.request->state, HTTPRequest::kStateCompleted) << label;
        ASSERT_EQ(exchange.request->responseKind, HTTPRequest::kResponseImage) << label;
        int width = 0, height = 0;
        ASSERT_TRUE(exchange.request->GetImageSize(width, height)) << label;
        EXPECT_EQ(width, c.width) << label;
        EXPECT_EQ(height, c.height) << label;
        ASSERT_EQ(exchange.request->responseLength, c.width * c.height * 4) << label;
        // Differences are counted and reported once; the largest picture has 17 * 15 * 4 = 1020
        // values, which could otherwise give as many messages.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // The simulator's pattern, opaque, the top row first.
                const int colour[4] = {(x * 40) & 255, (y * 60) & 255, ((x + y) * 20 + 100) & 255, 255};
                // The match is exact, without the tolerance used for the PNG pictures: these
                // pixels are opaque, and premultiplying by 255 / 255 changes nothing.
                const uint8_t* pixel = &exchange.request->response[(y * c.width + x) * 4];
                for (int i = 0; i < 4; ++i)
                    wrong += pixel[i] != colour[i];
            }
        }
        EXPECT_EQ(wrong, 0) << label;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));  // decoded in memory: no temporary file
    SetImageCacheFolder("");
}

}  // namespace
