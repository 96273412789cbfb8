// The big K-line pages' description lines: what "Description0" and "Description1" hold for a bar and the bar
// before it, per pane and page, and that every text built is well-formed HTML in whole UTF-8 characters, also
// when a long label meets the entries' 63-byte buffers.
#include "MarketBigKUIPageFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"

namespace bigkdescriptionstest {
using namespace bigkpage;

namespace {

// GetText fills the local out, and the result leaves as a std::string of its own, so one Text can
// be nested in another or kept after out is gone. The expected lines below are put together from
// text ids and values, not from wording.
template <class... Args>
std::string Text(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

// The text without the line breaks the legend puts between its entries where it wraps.
std::string Unbroken(std::string text) {
    // The search goes on from the place of the cut, not from behind it, because erase moves the
    // rest of the text down to at. With two breaks in a row after one letter, the first cut at 1
    // brings the second break to 1, where the next search finds it.
    for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at))
        text.erase(at, 4);
    return text;
}

// A tag opened in one entry may be closed in another, as the bold tag of the first entry is by the
// last, so HtmlFault can judge the balance only on the joined text.
std::string Joined(const VCHTMLViewer* viewer) {
    std::string all;
    for (const std::string& line : viewer->source)
        all += line;
    return all;
}

// Every tag opened is closed, innermost first, and the text is whole UTF-8; the first fault, or empty.
std::string HtmlFault(const std::string& html) {
    for (size_t at = 0; at < html.size();) {
        const auto lead = static_cast<unsigned char>(html[at]);
        // The high bits of the lead byte give the character's length: 0xe5 shifted right by 4 is
        // 0xe, so three bytes. A continuation byte such as 0x97 fits none of the patterns and gets
        // 0, which the next test reports.
        const size_t n = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
        // The length is tested before the loop reads html[at + k], so a character cut off by the
        // end of the text is reported, not read past the end. With two bytes left of a three-byte
        // character, at + n is one more than the size.
        if (n == 0 || at + n > html.size())
            return "broken UTF-8 at byte " + std::to_string(at);
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(html[at + k]) >> 6) != 0x2)
                return "broken UTF-8 at byte " + std::to_string(at);
        at += n;
    }
    // Names of the tags still open, the innermost last; a closing tag must match the back of this
    // stack.
    std::vector<std::string> open;
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const size_t end = html.find('>', at);
        if (end == std::string::npos)
            return "unterminated tag at byte " + std::to_string(at);
        std::string tag = html.substr(at + 1, end - at - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.erase(0, 1);
        // The name ends at the first space, so a font tag with a colour is kept as font and
        // matches its closing tag. Without a space, find gives npos and substr keeps the whole
        // tag.
        const std::string name = tag.substr(0, tag.find(' '));
        // A line break has nothing to close.
        if (name == "br")
            continue;
        if (!closing) {
            open.push_back(name);
            continue;
        }
        if (open.empty() || open.back() != name)
            return "</" + name + "> closes " +
                   (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
        open.pop_back();
    }
    return open.empty() ? std::string() : "<" + open.back() + "> left open";
}

class MarketBigKUIDescriptionsTest : public PageFixture {};

// The values are whole numbers or binary fractions such as 96.5 and 2.25, which a float holds
// exactly. The float cells therefore format like the double literals the tests expect.
IndicatorBar Described() {
    IndicatorBar bar = PageBar(100, 104, 98, 102, 1234, 12.5);
    bar.shortDate = "03/02";
    // sma10 here and sma240 below are 0 on purpose: each overlay group of averages has one that
    // must be left out beside others that must be shown.
    bar.sma5 = 101.0f, bar.sma10 = 0.0f, bar.sma20 = 99.0f;
    bar.sma60 = 98.0f, bar.sma120 = 97.0f, bar.sma240 = 0.0f;
    bar.ema23 = 100.5f;
    bar.bollUpper1 = 106.0f, bar.bollLower1 = 94.0f, bar.bollUpper2 = 108.0f, bar.bollLower2 = 92.0f;
    bar.keltnerUpper = 105.0f, bar.keltnerMid = 100.0f, bar.keltnerLower = 95.0f;
    bar.sar = 96.5;
    bar.volSma5 = 1000.0f, bar.volSma10 = 1100.0f;
    bar.k9 = 70.0f, bar.d9 = 60.0f;
    bar.macd = 1.0f, bar.osc = 0.5f;
    bar.rsi5 = 55.0f, bar.rsi10 = 52.0f;
    bar.plusDi14 = 30.0f, bar.minusDi14 = 20.0f, bar.adx14 = 25.0f;
    bar.atr14 = 2.25f;
    bar.bias20 = 1.5f;
    return bar;
}

}  // namespace

