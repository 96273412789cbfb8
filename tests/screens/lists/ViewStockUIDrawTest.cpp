// The stock list's rows drawn off-screen on the program's own layout and read back pixel by pixel: limit
// plates, the sell/buy bar, the mini chart around its reference, the visible band, right-aligned numbers,
// whole names.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "support/RenderScene.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 880;
// The list starts under the 40-pixel header strip; a plain row is 36 pixels high.
constexpr int kListTop = 40;
constexpr int kRow = 36;

constexpr uint32_t Rgb(int r, int g, int b) {
    return 0xff000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(r);
}
constexpr uint32_t kUpRed = Rgb(225, 59, 59);
constexpr uint32_t kDownGreen = Rgb(49, 169, 49);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kRowBase = Rgb(0x16, 0x1a, 0x1f);  // the row template's base panel

class DrawProbe : public ViewStockUI {
public:
    MyStockInfo* Push() {
        auto* row = new MyStockInfo();
        row->sortIndex = static_cast<int32_t>(rows_.size());
        row->rowKey = std::to_string(row->sortIndex);
        row->quoteSubscriptionId = "held";  // no subscription attempts while the scene draws
        rows_.push_back(row);
        return row;
    }
};

class ViewStockUIDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = std::make_unique<rendercheck::RenderScene>(kWidth, kHeight);
        ASSERT_EQ(scene_->Failure(), "");
        auto made = std::make_unique<DrawProbe>();
        made->RequestResize(kWidth, kHeight);
        ASSERT_TRUE(made->Open(false));
        panel_ = made.release();  // the manager owns it now
        panel_->SetVisible(true);
    }
    void TearDown() override { scene_.reset(); }

    void Draw() {
        panel_->LayoutRows();
        frame_ = scene_->Draw();
        ASSERT_EQ(frame_.size(), static_cast<size_t>(kWidth) * kHeight);
    }
    uint32_t At(int x, int y) const { return frame_[static_cast<size_t>(y) * kWidth + x] | 0xff000000u; }
    // Whether some pixel of the column between the rows (inclusive) has exactly that colour.
    bool ColumnHas(int x, int y0, int y1, uint32_t colour) const {
        for (int y = y0; y <= y1; ++y) {
            if (At(x, y) == colour)
                return true;
        }
        return false;
    }
    // The first and last columns of the box whose pixels differ from the row base, or -1, -1.
    std::pair<int, int> InkColumns(int x0, int x1, int y0, int y1) const {
        int first = -1, last = -1;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                if (At(x, y) != kRowBase) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
    const ViewStockUI::Controls& C() const { return panel_->GetControlSet(); }

    std::unique_ptr<rendercheck::RenderScene> scene_;
    DrawProbe* panel_ = nullptr;
    std::vector<uint32_t> frame_;
};

TEST_F(ViewStockUIDrawTest, LimitPlateIsRedAtLimitUpGreenAtLimitDownAndAbsentOtherwise) {
    struct Case {
        const char* level;
        uint32_t plate;
    };
    const Case cases[] = {{"5", kUpRed}, {"1", kDownGreen}, {"4", kRowBase}, {"3", kRowBase}};
    for (const Case& c : cases) {
        MyStockInfo* row = panel_->Push();
        row->priceLevel = c.level;
        row->priceText = "600.0";
    }
    Draw();
    const VisualComponent& plate = *C().limitPanel;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].level);
        const int top = kListTop + static_cast<int>(i) * kRow + (plate.top - kListTop);
        // The short price is right-aligned, so the plate's left part shows the plate alone.
        EXPECT_EQ(At(plate.left + 2, top + 2), cases[i].plate);
        EXPECT_EQ(At(plate.left + 2, top + plate.height - 2), cases[i].plate);
        EXPECT_EQ(At(plate.left + plate.width + 2, top + 2), kRowBase) << "the plate ends at its width";
    }
}

