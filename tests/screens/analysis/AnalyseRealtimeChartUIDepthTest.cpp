// The intraday panel's five-price painter, logged by the recording display (bars, boxes, texts and their
// colours), and the trade list's cells built from the stock record's trade rows.
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/VCCanvas.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "net/LumeriStockRegistry.h"
#include "ui/ScreenKit.h"

namespace {

using intradaytest::PanelFixture;
using intradaytest::PanelProbe;
using testsupport::DisplayCall;

const uint32_t kUp = PackColor(VCColor(225 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1.0f));
const uint32_t kDown = PackColor(VCColor(49 / 255.0f, 169 / 255.0f, 49 / 255.0f, 1.0f));
const uint32_t kWhite = PackColor(VCColor(1.0f, 1.0f, 1.0f, 1.0f));
const uint32_t kTotalLine = PackColor(VCColor(0.298039f, 0.298039f, 0.298039f, 1.0f));

class DepthProbe : public PanelProbe {
public:
    using AnalyseRealtimeChartUI::askVolumeTotal;
    using AnalyseRealtimeChartUI::bidVolumeTotal;
    using AnalyseRealtimeChartUI::levelVolumeMax;
    using AnalyseRealtimeChartUI::refPrice;
    using PanelProbe::PanelProbe;
};

// The recording display, also keeping the text colour each text was drawn in.
class TextColourDisplay : public testsupport::RecordingDisplay {
public:
    void SetTextColor(uint32_t textColor, uint32_t shadowColor) override {
        current = textColor;
        RecordingDisplay::SetTextColor(textColor, shadowColor);
    }
    void DrawText(const std::string& text, int32_t x, int32_t y) override {
        textColours.emplace_back(text, current);
        RecordingDisplay::DrawText(text, x, y);
    }
    void ClearAll() {
        ClearCalls();
        textColours.clear();
    }
    uint32_t current = 0;
    std::vector<std::pair<std::string, uint32_t>> textColours;
};

class DepthTest : public PanelFixture {
protected:
    DepthProbe* OpenDepth() {
        auto* probe = new DepthProbe(&owner);  // its manager deletes it once it closes
        panel = probe;
        EXPECT_TRUE(probe->Open(false));
        probe->RequestResize(1184, 800);
        probe->SetVisible(true);
        return probe;
    }
    // Sets the levels as the refresh would (totals and the largest level) and paints the panel.
    void PaintDepth(DepthProbe* p, std::vector<DepthLevel> bids, std::vector<DepthLevel> asks) {
        p->bidLevels = std::move(bids);
        p->askLevels = std::move(asks);
        p->bidVolumeTotal = p->askVolumeTotal = p->levelVolumeMax = 0;
        for (const DepthLevel& l : p->bidLevels) {
            p->bidVolumeTotal += static_cast<int32_t>(l.volume + 0.5f);
            p->levelVolumeMax = std::max(p->levelVolumeMax, static_cast<int32_t>(l.volume + 0.5f));
        }
        for (const DepthLevel& l : p->askLevels) {
            p->askVolumeTotal += static_cast<int32_t>(l.volume + 0.5f);
            p->levelVolumeMax = std::max(p->levelVolumeMax, static_cast<int32_t>(l.volume + 0.5f));
        }
        painted.ClearAll();
        SetCurrentDisplay(&painted);
        p->OnFivePricePaint(kit::Find(p, "FivePricePanel"), VCEventArgs{});
        SetCurrentDisplay(&display);
    }
    // Whether `text` was drawn, and the text colour it was last drawn in (0 when it was not).
    bool Text(const std::string& text) const { return TextColour(text) != 0; }
    uint32_t TextColour(const std::string& text) const {
        uint32_t colour = 0;
        for (const auto& [drawn, c] : painted.textColours)
            if (drawn == text)
                colour = c;
        return colour;
    }
    std::vector<DisplayCall> Fills(uint32_t colour) const {
        std::vector<DisplayCall> fills;
        for (const DisplayCall& call : painted.CallsNamed("FillRect"))
            if (call.color == colour)
                fills.push_back(call);
        return fills;
    }
    // The window position of a control's top-left corner (canvases draw from their control's corner).
    static std::pair<int32_t, int32_t> Origin(VisualComponent* control) {
        return {control->left, control->top};
    }

