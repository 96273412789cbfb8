// A row's kama, score and strategy-signal readers, the strategy-code rules and the list's warning topics.
#include "screens/lists/RowTopics.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/stock/StockInfo.h"
#include "ui/TextIds.h"

namespace {

// The marker of a signal body sent wrapped in a "content" member.
constexpr std::string_view kContentMarker = "{\"content\":\"";
// Below this length a signal message cannot hold a body worth reading.
constexpr size_t kShortestSignal = 12;
// The warning line's suffix after the time.
constexpr int32_t kTextWarningTimeSuffix = 78;

bool TopicListContains(std::string_view list, std::string_view code) {
    return list.find(code) != std::string_view::npos;
}

// A side counts when its threshold is off (0 or less) or the attack reached it.
bool ThresholdPasses(float threshold, float attack) {
    return threshold <= 0.0f || attack >= threshold;
}

}  // namespace

// Builds a fresh copy of the settings on each call, so a changed setting takes effect with the
// next message or check. Markers already stored in a row were judged by the older settings and
// stay until something sets them again.
SignalFilter SignalFilter::FromCenter() {
    SignalFilter filter;
    if (const GameCenter* center = GameCenter::Instance()) {
        filter.minAmount = center->estimateGoldRange.first;
        filter.maxAmount = center->estimateGoldRange.second;
        filter.minChangeRate = center->spreadRateRange.first;
        filter.maxChangeRate = center->spreadRateRange.second;
        filter.excludeNoDayTrade = center->excludeDayTradingForbidden;
        filter.longThreshold = center->attackUp;
        filter.shortThreshold = center->attackDown;
    }
    return filter;
}

// ---- Row topics ----

void MyStockInfo::ResetTopics() {
    Reset(false);
    // An empty id means not subscribed. The topic texts and hasScoreTopics are not touched by
    // these three lines.
    signalSubscriptionId.clear();
    scoreSubscriptionId.clear();
    kamaSubscriptionId.clear();
}

// Null rows are skipped. The old ids are simply dropped and nothing is unsubscribed here, so any
// live subscription has to be ended by the caller first. Stock number 2330 gets "/topic/kama.2330"
// and "/topic/scoringTable.2330".
void AssignScoreTopics(const std::vector<MyStockInfo*>& rows) {
    for (MyStockInfo* row : rows) {
        if (!row)
            continue;
        row->hasScoreTopics = true;
        row->scoreSubscriptionId.clear();
        row->kamaSubscriptionId.clear();
        row->kamaTopic = "/topic/kama." + row->stockNo;
        row->scoreTopic = "/topic/scoringTable." + row->stockNo;
    }
}

void MyStockInfo::SetKamaMessage(const std::string& text) {
    kamaText = text;
    ParseFloat(text, kamaValue);
    // A NaN or an infinity would upset later comparisons, so it is stored as 0, while kamaText
    // keeps the message as it came. The received flag is set whatever the text held.
    if (!std::isfinite(kamaValue))
        kamaValue = 0.0f;
    kamaReceived = true;
}

void MyStockInfo::SetScoreMessage(const std::string& text) {
    scoreText = text;
    ParseInt(text, score);
    scoreReceived = true;
}

