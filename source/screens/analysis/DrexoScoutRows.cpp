// The Drexo signal rows' orderings, the reader of one topic entry and the row painter.
#include "screens/analysis/DrexoScoutRows.h"

#include <string_view>

#include "controls/VCLabel.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/MarketPalette.h"

namespace {

constexpr int32_t kScoutTimeSuffixText = 78;
constexpr int32_t kTextPoolLong = 20006;   // the pool's long side, as the strategy picker names it
constexpr int32_t kTextPoolShort = 20026;  // its short side
constexpr int32_t kTextNthSignal = 6999;   // "#%d %s"

bool ScoutRowMember(const DataNode& entry, std::string_view name, std::string& out) {
    for (const DataNode& child : entry.children) {
        if (child.name == name) {
            out = child.value;
            return true;
        }
    }
    return false;
}

int ScoutRowKeyOrder(const ScoutRow& a, const ScoutRow& b) {
    const std::string ka = a.date + a.time, kb = b.date + b.time;
    return ka.compare(kb);
}

// The control drawn once moved down by dy, then put back.
void ScoutRowDrawShifted(VisualComponent* control, int32_t dy) {
    control->top += dy;
    control->Draw();
    control->top -= dy;
}

}  // namespace

bool ScoutRowOlderFirst(const ScoutRow& a, const ScoutRow& b) {
    const int order = ScoutRowKeyOrder(a, b);
    return order != 0 ? order < 0 : a.source < b.source;
}

bool ScoutRowNewerFirst(const ScoutRow& a, const ScoutRow& b) {
    const int order = ScoutRowKeyOrder(a, b);
    return order != 0 ? order > 0 : a.source > b.source;
}

bool CutScoutTime(const std::string& time, ScoutRow& row) {
    if (time.size() < 19)
        return false;
    GetText(row.time, kScoutTimeSuffixText);
    row.time.insert(0, time.substr(11, 8));
    row.date = time.substr(0, 4) + "/" + time.substr(5, 2) + "/" + time.substr(8, 2);
    return true;
}

bool ReadScoutEntry(ScoutRow& row, const DataNode& entry) {
    std::string time, spread, rate;
    ScoutRowMember(entry, "time", time);
    ScoutRowMember(entry, "price", row.price);
    ScoutRowMember(entry, "pxSpread", spread);
    ScoutRowMember(entry, "pxSpreadRate", rate);
    ScoutRowMember(entry, "type", row.type);
    // A time text that cannot be cut at its fixed places gives no date to list or match the row under.
    if (!CutScoutTime(time, row))
        return false;
    row.change = SignalChangeText(spread, rate);
    float change = 0.0f;
    ParseFloat(spread, change);
    row.colour = palette::SignColour(change).Bgr();
    return true;
}

std::string PoolSignalName(const std::string& letters, bool counted) {
    if (letters.empty())
        return {};
    std::string name;
    GetText(name, letters[0] == 'l' ? kTextPoolLong : kTextPoolShort);
    if (!counted)
        return name;
    std::string nth;
    return GetText(nth, kTextNthSignal, static_cast<int32_t>(letters.size()), name);
}

std::string SignalChangeText(const std::string& spread, const std::string& rate) {
    // A rise is written with its plus sign, as a fall comes with its minus; the rate is a percentage.
    float change = 0.0f;
    ParseFloat(spread, change);
    const char* plus = change > 0.0f ? "+" : "";
    const auto signedText = [plus](const std::string& text) {
        return text.empty() || text[0] == '+' || text[0] == '-' ? text : plus + text;
    };
    std::string out = signedText(spread) + "(" + signedText(rate);
    if (!rate.empty() && rate.back() != '%')
        out += "%";
    return out + ")";
}

void PaintScoutRow(const ScoutRowTemplates& t, const ScoutRow& row, int32_t dy, const std::string* state) {
    if (row.startsDate) {
        // The date between two rules; the rule template stays at its second place.
        t.triggerPanel->left = t.triggerLabel->left - t.triggerPanel->width;
        ScoutRowDrawShifted(t.triggerPanel, dy);
        t.triggerPanel->left = t.triggerLabel->left + t.triggerLabel->width;
        ScoutRowDrawShifted(t.triggerPanel, dy);
        t.triggerLabel->caption = row.date;
        ScoutRowDrawShifted(t.triggerLabel, dy);
    } else {
        ScoutRowDrawShifted(t.linePanel, dy);
    }
    // A pool row's letters count its side's signals of the day; the member reads the side's name, and the
    // count where no state column gives the rank.
    const bool pool = row.source == kScoutPoolSource;
    VCLabel* name = pool ? t.scoutLabel : t.nameLabel;
    name->caption = pool ? PoolSignalName(row.label, state == nullptr) : row.label;
    name->Update();
    ScoutRowDrawShifted(name, dy);
    if (state) {
        t.stateLabel->caption = *state;
    } else {
        ScoutRowDrawShifted(t.messageLabel, dy);
    }
    ScoutRowDrawShifted(t.stateLabel, dy);
    t.timeLabel->caption = row.time;
    ScoutRowDrawShifted(t.timeLabel, dy);
    const VCColor colour(static_cast<float>(row.colour & 0xFFu) / 255.0f,
                         static_cast<float>((row.colour >> 8) & 0xFFu) / 255.0f,
                         static_cast<float>((row.colour >> 16) & 0xFFu) / 255.0f, 1.0f);
    t.priceLabel->font.textColor = colour;
    t.priceLabel->caption = row.price;
    ScoutRowDrawShifted(t.priceLabel, dy);
    t.decLabel->font.textColor = colour;
    t.decLabel->caption = row.change;
    ScoutRowDrawShifted(t.decLabel, dy);
}