TEST_F(ViewStockUIDrawTest, SellBuyBarSplitsAtTheSellShareGreenOnTheLeft) {
    const float shares[] = {50.0f, 25.0f, 0.0f, 100.0f};
    for (float share : shares)
        panel_->Push()->sellShare = share;
    Draw();
    const VisualComponent& line = *C().linePanel;
    for (size_t i = 0; i < std::size(shares); ++i) {
        SCOPED_TRACE(shares[i]);
        const int y = static_cast<int>(i) * kRow + line.top;
        const int split = line.left + static_cast<int>(static_cast<float>(line.width) * shares[i] / 100.0f);
        if (split > line.left) {
            EXPECT_EQ(At(line.left, y), kDownGreen);
            EXPECT_EQ(At(split - 1, y + line.height - 1), kDownGreen);
        }
        if (split < line.left + line.width) {
            EXPECT_EQ(At(split, y), kUpRed);
            EXPECT_EQ(At(line.left + line.width - 1, y + line.height - 1), kUpRed);
        }
    }
    // At 50 the two halves are equal.
    const int half = line.width / 2;
    EXPECT_EQ(At(line.left + half - 1, line.top), kDownGreen);
    EXPECT_EQ(At(line.left + half, line.top), kUpRed);
}

// Reference 100, the day between 98 and 102: the chart spans 98..102 and the reference is its middle row.
MyStockInfo* ChartRow(MyStockInfo* row, float from, float to, int32_t bars) {
    row->limitUpPrice = 110.0;
    row->limitDownPrice = 90.0;
    row->referencePrice = 100.0;
    row->highPrice = std::max(from, to);
    row->lowPrice = std::min(from, to);
    row->openPrice = from;
    for (int32_t i = 0; i < bars; ++i) {
        IndicatorBar bar;
        bar.seconds = 16200 * i / (bars - 1);
        bar.close = from + (to - from) * static_cast<float>(i) / static_cast<float>(bars - 1);
        bar.avgPrice = 100.0f;
        row->bars.push_back(bar);
    }
    return row;
}

TEST_F(ViewStockUIDrawTest, MiniChartLineSwitchesColourWhereItCrossesTheReference) {
    // The scale labels would put red and green text into the chart's left part: they go out of the list.
    C().numLabel->left = -200;
    ChartRow(panel_->Push(), 98.0f, 102.0f, 61);  // rising through the reference
    ChartRow(panel_->Push(), 102.0f, 98.0f, 61);  // falling through it
    Draw();
    const VisualComponent& chart = *C().chartPanel;
    const int crossing = chart.left + chart.width / 2;
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r == 0 ? "rising" : "falling");
        const int top = r * kRow + chart.top;
        const int bottom = top + chart.height - 1;
        // Below the reference the price line is green, above it red; the side it starts on comes first.
        const uint32_t before = r == 0 ? kDownGreen : kUpRed;
        const uint32_t after = r == 0 ? kUpRed : kDownGreen;
        for (int x = chart.left + 4; x < crossing - 3; x += 6) {
            EXPECT_TRUE(ColumnHas(x, top, bottom, before)) << x;
            EXPECT_FALSE(ColumnHas(x, top, bottom, after)) << x;
        }
        for (int x = crossing + 4; x < chart.left + chart.width - 2; x += 6) {
            EXPECT_TRUE(ColumnHas(x, top, bottom, after)) << x;
            EXPECT_FALSE(ColumnHas(x, top, bottom, before)) << x;
        }
    }
    // The rising chart's fill: its right part (above the reference) leans red, its left part green.
    const int top = chart.top;
    const uint32_t rightFill = At(chart.left + chart.width - 3, top + chart.height / 2 - 3);
    const uint32_t leftFill = At(chart.left + 3, top + chart.height / 2 + 3);
    EXPECT_GT(rightFill & 0xFF, (rightFill >> 8) & 0xFF) << std::hex << rightFill;
    EXPECT_GT((leftFill >> 8) & 0xFF, leftFill & 0xFF) << std::hex << leftFill;
}

TEST_F(ViewStockUIDrawTest, MiniChartIsBlankWithoutLimitsAndFlatDaysGetARange) {
    C().numLabel->left = -200;
    MyStockInfo* noLimits = ChartRow(panel_->Push(), 98.0f, 102.0f, 11);
    noLimits->limitUpPrice = noLimits->limitDownPrice = 0.0;
    // High = low = reference all day: one tick either way, the line along the middle.
    ChartRow(panel_->Push(), 100.0f, 100.0f, 11);
    Draw();
    const VisualComponent& chart = *C().chartPanel;
    for (int x = chart.left; x < chart.left + chart.width; ++x) {
        for (int y = chart.top; y < chart.top + chart.height; ++y)
            ASSERT_EQ(At(x, y), kRowBase) << "no limits, yet drawn at " << x << "," << y;
    }
    const int top = kRow + chart.top;
    const int middle = top + chart.height / 2;
    EXPECT_EQ(At(chart.left + chart.width / 2, middle), kWhite);
    EXPECT_EQ(At(chart.left + chart.width / 2, top), Rgb(76, 76, 76)) << "grid line at the top";
    EXPECT_FALSE(ColumnHas(chart.left + chart.width / 2, top + 1, middle - 1, kUpRed));
    EXPECT_FALSE(ColumnHas(chart.left + chart.width / 2, middle + 1, top + chart.height - 2, kDownGreen));
}