// Reads the figures first and the markers after them, because icon and side are both judged by the
// attack value of the same message. A text that does not parse leaves the figures and markers as
// they were but still counts as received; one below the minimum length does not.
void MyStockInfo::ApplySignalContent(const std::string& text) {
    if (text.size() < kShortestSignal)
        return;
    std::string_view body = text;
    // A wrapped body starts right after the marker, wherever it stands, and loses the wrapper's closing byte.
    if (const size_t marker = body.find(kContentMarker); marker != std::string_view::npos) {
        body.remove_prefix(marker + kContentMarker.size());
        // The marker may be the last thing in the text, and removing a byte from an empty view is
        // undefined.
        if (!body.empty())
            body.remove_suffix(1);
    }
    DataNode root;
    if (JsonDoc(&root).Parse(body)) {
        const SignalFilter filter = SignalFilter::FromCenter();
        // Both numbers start from 0 so that a message without the member does not keep the
        // previous figure. The texts, star and dollar are not reset and keep their last values
        // when their members are absent.
        attackValue = 0.0f;
        volumePValue = 0.0f;
        const std::string datetime = root.ChildValue("datetime");
        if (const DataNode* attack = root.FindChild("attack_m")) {
            attackText = attack->value;
            ParseFloat(attack->value, attackValue);
        }
        if (const DataNode* volume = root.FindChild("volume_p")) {
            volumePText = volume->value;
            // The number is kept even when the text is emptied below, so the amount filter still
            // uses it. The time is compared from position 8 to its end, so 202405101330 matches
            // but the same time with seconds does not; the length check keeps compare from
            // throwing on a short text.
            ParseFloat(volume->value, volumePValue);
            // The closing auction's figure is not a live one: its text is not shown.
            if (datetime.size() > 11 && datetime.compare(8, std::string::npos, "1330") == 0)
                volumePText.clear();
        }
        if (!std::isfinite(attackValue))
            attackValue = 0.0f;
        if (!std::isfinite(volumePValue))
            volumePValue = 0.0f;
        if (const DataNode* node = root.FindChild("star"))
            ParseInt(node->value, star);
        if (const DataNode* node = root.FindChild("dollar"))
            ParseInt(node->value, dollar);

        // Cleared before the tests, so a message that no longer reaches its threshold takes the
        // earlier marker away.
        signalIcon = 0;
        signalSide = 0;
        const std::string icon = root.ChildValue("icon");
        if (icon == "1" || icon == "2") {
            const float threshold = icon == "1" ? filter.longThreshold : filter.shortThreshold;
            // The icon's threshold is cut to a whole number: 2.7 becomes 2, so an attack of 2.0
            // shows the icon, and 0.5 becomes 0, which is no limit. The finite and size tests keep
            // the cast inside the range of int32_t, outside which it is undefined.
            const int32_t whole = std::isfinite(threshold) && std::fabs(threshold) < 1e9f
                                      ? static_cast<int32_t>(threshold)
                                      : 0;
            if (whole < 1 || attackValue >= static_cast<float>(whole))
                signalIcon = icon == "1" ? 1 : 2;
        }
        // FindNextSibling takes no argument and goes on from the root's last FindChild, so no
        // other search may be made on root inside this loop. Searches on the type node are
        // separate.
        for (DataNode* type = root.FindChild("types"); type; type = root.FindNextSibling()) {
            const DataNode* id = type->FindChild("id");
            if (!id)
                continue;
            // The loop runs through all types and the last one that passes decides: 101 followed
            // by 201 ends as 1 when both thresholds pass. Here 2 is the long side and 1 the short,
            // the reverse of signalIcon and signal901Side. The threshold is compared uncut, unlike
            // the icon's.
            if (TopicListContains(strategycodes::kLongSignalTypes, id->value) &&
                ThresholdPasses(filter.longThreshold, attackValue))
                signalSide = 2;
            if (TopicListContains(strategycodes::kShortSignalTypes, id->value) &&
                ThresholdPasses(filter.shortThreshold, attackValue))
                signalSide = 1;
        }
    }
    signalReceived = true;
}

// Judged by the attack value of the last signal read, so ApplySignalContent has to come first. A
// code other than 901 or 902, or an attack below the threshold, leaves the earlier side in place.
void MyStockInfo::SetSignal901Side(int32_t code) {
    if (code != 901 && code != 902)
        return;
    const SignalFilter filter = SignalFilter::FromCenter();
    const float threshold = code == 901 ? filter.longThreshold : filter.shortThreshold;
    if (ThresholdPasses(threshold, attackValue))
        signal901Side = code == 901 ? 1 : 2;
}

void MyStockInfo::SetSignal903Side(const std::string& text) {
    auto has = [&text](int32_t code) {
        std::string name;
        return text.find(GetText(name, texts::kInteger, code)) != std::string::npos;
    };
    // Within a pair the later test wins, so a text holding both 903 and 904 ends as 2.
    if (has(903))
        signal903Side = 1;
    if (has(904))
        signal903Side = 2;
    // The field is not cleared on entry, so a side set by an earlier message also stops here, and
    // 905 and 906 count only while there is no side yet.
    if (signal903Side > 0)
        return;
    if (has(905))
        signal903Side = 1;
    if (has(906))
        signal903Side = 2;
}

