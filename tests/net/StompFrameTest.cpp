// STOMP frame writing, reading and the stream reader.
#include "net/StompFrame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Checks the parsing, formatting and incremental reading of STOMP frames with GoogleTest. Parsing
// is driven by a table whose rows pair raw bytes with the expected outcome; a single parameterized
// test feeds them through StompFrame::Parse, and limits and repeated keys get tests of their own.
// Formatting is compared as exact text and once parsed back. The reader tests append bytes in
// various pieces, drain whatever frames are ready and compare them as "command/body" strings, so
// order, splits and recovery after bad input show up in one list.
struct ParseCase {
    // Becomes part of the generated test name, so it must be unique in the table and use only
    // characters GoogleTest accepts there.
    const char* name;
    std::string text;
    StompParse result;
    std::string command;
    // Flat list with keys and values alternating, the layout of StompFrame::headers: one header
    // takes two entries.
    std::vector<std::string> headers;
    std::string body;
    size_t consumed;  // checked for kFrame and kIncomplete
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name when it
// shows a parameter, instead of a dump of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds a complete frame with an empty body and distinct keys k0, k1 and so on, so the header
// count is the only thing that varies.
std::string ManyHeaders(size_t count) {
    std::string text = "MESSAGE\n";
    for (size_t i = 0; i < count; ++i)
        text += "k" + std::to_string(i) + ":v\n";
    // The s suffix keeps the NUL: as a plain literal, "\n\0" would be appended only up to its
    // first NUL and the frame would have no end.
    return text + "\n\0"s;
}

// clang-format off
std::vector<ParseCase> ParseCases() {
    using P = StompParse;
    const std::string message = "MESSAGE\nsubscription:sub-2330\ndestination:/topic/x\n\n{\"a\":1}\0"s;
    const std::string crlf = "MESSAGE\r\nsubscription:s\r\n\r\nbody\0"s;
    // The length 3 covers a, NUL and b; the fourth byte is the NUL that ends the frame. A parser
    // that stopped at the first NUL would return just "a".
    const std::string withLength = "MESSAGE\ncontent-length:3\n\na\0b\0"s;
    const std::string longHeader = "MESSAGE\nk:" + std::string(StompFrame::kMaxHeaderBytes + 8, 'v');
    // For kIncomplete, consumed counts only the leading line breaks: "\n" gives 1, while a frame
    // that has begun but lacks its NUL gives 0, so its bytes must be kept until more arrive. For
    // kFrame it runs through the ending NUL: "ERROR\n\nx\0" is 5 + 2 + 1 + 1 = 9, whatever
    // follows. Text can also be malformed before its end is seen, as with the 40-letter command
    // and the overlong header, neither of which has a line end.
    return {
        {"MessageWithTwoHeaders", message, P::kFrame,
         "MESSAGE", {"subscription", "sub-2330", "destination", "/topic/x"}, "{\"a\":1}", message.size()},
        {"ValueKeepsEveryColonAfterTheFirst", "CONNECTED\ntime:09:30:00\n\n\0"s, P::kFrame,
         "CONNECTED", {"time", "09:30:00"}, "", 26},
        {"BodyKeepsItsLineBreaks", "MESSAGE\n\na\nb\0"s, P::kFrame, "MESSAGE", {}, "a\nb", 13},
        {"HeartBeatAloneIsIncomplete", "\n", P::kIncomplete, "", {}, "", 1},
        {"EmptyTextIsIncomplete", "", P::kIncomplete, "", {}, "", 0},
        {"HeartBeatsBeforeAFrameAreSkipped", "\r\n\nRECEIPT\n\n\0"s, P::kFrame, "RECEIPT", {}, "", 13},
        {"OnlyTheFirstFrameIsRead", "ERROR\n\nx\0MESSAGE\n\n\0"s, P::kFrame, "ERROR", {}, "x", 9},
        {"EscapesAreUndoneInMessages", "MESSAGE\nk\\cey:a\\cb\\nc\\\\d\\r\n\n\0"s, P::kFrame,
         "MESSAGE", {"k:ey", "a:b\nc\\d\r"}, "", 29},
        {"ConnectedKeepsBackslashes", "CONNECTED\nx:a\\cb\n\n\0"s, P::kFrame,
         "CONNECTED", {"x", "a\\cb"}, "", 19},
        {"UndefinedEscapeIsMalformed", "MESSAGE\nk:a\\tb\n\n\0"s, P::kMalformed, "", {}, "", 0},
        {"TrailingBackslashIsMalformed", "MESSAGE\nk:a\\\n\n\0"s, P::kMalformed, "", {}, "", 0},
        {"HeaderWithoutColonIsMalformed", "MESSAGE\nnocolon\n\n\0"s, P::kMalformed, "", {}, "", 0},
        {"EmptyKeyIsMalformed", "MESSAGE\n:v\n\n\0"s, P::kMalformed, "", {}, "", 0},
        {"EmptyValueIsKept", "MESSAGE\nk:\n\n\0"s, P::kFrame, "MESSAGE", {"k", ""}, "", 13},
        {"CrLfLineEnds", crlf, P::kFrame, "MESSAGE", {"subscription", "s"}, "body", crlf.size()},
        {"ContentLengthBodyMayHoldNul", withLength, P::kFrame,
         "MESSAGE", {"content-length", "3"}, "a\0b"s, withLength.size()},
        {"ContentLengthWaitsForTheWholeBody", "MESSAGE\ncontent-length:5\n\nabc\0"s, P::kIncomplete,
         "", {}, "", 0},
        {"ContentLengthWithoutNulAfterIsMalformed", "MESSAGE\ncontent-length:2\n\nabc\0"s, P::kMalformed,
         "", {}, "", 0},
        {"NegativeContentLengthIsMalformed", "MESSAGE\ncontent-length:-1\n\n\0"s, P::kMalformed,
         "", {}, "", 0},
        {"ContentLengthWithLettersIsMalformed", "MESSAGE\ncontent-length:1x\n\na\0"s, P::kMalformed,
         "", {}, "", 0},
        {"ContentLengthPastTheLimitIsMalformed", "MESSAGE\ncontent-length:99999999999\n\n\0"s, P::kMalformed,
         "", {}, "", 0},
        {"MissingNulIsIncomplete", "MESSAGE\nk:v\n\nbody", P::kIncomplete, "", {}, "", 0},
        {"NulInsideTheCommandIsMalformed", "MESS\0AGE\n\n\0"s, P::kMalformed, "", {}, "", 0},
        {"NulInsideHeadersIsMalformed", "MESSAGE\nk:v\0"s, P::kMalformed, "", {}, "", 0},
        {"LowerCaseCommandIsMalformed", "message\n\n\0"s, P::kMalformed, "", {}, "", 0},
        {"CommandTooLongIsMalformed", std::string(40, 'A'), P::kMalformed, "", {}, "", 0},
        {"CommandNotYetEndedIsIncomplete", "MESSA", P::kIncomplete, "", {}, "", 0},
        {"TooManyHeadersIsMalformed", ManyHeaders(StompFrame::kMaxHeaders + 1), P::kMalformed, "", {}, "", 0},
        {"HeaderSectionPastTheLimitIsMalformed", longHeader, P::kMalformed, "", {}, "", 0},
    };
}
// clang-format on

class StompFrameParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(StompFrameParseTest, ReadsTheFrameAtTheFront) {
    const ParseCase& c = GetParam();
    StompFrame frame;
    // No row expects this value, so a Parse that left consumed unset would fail even where 0 is
    // expected.
    size_t consumed = 12345;
    const StompParse result = StompFrame::Parse(frame, c.text, &consumed);
    ASSERT_EQ(result, c.result);
    if (result == StompParse::kFrame) {
        EXPECT_EQ(frame.command, c.command);
        EXPECT_EQ(frame.headers, c.headers);
        EXPECT_EQ(frame.body, c.body);
    }
    // After kMalformed the position is not compared; the 0 in those rows is a filler.
    if (result != StompParse::kMalformed) {
        EXPECT_EQ(consumed, c.consumed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StompFrameParseTest, testing::ValuesIn(ParseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(StompFrameTest, ExactlyTheHeaderLimitIsRead) {
    StompFrame frame;
    ASSERT_EQ(StompFrame::Parse(frame, ManyHeaders(StompFrame::kMaxHeaders)), StompParse::kFrame);
    // Each header adds a key and a value, hence twice the limit. The table's case with one header
    // more is malformed, so the two pin the limit from both sides.
    EXPECT_EQ(frame.headers.size(), 2 * StompFrame::kMaxHeaders);
}

TEST(StompFrameTest, FindHeaderGivesTheFirstOfARepeatedKey) {
    StompFrame frame;
    ASSERT_EQ(StompFrame::Parse(frame, "MESSAGE\nk:1\nk:2\n\n\0"s), StompParse::kFrame);
    // Stops the test here on null, since the next line dereferences the result.
    ASSERT_NE(frame.FindHeader("k"), nullptr);
    EXPECT_EQ(*frame.FindHeader("k"), "1");
    EXPECT_EQ(frame.FindHeader("missing"), nullptr);
}

TEST(StompFrameTest, FormatWritesCommandHeadersBlankLineAndBody) {
    StompFrame connect;
    connect.command = "CONNECT";
    connect.AddHeader("accept-version", "1.1,1.0");
    connect.AddHeader("Bearer", "t");
    // The formatted text ends after the blank line and body, with no NUL.
    EXPECT_EQ(StompFrame::Format(connect), "CONNECT\naccept-version:1.1,1.0\nBearer:t\n\n");

    StompFrame send;
    send.command = "SEND";
    send.AddHeader("destination", "/q");
    send.body = "{\"x\":1}";
    EXPECT_EQ(StompFrame::Format(send), "SEND\ndestination:/q\n\n{\"x\":1}");
}

TEST(StompFrameTest, FormatEscapesHeadersSoTheyCannotAddLines) {
    StompFrame subscribe;
    subscribe.command = "SUBSCRIBE";
    subscribe.AddHeader("id", "sub-1");
    subscribe.AddHeader("destination", "/a:b\nreceipt:x\\y");
    const std::string text = StompFrame::Format(subscribe);
    // In the value, ':' becomes \c, the line break becomes \n and the backslash is doubled, so
    // "receipt:x" stays inside the destination header.
    EXPECT_EQ(text, "SUBSCRIBE\nid:sub-1\ndestination:/a\\cb\\nreceipt\\cx\\\\y\n\n");

    StompFrame back;
    // Format leaves out the NUL that Parse needs, so it is added as a char; appending the literal
    // "\0" would add nothing.
    ASSERT_EQ(StompFrame::Parse(back, text + '\0'), StompParse::kFrame);
    EXPECT_EQ(back.headers, subscribe.headers);

    // CONNECT cannot escape (STOMP 1.1), so a line break in a token is dropped instead of starting a header.
    StompFrame connect;
    connect.command = "CONNECT";
    connect.AddHeader("Bearer", "to\r\nken");
    EXPECT_EQ(StompFrame::Format(connect), "CONNECT\nBearer:token\n\n");
}

// ---- The stream reader ----------------------------------------------------------------------------------

std::vector<std::string> DrainCommands(StompFrameReader& reader) {
    std::vector<std::string> commands;
    StompFrame frame;
    // Takes frames until Next has no complete one left. A frame without a body still gets its
    // slash, as in "CONNECTED/".
    while (reader.Next(frame))
        commands.push_back(frame.command + "/" + frame.body);
    return commands;
}

TEST(StompFrameReaderTest, SeveralFramesInOneReadComeOutInOrder) {
    StompFrameReader reader;
    reader.Append("\nCONNECTED\n\n\0\n\nMESSAGE\n\none\0\r\nMESSAGE\n\ntwo\0\n"s);
    EXPECT_EQ(DrainCommands(reader), (std::vector<std::string>{"CONNECTED/", "MESSAGE/one", "MESSAGE/two"}));
    // Line breaks before, between and after frames, with or without a carriage return, do not
    // count as dropped frames.
    EXPECT_EQ(reader.DroppedFrames(), 0u);
}

TEST(StompFrameReaderTest, AFrameSplitAtAnyByteIsReadOnce) {
    // Mixes both kinds of line end and puts a NUL inside the four-byte body, so some cuts fall
    // right after a NUL that does not end the frame.
    const std::string text = "MESSAGE\r\nsubscription:s\ncontent-length:4\n\nab\0d\0\nERROR\n\nx\0"s;
    // Both ends are included: at 0 the first piece is empty, at text.size() the second is.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        StompFrameReader reader;
        reader.Append(text.substr(0, cut));
        // Draining between the two appends makes the reader face the partial frame; draining only
        // at the end would hide the split.
        std::vector<std::string> got = DrainCommands(reader);
        reader.Append(text.substr(cut));
        for (const std::string& command : DrainCommands(reader))
            got.push_back(command);
        EXPECT_EQ(got, (std::vector<std::string>{"MESSAGE/ab\0d"s, "ERROR/x"})) << "cut at " << cut;
    }
}

TEST(StompFrameReaderTest, AMalformedFrameIsDroppedUpToItsNul) {
    StompFrameReader reader;
    reader.Append("MESSAGE\n\nfirst\0BAD\nno colon\n\n\0MESSAGE\n\nlast\0"s);
    EXPECT_EQ(DrainCommands(reader), (std::vector<std::string>{"MESSAGE/first", "MESSAGE/last"}));
    EXPECT_EQ(reader.DroppedFrames(), 1u);

    // Malformed before its end has arrived: the rest of it is skipped when it comes.
    reader.Append("lower\nk:v");
    EXPECT_TRUE(DrainCommands(reader).empty());
    reader.Append(" more of it\n\nbody\0MESSAGE\n\nnext\0"s);
    EXPECT_EQ(DrainCommands(reader), (std::vector<std::string>{"MESSAGE/next"}));
    // The count is cumulative, and the frame that arrived in two pieces adds just one to it.
    EXPECT_EQ(reader.DroppedFrames(), 2u);
}

TEST(StompFrameReaderTest, ABodyPastTheLimitIsDroppedWithoutGrowingTheBuffer) {
    StompFrameReader reader;
    reader.Append("MESSAGE\n\n");
    const std::string chunk(1 << 20, 'x');
    // With <= the last pass starts at or below the limit and adds a full chunk, so the total
    // always ends above it: a limit of four chunks would send five.
    for (size_t sent = 0; sent <= StompFrame::kMaxBodyBytes; sent += chunk.size()) {
        reader.Append(chunk);
        EXPECT_TRUE(DrainCommands(reader).empty());
    }
    // The oversized frame counts once, and what is left of it is skipped up to its NUL.
    EXPECT_EQ(reader.DroppedFrames(), 1u);
    reader.Append("tail of the big one\0MESSAGE\n\nsmall\0"s);
    EXPECT_EQ(DrainCommands(reader), (std::vector<std::string>{"MESSAGE/small"}));
}

TEST(StompFrameReaderTest, ClearForgetsAPartialFrame) {
    StompFrameReader reader;
    reader.Append("MESSAGE\n\nhalf");
    // Without this call the kept bytes would join the next ones into a single MESSAGE with the
    // body "halfERROR\n\n".
    reader.Clear();
    reader.Append("ERROR\n\n\0"s);
    EXPECT_EQ(DrainCommands(reader), (std::vector<std::string>{"ERROR/"}));
}

}  // namespace