TEST_F(ViewStockUIDrawTest, RowsOutsideTheListAreNotDrawnAndMarkedNotVisible) {
    for (int i = 0; i < 30; ++i)
        panel_->Push()->visible = true;
    panel_->LayoutRows();
    const int listHeight = C().listPanel->height;
    struct Case {
        int scroll;
        int hiddenRow, shownRow;
    };
    // A top at the list's height, and a bottom at its top, are outside.
    const int rowAtBottom = (listHeight + kRow - 1) / kRow;
    const Case cases[] = {{rowAtBottom * kRow - listHeight, rowAtBottom, rowAtBottom - 1}, {kRow, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        for (MyStockInfo* row : panel_->GetRows())
            row->visible = true;
        panel_->SetScrollPosition(c.scroll);
        frame_ = scene_->Draw();
        EXPECT_FALSE(panel_->GetRows()[static_cast<size_t>(c.hiddenRow)]->visible);
        EXPECT_TRUE(panel_->GetRows()[static_cast<size_t>(c.shownRow)]->visible);
    }
}

TEST_F(ViewStockUIDrawTest, NumbersEndAtTheirColumnsRightEdgeAndLongNamesShrinkWhole) {
    const std::string name = "台灣積體電路製造";
    MyStockInfo* row = panel_->Push();
    row->stockName = name;
    row->priceText = "1234.5";
    row->volumeText = "12";
    Draw();
    const VCLabel& price = *C().priceLabel;
    const auto [priceFirst, priceLast] =
        InkColumns(price.left, price.left + price.width + 3, price.top, price.top + price.height - 1);
    ASSERT_GE(priceFirst, 0) << "the price is drawn";
    EXPECT_GE(priceLast, price.left + price.width - 4);
    EXPECT_LE(priceLast, price.left + price.width);
    const VCLabel& volume = *C().volLabel;
    const auto [volumeFirst, volumeLast] =
        InkColumns(volume.left, volume.left + volume.width + 1, volume.top, volume.top + volume.height - 1);
    ASSERT_GE(volumeFirst, 0);
    EXPECT_GT(volumeFirst, volume.left + volume.width / 2) << "a short number sits at the right";
    EXPECT_GE(volumeLast, volume.left + volume.width - 4);

    const VCLabel& label = *C().stockNameLabel;
    ASSERT_EQ(label.lines.lines.size(), 1u);
    EXPECT_EQ(label.lines.lines[0], name) << "the name is not cut";
    EXPECT_LT(label.currentFontSize, label.font.size) << "it shrinks to fit instead";
    const auto [nameFirst, nameLast] =
        InkColumns(label.left, price.left - 1, label.top, label.top + label.height - 1);
    ASSERT_GE(nameFirst, 0);
    EXPECT_LE(nameLast, label.left + label.width) << "no glyph runs into the price column";
}

TEST_F(ViewStockUIDrawTest, DetailBlockTakesTheLinesItDrawsAndUndatedSignalsNone) {
    MyStockInfo* row = panel_->Push();
    row->signals.push_back({"09:00", "0000/00/00", 1, 1, 1, true, {}, {}});
    row->signals.push_back({"09:30", "2024/01/05", 600, 5, 0.84f, true, "hit", "bean"});
    row->bonds.push_back({"CB", "23301", false, {}});
    MyStockInfo* next = panel_->Push();
    next->priceLevel = "5";
    Draw();
    const int line = panel_->DetailLineHeight();
    const int dateLine = C().histSeperateLabel->height;
    const VisualComponent& top = *C().blockTopPanel;
    const int frame = 2 * (top.height + top.top - (C().stockBasePanel->top + C().stockBasePanel->height));
    // The date line, the signal's line, its hit line and the bond's line.
    EXPECT_EQ(row->detailHeight, dateLine + line + line + line);
    EXPECT_EQ(row->rowHeight, kRow + row->detailHeight + frame);
    // The bond's line is drawn in the last line of the block, not under the next row.
    const VisualComponent& param = *C().paramLabel;
    const int bondTop = param.top + dateLine + 2 * line;
    int ink = 0;
    for (int y = bondTop + 2; y < bondTop + line - 2; ++y) {
        const uint32_t blank = At(top.left + top.width - 4, y);
        for (int x = param.left; x < param.left + 60; ++x)
            ink += At(x, y) != blank ? 1 : 0;
    }
    EXPECT_GT(ink, 20);
    // The next row starts right below the block: its plate is where the layout put it.
    const VisualComponent& plate = *C().limitPanel;
    EXPECT_EQ(At(plate.left + 2, next->rowTop + plate.top + 2), kUpRed);
}

// A strategy row whose price has left the day's extreme against its signal by more than 2% carries the
// mark: its caption, outlined in the signal's colour; a row that stayed near the extreme has none.
TEST_F(ViewStockUIDrawTest, TheStrategyBandsPullBackMarkIsACaptionOutlinedInTheSignalsColour) {
    struct Case {
        int32_t icon;
        double high, low, last;
        bool marked;
        uint32_t outline;
    };
    const Case cases[] = {
        {1, 110.0, 95.0, 100.0, true, kUpRed},      // 10% under the high of a long signal
        {2, 105.0, 97.0, 100.0, true, kDownGreen},  // 3% over the low of a short one
        {1, 101.0, 95.0, 100.0, false, kRowBase},   // 1% under the high
    };
    std::vector<MyStockInfo*> rows;
    for (const Case& c : cases) {
        MyStockInfo* row = panel_->Push();
        row->hasSignalTopic = true;
        row->signalTopic = "signals";  // the band's height in the row
        row->signalSubscriptionId = "held";
        row->signalIcon = c.icon;
        row->highPrice = c.high;
        row->lowPrice = c.low;
        row->lastPrice = c.last;
        row->priceText = "100.0";
        rows.push_back(row);
    }
    Draw();
    const VCLabel& label = *C().conditionLabel;
    ASSERT_FALSE(label.caption.empty()) << "the mark says what it marks";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const int left = label.left, top = rows[i]->rowTop + label.top;
        const int right = left + label.width - 1, bottom = top + label.height - 1;
        const uint32_t band = At(C().tarvikPanel->left + C().tarvikPanel->width - 4, top + 2);
        if (c.marked) {
            EXPECT_TRUE(ColumnHas(left, top, bottom, c.outline));
            EXPECT_TRUE(ColumnHas(right, top, bottom, c.outline));
        }
        // The caption's light ink inside the box.
        int ink = 0;
        for (int y = top + 2; y < bottom - 1; ++y)
            for (int x = left + 2; x < right - 1; ++x) {
                const uint32_t p = At(x, y);
                ink += p != band && (p & 0xffu) > 0x80u && ((p >> 8) & 0xffu) > 0x80u ? 1 : 0;
            }
        if (c.marked)
            EXPECT_GT(ink, 10);
        else
            EXPECT_EQ(ink, 0);
    }
}

}  // namespace

