// The live futures record: quote members, spread and depth, and the minute bars merged by "hhmm".
#include "net/SubscribedFuture.h"

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

void CopyDouble(DataNode& node, const char* name, double& field) {
    // An absent member leaves the field as it was, so a fresh bar keeps its zero defaults.
    if (const DataNode* member = node.FindChild(name))
        field = PartDouble(member->value);
}

// A bar array read as the object {"kbars": array}.
std::string WrapBars(std::string_view text) {
    // Wrapping gives the array a name: '[{...},{...}]' becomes '{"kbars":[{...},{...}]}', and the
    // caller then finds each bar as a child named "kbars".
    std::string wrapped = "{\"kbars\":";
    wrapped.append(text);
    wrapped.push_back('}');
    return wrapped;
}

}  // namespace

void FutureKBar::Read(DataNode& node) {
    node.CopyChildValue("date", date);
    node.CopyChildValue("hhmm", hhmm);
    CopyDouble(node, "open", open);
    CopyDouble(node, "high", high);
    CopyDouble(node, "low", low);
    CopyDouble(node, "close", close);
    if (const DataNode* member = node.FindChild("volume"))
        volume = PartInt(member->value);
}

bool SubscribedFuture::ParseContent(std::string_view text) {
    if (text.empty())
        return false;
    DataNode root;
    // `front` needs the empty check above. Only the very first character decides, so an array
    // behind a leading space would be read as a quote object.
    if (text.front() == '[') {
        if (!JsonDoc(&root).Parse(WrapBars(text)))
            return false;
        for (DataNode& node : root.children) {
            if (node.name != "kbars")
                continue;
            FutureKBar bar;
            bar.Read(node);
            bool merged = false;
            for (FutureKBar& existing : kbars) {
                // The whole bar is replaced in its old position. Members the new bar lacks
                // therefore fall back to defaults rather than keeping the earlier figures. With
                // 0900 and 0901 stored, another 0900 overwrites the first entry and the count
                // stays two.
                if (existing.hhmm == bar.hhmm) {
                    existing = std::move(bar);
                    merged = true;
                    break;
                }
            }
            // After a merge `bar` has been moved from and must not be stored again.
            if (!merged)
                kbars.push_back(std::move(bar));
        }
        return true;
    }
    if (!JsonDoc(&root).Parse(text))
        return false;
    // The shared stock step handles details, match and history rows. The four members below exist
    // only in the futures record and change only when present.
    ReadQuoteMembers(root);
    root.CopyChildValue("spread", spread);
    root.CopyChildValue("spreadRatio", spreadRatio);
    root.CopyChildValue("depthBuy", depthBuy);
    root.CopyChildValue("depthSell", depthSell);
    return true;
}

bool SubscribedFuture::GetLastMatch(double& price, int32_t& volume, int32_t& part2, double& part3,
                                    std::string& time, double& part5, double& part6, int32_t& part7,
                                    int32_t& part8) const {
    // The base result is ignored on purpose of the split outcome: with 7 or 8 parts the first
    // seven outputs are filled although this returns false, and with fewer than 7 nothing is
    // written.
    SubscribedStock::GetLastMatch(price, volume, part2, part3, time, part5, part6);
    std::vector<std::string_view> parts;
    if (SplitCommaParts(match, parts) < 9)
        return false;
    part7 = PartInt(parts[7]);
    part8 = PartInt(parts[8]);
    return true;
}

bool SubscribedFuture::GetSpread(float& value) const {
    // Empty text means no spread has been stored, which differs from a spread of zero; `value` is
    // then left untouched.
    if (spread.empty())
        return false;
    value = PartFloat(spread);
    return true;
}

bool SubscribedFuture::GetSpreadRatio(float& value) const {
    if (spreadRatio.empty())
        return false;
    value = PartFloat(spreadRatio);
    return true;
}

void SubscribedFuture::GetDepthBuy(std::vector<std::pair<float, float>>& out) const {
    ReadDepthPairs(depthBuy, out);
}

void SubscribedFuture::GetDepthSell(std::vector<std::pair<float, float>>& out) const {
    ReadDepthPairs(depthSell, out);
}

// Here `match` is copied straight in, without ReadQuoteMembers, so a reply adds no history row and
// queues none. Details and `seq` are not read either.
void SubscribedFuture::ReadQuote(DataNode& node) {
    node.CopyChildValue("bullBearRefPx", bullBearRefPx);
    node.CopyChildValue("match", match);
    node.CopyChildValue("dayHighLow", dayHighLow);
    node.CopyChildValue("exchange", exchange);
    node.CopyChildValue("depthBuy", depthBuy);
    node.CopyChildValue("depthSell", depthSell);
    node.CopyChildValue("spread", spread);
    node.CopyChildValue("spreadRatio", spreadRatio);
    if (const DataNode* member = node.FindChild("tradingSession"))
        tradingSession = PartInt(member->value);
}