    TextColourDisplay painted;
};

TEST_F(DepthTest, TheShareBarAndRatesFollowTheSellShare) {
    struct Case {
        float share;
        const char *buyRate, *sellRate;
        float redPart;  // of the bar's width, rounded down to whole pixels
    } const cases[] = {
        {0.0f, "100.0%", "0.0%", 1.0f}, {100.0f, "0.0%", "100.0%", 0.0f}, {25.0f, "75.0%", "25.0%", 0.75f}};
    DepthProbe* p = OpenDepth();
    VisualComponent* green = kit::Find(p, "GreenPanel");
    VisualComponent* red = kit::Find(p, "RedPanel");
    const uint32_t greenColour = PackColor(static_cast<VCPanel*>(green)->color);
    const uint32_t redColour = PackColor(static_cast<VCPanel*>(red)->color);
    // The layout scales with the panel, so the bar's width is read, not taken from the file.
    const int32_t width = green->width, redWidthBefore = red->width, redLeftBefore = red->left;
    ASSERT_GT(width, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        owner.sellShare_ = c.share;
        PaintDepth(p, {{49.9f, 10}}, {{50.1f, 5}});
        EXPECT_TRUE(Text(c.buyRate));
        EXPECT_TRUE(Text(c.sellRate));
        int32_t greenWidth = 0, redWidth = 0, greenLeft = -1, redLeft = -1, redRight = -1;
        for (const DisplayCall& f : painted.CallsNamed("FillRect")) {
            if (f.color == greenColour && f.args[3] == green->height)
                greenWidth = f.args[2], greenLeft = f.args[0];
            if (f.color == redColour && f.args[3] == red->height)
                redWidth = f.args[2], redLeft = f.args[0], redRight = f.args[0] + f.args[2];
        }
        const int32_t expectedRed = static_cast<int32_t>(static_cast<float>(width) * c.redPart);
        EXPECT_EQ(redWidth, expectedRed);
        EXPECT_EQ(greenWidth, width - expectedRed);
        // The buy part stands first, under the buy rate; the sell part follows it, under the sell rate.
        if (redWidth > 0 && greenWidth > 0) {
            EXPECT_EQ(greenLeft, redRight);
            EXPECT_LT(redLeft, greenLeft);
        }
        // The templates keep their places for the next frame.
        EXPECT_EQ(green->width, width);
        EXPECT_EQ(red->width, redWidthBefore);
        EXPECT_EQ(red->left, redLeftBefore);
    }
}

// Reference 50, limits 55 and 45.
TEST_F(DepthTest, PricesAreColouredAgainstTheReferenceAndBoxedAtTheLimits) {
    DepthProbe* p = OpenDepth();
    p->refPrice = 50.0;
    PaintDepth(p, {{45.0f, 10}, {50.0f, 20}, {49.9f, 30}}, {{55.0f, 10}, {50.5f, 20}, {0.0f, 0.0f}});
    VCLabel* buy = kit::Find<VCLabel>(p, "BuyLabel");
    VCLabel* sell = kit::Find<VCLabel>(p, "SellLabel");
    const struct {
        const char* text;
        uint32_t colour;
    } texts[] = {{"45.00", kWhite}, {"50.00", kWhite}, {"49.90", kDown}, {"55.00", kWhite}, {"50.50", kUp}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(TextColour(t.text), t.colour);
    }
    // The empty third ask shows "- -" for both its price and its volume.
    int dashes = 0;
    for (const std::string& text : painted.DrawnTexts())
        dashes += text == "- -";
    EXPECT_EQ(dashes, 2);

    // One box each: the limit-down bid in the first bid row, the limit-up ask in the first ask row; the
    // reference price gets none.
    const auto [buyX, buyY] = Origin(buy);
    const auto [sellX, sellY] = Origin(sell);
    const std::vector<DisplayCall> downBoxes = Fills(kDown), upBoxes = Fills(kUp);
    auto boxes = [](const std::vector<DisplayCall>& fills, const VCLabel* label) {
        std::vector<std::vector<int32_t>> out;
        for (const DisplayCall& f : fills)
            if (f.args[2] == label->width && f.args[3] == label->height)
                out.push_back(f.args);
        return out;
    };
    EXPECT_EQ(boxes(downBoxes, buy),
              (std::vector<std::vector<int32_t>>{{buyX, buyY, buy->width, buy->height}}));
    EXPECT_EQ(boxes(upBoxes, sell),
              (std::vector<std::vector<int32_t>>{{sellX, sellY, sell->width, sell->height}}));
    // Text colours are put back on the templates.
    EXPECT_EQ(PackColor(buy->font.textColor), PackColor(kit::Find<VCLabel>(p, "BuyVLabel")->font.textColor));
}

TEST_F(DepthTest, TheTotalsLieUnderTheBidRows) {
    struct Case {
        const char* name;
        std::vector<DepthLevel> bids, asks;
        int32_t rows;
        const char *bidTotal, *askTotal;
    } const cases[] = {
        {"three bids under five asks",
         {{49.9f, 1000}, {49.8f, 2}, {49.7f, 3}},
         {{50.0f, 1}, {50.1f, 2}, {50.2f, 3}, {50.3f, 4}, {50.4f, 5}},
         3,
         "1,005",
         "15"},
        {"zero totals", {{49.9f, 0}}, {{50.1f, 0.2f}}, 1, "0", "0"},
    };
    DepthProbe* p = OpenDepth();
    p->refPrice = 50.0;
    VCLabel* sellV = kit::Find<VCLabel>(p, "SellVLabel");
    VCLabel* buyV = kit::Find<VCLabel>(p, "BuyVLabel");
    VisualComponent* pane = kit::Find(p, "FivePricePanel");
    const int32_t sellVTop = sellV->top;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintDepth(p, c.bids, c.asks);
        const int32_t lineY = Origin(sellV).second + c.rows * sellV->height;
        const int32_t paneX = Origin(pane).first;
        std::vector<std::vector<int32_t>> lines;
        for (const DisplayCall& call : painted.CallsNamed("DrawLine"))
            if (call.color == kTotalLine)
                lines.push_back(call.args);
        EXPECT_EQ(lines, (std::vector<std::vector<int32_t>>{{paneX, lineY, paneX + pane->width, lineY}}));
        // The totals are the last texts, asks then bids, in the row under the line.
        std::vector<DisplayCall> texts = painted.CallsNamed("DrawText");
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2].text, c.askTotal);
        EXPECT_EQ(texts.back().text, c.bidTotal);
        EXPECT_EQ(sellV->top, sellVTop);  // put back
        EXPECT_EQ(buyV->caption, c.bidTotal);
    }
    // No volume at all draws no bars; no level at all only the no-data label.
    PaintDepth(p, {}, {});
    EXPECT_TRUE(painted.CallsNamed("DrawLine").empty());
    EXPECT_TRUE(Fills(kUp).empty());
}

