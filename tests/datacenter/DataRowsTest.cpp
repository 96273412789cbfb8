// DataRows: rows read straight from a reply's text are the rows the document reader makes of it, every other
// form is left to the document reader, and a K-line reply that turns out to have another form half way is
// read whole again rather than kept in part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/DataRows.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyTestSupport.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPRequest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const DataNode& root) {
    Rows rows;
    for (const DataNode& row : root.children) {
        EXPECT_EQ(row.name, "Data");
        std::vector<std::string>& cells = rows.emplace_back();
        for (const DataNode& cell : row.children)
            cells.push_back(cell.value);
    }
    return rows;
}

TEST(DataRowsTest, PlainRowsMatchTheDocumentReaderAndOtherFormsAreLeftToIt) {
    struct Case {
        const char* name;
        std::string body;
        bool read;  // read straight from the text
    };
    const Case cases[] = {
        {"rows", R"({"Data":[["2024/01/02","101.5","-3",""],["x"]]})", true},
        {"no rows", R"({"Data":[]})", true},
        {"white space", "{ \"Data\" :\r\n [ [ \"a\" , \"b\" ]\t, [ ] ] }\n", true},
        {"empty row between", R"({"Data":[["a"],[],["b","c"]]})", true},
        {"escape", R"({"Data":[["a\"b","c"]]})", false},
        {"unicode escape", R"({"Data":[["\u53f0"]]})", false},
        {"multi-byte text", "{\"Data\":[[\"\xE5\x8F\xB0\"]]}", false},
        {"number cell", R"({"Data":[[1.5,"2"]]})", false},
        {"object cell", R"({"Data":[[{"a":"1"}]]})", false},
        {"another member", R"({"Data":[["a"]],"total":"1"})", false},
        {"lower-case key", R"({"data":[["a"]]})", false},
        {"space before", R"( {"Data":[["a"]]})", false},
        {"bare array", R"([["a"]])", false},
        {"trailing text", R"({"Data":[["a"]]} x)", false},
        {"trailing NUL", std::string(R"({"Data":[["a"]]})") + '\0', false},
        {"cut short", R"({"Data":[["a","b"],["c"])", false},
        {"cut in a cell", R"({"Data":[["a","b)", false},
        {"row not an array", R"({"Data":["a"]})", false},
        {"tab in a cell", "{\"Data\":[[\"a\tb\"]]}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows fast;
        const bool read = ReadDataRows(c.body, [&fast](const DataNode& row) {
            EXPECT_EQ(row.name, "Data");
            std::vector<std::string>& cells = fast.emplace_back();
            for (const DataNode& cell : row.children)
                cells.push_back(cell.value);
        });
        EXPECT_EQ(read, c.read);
        if (!read)
            continue;
        DataNode root;
        ASSERT_TRUE(JsonDoc(&root).Parse(c.body));
        EXPECT_EQ(fast, RowsOf(root));
    }
}

// A row of the plain K-line layout: the date, then each cell its column's number.
std::string PlainRow(const std::string& date, const std::string& lastCell) {
    std::string row = "[\"" + date + "\"";
    for (size_t column = 1; column + 1 < datacenter::CandleChartData::kPlainColumns; ++column)
        row += ",\"" + std::to_string(column) + "\"";
    return row + ",\"" + lastCell + "\"]";
}

TEST(DataRowsTest, KLineReplyOfAnotherFormHalfWayIsReadWholeAgain) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    replytest::RecordingManager window;
    window.SetCurrent();
    GameCenter center(nullptr);
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> dates;  // newest first
    };
    const Case cases[] = {
        {"plain", "{\"Data\":[" + PlainRow("20240102", "x") + "," + PlainRow("20240103", "y") + "]}",
         {"20240103", "20240102"}},
        // The second row's escape sends the reply to the document reader: two records, not three.
        {"escape in the last row",
         "{\"Data\":[" + PlainRow("20240102", "x") + "," + PlainRow("20240103", "a\\\"b") + "]}",
         {"20240103", "20240102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
            new HTTPRequest("https://127.0.0.1/nyrel2-api/api/data/BU1-12181a/2330/2", 1, false, false));
        request->params = {"2330", "0"};
        replytest::SetReply(request.Get(), HTTPRequest::kStateCompleted, 200, c.body);
        const int busy = window.Count(GameCenter::kMsgBusy);
        GameCenter::OnCandleChart12181aReply(request.Get());
        EXPECT_EQ(window.Count(GameCenter::kMsgBusy), busy + 1);  // switched off once, whichever road
        ASSERT_EQ(center.candleChartList2.Size(), c.dates.size());
        for (size_t i = 0; i < c.dates.size(); ++i)
            EXPECT_EQ(center.candleChartList2.At(i)->date, c.dates[i]);
        EXPECT_EQ(center.candleChartList2.name, "2330");
        EXPECT_FLOAT_EQ(center.candleChartList2.At(0)->open, 3.0f);
    }
    InternetStateImp::Instance()->ForceStatus(-1);
}

}  // namespace
