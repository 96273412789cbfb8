// Fuzzes the details decoder: arbitrary texts cut into rows, the same text packed with zlib and gzip and
// decoded back to the same rows, and arbitrary Base64 under a small inflate limit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LiveRecordFuzz.h"
#include "foundation/Base64.h"
#include "foundation/Gzip.h"
#include "net/SubscribedStock.h"
#include "net/Subscription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> rows;
    CutDetailsRows(text, rows);
    size_t bytes = 0;
    for (const std::string& row : rows) {
        fuzz::Check(row.find('"') == std::string::npos, "a row keeps a quote");
        bytes += row.size();
    }
    fuzz::Check(bytes <= text.size(), "rows hold more than the text");

    // Packed and Base64-encoded, the text decodes to the same rows (an empty text decodes to nothing).
    std::vector<unsigned char> packed;
    fuzz::Check(GzipBuffer(data, static_cast<int>(size), packed), "deflate failed");
    SubscribedStock record;
    record.content = Base64Encode(packed.data(), static_cast<int>(packed.size()));
    std::vector<std::string> decoded = {"before"};
    record.DecodeContent(decoded);
    if (size == 0) {
        fuzz::Check(decoded == std::vector<std::string>{"before"} && !record.content.empty(),
                    "an empty text changed the rows");
    } else {
        fuzz::Check(decoded == rows && record.content.empty(), "decoded rows differ from the cut text");
    }

    // The input itself as details: decoded under a 64 KiB limit, or left in place.
    const std::string original(text);
    record.content = original;
    std::vector<unsigned char> inflated;
    const bool inflates = InflateDetails(original, inflated, size_t(64) << 10);
    fuzz::Check(inflated.size() <= (size_t(64) << 10) || !inflates, "the inflate limit was passed");
    record.pendingRows.push_back("093000,1,1,1,1,1,1");
    record.ApplyDetails();
    fuzz::Check(record.pendingRows.empty(), "pending rows stayed");
    fuzz::Check(record.content.empty() || record.content == original, "content changed without decoding");
    return 0;
}