// Reference 50, limits 55 and 45 (the fixture's frame).
TEST_F(DepthTest, TradeCellsCarryLimitFlagsColoursAndMarks) {
    struct Row {
        const char* time;
        double price, bid, ask;
        int32_t volume;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;  // oldest first
        std::vector<std::string> cells;
    };
    std::string zero, large, extra;
    GetText(zero, 147);
    GetText(large, 161);
    GetText(extra, 169);
    const Case cases[] = {
        {"limit up",
         {{"2026/11/30 10:00:00", 55.0, 54.9, 55.0, 1}},
         {"10:00:00", "0r54.9", "1r55.0", "1r55.0", "0r1", "0r"}},
        {"bid 0, ask -1: the volume takes the price's colour",
         {{"2026/11/30 10:00:00", 49.0, 0.0, -1.0, 1}},
         {"10:00:00", "0n" + zero, "0n- -", "0g49.00", "0g1", "0g"}},
        {"50.5 against 50.4/50.5 is nearer the ask",
         {{"2026/11/30 10:00:00", 50.5, 50.4, 50.5, 1}},
         {"10:00:00", "0r50.4", "0r50.5", "0r50.5", "0r1", "0r"}},
        {"the opening trade unmarked, the same later marked, newest first",
         {{"2026/11/30 09:00:30", 50.0, 49.9, 50.0, 100}, {"2026/11/30 10:00:00", 50.0, 49.9, 50.0, 100}},
         {"10:00:00", "0g49.90", "0n50.0", "0n50.0", "0r100", "0r" + extra, "09:00:30", "0g49.90", "0n50.0",
          "0n50.0", "0r100", "0r"}},
        {"the closing trade unmarked; an empty row and one without its time of day skipped",
         {{"2026/11/30 10:00:00", 50.0, 50.0, 50.1, 20},
          {"", 50.0, 49.9, 50.0, 100},
          {"2026/11/30 ", 50.0, 49.9, 50.0, 100},
          {"2026/11/30 13:30:00", 50.0, 49.9, 50.0, 100}},
         {"13:30:00", "0g49.90", "0n50.0", "0n50.0", "0r100", "0r", "10:00:00", "0n50.0", "0r50.1", "0n50.0",
          "0g20", "0g" + large}},
    };
    DepthProbe* p = OpenDepth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
        for (const Row& r : c.rows) {
            MatchRow row;
            row.timeText = r.time;
            row.price = r.price;
            row.bidPrice = r.bid;
            row.askPrice = r.ask;
            row.volume = r.volume;
            row.isClosing = std::string(r.time).find("13:30") != std::string::npos;
            record->rows.push_back(row);
        }
        p->RebuildTradeList();
        EXPECT_EQ(p->detailListBox_->items, c.cells);
    }
    LumeriStockRegistry::Instance().Clear();
    p->RebuildTradeList();
    EXPECT_TRUE(p->detailListBox_->items.empty());
}

