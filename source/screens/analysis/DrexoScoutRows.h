// The Drexo signal rows that the scout list and the induction panel's trigger list share: the record, its two
// orderings and the reader of one entry of a signal topic's body.
#pragma once

#include <cstdint>
#include <string>

class DataNode;
class VCLabel;
class VisualComponent;

// One signal of a Drexo list, held by value; `top` and `height` are set by the list's layout.
struct ScoutRow {
    int32_t top = 0;
    int32_t height = 0;
    bool startsDate = false;     // the first row of its date: a date heading goes above it
    std::string date;            // yyyy/mm/dd
    std::string time;            // hh:mm:ss followed by text 78
    std::string label;           // the signal letters (scout) or the signal's name (induction)
    std::string price;           // as received
    std::string change;          // pxSpread(pxSpreadRate) as received
    uint32_t colour = 0xFFFFFF;  // 0x00BBGGRR by the sign of pxSpread
    std::string type;            // the service's type text ("l..." long, "s..." short)
    int32_t source = 0;          // the kind of list the row came from, the orderings' tie-break
    std::string typeLabel;       // the period label of the type (scout list)
    int32_t rank = 0;            // 1-based position among the day's signals in time order (scout list)
};

// Date and time compared byte by byte (a prefix is smaller), then the source.
bool ScoutRowOlderFirst(const ScoutRow& a, const ScoutRow& b);
bool ScoutRowNewerFirst(const ScoutRow& a, const ScoutRow& b);

// The row's date and time from a service time text (date at 0-3, 5-6, 8-9, time of day at 11-18); false,
// leaving the row, when the text is too short to cut.
bool CutScoutTime(const std::string& time, ScoutRow& row);
// Fills the row's texts and colour from one "stocks" entry; false when its time cannot be cut (the entry is
// then not listed).
bool ReadScoutEntry(ScoutRow& row, const DataNode& entry);

// The hidden templates a list draws its rows with, moved down to each row.
struct ScoutRowTemplates {
    VisualComponent* triggerPanel = nullptr;  // the rule either side of a date heading
    VCLabel* triggerLabel = nullptr;          // the date heading
    VisualComponent* linePanel = nullptr;     // the rule above a row of the same date
    VCLabel* scoutLabel = nullptr;            // the letters of a pool (scout) row
    VCLabel* nameLabel = nullptr;             // the label of any other row
    VCLabel* messageLabel = nullptr;
    VCLabel* stateLabel = nullptr;
    VCLabel* timeLabel = nullptr;
    VCLabel* priceLabel = nullptr;
    VCLabel* decLabel = nullptr;
};
// The source of the rows read from the two pool topics.
constexpr int32_t kScoutPoolSource = 2;

// A signal's change as the rows show it, from the service's spread and rate texts: "+1.20(+2.40%)",
// "-0.90(-1.80%)", "0.00(0.00%)"; the figures keep the digits they came with.
std::string SignalChangeText(const std::string& spread, const std::string& rate);

// The name a pool row shows for its letters ("l", "ll", "s", ...): the side's name, and with `counted` the
// letters' count before it ("#2 Pool long"); empty for no letters.
std::string PoolSignalName(const std::string& letters, bool counted);

// Draws one row `dy` pixels below the templates' places. `state` is the state column's caption; without one
// the message and state templates are drawn as the layout has them. Every template must be bound.
void PaintScoutRow(const ScoutRowTemplates& templates, const ScoutRow& row, int32_t dy,
                   const std::string* state);
