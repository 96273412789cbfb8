// The Kama view's index strip and legends on the program's layout: the strip's entries from the feeds'
// records at the market minutes that zero them, and the three legends of a bar, with words pinned so the
// expected texts read plainly.
#include "screens/views/ViewKamaUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/ScreenHostFixture.h"

namespace viewkamauistriptest {
namespace {

// The minute KamaStripClock reports. It is a global because SetMarketClock is handed a plain
// function, which can carry no state of its own. SetUp puts it at 10:00 and a test may move it
// before it updates the strip.
std::time_t g_kamaStripNow = 0;
std::time_t KamaStripClock() {
    return g_kamaStripNow;
}
// 2026-11-30 (a Monday) at hh:mm, UTC+8.
std::time_t KamaStripTime(int hour, int minute) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 126 and 10 stand for 2026 and November.
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    // timegm reads the fields as UTC, so the eight hours come off here: 08:50 becomes 00:50 UTC.
    // An hour below 8 goes negative, and timegm carries it into the day before.
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

enum class Tone { kFlat, kRise, kFall };

// The tolerance of 0.001 is less than one step of an 8-bit channel (1/255, about 0.0039), so a
// colour one step off fails while float rounding passes. Alpha is not compared.
bool HasTone(const VCLabel* label, Tone tone) {
    const VCColor want = tone == Tone::kRise   ? VCColor(225 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1.0f)
                         : tone == Tone::kFall ? VCColor(49 / 255.0f, 169 / 255.0f, 49 / 255.0f, 1.0f)
                                               : VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    const VCColor& c = label->font.textColor;
    return std::abs(c.r - want.r) < 1e-3f && std::abs(c.g - want.g) < 1e-3f && std::abs(c.b - want.b) < 1e-3f;
}

// Runs an opened view against the real feed clients: the quote helpers push messages into the
// clients, and the tests then call the view's update by hand and read its labels. The clients and
// the market clock outlive a single test, which is why SetUp and TearDown both reset them.
class ViewKamaUIStripTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    void SetUp() override {
        WriteMediaLayouts({"viewkamaui.xml", "messageboxui.xml"});
        // Records from an earlier test must not reach this one; the missing record test depends on
        // an empty futures feed.
        NyrelExponentStompClient::ResetInstance();
        LumeriFutureStomp::CreatePool();
        g_kamaStripNow = KamaStripTime(10, 0);
        SetMarketClock(&KamaStripClock);
        view = new ViewKamaUI();  // its manager deletes it once it closes
        ASSERT_TRUE(view->Open(false));
        view->SetVisible(true);
        // Gives each entry the id "sub " plus its symbol. The quote helpers and the
        // UpdateQuoteStrip calls build the same id, so the prefix has to change in all these
        // places together.
        for (int32_t k = 0; k < 3; ++k)
            view->SetStripSubscriptionId(k, "sub " + view->GetStripSymbol(k));
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        NyrelExponentStompClient::ResetInstance();
        LumeriFutureStomp::DestroyPool();
    }

    // An index row as the feed sends it: value, count, -, turnover, quote time, previous close.
    static void IndexQuote(const std::string& topic, double value, double previousClose) {
        char row[160];
        std::snprintf(row, sizeof row, "%.2f,1,0,1000,20261130100000,%.2f", value, previousClose);
        // The content field is itself JSON held in a string, hence the doubled escapes. A value of
        // 190 against 200 arrives as
        // {"content":"{\"data\":\"190.00,1,0,1000,20261130100000,200.00\"}"}.
        NyrelExponentStompClient::Instance().HandleMessage(
            "sub " + topic, topic, "{\"content\":\"{\\\"data\\\":\\\"" + std::string(row) + "\\\"}\"}");
    }
    // A futures quote: limit up, limit down and the reference, then the last match.
    static void FuturesQuote(const std::string& topic, double price, double reference) {
        char body[320];
        // The limits are derived from the reference: 17000 gives 18700, 15300 and 17000. A
        // reference of 0 makes the three of them 0, which is how the case without a reference is
        // built. Prices are sent without decimals, so a fractional price would be rounded.
        std::snprintf(
            body, sizeof body,
            "{\"content\":\"{\\\"bullBearRefPx\\\":\\\"%.0f,%.0f,%.0f\\\",\\\"match\\\":\\\"%.0f,1,100,"
            "%.0f,20261130084600,%.0f,%.0f,1,1\\\"}\"}",
            reference * 1.1, reference * 0.9, reference, price, price, price, price);
        LumeriFutureStomp::PoolClient(0)->HandleMessage("sub " + topic, topic, body);
    }
    VCLabel* Label(const char* name) const { return kit::Find<VCLabel>(view, name); }
    std::string Legend(int k) const {
        const auto* viewer = kit::Find<VCHTMLViewer>(view, "SubDescriptionViewer" + std::to_string(k));
        // A fatal assertion needs a function returning void, so this one only records the failure
        // and the null check below returns an empty text.
        EXPECT_NE(viewer, nullptr);
        if (!viewer)
            return {};
        EXPECT_LE(viewer->source.size(), 1u);
        return viewer->source.empty() ? std::string() : viewer->source[0];
    }
    // Sets the two flags directly and runs no press handler, so the view sees them at its next
    // UpdateLegends. The assertion ends only this helper; the calling test goes on.
    void Switch(const char* name, bool visible, bool ticked) {
        auto* box = kit::Find<VCCheckBox>(view, name);
        ASSERT_NE(box, nullptr) << name;
        box->visible = visible;
        box->checked = ticked;
    }