// The list's cell painter: the time as it stands, the flag and colour letter read off the rest, a limit cell
// filled in its colour and written white, every cell underlined.
TEST_F(DepthTest, TradeCellsAreDrawnInTheirColoursAndALimitCellIsFilled) {
    DepthProbe* p = OpenDepth();
    VCListBox* list = p->detailListBox_;
    ASSERT_NE(list, nullptr);
    list->SetItems({"10:00:00", "0g49.90", "1r55.0", "0n50.0", "0r100", "0r"});
    const int32_t rect[4] = {10, 20, 70, 44};
    painted.ClearAll();
    SetCurrentDisplay(&painted);
    for (int32_t index = 0; index < 6; ++index) {
        VCEventArgs args;
        args.key = index;
        args.data = rect;
        list->canvas.MoveTo(rect[0], rect[1]);
        list->canvas.font.textColor = VCColor(0.5f, 0.5f, 0.5f, 1.0f);
        p->OnDetailItemPaint(list, args);
    }
    VCEventArgs past;
    past.key = 6;
    past.data = rect;
    p->OnDetailItemPaint(list, past);  // past the items: nothing
    SetCurrentDisplay(&display);

    EXPECT_EQ(TextColour("10:00:00"), PackColor(VCColor(0.5f, 0.5f, 0.5f, 1.0f)));
    EXPECT_EQ(TextColour("49.90"), kDown);
    EXPECT_EQ(TextColour("55.0"), kWhite);
    EXPECT_EQ(TextColour("50.0"), kWhite);
    EXPECT_EQ(TextColour("100"), kUp);
    EXPECT_FALSE(Text("0g49.90"));
    const std::vector<DisplayCall> fills = Fills(kUp);
    ASSERT_EQ(fills.size(), 1u);
    const auto [x, y] = Origin(list);
    EXPECT_EQ(fills[0].args, (std::vector<int32_t>{x + rect[0], y + rect[1], 60, 24}));
    EXPECT_EQ(painted.CallsNamed("DrawLine").size(), 6u);
}

// Painted into an off-screen frame and read back: the colours a member sees in the share bar and the boxes.
TEST_F(DepthTest, AnAllBuyShareAndLimitPricesPaintTheirColours) {
    constexpr int kWidth = 1600, kHeight = 900;
    OffscreenGL gl(kWidth, kHeight);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay gles;
    gles.SetSize(kWidth, kHeight);
    gles.SetViewport(nullptr);
    ASSERT_TRUE(gles.Init());
    DepthProbe* p = OpenDepth();
    p->refPrice = 50.0;
    owner.sellShare_ = 0.0f;
    p->bidLevels = {{45.0f, 10}};
    p->askLevels = {{55.0f, 10}, {50.0f, 10}};
    p->levelVolumeMax = 10;
    SetCurrentDisplay(&gles);
    gles.Clear(0xff000000u);
    gles.BeginDraw();
    p->OnFivePricePaint(kit::Find(p, "FivePricePanel"), VCEventArgs{});
    const std::vector<uint32_t> frame = gl.ReadPixels();
    SetCurrentDisplay(&display);
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xff000000u; };
    // Channels within one step: the colours are given as fractions of 255.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 1)
                return false;
        return true;
    };
    // 0xAABBGGRR.
    constexpr uint32_t kRed = 0xff3b3be1u, kGreen = 0xff31a931u;
    VisualComponent* green = kit::Find(p, "GreenPanel");
    VCLabel* buy = kit::Find<VCLabel>(p, "BuyLabel");
    VCLabel* sell = kit::Find<VCLabel>(p, "SellLabel");
    // No sellers: the whole bar is the buy side's red, the green part's place included.
    EXPECT_TRUE(near(at(green->left + 1, green->top + green->height / 2), kRed));
    EXPECT_TRUE(near(at(green->left + green->width - 2, green->top + green->height / 2), kRed));
    // Box corners, away from the texts: green at limit-down, red at limit-up, none at the reference.
    EXPECT_TRUE(near(at(buy->left + 1, buy->top + 1), kGreen));
    EXPECT_TRUE(near(at(sell->left + 1, sell->top + 1), kRed));
    EXPECT_FALSE(near(at(sell->left + 1, sell->top + sell->height + 1), kRed));
}

TEST(TradeCellTest, CutsLongTextsToThirtyBytesOnACharacterBoundary) {
    EXPECT_EQ(AnalyseRealtimeChartUI::TradeCell(true, 'g', "12.5"), "1g12.5");
    const std::string cut = AnalyseRealtimeChartUI::TradeCell(false, 'n', std::string(27, 'x') + "特大");
    EXPECT_EQ(cut, "0n" + std::string(27, 'x'));
}

}  // namespace
