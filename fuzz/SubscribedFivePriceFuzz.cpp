// Fuzzes the five-price record: every line a MESSAGE body or a content text; the depth pairs are always
// the numbers of the depth text taken two at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "LiveRecordFuzz.h"
#include "net/SubscribedFivePrice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SubscribedFivePrice record;
    size_t index = 0;
    for (std::string_view line : fuzz::InputLines(data, size)) {
        if (index++ % 2)
            record.ParseContent(line);
        else
            record.ParseMessage(line);
        std::vector<float> numbers;
        std::vector<std::pair<float, float>> pairs;
        ReadNumberList(record.depthBuy, numbers);
        record.GetDepthBuy(pairs);
        fuzz::Check(pairs.size() == numbers.size() / 2, "buy pairs do not match the numbers");
        ReadNumberList(record.depthSell, numbers);
        record.GetDepthSell(pairs);
        fuzz::Check(pairs.size() == numbers.size() / 2, "sell pairs do not match the numbers");
    }
    return 0;
}
