// The Drexo induction panel's descriptions of a bar: the heading's prices, change and averages, and the
// fifteen function captions, with the cut that keeps a caption's font closed.
#include "screens/analysis/AnalyseDrexoInductionUIFixture.h"

#include <cmath>
#include <limits>

#include "controls/VCCheckBox.h"

namespace inductionsummarytest {
using namespace inductiontest;

namespace {

std::string Text(int32_t id) {
    std::string text;
    GetText(text, id);
    return text;
}

InductionBar Bar(float open, float close) {
    InductionBar bar;
    bar.shortDate = "01/05";
    bar.open = open;
    bar.high = std::max(open, close) + 1;
    bar.low = std::min(open, close) - 1;
    bar.close = close;
    return bar;
}

class InductionSummaryTest : public InductionFixture {
protected:
    void SetUp() override {
        InductionFixture::SetUp();
        for (size_t i = 0; i < boxes.size(); ++i)
            panel.bitCheckBoxes_[i] = &boxes[i];
        for (size_t i = 0; i < checks.size(); ++i)
            panel.checkBoxes_[i] = &checks[i];
    }
    void TearDown() override {
        panel.bitCheckBoxes_ = {};
        panel.checkBoxes_ = {};
        InductionFixture::TearDown();
    }
    std::array<VCCheckBox, AnalyseDrexoInductionUI::kBitCheckCount> boxes;
    std::array<VCCheckBox, 3> checks;
};

}  // namespace

TEST_F(InductionSummaryTest, TheHeadingColoursPricesShowsTheChangeAndTheAveragesSwitchedOn) {
    boxes[5].checked = boxes[6].checked = boxes[7].checked = true;
    const struct {
        const char* name;
        InductionBar bar;
        bool previous;
        float previousClose;
        const char* priceColour;
        const char* change;  // empty: none
    } cases[] = {
        {"a rise against a previous bar", Bar(10, 11), true, 10, "#e13b3b", "+1.00(+10.00%)"},
        {"a fall", Bar(11, 10), true, 12.5f, "#31a931", "-2.50(-20.00%)"},
        {"no previous bar: no change", Bar(10, 10), false, 0, "#ffffff", ""},
        {"a previous close of 0 has no rate", Bar(10, 10), true, 0, "#ffffff", "+10.00(+0.00%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InductionBar previous = Bar(c.previousClose, c.previousClose);
        const std::string heading = panel.SummaryHeading(c.bar, c.previous ? &previous : nullptr);
        EXPECT_NE(heading.find(c.priceColour), std::string::npos) << heading;
        if (*c.change)
            EXPECT_NE(heading.find(c.change), std::string::npos) << heading;
        else
            EXPECT_EQ(heading.find("%)"), std::string::npos) << heading;
        EXPECT_EQ(heading.find("inf"), std::string::npos) << heading;
        EXPECT_EQ(heading.find("nan"), std::string::npos) << heading;
    }
    // Averages: an average of 0 (too few bars) is left out even when switched on; the mark compares with
    // the previous bar's, text 3 without one.
    InductionBar bar = Bar(10, 11);
    bar.sma5 = 10.5f;
    bar.sma10 = 0.0f;
    bar.sma20 = 9.75f;
    InductionBar previous = Bar(10, 10);
    previous.sma5 = 10.0f;
    previous.sma20 = 9.75f;
    std::string heading = panel.SummaryHeading(bar, &previous);
    EXPECT_NE(heading.find("MA5 " + Text(1) + "10.50"), std::string::npos) << heading;
    EXPECT_EQ(heading.find("MA10"), std::string::npos) << heading;
    EXPECT_NE(heading.find("MA20 " + Text(3) + "9.75"), std::string::npos) << heading;
    boxes[5].checked = false;
    heading = panel.SummaryHeading(bar, nullptr);
    EXPECT_EQ(heading.find("MA5"), std::string::npos) << heading;
}

TEST_F(InductionSummaryTest, FunctionCaptionsShowTheirValuesInTheirSignsColours) {
    InductionBar bar = Bar(10, 11);
    bar.volume = 1234;
    bar.weightedMomentum = 0.0f;
    bar.openDeviation = -0.75f;
    bar.compareValues = {1.25f, -2.5f, 3.0f};
    bar.compareData = -1.5f;
    bar.indicatorValue = 42;
    bar.corpValue5 = 300;
    bar.corpValue12 = -20;
    bar.corpValue19 = 0;
    bar.corpValue23 = 55;
    bar.bias5 = std::numeric_limits<float>::infinity();  // never printed as such
    const struct {
        int32_t func;
        std::string expected;  // the caption contains it; an empty text: the caption is empty
        bool exact;
    } cases[] = {
        {1, "", true},  // a momentum of 0 says nothing
        {2, Text(300) + " <font color=\"#31a931\">0.75</font>", true},
        {3, Text(8211) + " <font color=\"#ffffff\">0.00</font>", true},  // no box checked
        {4, Text(8212) + " <font color=\"#31a931\">1.50</font>", true},
        {5, Text(8220) + " 42", true},
        {10, Text(267) + Text(52) + "300 " + Text(50), true},
        {11, Text(268) + Text(53) + "20 " + Text(50), true},
        {12, Text(269), true},  // no net figure: the title alone, without the usage
        {13, "0.00%</font>", false},
        {14, Text(298), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.func);
        const std::string caption = panel.FunctionCaption(c.func, bar, nullptr);
        if (c.exact)
            EXPECT_EQ(caption, c.expected);
        else
            EXPECT_NE(caption.find(c.expected), std::string::npos) << caption;
    }
    checks[1].checked = true;
    EXPECT_EQ(panel.FunctionCaption(3, bar, nullptr), Text(8211) + " <font color=\"#31a931\">2.50</font>");
    // The oscillators mark each value against the previous bar's.
    InductionBar previous = bar;
    bar.k9 = 60.0f;
    previous.k9 = 50.0f;
    bar.d9 = 40.0f;
    previous.d9 = 40.0f;
    const std::string kd = panel.FunctionCaption(6, bar, &previous);
    EXPECT_NE(kd.find("60.0" + Text(1)), std::string::npos) << kd;
    EXPECT_NE(kd.find("40.0" + Text(3)), std::string::npos) << kd;
}

TEST_F(InductionSummaryTest, ALongCaptionIsCutOnACharacterAndKeepsItsFontClosed) {
    // A title of multi-byte characters long enough to pass the cut.
    InductionBar bar = Bar(10, 11);
    bar.openDeviation = 1.0f;
    screenhost::ScopedText title(300, "開盤乖離開盤乖離開盤乖離開盤乖離開盤乖離開盤乖離");
    const std::string caption = panel.FunctionCaption(2, bar, nullptr);
    EXPECT_LE(caption.size(), 62u);
    // Whole characters only: every byte sequence is valid UTF-8.
    for (size_t i = 0; i < caption.size();) {
        const unsigned char lead = static_cast<unsigned char>(caption[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        ASSERT_LE(i + length, caption.size()) << caption;
        i += length;
    }
    if (caption.find("<font") != std::string::npos)
        EXPECT_EQ(caption.substr(caption.size() - 7), "</font>") << caption;
}

}  // namespace inductionsummarytest
