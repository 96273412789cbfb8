// The index strip: subscriptions of the three feeds, their quotes as coloured texts, the turnover estimate.
#include "screens/views/ViewExponentUI.h"

#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "foundation/EstimatePreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/IndexStrip.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Keeps three rows of live figures going: two indices whose messages come from one stomp client
// and a futures contract served by another. Update asks for a subscription for each row whose id
// is empty, and OnMessage matches an incoming quote to a row by that id but only marks the row as
// pending. The drawing comes later, in Update on a live beat, where a marked row reads its figures
// afresh and shows them in its labels. Emptying an id is how a row is restarted: it stops matching
// messages and the next Update asks again.
constexpr int32_t kTextTseSymbol = 3003;
constexpr int32_t kTextTwoSymbol = 3006;
constexpr int32_t kTextTxfSymbol = 3009;

constexpr VCColor kUnchanged = palette::kFlat.Vc();
constexpr const char* kNoFigure = "- -";

// A message without text gives an empty string. A row without a subscription has an empty id too,
// so callers must rule out empty before they compare.
std::string ExponentMessageIdText(const UIMessage& message) {
    return message.text ? *message.text : std::string();
}

}  // namespace


// The symbols are read once here and serve twice: as the name to subscribe with and as the key the
// figures are read by.
ViewExponentUI::ViewExponentUI() {
    GetText(symbols_[kRowTse], kTextTseSymbol);
    GetText(symbols_[kRowTwo], kTextTwoSymbol);
    GetText(symbols_[kRowTxf], kTextTxfSymbol);
}

// A row outside 0 to 2 gives a static empty string, so the returned reference stays valid even for
// a bad value cast to Row.
const std::string& ViewExponentUI::GetSubscriptionId(Row row) const {
    static const std::string kNone;
    return row >= 0 && row < kRowCount ? subscriptionIds_[row] : kNone;
}

const std::string& ViewExponentUI::GetSymbol(Row row) const {
    static const std::string kNone;
    return row >= 0 && row < kRowCount ? symbols_[row] : kNone;
}

void ViewExponentUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ViewExponentUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    logoPanel_ = kit::Bind<VCLabel>(this, "LogoPanel");
    tseLabel_ = kit::Bind<VCLabel>(this, "TSELabel");
    tseDecLabel_ = kit::Bind<VCLabel>(this, "TSEDecLabel");
    tseEstimateLabel_ = kit::Bind<VCLabel>(this, "TSEstimateLabel");
    tseButton_ = kit::Bind<VCButton>(this, "TSEButton", &Self::OnIndexClick);
    twoLabel_ = kit::Bind<VCLabel>(this, "TWOLabel");
    twoDecLabel_ = kit::Bind<VCLabel>(this, "TWODecLabel");
    twoButton_ = kit::Bind<VCButton>(this, "TWOButton", &Self::OnIndexClick);
    txfLabel_ = kit::Bind<VCLabel>(this, "TXFLabel");
    txfDecLabel_ = kit::Bind<VCLabel>(this, "TXFDecLabel");
    txfButton_ = kit::Bind<VCButton>(this, "TXFButton", &Self::OnIndexClick);
    SetLogoCaption();
    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
}

// The caption is emptied first, so that without a profile the panel shows nothing instead of the
// number from the last showing.
void ViewExponentUI::SetLogoCaption() {
    if (!logoPanel_)
        return;
    logoPanel_->caption.clear();
    if (const UserProfile* profile = UserProfile::Instance())
        logoPanel_->caption = std::to_string(profile->LastShowProduct);
}

void ViewExponentUI::ClearSubscriptionIds() {
    for (std::string& id : subscriptionIds_)
        id.clear();
}

void ViewExponentUI::Update(float dt) {
    CustomUI::Update(dt);
    const UIManager* manager = GetManager();
    // Without a manager there is no beat to wait for, so each Update counts as one.
    if (!manager || manager->IsLiveBeat()) {
        // Each row once, from the latest quote its record holds.
        if (quotePending_[kRowTse])
            UpdateIndexQuote(subscriptionIds_[kRowTse]);
        if (quotePending_[kRowTwo])
            UpdateIndexQuote(subscriptionIds_[kRowTwo]);
        if (quotePending_[kRowTxf])
            UpdateFuturesQuote(subscriptionIds_[kRowTxf]);
        // The marks are dropped even for a row whose figures could not be read or whose id was
        // emptied meanwhile; the next quote marks it again.
        for (bool& pending : quotePending_)
            pending = false;
    }
    // References, because the subscribe calls below are handed the stored ids themselves. A row
    // whose id is still empty afterwards is tried again at the next Update.
    std::string& tse = subscriptionIds_[kRowTse];
    std::string& two = subscriptionIds_[kRowTwo];
    std::string& txf = subscriptionIds_[kRowTxf];
    if (!tse.empty() && !two.empty() && !txf.empty())
        return;
    if (tse.empty())
        kit::IndexSubscribeSlot::Current()(symbols_[kRowTse], tse);
    if (two.empty())
        kit::IndexSubscribeSlot::Current()(symbols_[kRowTwo], two);
    // A successful futures subscription is drawn at once, without waiting for a message or a live
    // beat; the index rows wait for their first quote.
    if (txf.empty() && kit::FutureSubscribeSlot::Current()(symbols_[kRowTxf], txf))
        UpdateFuturesQuote(txf);
}