namespace {

TEST_F(ViewStockUIDrawTest, SortHeadersStandOverTheColumnsTheySort) {
    const ViewStockUI::Controls& c = C();
    // Change, volume, net amount, number (futures first), EPS, PER.
    const VisualComponent* sorted[ViewStockUI::kRankCount] = {c.spreadLabel,  c.volLabel, c.fundsLabel,
                                                              c.stockNoLabel, c.epsLabel, c.perLabel};
    for (int32_t i = 0; i < ViewStockUI::kRankCount; ++i) {
        SCOPED_TRACE(i);
        const VisualComponent& header = *c.rankButtons[i];
        const VisualComponent& column = *sorted[i];
        EXPECT_GE(column.left, header.left);
        EXPECT_LE(column.left + column.width, header.left + header.width);
        // No other header covers the column.
        for (int32_t j = 0; j < ViewStockUI::kRankCount; ++j) {
            const VisualComponent& other = *c.rankButtons[j];
            if (j == i || other.top != header.top)
                continue;
            EXPECT_TRUE(other.left + other.width <= column.left || other.left >= column.left + column.width)
                << j;
        }
    }
}

}  // namespace

namespace {

TEST_F(ViewStockUIDrawTest, ColumnLinesDotsTakeTheRowTypesColour) {
    struct Case {
        int32_t typeCode;
        uint32_t dot;
    };
    const Case cases[] = {{1, kDownGreen}, {0, kUpRed}, {2, kWhite}};
    for (const Case& c : cases) {
        MyStockInfo* row = panel_->Push();
        row->typeCode = c.typeCode;
        row->columnTextIds = {7101};
        row->columnTexts = {"x"};
    }
    Draw();
    const VisualComponent& dot = *C().dotPanel;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typeCode);
        const MyStockInfo& row = *panel_->GetRows()[i];
        // Each dot sits on its own row's first detail line.
        EXPECT_EQ(At(dot.left + dot.width / 2, row.rowTop + dot.top + dot.height / 2), cases[i].dot);
    }
}

}  // namespace

