// Fuzzes the index record: each input line is a MESSAGE body, a content text or a raw "content" body. A line
// adds at most one history row unless it carried details, a raw content adds none, and a data row merged
// twice adds nothing the second time.
#include <cstdint>
#include <string>

#include "LiveRecordFuzz.h"
#include "net/SubscribedExponent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SubscribedExponent record;
    size_t index = 0;
    for (std::string_view line : fuzz::InputLines(data, size)) {
        const std::vector<std::string> before = record.rows;
        // A line that may carry details (spelled out or escaped) replaces the rows wholesale.
        const bool details =
            line.find("details") != std::string_view::npos || line.find("\\u") != std::string_view::npos;
        switch (index++ % 3) {
        case 0:
            record.ParseMessage(line);
            break;
        case 1:
            record.ParseContent(line);
            break;
        default:
            record.StoreContentText(line);
            fuzz::Check(record.rows == before, "a raw content changed the rows");
            break;
        }
        if (!details)
            fuzz::Check(record.rows.size() <= before.size() + 1, "one line added several rows");
        record.ApplyDetails();
        fuzz::Check(record.pendingRows.empty(), "rows still wait after ApplyDetails");

        const size_t count = record.rows.size();
        record.MergeDataRow(line);
        record.MergeDataRow(line);
        fuzz::Check(record.rows.size() <= count + 1, "the same data row was merged twice");

        double value, change, percent, part3, open, high, low, close;
        int32_t part1;
        std::string time;
        record.GetLatest(value, change, percent, part1, part3, time);
        record.GetOpenHighLowClose(open, high, low, close);
    }
    record.ClearQuote();
    fuzz::Check(record.data.empty() && record.open.empty() && record.content.empty(), "quote not cleared");
    return 0;
}
