// The base of the live records: the server's last texts, the Base64 + zlib/gzip "details" decoder and the
// comma-text helpers the record family shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/RefCountable.h"

// The record kinds their creators set right after construction.
enum SubscriptionKind : int32_t {
    kKindLumeriStock = 0,
    kKindExponent = 1,
    kKindFivePrice = 2,
    kKindFuture = 3,
    kKindKBars = 4,
};

// One record per symbol or topic. Records keep the texts the server sent and parse them only when an
// accessor asks. They have no lock of their own: the owner's mutex guards them. Counted, so that a screen or
// a feed can keep a record alive while it reads one its owner has since dropped.
class Subscription : public RefCountable {
public:
    // The most a "details" text may inflate to; a larger stream gives no rows.
    static constexpr size_t kMaxDetailsBytes = size_t(32) << 20;

    std::string key;                       // the subscription id ("sub-" + symbol for the registry's records)
    std::string content;                   // undecoded details (for LumeriStock a snapshot or history page)
    std::vector<std::string> pendingRows;  // rows that arrived while `content` still held details
    int32_t kind = 0;
    bool parsed = false;                   // the result of the last ParseContent run by ParseMessage

    Subscription() = default;
    ~Subscription() override = default;

    void SetKey(std::string_view text) { key.assign(text.data(), text.size()); }

    virtual bool IsQuoteEmpty() const = 0;
    virtual void ClearQuote() { content.clear(); }
    virtual void ClearHistory() { content.clear(); }
    // A MESSAGE body: a JSON object whose "content" member is the JSON text handed to ParseContent. A body
    // that is not JSON, or whose "content" is missing or empty, changes nothing.
    virtual void ParseMessage(std::string_view body);
    virtual bool IsEmpty() const { return content.empty(); }
    // When `content` decodes to a non-empty text: the vector gets its rows and `content` is emptied.
    // Otherwise nothing changes.
    virtual void DecodeContent(std::vector<std::string>& rows);
    virtual bool ParseContent(std::string_view text) = 0;
};

// --- Helpers shared by the record family ---

// Base64 (standard alphabet) of a zlib or gzip stream, inflated; empty when it does not decode or inflates
// past `maxBytes`.
std::string DecodeDetailsText(std::string_view base64, size_t maxBytes = Subscription::kMaxDetailsBytes);
// The same into a byte vector (emptied first); false when it does not decode or inflate within the limit.
bool InflateDetails(std::string_view base64, std::vector<unsigned char>& out,
                    size_t maxBytes = Subscription::kMaxDetailsBytes);
// Cuts a JSON array of arrays of strings ("[[\"a\",\"1\"],[\"b\",\"2\"]]") into plain comma rows ("a,1",
// "b,2"), appending to `rows`: pieces between "],[", the brackets of the ends and every double quote gone,
// empty pieces skipped. Texts too short to hold a row give none.
void CutDetailsRows(std::string_view text, std::vector<std::string>& rows);

// The non-empty pieces of a comma text, as views into it (valid while the text is). Returns the count.
size_t SplitCommaParts(std::string_view text, std::vector<std::string_view>& parts);
// Leading decimal numbers of a part (0 when it holds none).
double PartDouble(std::string_view part);
int32_t PartInt(std::string_view part);
float PartFloat(std::string_view part);
// A comma list of numbers, empty pieces skipped, each read as a float.
void ReadNumberList(std::string_view text, std::vector<float>& out);
// A record's bull, bear and reference prices ("a,b,c"); false with fewer than three numbers.
bool ReadBullBearRef(std::string_view text, double& a, double& b, double& c);
// A record's day high and low ("high,low"); false with fewer than two numbers.
bool ReadDayHighLow(std::string_view text, double& high, double& low);
// A depth text's numbers taken two at a time as (price, volume); a number without a partner is dropped.
void ReadDepthPairs(std::string_view text, std::vector<std::pair<float, float>>& out);

// Seconds since 1970 UTC of a UTC+8 market date and time, by calendar arithmetic: the machine's zone and
// daylight-saving rules play no part. Month 1-12; out-of-range fields carry over.
int64_t MarketEpochSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                           int32_t second);