// The broker page's rows carry a net text in the EPS and PER column: its label covers both, so a row with one
// draws the column exactly as the text alone, while a row without one shows its figures there.
TEST_F(ViewStockUIDrawTest, BrokerNetTextTakesTheEpsAndPerColumnAlone) {
    struct Case {
        bool broker;
        bool figures;
    };
    const Case cases[] = {{true, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        MyStockInfo* row = panel_->Push();
        if (c.broker) {
            row->brokerText = "買超 1234張";
            row->brokerColour = StockInfo::kRising;
        }
        if (c.figures) {
            row->epsText = "EPS 62.80";
            row->perText = "本益比 58.20";
        }
    }
    Draw();
    const VCLabel& column = *C().brokerLabel;
    const auto box = [&](int rowIndex) {
        std::vector<uint32_t> pixels;
        const int top = column.top + rowIndex * kRow;
        for (int y = top; y < top + column.height; ++y)
            for (int x = column.left; x < column.left + column.width; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    };
    const auto ink = [&](int rowIndex) {
        const int top = column.top + rowIndex * kRow;
        // The row's sell/buy bar runs along its last two lines.
        return InkColumns(column.left, column.left + column.width - 1, top, top + column.height - 3).first;
    };
    ASSERT_GE(ink(0), 0) << "the net text is drawn";
    ASSERT_GE(ink(2), 0) << "the figures are drawn";
    EXPECT_EQ(box(1), box(0)) << "no EPS or PER under the net text";
    EXPECT_NE(box(2), box(0)) << "without a net text the figures show";
}

// A row's net value shows once its buy and sell figures are in; before that its label stays blank rather than
// claiming a net of 0.00, while a real tie of buys and sells still shows.
TEST_F(ViewStockUIDrawTest, NetValueShowsOnlyOnceTheBuyAndSellFiguresAreIn) {
    struct Case {
        double buy;
        double sell;
        bool drawn;
    };
    const Case cases[] = {{0.0, 0.0, false}, {5.0e7, 2.0e7, true}, {3.0e7, 3.0e7, true}, {0.0, 4.0e7, true}};
    for (const Case& c : cases) {
        MyStockInfo* row = panel_->Push();
        row->buyAmount = c.buy;
        row->sellAmount = c.sell;
        row->netAmountLabel = "成交值";
        row->netAmountText = c.buy == c.sell ? "0.00" : "0.30億";
    }
    Draw();
    const VCLabel& funds = *C().fundsLabel;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int top = funds.top + static_cast<int>(i) * kRow;
        // The label's last two lines hold the row's sell/buy bar.
        const int first =
            InkColumns(funds.left, funds.left + funds.width - 1, top, top + funds.height - 3).first;
        EXPECT_EQ(first >= 0, cases[i].drawn) << i;
    }
}

// A price past the row's high or low mark shows an arrow in its side's colour where the marks' label stands, and
// nothing between the marks or with the marks' defaults.
TEST_F(ViewStockUIDrawTest, APricePastAMarkShowsAnArrowOfItsSide) {
    struct Case {
        double last;
        double high;
        double low;
        uint32_t ink;  // kRowBase: nothing drawn
    };
    const Case cases[] = {{651.0, 640.0, 600.0, kUpRed},
                          {590.0, 640.0, 600.0, kDownGreen},
                          {620.0, 640.0, 600.0, kRowBase},
                          {620.0, 9999.0, -9999.0, kRowBase}};
    for (const Case& c : cases) {
        MyStockInfo* row = panel_->Push();
        row->lastPrice = c.last;
        row->highMark = c.high;
        row->lowMark = c.low;
    }
    Draw();
    const VCLabel& mark = *C().chiliLabel;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const int top = mark.top + static_cast<int>(i) * kRow;
        bool inked = false, sideColour = false;
        for (int y = top; y < top + mark.height; ++y) {
            for (int x = mark.left; x < mark.left + mark.width; ++x) {
                inked = inked || At(x, y) != kRowBase;
                sideColour = sideColour || At(x, y) == cases[i].ink;
            }
        }
        EXPECT_EQ(inked, cases[i].ink != kRowBase);
        if (cases[i].ink != kRowBase)
            EXPECT_TRUE(sideColour) << "the arrow takes its side's colour";
    }
}