TEST_F(MarketBigKUIDescriptionsTest, TheChartLineHoldsThePricesAndTheOverlaysSwitchedOn) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    View(page, {Described()});
    const IndicatorBar bar = Described();
    const std::string up = Text(111, 100.0), head = Text(121, "03/02", Text(111, 100.0), Text(111, 104.0),
                                                         Text(111, 98.0), Text(111, 102.0));
    // If the string table gave nothing, the expected and the actual lines could both be empty and
    // agree, so the test stops here first.
    ASSERT_FALSE(up.empty());
    auto* viewer = kit::Find<VCHTMLViewer>(page, "Description0");
    ASSERT_NE(viewer, nullptr);

    // Every box off: the bold head alone.
    Overlays(page, {});
    page->DescribeBar(bar, nullptr);
    EXPECT_EQ(viewer->source, (std::vector<std::string>{"<b>", "<center></center>" + head, "</b>"}));

    // A checked box that is hidden adds nothing.
    Overlays(page, {});
    kit::Find<VCCheckBox>(page, "EmaCheckBox")->checked = true;
    kit::Find<VCCheckBox>(page, "EmaCheckBox")->visible = false;
    // DescribeChartBar is called by itself from here on, and source[1], the entry between the bold
    // tags, is where its line is read.
    page->DescribeChartBar(bar, nullptr);
    EXPECT_EQ(viewer->source[1], "<center></center>" + head);

    // Every box on, without a bar before: each arrow is text 3, averages of 0 are left out.
    Overlays(page, {"ShortCheckBox", "LongCheckBox", "EmaCheckBox", "Boll1CheckBox", "Boll2CheckBox",
                    "KeltnerCheckBox", "SarCheckBox"});
    page->DescribeChartBar(bar, nullptr);
    const std::string same = Text(3);
    // The entries come in a fixed order: averages, EMA, both Bollinger pairs, Keltner, SAR. The
    // EMA and the SAR carry no arrow. The Bollinger middle expected is 100, halfway between 106
    // and 94 and between 108 and 92, not sma20 with its 99.
    std::string want =
        "<center></center>" + head + Text(7201, Text(7001), 5, same, 101.0) +
        Text(7201, Text(7003), 20, same, 99.0) + Text(7201, Text(7004), 60, same, 98.0) +
        Text(7201, Text(7005), 120, same, 97.0) + Text(115, Text(7030), "23EMA " + Text(9, 100.5)) +
        Text(128, Text(7013), Text(9, 106.0) + same, Text(9, 100.0) + same, Text(9, 94.0) + same) +
        Text(128, Text(7013), Text(9, 108.0) + same, Text(9, 100.0) + same, Text(9, 92.0) + same) +
        Text(128, Text(7014), Text(9, 105.0) + same, Text(9, 100.0) + same, Text(9, 95.0) + same) +
        "<font color=\"#ff8080\">SAR 96.50</font>";
    EXPECT_EQ(Unbroken(viewer->source[1]), want);
    EXPECT_EQ(HtmlFault(Joined(viewer)), "");

    // Against a bar before: above, below, equal; an EMA of 0 gives its dash.
    IndicatorBar before = bar;
    before.sma5 = 100.0f;  // now above
    before.sma20 = 99.5f;  // now below
    IndicatorBar now = bar;
    now.ema23 = 0.0f;
    Overlays(page, {"ShortCheckBox", "EmaCheckBox"});
    page->DescribeChartBar(now, &before);
    // sma5 went from 100 to 101 and gets text 1, sma20 from 99.5 to 99 and gets text 2. The line
    // is compared without Unbroken, so at this length it must hold no line break.
    EXPECT_EQ(viewer->source[1], "<center></center>" + head + Text(7201, Text(7001), 5, Text(1), 101.0) +
                                     Text(7201, Text(7003), 20, Text(2), 99.0) +
                                     Text(115, Text(7030), "23EMA - "));
}