// The result tells whether the id belongs to a row, not whether anything was drawn: a failed read
// still gives true and leaves the labels as they were. Empty ids are refused because a row without
// a subscription would otherwise match them.
bool ViewExponentUI::UpdateIndexQuote(const std::string& id) {
    Row row;
    if (!id.empty() && id == subscriptionIds_[kRowTse])
        row = kRowTse;
    else if (!id.empty() && id == subscriptionIds_[kRowTwo])
        row = kRowTwo;
    else
        return false;
    indexstrip::Figures figures;
    double turnover = 0.0;
    std::string time;
    if (!indexstrip::ReadIndex(symbols_[row], figures, &time, &turnover))
        return true;
    if (row == kRowTse)
        indexstrip::ShowChange(tseLabel_, tseDecLabel_, figures, kNoFigure);
    else
        indexstrip::ShowChange(twoLabel_, twoDecLabel_, figures, kNoFigure);

    if (row == kRowTse && tseEstimateLabel_) {
        int fields[6] = {0, 0, 0, 0, 0, 0};
        // The fields are year, month, day, hour, minute and second. Text that ends early leaves
        // the rest at 0, so the lookup below still has defined values. Hour 9 and minute 30 give
        // the key 9 * 100 + 30 = 930.
        std::sscanf(time.c_str(), "%04d%02d%02d%02d%02d%02d", &fields[0], &fields[1], &fields[2], &fields[3],
                    &fields[4], &fields[5]);
        const auto* preset = static_cast<const EstimatePreset*>(EstimatePreset::Table().Find(fields[3] * 100 +
                                                                                               fields[4]));
        // A minute without a preset gives 0, which the comparison below turns down, so no estimate
        // is shown.
        const double estimate = preset ? static_cast<double>(preset->Multiple) * turnover : 0.0;
        tseEstimateLabel_->caption.clear();
        // Only an estimate above the turnover so far is shown. With a turnover of 100, a multiple
        // of 3 gives 300 and is shown, while a multiple of 1 gives 100 and leaves the caption
        // empty.
        if (std::isfinite(estimate) && estimate > turnover) {
            std::string amount;
            FormatLargeNumber(amount, 2, false, estimate);
            tseEstimateLabel_->caption = tseEstimateLabel_->hint + "\n" + amount;
        }
    }
    return true;
}

bool ViewExponentUI::UpdateFuturesQuote(const std::string& id) {
    if (id.empty() || id != subscriptionIds_[kRowTxf])
        return false;
    // The colours go back to neutral before the read, so when it fails the old texts stay but no
    // longer show a rise or fall.
    if (txfLabel_)
        txfLabel_->font.textColor = kUnchanged;
    if (txfDecLabel_)
        txfDecLabel_->font.textColor = kUnchanged;
    indexstrip::Figures figures;
    if (indexstrip::ReadFutures(symbols_[kRowTxf], figures))
        indexstrip::ShowChange(txfLabel_, txfDecLabel_, figures, kNoFigure);
    return true;
}

// Anything but the first two buttons opens tab 3, a null button included. The null test matters
// because an unbound button member is null as well and would compare equal.
void ViewExponentUI::OnIndexButton(VisualComponent* button) {
    int32_t tab = 3;
    if (button && button == tseButton_)
        tab = 1;
    else if (button && button == twoButton_)
        tab = 2;
    if (PageHost* host = GetHost())
        host->OpenMarketPage(tab);
}

void ViewExponentUI::OnIndexClick(VisualComponent* sender, const VCEventArgs&) {
    OnIndexButton(sender);
}

// Each showing starts from empty ids, so the next Update subscribes afresh; hiding leaves the ids
// alone.
void ViewExponentUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    ClearSubscriptionIds();
    SetLogoCaption();
}

void ViewExponentUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden too: a strip shown later must not keep ids of feeds that are gone.
    if (message.id == PageHost::kMsgFeedsClosed) {
        ClearSubscriptionIds();
        *handled = true;
        return;
    }
    // From here on a hidden strip ignores the message and does not pass it to the base class
    // either.
    if (!IsVisible())
        return;
    switch (message.id) {
    case LumeriFutureStomp::kMsgQuote: {
        const std::string id = ExponentMessageIdText(message);
        // Handled, so that the window looks at the strip on its next live beat.
        if (!id.empty() && id == subscriptionIds_[kRowTxf])
            quotePending_[kRowTxf] = *handled = true;
        break;
    }
    // The error is not marked as handled, so it still reaches the base class below; the emptied id
    // makes Update subscribe again.
    case LumeriFutureStomp::kMsgError:
        subscriptionIds_[kRowTxf].clear();
        break;
    case NyrelExponentStompClient::kMsgIndex: {
        const std::string id = ExponentMessageIdText(message);
        for (Row row : {kRowTse, kRowTwo}) {
            if (!id.empty() && id == subscriptionIds_[row])
                quotePending_[row] = *handled = true;
        }
        break;
    }
    // Both index rows depend on this one client, so its error restarts both.
    case NyrelExponentStompClient::kMsgError:
        subscriptionIds_[kRowTse].clear();
        subscriptionIds_[kRowTwo].clear();
        break;
    case kMsgDayReset:
        ClearSubscriptionIds();
        for (VCLabel* label : {tseLabel_, tseDecLabel_, twoLabel_, twoDecLabel_, txfLabel_, txfDecLabel_})
            indexstrip::ShowLabel(label, kNoFigure, kUnchanged);
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