    // The marks are pinned as members, so they are in place after SetUpTestSuite has loaded the
    // default strings and before SetUp opens the view.
    screenhost::ScopedText rise_{1, "^"};
    screenhost::ScopedText fall_{2, "v"};
    screenhost::ScopedText same_{3, "="};
    GameCenter center{nullptr};
    ViewKamaUI* view = nullptr;
};

// ---- The strip ----

struct KamaStripCase {
    const char* name;
    int hour, minute;
    int32_t entry;  // 0 TSE, 1 TWO, 2 TXF
    double price, reference;
    const char* change;
    Tone tone;
};

TEST_F(ViewKamaUIStripTest, EntriesShowTheirChangeInTheColourOfItsDirection) {
    // The change is value minus reference, and its percentage is of the reference: 12.34 / 17000
    // is 0.0726%, shown as +0.07%. The early cases carry a real difference yet expect zeros: the
    // future still shows none at 08:40 but does at 08:50, the index none at 08:50 but does at
    // 09:00.
    const KamaStripCase cases[] = {
        {"rising index", 10, 0, 0, 17012.34, 17000.0, "^+12.34(+0.07%)", Tone::kRise},
        {"falling index", 10, 0, 1, 190.0, 200.0, "v-10.00(-5.00%)", Tone::kFall},
        {"unchanged index", 10, 0, 0, 17000.0, 17000.0, "0.00(0.00%)", Tone::kFlat},
        {"index before the open", 8, 50, 0, 17012.34, 17000.0, "0.00(0.00%)", Tone::kFlat},
        {"future at 08:40", 8, 40, 2, 17100.0, 17000.0, "0.00(0.00%)", Tone::kFlat},
        {"future at 08:50", 8, 50, 2, 17100.0, 17000.0, "^+100.00(+0.59%)", Tone::kRise},
        {"index at 09:00", 9, 0, 0, 16983.0, 17000.0, "v-17.00(-0.10%)", Tone::kFall},
        {"future without a reference", 10, 0, 2, 17100.0, 0.0, "-", Tone::kFlat},
    };
    const char* prices[3] = {"TSELabel", "TWOLabel", "TXFLabel"};
    const char* changes[3] = {"TSEDecLabel", "TWODecLabel", "TXFDecLabel"};
    for (const KamaStripCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so the clock has to be moved before the update; otherwise the
        // minute of the case before would decide whether the change is zeroed.
        g_kamaStripNow = KamaStripTime(c.hour, c.minute);
        const std::string& symbol = view->GetStripSymbol(c.entry);
        if (c.entry == 2)
            FuturesQuote(symbol, c.price, c.reference);
        else
            IndexQuote(symbol, c.price, c.reference);
        view->UpdateQuoteStrip("sub " + symbol);
        VCLabel* price = Label(prices[c.entry]);
        VCLabel* change = Label(changes[c.entry]);
        char priceText[32];
        // The price is expected as sent even where the change is zeroed: at 08:50 the index still
        // reads 17012.34, in white.
        std::snprintf(priceText, sizeof priceText, "%.2f", c.price);
        EXPECT_EQ(price->caption, priceText);
        EXPECT_EQ(change->caption, c.change);
        EXPECT_TRUE(HasTone(change, c.tone));
        EXPECT_TRUE(HasTone(price, c.tone));
    }
}

TEST_F(ViewKamaUIStripTest, UnknownIdsAndMissingRecordsLeaveTheLabels) {
    IndexQuote(view->GetStripSymbol(0), 17012.34, 17000.0);
    view->UpdateQuoteStrip("sub " + view->GetStripSymbol(0));
    const std::string shown = Label("TSEDecLabel")->caption;
    ASSERT_EQ(shown, "^+12.34(+0.07%)");
    // Neither id belongs to an entry, since SetUp gave each of the three a non-empty one. The
    // empty id must not be taken for a match.
    for (const std::string& id : {std::string("sub nothing"), std::string()})
        view->UpdateQuoteStrip(id);
    EXPECT_EQ(Label("TSEDecLabel")->caption, shown);
    EXPECT_TRUE(HasTone(Label("TSEDecLabel"), Tone::kRise));

    // No futures record yet: the texts stay, the colours have turned white.
    VCLabel* txf = Label("TXFDecLabel");
    // Text and blue are values the strip does not write itself, so a text left alone can be told
    // from one rewritten, and a colour reset to white from one left alone.
    txf->caption = "kept";
    txf->font.textColor = VCColor(0.0f, 0.0f, 1.0f, 1.0f);
    view->UpdateQuoteStrip("sub " + view->GetStripSymbol(2));
    EXPECT_EQ(txf->caption, "kept");
    EXPECT_TRUE(HasTone(txf, Tone::kFlat));
}

// ---- The legends ----

IndicatorBar LegendBar() {
    IndicatorBar b;
    // The date holds markup characters because the legend is HTML: they must come out as &lt;,
    // &amp; and &gt;.
    b.shortDate = "11/30 <A&B>";
    b.open = 10.0f;
    b.close = 10.5f;
    b.high = 10.8f;
    b.low = 9.9f;
    b.sma5 = 10.2f;
    // No middle is stored for this band. The legend takes the mean of the two, (11.0 + 9.0) / 2 =
    // 10.0.
    b.bollUpper1 = 11.0f;
    b.bollLower1 = 9.0f;
    b.keltnerUpper = 11.5f;
    b.keltnerMid = 10.0f;
    b.keltnerLower = 8.5f;
    b.averageCost1 = 10.1f;  // foreign cost; the main force's stays 0
    b.screenFigure2 = -12.5f;
    b.dayVolume = 1234;
    b.volSma5 = 1000.0f;
    b.k9 = 55.5f;
    b.d9 = 40.0f;
    // The DIF shown is the sum of these two, 1.5 + 0.5 = 2.0.
    b.macd = 1.5f;
    b.osc = 0.5f;
    b.rsi5 = 60.0f;
    b.rsi10 = 50.0f;
    b.plusDi14 = 20.0f;
    b.minusDi14 = 10.0f;
    b.adx14 = 30.0f;
    // The sign of a count picks the word and its size the number: -1500 reads "Sell 1500 lots",
    // 2500 reads "Buy 2500 lots", and 0 leaves the legend empty.
    b.screenCount1 = -1500;
    b.screenCount2 = 2500;
    b.screenCount3 = 0;
    b.screenCount4 = 300;
    b.screenCount5 = 42;
    return b;
}

// Starts as a copy of LegendBar, so a field not set again, such as rsi10 or adx14, compares equal
// and gets the "=" mark. The others are chosen to give rises, falls and ties.
IndicatorBar PreviousBar() {
    IndicatorBar b = LegendBar();
    b.sma5 = 10.0f;
    b.bollUpper1 = 11.5f;  // the middle was 9.75
    b.bollLower1 = 8.0f;
    b.keltnerUpper = 11.5f;
    b.keltnerMid = 10.5f;
    b.keltnerLower = 8.0f;
    b.averageCost1 = 10.1f;
    b.volSma5 = 900.0f;
    b.k9 = 50.0f;
    b.d9 = 45.0f;
    b.macd = 1.0f;
    b.osc = 1.0f;  // DIF 2.0 both
    b.rsi5 = 55.0f;
    b.plusDi14 = 15.0f;
    b.minusDi14 = 12.0f;
    return b;
}

class ViewKamaUILegendTest : public ViewKamaUIStripTest {
protected:
    // These three formats follow the sign of the figure and not the bar before: 9.90 gets the plus
    // even without a previous bar, and -12.5 becomes "-[12.50]" with its own minus dropped.
    screenhost::ScopedText priceSame_{110, "[%.2f]"};
    screenhost::ScopedText priceRise_{111, "+[%.2f]"};
    screenhost::ScopedText priceFall_{112, "-[%.2f]"};
    screenhost::ScopedText priceLine_{121, "%s O%s H%s L%s C%s|"};
    screenhost::ScopedText band_{128, "<%s>U%s M%s L%s|"};
    screenhost::ScopedText mainForce_{134, "<%s>MF%s|"};
    screenhost::ScopedText foreign_{135, "<%s>FC%s|"};
    // The arguments come as colour, period, mark and value. A pinned format has to keep the
    // number, types and order of its placeholders, as the view fills them in that order.
    screenhost::ScopedText average_{7201, "<%s>MA%d %s%.2f|"};
    screenhost::ScopedText netFlow_{59, "Flow "};
    screenhost::ScopedText volume_{122, "Vol %d|"};
    screenhost::ScopedText lots_{50, "lots"};
    screenhost::ScopedText usage_{51, " use %d%%"};
    screenhost::ScopedText buy_{52, "Buy "};
    screenhost::ScopedText sell_{53, "Sell "};
};

struct KamaMainLegendCase {
    const char* name;
    bool withPrevious;
    bool shortOn, bollOn, keltnerVisible, keltnerTicked, costsOn;
    const char* main;
};

TEST_F(ViewKamaUILegendTest, PriceLineAndTheItemsOfTheOverlaysSwitchedOn) {
    // With the previous bar, Keltner's upper line ties at 11.5, its middle falls from 10.5 to 10.0
    // and its lower line rises from 8.0 to 8.5, giving "=", "v" and "^".
    const KamaMainLegendCase cases[] = {
        {"first bar: every mark is the same", false, true, true, false, false, false,
         "11/30 &lt;A&amp;B&gt; O+[10.00] H+[10.80] L+[9.90] C+[10.50]|<#f0c040>MA5 =10.20|"
         "<#e13b3b>U11.0= M10.0= L9.0=|"},
        {"against the bar before; Bollinger's middle is the mean", true, true, true, false, false, false,
         "11/30 &lt;A&amp;B&gt; O+[10.00] H+[10.80] L+[9.90] C+[10.50]|<#f0c040>MA5 ^10.20|"
         "<#e13b3b>U11.0v M10.0^ L9.0^|"},
        {"Keltner ticked but hidden still shows; a cost of 0 shows -", true, false, false, false, true, true,
         "11/30 &lt;A&amp;B&gt; O+[10.00] H+[10.80] L+[9.90] C+[10.50]|<#31a931>U11.5= M10.0v L8.5^|"
         "<#ff60c0>MF - |<#f0c040>FC10.1=|"},
        {"nothing switched on", true, false, false, false, false, false,
         "11/30 &lt;A&amp;B&gt; O+[10.00] H+[10.80] L+[9.90] C+[10.50]|"},
    };
    for (const KamaMainLegendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so each switch is set again in each case, including those that
        // stay off; a tick left over would add its item to the next legend.
        Switch("ShortCheckBox", true, c.shortOn);
        Switch("LongCheckBox", true, false);
        Switch("BollCheckBox", true, c.bollOn);
        Switch("KeltnerCheckBox", c.keltnerVisible, c.keltnerTicked);
        for (const char* name : {"MainforceCheckBox", "ForeignCheckBox"})
            Switch(name, true, c.costsOn);
        for (const char* name : {"CreditCheckBox", "FinancingCheckBox"})
            Switch(name, true, false);
        const IndicatorBar previous = PreviousBar();
        view->UpdateLegends(LegendBar(), c.withPrevious ? &previous : nullptr);
        EXPECT_EQ(Legend(0), c.main);
        // The flow legend is the same in each case: neither the switches nor a missing previous
        // bar touches it.
        EXPECT_EQ(Legend(1), "Flow -[12.50]");
    }
}

struct KamaSubLegendCase {
    int32_t type;
    const char* legend;
};

TEST_F(ViewKamaUILegendTest, SubChartLegendFollowsTheChosenPane) {
    // The index is the chosen pane. Marks compare with PreviousBar: K goes from 50.0 to 55.5 and D
    // from 45.0 to 40.0, hence "^" and "v". In pane 0 only MA5 appears although both switches are
    // ticked, as LegendBar sets no other volume average.
    const KamaSubLegendCase cases[] = {
        {0, "Vol 1234|<#f0c040>MA5 ^1000.00|"},
        {1, "K 55.5^  D 40.0v"},
        {2, "DIF 2.0=  MACD 1.5^  OSC 0.5v"},
        {3, "RSI5 60.0^  RSI10 50.0="},
        {4, "+DI 20.0^  -DI 10.0v  ADX 30.0="},
        {5, "Sell 1500 lots"},
        {6, "Buy 2500 lots"},
        {7, ""},
        {8, "Buy 300 lots use 42%"},
        {9, ""},
    };
    Switch("ShortCheckBox", true, true);
    Switch("LongCheckBox", true, true);
    const IndicatorBar previous = PreviousBar();
    for (const KamaSubLegendCase& c : cases) {
        SCOPED_TRACE(c.type);
        ViewKamaUI::ChartFeed feed;
        feed.subChartType = c.type;
        // The pane kind reaches the view through the feed, so this has to come before
        // UpdateLegends, which would otherwise write the legend of the pane before.
        view->FeedChart(feed);
        view->UpdateLegends(LegendBar(), &previous);
        EXPECT_EQ(Legend(2), c.legend);
    }
}

}  // namespace
}  // namespace viewkamauistriptest