TEST_F(MarketBigKUIDescriptionsTest, ThePaneLineFollowsThePaneAndThePageAndStaysWellFormed) {
    auto* index = Show(new IndexProbe());
    auto* futures = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    const std::string same = Text(3), up = Text(1), down = Text(2);
    // A bias label long enough to overrun the entry's 63-byte buffer, cut inside a three-byte character.
    const std::string longLabel = "二十日乖離率二十日乖離率二十日乖離率二十日乖離率";
    struct Case {
        const char* name;
        bool indexPage;
        int32_t pane;
        // Gets fresh copies of Described() before they go to the page, so a case changes only the
        // cells it is about.
        std::function<void(IndicatorBar& now, IndicatorBar& before)> edit;
        // Both bars are loaded in either case; this only decides whether DescribeBar is told of
        // the earlier one. Without it each arrow expected is text 3.
        bool withBefore;
        std::string want;  // empty: checked for form only
        const char* biasLabel = nullptr;
    };
    // In the MACD case DIF is 1.0 + 0.5 = 1.5 now and 1.2 + 0.2 = 1.4 before, so it points up,
    // while the signal falls from 1.2 to 1.0 and the oscillator rises from 0.2 to 0.5. The wanted
    // texts are built here, before any label is replaced, so they hold the usual text 296.
    const std::vector<Case> cases = {
        {"futures volume: the count and the averages with arrows", false, 0,
         [](IndicatorBar&, IndicatorBar& b) { b.volSma5 = 900.0f, b.volSma10 = 1200.0f; }, true,
         Text(122, 1234) + Text(7201, Text(7001), 5, up, 1000.0) + Text(7201, Text(7002), 10, down, 1100.0)},
        {"index volume: the turnover, the unit word before each arrow", true, 0,
         [](IndicatorBar&, IndicatorBar&) {}, false,
         Text(138, 12.5) + Text(7201, Text(7001), 5, Text(36) + same, 1000.0) +
             Text(7201, Text(7002), 10, Text(36) + same, 1100.0)},
        {"KD", false, 1, [](IndicatorBar&, IndicatorBar& b) { b.k9 = 70.0f, b.d9 = 65.0f; }, true,
         Text(126, Text(9, 70.0) + same, Text(9, 60.0) + down)},
        {"MACD: DIF is the signal plus the oscillator, for the bar before too", false, 2,
         [](IndicatorBar&, IndicatorBar& b) { b.macd = 1.2f, b.osc = 0.2f; }, true,
         Text(125, Text(9, 1.5) + up, Text(9, 1.0) + down, Text(9, 0.5) + up)},
        {"RSI", true, 3, [](IndicatorBar&, IndicatorBar&) {}, false,
         Text(127, 5, Text(9, 55.0) + same, 10, Text(9, 52.0) + same)},
        {"DMI", false, 4, [](IndicatorBar&, IndicatorBar&) {}, false,
         Text(131, Text(9, 30.0) + same, Text(9, 20.0) + same, Text(9, 25.0) + same)},
        {"index pane 5: 12.5 shown as 12500 with net buy", true, 5, [](IndicatorBar&, IndicatorBar&) {},
         false, ""},
        {"index pane 6: 0 gives an empty line", true, 6, [](IndicatorBar&, IndicatorBar&) {}, false, ""},
        {"futures pane 5: empty", false, 5, [](IndicatorBar&, IndicatorBar&) {}, false, ""},
        {"ATR", false, 8, [](IndicatorBar&, IndicatorBar&) {}, false,
         "ATR <font color=\"#e8f589\">2.25</font>"},
        {"bias", true, 9, [](IndicatorBar&, IndicatorBar&) {}, false,
         Text(296) + " <font color=\"" + Text(7026) + "\">1.50%</font>"},
        {"bias with a long CJK label: cut on a character, the tag kept", false, 9,
         [](IndicatorBar&, IndicatorBar&) {}, false, "", longLabel.c_str()},
        {"bias that is not a number", false, 9,
         [](IndicatorBar& n, IndicatorBar&) { n.bias20 = std::numeric_limits<float>::quiet_NaN(); }, false,
         Text(296) + " <font color=\"" + Text(7026) + "\">- -</font>"},
        {"breakout: empty", true, 10, [](IndicatorBar&, IndicatorBar&) {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screenhost::ScopedText label(296, c.biasLabel ? c.biasLabel : Text(296));
        IndicatorBar now = Described(), before = Described();
        c.edit(now, before);
        BigKLinePage* page = nullptr;
        if (c.indexPage) {
            Overlays(index, {"ShortCheckBox"});
            index->loadedTypeIndex_ = 1;
            // One row for each bar, in the order of the bars. Pane 5 shows the 12.5 of the newest
            // row times 1000, and the 0.0 beside it stands for pane 6's empty line.
            index->institutional_ = {{0.0, 0.0, 0.0}, {12.5, 0.0, -3.0}};
            View(index, {before, now});
            index->paneIndex_ = c.pane;
            page = index;
        } else {
            Overlays(futures, {"ShortCheckBox"});
            View(futures, {before, now});
            futures->paneIndex_ = c.pane;
            page = futures;
        }
        const std::vector<IndicatorBar>& bars = page->GetBars();
        // View was given the older bar first, so bars[1] is the one described and bars[0] the one
        // its arrows compare with.
        page->DescribeBar(bars[1], c.withBefore ? &bars[0] : nullptr);
        auto* viewer = kit::Find<VCHTMLViewer>(page, "Description1");
        ASSERT_NE(viewer, nullptr);
        // The entries are read by index below, so a wrong count has to end the test here.
        ASSERT_EQ(viewer->source.size(), 3u);
        EXPECT_EQ(viewer->source[0], "<b>");
        EXPECT_EQ(viewer->source[2], "</b>");
        EXPECT_EQ(HtmlFault(Joined(viewer)), "");
        const std::string& middle = viewer->source[1];
        // An empty want leads to one of three checks: the shortened bias label, the amount of
        // index pane 5, or, for the remaining cases, a line that must be empty.
        if (!c.want.empty()) {
            EXPECT_EQ(middle, c.want);
        } else if (c.biasLabel) {
            // A 63-byte buffer holds 62 bytes and the terminator. The label alone has 24
            // characters of three bytes, 72 in all, so it has to be shortened. The value and its
            // closing tag must still end the line and the label's first three characters begin it;
            // HtmlFault above has already ruled out a split character.
            EXPECT_LE(middle.size(), 62u);
            EXPECT_EQ(middle.rfind("1.50%</font>"), middle.size() - std::string("1.50%</font>").size());
            EXPECT_EQ(middle.find(longLabel.substr(0, 9)), 0u);
        } else if (c.indexPage && c.pane == 5) {
            std::string amount;
            EXPECT_EQ(middle, Text(52) + FormatLargeNumber(amount, 2, false, 12500.0) + " ");
        } else {
            EXPECT_EQ(middle, "");
        }
    }
}

// Only the form is checked here, not the wording: what is cut from such a text is left open, but
// the tags have to stay paired.
TEST_F(MarketBigKUIDescriptionsTest, AnOverlongSarOrColourNeverLeavesATagOpen) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    IndicatorBar bar = Described();
    bar.sar = 1e300;  // "%.02f" of it runs to 300 digits
    // Meets pane 8, the ATR line, with a number of 39 digits before its point.
    bar.atr14 = std::numeric_limits<float>::max();
    View(page, {bar});
    Overlays(page, {"SarCheckBox"});
    for (int32_t pane : {8, 9}) {
        SCOPED_TRACE(pane);
        page->paneIndex_ = pane;
        // Text 7026 is the colour inside the bias line's font tag, shown in pane 9. At 80
        // characters it is longer than the 63-byte buffer by itself, so the opening tag cannot fit
        // whole.
        screenhost::ScopedText colour(7026, std::string(80, '#'));
        page->DescribeBar(page->GetBars()[0], nullptr);
        for (const char* name : {"Description0", "Description1"})
            EXPECT_EQ(HtmlFault(Joined(kit::Find<VCHTMLViewer>(page, name))), "") << name;
    }
}

}  // namespace bigkdescriptionstest
