// Fuzzes the stock and futures records: each input line is a MESSAGE body, a content text or a REST quote.
// Futures bars stay one per minute, a line without details adds at most one history row, and the accessors
// read whatever was stored.
#include <cstdint>
#include <set>
#include <string>

#include "LiveRecordFuzz.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/SubscribedFuture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SubscribedFuture future;
    SubscribedStock stock;
    size_t index = 0;
    for (std::string_view line : fuzz::InputLines(data, size)) {
        // A line that may carry details (spelled out or escaped) replaces the rows wholesale.
        const bool details =
            line.find("details") != std::string_view::npos || line.find("\\u") != std::string_view::npos;
        const size_t stockRows = stock.rows.size();
        switch (index++ % 3) {
        case 0:
            future.ParseMessage(line);
            stock.ParseMessage(line);
            break;
        case 1:
            future.ParseContent(line);
            stock.ParseContent(line);
            break;
        default: {
            DataNode node;
            if (JsonDoc(&node).Parse(line))
                future.ReadQuote(node);
            break;
        }
        }
        if (!details)
            fuzz::Check(stock.rows.size() <= stockRows + 1, "one line added several rows");
        stock.ApplyDetails();
        future.ApplyDetails();

        std::set<std::string> minutes;
        for (const FutureKBar& bar : future.kbars)
            fuzz::Check(minutes.insert(bar.hhmm).second, "two bars of one minute");

        double price, part3, part5, part6, a, b, c;
        int32_t volume, part2, part7, part8;
        std::string time;
        float spread;
        std::vector<std::pair<float, float>> depth;
        future.GetLastMatch(price, volume, part2, part3, time, part5, part6, part7, part8);
        stock.GetLastMatch(price, volume, part2, part3, time, part5, part6);
        stock.GetBullBearRef(a, b, c);
        stock.GetDayHighLow(a, b);
        future.GetSpread(spread);
        future.GetSpreadRatio(spread);
        future.GetDepthBuy(depth);
        future.GetDepthSell(depth);
    }
    const size_t rows = stock.rows.size();
    stock.ClearQuote();
    fuzz::Check(stock.IsQuoteEmpty() && stock.rows.size() == rows && stock.seq == -1, "ClearQuote");
    return 0;
}
