// A row's analysis-feed topics (kama, score, strategy signal), the rules that turn strategy codes and signal
// figures into its markers, and the list's live warning topics.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MyStockInfo;
class StockPreset;

// The member's signal filter as the data centre holds it. A minimum or threshold of 0 or less is no limit.
struct SignalFilter {
    float minAmount = 0.0f;
    float maxAmount = 0.0f;
    float minChangeRate = 0.0f;
    float maxChangeRate = 0.0f;
    bool excludeNoDayTrade = false;
    float longThreshold = 0.0f;
    float shortThreshold = 0.0f;

    // The data centre's current settings; all off without one.
    static SignalFilter FromCenter();
};

// Strategy codes are matched by substring search in these comma-joined texts, so a code text that occurs
// anywhere in one (the empty text, "10") belongs to it.
namespace strategycodes {
inline constexpr const char* kLongCodes = "101,102,103,104,105,901,907,908";
inline constexpr const char* kShortCodes = "201,202,203,204,205,206,902,909,910";
inline constexpr const char* kLongSignalTypes = "101,102,103,104,105";
inline constexpr const char* kShortSignalTypes = "201,202,203,204,205,206";
}  // namespace strategycodes

// One live warning topic of the list: the stocks it names, each with its time text.
struct WarningTopic {
    static constexpr int32_t kCount = 9;
    static constexpr int32_t kFirstId = 2001;
    // Warning lines show the time in this colour after the warning's title.
    static constexpr const char* kTimeColour = "#6fbfed";

    std::string topic;
    std::string subscriptionId;  // empty while not subscribed
    int32_t id = 0;              // 2001 to 2009, also the text id of the warning's title
    std::map<std::string, std::string> stocks;

    // Refills the map from a {"stocks":[{"stockNo","time"}...]} body; the first time given for a number stays.
    // An empty text changes nothing; a text that does not parse leaves the map empty.
    void ReadStocks(const std::string& text);
};

// Gives each row its kama and scoring topics, ids empty so that the panel subscribes them.
void AssignScoreTopics(const std::vector<MyStockInfo*>& rows);
// Sets and returns the row's `dimmed`: the code's side has a threshold above 0 that the attack has not reached.
bool ClassifyStrategyCode(MyStockInfo& row, const std::string& code);
// True when the row passes the amount, change-rate and day-trading limits; entry may be null.
bool PassesSignalFilter(const MyStockInfo& row, const StockPreset* entry);
// The nine topics "/topic/warning01".."09" with ids 2001..2009, made only when `topics` is empty; true when made.
bool MakeWarningTopics(std::vector<std::unique_ptr<WarningTopic>>& topics);
// The row's warning lines rebuilt from the topics that name its stock, in topic order.
void CollectWarningLines(MyStockInfo& row, const std::vector<std::unique_ptr<WarningTopic>>& topics);
