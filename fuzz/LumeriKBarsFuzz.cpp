// Fuzzes the K-bar list: every line a MESSAGE body or a content text; bars are only ever appended.
#include <cstdint>
#include <string>

#include "LiveRecordFuzz.h"
#include "net/LumeriKBars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LumeriKBars record;
    size_t index = 0;
    for (std::string_view line : fuzz::InputLines(data, size)) {
        const size_t before = record.bars.size();
        const std::string first = before ? record.bars.front().date : std::string();
        if (index++ % 2) {
            fuzz::Check(record.ParseContentText(line) == !line.empty(), "the result is not 'text not empty'");
        } else {
            record.ParseMessage(line);
        }
        fuzz::Check(record.bars.size() >= before, "bars were lost");
        fuzz::Check(!before || record.bars.front().date == first, "an old bar changed");
    }
    return 0;
}