void MyStockInfo::SetSignal907Kind(int32_t code) {
    // Codes 907 to 910 become kinds 1 to 4; other codes leave the kind unchanged.
    if (code >= 907 && code <= 910)
        signal907Kind = code - 906;
}

// ---- Strategy codes and the signal filter ----

bool ClassifyStrategyCode(MyStockInfo& row, const std::string& code) {
    // Cleared first, so a code in neither list, whose threshold stays 0, ends undimmed. A text
    // found in both lists, such as "90", is taken as long because that list is tested first.
    row.dimmed = false;
    const SignalFilter filter = SignalFilter::FromCenter();
    float threshold = 0.0f;
    if (TopicListContains(strategycodes::kLongCodes, code))
        threshold = filter.longThreshold;
    else if (TopicListContains(strategycodes::kShortCodes, code))
        threshold = filter.shortThreshold;
    // With a threshold of 4, an attack of 3.5 dims the row and one of exactly 4 does not.
    if (threshold > 0.0f && threshold > row.attackValue)
        row.dimmed = true;
    return row.dimmed;
}

bool PassesSignalFilter(const MyStockInfo& row, const StockPreset* entry) {
    const SignalFilter filter = SignalFilter::FromCenter();
    // The minimum switches the whole range on, so a maximum without a minimum has no effect. Both
    // ends are inclusive: with limits of 1000 and 5000, a volume figure of 20 at a price of 60
    // gives 1200 and passes. NaN needs its own test because it would slip through both
    // comparisons.
    if (filter.minAmount > 0.0f) {
        const double amount = static_cast<double>(row.volumePValue) * row.lastPrice;
        // A maximum of 0 is a limit too: every positive amount is above it.
        if (!std::isfinite(amount) || amount < filter.minAmount || amount > filter.maxAmount)
            return false;
    }
    if (filter.minChangeRate > 0.0f) {
        // The size of the change counts, not its direction: a fall of 3 is treated like a rise of
        // 3.
        const float rate = std::fabs(row.changeRate);
        if (!std::isfinite(rate) || rate < filter.minChangeRate || rate > filter.maxChangeRate)
            return false;
    }
    return !(filter.excludeNoDayTrade && entry && entry->DayTradingForbidden > 0);
}

// ---- Warning topics ----

bool MakeWarningTopics(std::vector<std::unique_ptr<WarningTopic>>& topics) {
    // Existing topics are left alone, since they hold their subscription ids and the stocks read
    // so far.
    if (!topics.empty())
        return false;
    for (int32_t k = 1; k <= WarningTopic::kCount; ++k) {
        auto topic = std::make_unique<WarningTopic>();
        char name[32];
        std::snprintf(name, sizeof name, "/topic/warning%02d", k);
        topic->topic = name;
        topic->id = WarningTopic::kFirstId - 1 + k;
        topics.push_back(std::move(topic));
    }
    return true;
}

void WarningTopic::ReadStocks(const std::string& text) {
    if (text.empty())
        return;
    // Each parsed message replaces the whole map, so a stock it no longer names loses that
    // warning.
    stocks.clear();
    DataNode root;
    if (!JsonDoc(&root).Parse(text)) {
        stocks.clear();  // what a broken text half-read is not kept
        return;
    }
    for (DataNode* element = root.FindChild("stocks"); element; element = root.FindNextSibling())
        stocks.emplace(element->ChildValue("stockNo"), element->ChildValue("time"));
}

// Lines are a snapshot of the topics' maps, so they have to be collected again after ReadStocks
// changes one. A stock named by three topics gets three lines.
void CollectWarningLines(MyStockInfo& row, const std::vector<std::unique_ptr<WarningTopic>>& topics) {
    row.warningLines.clear();
    for (const std::unique_ptr<WarningTopic>& topic : topics) {
        const auto found = topic->stocks.find(row.stockNo);
        if (found == topic->stocks.end())
            continue;
        std::string title, suffix;
        GetText(title, topic->id);
        GetText(suffix, kTextWarningTimeSuffix);
        row.warningLines.push_back(title + " <font color=\"" + WarningTopic::kTimeColour + "\">" + found->second +
                                   suffix + "</font>");
    }
}
