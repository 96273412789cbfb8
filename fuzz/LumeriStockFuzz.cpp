// Fuzzes the live stock record: each input line is a quote body, a trade message, a sell/buy body, a
// history page or a single trade row, read against a fixed market day. Rows only hold trades of that day's
// regular session with a sequence number, and a finished history is in order.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "LiveRecordFuzz.h"
#include "foundation/Clock.h"
#include "foundation/ValueText.h"
#include "net/LumeriStock.h"

namespace {

void CheckRows(const LumeriStock& record) {
    for (const MatchRow& row : record.rows)
        fuzz::Check(row.seq >= 0, "a row without a sequence number");
    if (record.historyOffset != -1)
        return;
    // Sorted after the last page (live trades may follow it at the end).
    bool numbered = true;
    int32_t lastSeq = 0;
    for (const MatchRow& row : record.rows) {
        if (row.mark == -1)
            break;  // the first live trade
        if (row.seq > 0) {
            fuzz::Check(numbered && row.seq >= lastSeq, "numbered history out of order");
            lastSeq = row.seq;
        } else {
            numbered = false;
        }
    }
}

// The room a history reserves for a day of trades, handed from one input's record to the next: reserving it
// anew for every input costs more than reading the input. An empty vector with room behaves as a fresh one.
std::vector<MatchRow>& SpareRows() {
    static std::vector<MatchRow> rows;
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SpareRows().reserve(LumeriStock::kRowsReserve);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::tm now{};
    now.tm_year = 2024 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 5;
    now.tm_hour = 10;
    LumeriStock record;
    record.rows.swap(SpareRows());
    record.tradingSession = 0;
    size_t index = 0;
    // Few lines: every history page reserves room for a day of trades.
    for (std::string_view line : fuzz::InputLines(data, size, 12)) {
        const size_t before = record.rows.size();
        switch (index++ % 5) {
        case 0: record.ParseMessage(line); break;
        case 1: record.ReadLiveMessageAt(line, now); break;
        case 2: record.ReadSellBuy(line); break;
        case 3:
            record.SetSnapshotContent(line);
            record.LoadMatchRows();
            fuzz::Check(record.content.empty() && record.rowsEnabled, "a page left content or rows disabled");
            break;
        default: {
            record.AddMatchRowAt(line, true, now);
            fuzz::Check(record.rows.size() <= before + 1, "one trade added several rows");
            if (record.lastRowAppended) {
                std::tm at{};
                ParseDateTime(record.rows.back().timeText, at);
                const int minute = at.tm_hour * 60 + at.tm_min;
                fuzz::Check(IsSameDay(at, now) && minute >= 9 * 60 && minute <= 13 * 60 + 30,
                            "a trade outside the session was appended");
            }
            MatchRow history;
            history.ParseHistory(line);
            fuzz::Check(history.timeText.size() < 64, "history time text too long");
            break;
        }
        }
        CheckRows(record);
        double price, value3, bid, ask, a, b, c;
        int32_t volume, value2, buy, sell;
        float value;
        std::string time;
        record.GetLastMatch(price, volume, value2, value3, time, bid, ask);
        record.GetBullBearRef(a, b, c);
        record.GetDayHighLow(a, b);
        record.GetSellBuy(buy, sell);
        record.GetSellBuyAmounts(a, b);
        record.GetTextValue(value);
    }
    record.ClearHistory();
    fuzz::Check(record.rows.empty() && record.content.empty(), "ClearHistory");
    record.rows.swap(SpareRows());
    return 0;
}