// A signal's change reads as the row's own change does: signed either way, its percent too, with the side's
// arrow and colour; a row the list drew last leaves its captions on the shared labels.
TEST_F(ViewStockUIDrawTest, ASignalsChangeCarriesItsSignAndArrow) {
    struct Case {
        float change, rate;
        std::string text;
        VCColor colour;
    };
    const Case cases[] = {
        {1.0f, 0.25f, "+1.00(+0.25%)" + texts::Of(texts::kRiseMark), palette::kRise.Vc()},
        {-2.5f, -0.61f, "-2.50(-0.61%)" + texts::Of(texts::kFallMark), palette::kFall.Vc()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        panel_->ClearRows();
        MyStockInfo* row = panel_->Push();
        row->signals.push_back({"09:06", "2026/12/16", 408.0f, c.change, c.rate, true, {}, {}});
        Draw();
        EXPECT_EQ(C().histSpreadLabel->caption, c.text);
        EXPECT_EQ(C().histSpreadLabel->font.textColor, c.colour);
    }
}

// A scout row's hit line counts the stock's signals in beans of its side: dots in the side's colour, never
// the side's letters themselves.
TEST_F(ViewStockUIDrawTest, AScoutHitLineDrawsItsBeansAsDotsOfItsSide) {
    struct Case {
        std::string letters, shown;
        VCColor colour;
    };
    const Case cases[] = {{"l", "\u25cf", palette::kRise.Vc()},
                          {"ll", "\u25cf\u25cf", palette::kRise.Vc()},
                          {"sss", "\u25cf\u25cf\u25cf", palette::kFall.Vc()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        panel_->ClearRows();
        MyStockInfo* row = panel_->Push();
        row->signals.push_back({"09:18", "2026/12/16", 233.0f, 1.0f, 0.43f, true, "long 120", c.letters});
        Draw();
        EXPECT_EQ(C().hitBeanLabel->caption, c.shown);
        EXPECT_EQ(C().hitBeanLabel->font.textColor, c.colour);
    }
}

// A row with warnings shows its icon in the room left of the volume, clear of the mini chart with its price
// labels, of the price and change, and of the volume figure even when that is long.
TEST_F(ViewStockUIDrawTest, TheWarningIconCoversNoFigureOfTheRow) {
    const VisualComponent& icon = *C().warningPanel;
    const auto apart = [&icon](const VisualComponent* other) {
        return icon.left + icon.width <= other->left || other->left + other->width <= icon.left ||
               icon.top + icon.height <= other->top || other->top + other->height <= icon.top;
    };
    const std::pair<const char*, const VisualComponent*> figures[] = {
        {"ChartPanel", C().chartPanel}, {"NumLabel", C().numLabel},       {"TestingLabel", C().testingLabel},
        {"PriceLabel", C().priceLabel}, {"SpreadLabel", C().spreadLabel}, {"FundsLabel", C().fundsLabel}};
    for (const auto& [name, other] : figures) {
        ASSERT_NE(other, nullptr) << name;
        EXPECT_TRUE(apart(other)) << name;
    }

    MyStockInfo* row = panel_->Push();
    row->volumeText = "1234567\u5f35";
    Draw();
    const VCLabel& volume = *C().volLabel;
    const auto [first, last] =
        InkColumns(volume.left, volume.left + volume.width - 1, volume.top, volume.top + volume.height - 1);
    ASSERT_GE(first, 0);
    EXPECT_GE(first, icon.left + icon.width) << "the volume's first glyph lies under the icon";

    row->warningLines = {"warned"};
    Draw();
    int lit = 0;
    for (int y = icon.top + 2; y < icon.top + icon.height - 2; ++y)
        for (int x = icon.left + 2; x < icon.left + icon.width - 2; ++x)
            lit += At(x, y) != kRowBase ? 1 : 0;
    EXPECT_GT(lit, 0) << "the icon is drawn";
}
