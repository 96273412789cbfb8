// The stock list panel's row drawing: every template control is given the row's texts and colours, moved to
// the row, drawn and moved back; the candle, the sell/buy bar and the mini intraday chart are drawn directly.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kit::Placed;

constexpr float kStockListWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kStockListGridGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kOpenYellow[4] = {1.0f, 250.0f / 255.0f, 100.0f / 255.0f, 1.0f};
// The alpha of 128/255, about one half, lets a dimmed row's content show through when DrawRow lays
// this colour over it.
constexpr float kDimGrey[4] = {205.0f / 255.0f, 205.0f / 255.0f, 205.0f / 255.0f, 128.0f / 255.0f};
// The mini chart's time axis: 09:00 to 13:30.
constexpr float kStockListSessionSeconds = 16200.0f;

constexpr int32_t kTextChange = 17;
// Also a marker in columnTextIds: DrawDetailBlock builds that line from openChangeRate and ignores
// the columnTexts entry at the same index.
constexpr int32_t kTextOpenChange = 2553;
constexpr int32_t kTextBondPrice = 10016;
constexpr int32_t kTextNotListed = 8221;

VCColor ToColor(const float rgba[4]) {
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// A scout signal's beans come as its side's letter once per signal of the stock ("l" long, "s" short); the
// letters mean nothing to a member, so each is drawn as a dot in its side's colour.
std::string BeanDots(const std::string& letters, VCColor& colour) {
    std::string dots;
    for (const char letter : letters) {
        // One other character makes the whole text come back as written, with the colour
        // untouched: "lls" gives three dots, "llx" stays "llx".
        if (letter != 'l' && letter != 's')
            return letters;
        dots += "\u25cf";
    }
    // The first letter sets the colour of the whole run, so "sl" gives two dots in the fall
    // colour. An empty text leaves the caller's colour as it was.
    if (!letters.empty())
        colour = (letters[0] == 'l' ? palette::kRise : palette::kFall).Vc();
    return dots;
}

// The mini chart's fill vertex: red or green with an alpha already clamped.
ChartColoredVertex FillVertex(float x, float y, bool red, int32_t alpha) {
    ChartColoredVertex v;
    v.x = x;
    v.y = y;
    const palette::Colour& colour = red ? palette::kRise : palette::kFall;
    v.r = colour.r;
    v.g = colour.g;
    v.b = colour.b;
    v.a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return v;
}

}  // namespace

// ---- Drawing helpers ----

void ViewStockUI::DrawControlAt(VisualComponent* control, int32_t dx, int32_t dy) {
    // Rows that reach past the list's edges are cut there, not drawn over the headers or the strip.
    kit::DrawClipped(control, c_.listPanel, dx, dy);
}

// The label is a template shared by the rows, so its caption stays until the next row overwrites
// it. The text colour is not touched here: a caller that needs a certain one sets it on the font
// first.
void ViewStockUI::DrawLabelAt(VCLabel* label, const std::string& text, int32_t dx, int32_t dy) {
    if (!label)
        return;
    label->caption = text;
    label->Update();
    DrawControlAt(label, dx, dy);
}

void ViewStockUI::DrawFrameAt(VisualComponent* control, float position, int32_t dx, int32_t dy) {
    auto* picture = dynamic_cast<VCPicture*>(control);
    if (!picture || picture->CellCount() <= 1) {
        DrawControlAt(control, dx, dy);
        return;
    }
    // The position runs 0..1 over the picture's cells; the cell is shown still.
    const int64_t last = picture->CellCount() - 1;
    // Rounds to the nearest cell and clamps: with five cells last is 4, so position 0.5 gives cell
    // 2 and position 1.25 still gives cell 4.
    const auto index = static_cast<int32_t>(std::clamp<int64_t>(std::llround(position * last), 0, last));
    // The single cell replaces the control's own image for one draw. Without the restore below,
    // the next row would cut its cell out of an already cut image.
    const VCImage whole = picture->picture;
    const int32_t frames = picture->frameCount;
    picture->GetFrameImage(picture->picture, index);
    picture->frameCount = 0;
    DrawControlAt(picture, dx, dy);
    picture->picture = whole;
    picture->frameCount = frames;
}

// ---- Rows ----

void ViewStockUI::DrawRows(VisualComponent* panel) {
    if (!panel || !missingControl_.empty())
        return;
    const int32_t scroll = GetScrollPosition();
    for (MyStockInfo* row : rows_) {
        if (!row->shown)
            continue;
        // The shift from the template's place to the row's. It is taken in 64 bits because rowTop
        // may be saturated at the int32_t limit; after the range test below it fits int32_t again.
        const int64_t dy = int64_t{row->rowTop} - scroll;
        // A row that merely touches an edge counts as outside: rowTop 100, rowHeight 40 and scroll
        // 140 give dy -40, and -40 + 40 is 0, so it is skipped.
        if (dy >= panel->height || dy + row->rowHeight <= 0) {
            row->visible = false;
            continue;
        }
        DrawRow(panel, row, 0, static_cast<int32_t>(dy));
    }
}

void ViewStockUI::DrawRowCandle(const MyStockInfo& row, int32_t dx, int32_t dy) {
    VisualComponent* panel = c_.candlePanel;
    const double last = row.lastPrice;
    double high = row.highPrice;
    double low = row.lowPrice;
    // Written as !(last > 0.0) so that NaN fails as well. A row without usable prices gets no
    // candle, and GetPriceTick below is not asked for the tick of a zero price.
    if (!panel || !(last > 0.0) || !std::isfinite(last) || !std::isfinite(high) || !std::isfinite(low) ||
        high <= 0.0 || low <= 0.0 || high < low)
        return;
    // A day that has not moved gets one tick either way, so the candle has a range to scale to.
    double max = high, min = low;
    if (max - min <= 0.0) {
        const double tick = GetPriceTick(static_cast<float>(last)).first;
        max += tick;
        min -= tick;
    }
    // GLDrawCandle takes the panel and no offset, so the panel itself is moved. Placed keeps its
    // template position; otherwise the shifts of successive rows would add up.
    Placed keep(panel);
    panel->left += dx;
    panel->top += dy;
    GLDrawCandle(panel, static_cast<float>(panel->width / 2), static_cast<float>(panel->width),
                 static_cast<float>(row.openPrice), static_cast<float>(high), static_cast<float>(low),
                 static_cast<float>(last), static_cast<float>(max), static_cast<float>(min), 0.0f, 0.0f,
                 -1.0f);
}

// The order of calls is the paint order: base panel first, then the row's content, then the
// dimming and the selection frame. The rows share one set of controls, so a colour changed for one
// row has to be put back or set again before the next row uses that control.
void ViewStockUI::DrawRow(VisualComponent* panel, MyStockInfo* row, int32_t dx, int32_t dy) {
    if (!panel || !row || !c_.listPanel || !missingControl_.empty())
        return;
    row->visible = true;
    DrawControlAt(c_.stockBasePanel, dx, dy);
    DrawRowCandle(*row, dx, dy);

    DrawLabelAt(c_.stockNameLabel, row->stockName, dx, dy);
    DrawLabelAt(c_.stockNoLabel, row->stockNo, dx, dy);
    DrawLabelAt(c_.testingLabel, row->statusText, dx, dy);

    if (VisualComponent* chart = c_.chartPanel) {
        Placed keep(chart);
        chart->left += dx;
        chart->top += dy;
        DrawRowChart(chart, row);
    }
    DrawLabelAt(c_.industryLabel, row->classification, dx, dy);

    // The plate sits under the price: red at limit up, green at limit down.
    auto* plate = dynamic_cast<VCPanel*>(c_.limitPanel);
    if (plate && (row->priceLevel == "5" || row->priceLevel == "1")) {
        const VCColor saved = plate->color;
        plate->color = row->priceLevel == "5" ? palette::kRise.Vc() : palette::kFall.Vc();
        DrawControlAt(plate, dx, dy);
        plate->color = saved;
    }

    // The price and spread fonts are not restored after drawing; this colour is set on them again
    // for the next row.
    const VCColor colour = palette::FromBgr(row->colour);
    if (c_.priceLabel)
        c_.priceLabel->font.textColor = colour;
    DrawLabelAt(c_.priceLabel, row->priceText, dx, dy);
    if (c_.spreadLabel)
        c_.spreadLabel->font.textColor = colour;
    DrawLabelAt(c_.spreadLabel, row->changeText, dx, dy);

    DrawLabelAt(c_.typeLabel, row->productTags, dx, dy);
    DrawLabelAt(c_.banLabel, row->dayTradeTag, dx, dy);
    DrawLabelAt(c_.stateLabel, row->warningTags, dx, dy);
    DrawLabelAt(c_.volLabel, row->volumeText, dx, dy);
    // Until a row's buy and sell figures arrive (they come in batches after its quote) its net value is not
    // known, which is not the same as a net of 0.00.
    if (row->buyAmount != 0.0 || row->sellAmount != 0.0)
        DrawLabelAt(c_.fundsLabel, row->netAmountLabel + row->netAmountText, dx, dy);

    // A price past the high or low mark shows an arrow in the colour of its side (a bare "0" or "1" read as a
    // stray figure); the marks' defaults (9999 and -9999) never trigger.
    if (c_.chiliLabel && (row->lastPrice > row->highMark || row->lastPrice < row->lowMark)) {
        // The high mark is tested first: with highMark 100 a last price of 105 gives the up arrow.
        // If that test fails, the condition above can only have held because the price is below
        // lowMark.
        const bool above = row->lastPrice > row->highMark;
        c_.chiliLabel->font.textColor = (above ? palette::kRise : palette::kFall).Vc();
        DrawLabelAt(c_.chiliLabel, above ? "▲" : "▼", dx, dy);
    }

    // A broker's net text takes the EPS and PER column, which its label covers: the figures are left out
    // rather than written under it.
    if (!row->brokerText.empty()) {
        if (c_.brokerLabel)
            c_.brokerLabel->font.textColor = palette::FromBgr(row->brokerColour);
        DrawLabelAt(c_.brokerLabel, row->brokerText, dx, dy);
    } else {
        if (!row->epsText.empty())
            DrawLabelAt(c_.epsLabel, row->epsText, dx, dy);
        if (!row->perText.empty())
            DrawLabelAt(c_.perLabel, row->perText, dx, dy);
    }
    if (!row->warningLines.empty())
        DrawControlAt(c_.warningPanel, dx, dy);

    DrawSellBuyBar(*row, dy);
    // The strip's height pushes the detail block down, and LayoutRows counts the same tarvikPanel
    // height into the row. Without a strip the block starts at dy.
    const int32_t strip = row->hasSignalTopic ? DrawSignalStrip(*row, dx, dy) : 0;
    DrawDetailBlock(*row, dx, dy + strip);

    // Painted after the content so that the grey covers it, detail block included, since rowHeight
    // spans the whole row. The selection frame comes later and keeps its full colour.
    if (row->dimmed && c_.stockBasePanel) {
        const VisualComponent& base = *c_.stockBasePanel;
        GLSetColor(kDimGrey);
        GLFillRect(static_cast<float>(base.left), static_cast<float>(base.top + dy),
                   static_cast<float>(base.width), static_cast<float>(row->rowHeight));
    }
    if (row->selected)
        DrawSelectionFrame(*row, dx, dy);
}

void ViewStockUI::DrawSellBuyBar(const MyStockInfo& row, int32_t dy) {
    const VisualComponent* line = c_.linePanel;
    if (!line)
        return;
    const float share = std::isfinite(row.sellShare) ? std::clamp(row.sellShare, 0.0f, 100.0f) : 50.0f;
    const float w = static_cast<float>(line->width) * share / 100.0f;
    const float x = static_cast<float>(line->left);
    const float y = static_cast<float>(line->top + dy);
    const float h = static_cast<float>(line->height);
    // The sell share on the left in green, the buy share after it in red.
    GLSetColor(palette::kRise.rgba);
    GLFillRect(x + w, y, static_cast<float>(line->width) - w, h);
    GLSetColor(palette::kFall.rgba);
    GLFillRect(x, y, w, h);
}

// Draws the strip's background, icons and texts at the row's offset and returns the height it
// takes, 0 when there is no tarvikPanel, for the caller to move the detail block by.
int32_t ViewStockUI::DrawSignalStrip(const MyStockInfo& row, int32_t dx, int32_t dy) {
    DrawControlAt(c_.tarvikPanel, dx, dy);
    const int32_t strip = c_.tarvikPanel ? c_.tarvikPanel->height : 0;
    // Values start at 1, and 0 or less draws nothing. With a step of 0.5 the values 1, 2 and 3
    // become positions 0, 0.5 and 1; with 0.25 the range is 1 to 5. DrawFrameAt clamps anything
    // larger to the last cell.
    auto icon = [&](VisualComponent* control, int32_t value, float step) {
        if (value > 0)
            DrawFrameAt(control, static_cast<float>(value - 1) * step, dx, dy);
    };
    icon(c_.priorityPanel, row.signalSide, 0.5f);
    icon(c_.birdPanel, row.signal901Side, 0.5f);
    icon(c_.crownPanel, row.signal903Side, 0.5f);
    icon(c_.cowPanel, row.signalIcon, 0.5f);

    // The condition mark needs a traded price to measure the pull-back from the day's extreme.
    const double last = row.lastPrice;
    // The pull-back is measured against the last price, not the extreme. The float 0.02f is
    // slightly below 0.02 once widened, so a high of 102 with a last price of 100 already passes,
    // while 101.5 gives 0.015 and does not.
    const double threshold = static_cast<double>(0.02f);
    bool condition = false;
    if (last > 0.0 && std::isfinite(last)) {
        if (row.signalIcon == 1)
            condition = (row.highPrice - last) / last > threshold;
        else if (row.signalIcon == 2)
            condition = (last - row.lowPrice) / last > threshold;
    }
    // The box is drawn on the list panel's canvas, whose coordinates start at that panel's corner,
    // hence the subtraction of its left and top. The canvas belongs to the whole list, so its
    // colour is put back.
    if (condition && c_.conditionLabel && c_.listPanel) {
        VCLabel& label = *c_.conditionLabel;
        label.Update();
        DrawControlAt(&label, dx, dy);
        VCCanvas& canvas = c_.listPanel->canvas;
        const VCColor saved = canvas.color;
        canvas.color = row.signalIcon == 1 ? palette::kRise.Vc() : palette::kFall.Vc();
        canvas.MoveTo(label.left - c_.listPanel->left + dx, label.top - c_.listPanel->top + dy);
        canvas.DrawRect(label.width, label.height);
        canvas.color = saved;
    }
    icon(c_.spadesPanel, row.signal907Kind, 0.25f);

    // The fixed words come from hint, not caption: DrawLabelAt overwrites the caption, so a prefix
    // read from there would grow with each draw.
    if (!row.attackText.empty() && c_.attackLabel)
        DrawLabelAt(c_.attackLabel, c_.attackLabel->hint + row.attackText, dx, dy);
    // The text serves here just as a sign that a value exists; the number shown is formatted anew
    // from volumePValue, without decimals.
    if (!row.volumePText.empty() && c_.estimateLabel && std::isfinite(row.volumePValue)) {
        std::string value;
        FormatTextArgs(value, "%.0f", row.volumePValue);
        DrawLabelAt(c_.estimateLabel, c_.estimateLabel->hint + value, dx, dy);
    }
    return strip;
}

// Builds the frame from a top cap, a centre stretched to detailHeight and a bottom cap. The centre
// is placed first because the bottom is measured from it: a top cap at 50 with height 4 and a
// detailHeight of 40 put the centre at 54 and the bottom cap at 94. These are template positions;
// dx and y0 are added by the draw.
void ViewStockUI::DrawBlockFrame(const MyStockInfo& row, int32_t dx, int32_t y0) {
    VisualComponent* top = c_.blockTopPanel;
    if (!top)
        return;
    DrawControlAt(top, dx, y0);
    VisualComponent* centre = c_.blockCenPanel;
    if (!centre)
        return;
    Placed keepCentre(centre);
    centre->left = top->left;
    centre->top = top->top + top->height;
    centre->height = std::max(0, row.detailHeight);
    DrawControlAt(centre, dx, y0);
    if (VisualComponent* bottom = c_.blockBtmPanel) {
        Placed keepBottom(bottom);
        bottom->left = top->left;
        bottom->top = centre->top + centre->height;
        DrawControlAt(bottom, dx, y0);
    }
}

// off is both input and output: it enters as the first free line below y0 and leaves just past the
// last bond. One line per bond is what LayoutRows reserves.
void ViewStockUI::DrawBondLines(const MyStockInfo& row, int32_t dx, int32_t y0, int32_t& off) {
    const int32_t line = DetailLineHeight();
    for (const BondEntry& bond : row.bonds) {
        std::string text = bond.name + bond.bondNo + " ";
        text += bond.flag ? texts::Of(kTextBondPrice) + " " + bond.priceText : texts::Of(kTextNotListed);
        DrawLabelAt(c_.paramLabel, text, dx, y0 + off);
        off += line;
    }
}

// Signals win over columns, and columns over bonds alone. LayoutRows chooses in the same order
// when it computes detailHeight, so a change to one has to be made in the other or the text will
// no longer fit its frame.
void ViewStockUI::DrawDetailBlock(const MyStockInfo& row, int32_t dx, int32_t y0) {
    const bool columns = row.signals.empty() && !row.columnTextIds.empty();
    const bool bondsOnly = row.signals.empty() && row.columnTextIds.empty() && !row.bonds.empty();
    const bool signals = !row.signals.empty();
    if (!columns && !bondsOnly && !signals)
        return;
    DrawBlockFrame(row, dx, y0);
    const int32_t line = DetailLineHeight();
    int32_t off = 0;

    if (columns) {
        const float* dot = row.typeCode == 1   ? palette::kFall.rgba
                           : row.typeCode == 0 ? palette::kRise.rgba
                                               : kStockListWhite;
        for (size_t i = 0; i < row.columnTextIds.size(); ++i) {
            // The dot goes down with its line, below the signal strip when the row has one.
            if (VisualComponent* marker = c_.dotPanel) {
                VCCanvas& canvas = marker->canvas;
                const VCColor saved = canvas.color;
                canvas.color = ToColor(dot);
                canvas.MoveTo(0, y0 + off);
                if (auto* bit = dynamic_cast<VCBitPanel*>(marker); bit && bit->glyph.bitmap)
                    canvas.DrawImage(&bit->glyph, true);
                else
                    canvas.FillRect(marker->width, marker->height);
                canvas.color = saved;
            }
            // A columnTexts shorter than columnTextIds leaves the text empty, but the line still
            // takes its height because LayoutRows counts the ids.
            std::string text;
            if (row.columnTextIds[i] == kTextOpenChange)
                GetText(text, kTextOpenChange, row.openChangeRate);
            else if (i < row.columnTexts.size())
                text = row.columnTexts[i];
            if (c_.paramLabel)
                c_.paramLabel->font.textColor = ToColor(dot);
            DrawLabelAt(c_.paramLabel, text, dx, y0 + off);
            off += line;
        }
        // Bonds of a row with columns are not listed, and LayoutRows leaves no room for them in
        // that case.
        return;
    }

    if (signals) {
        for (const SignalEntry& entry : row.signals) {
            // LayoutRows gives a blank signal no height, so it must not move off here either.
            if (IsBlankSignal(entry))
                continue;
            // The date stands between two copies of the separator panel, the second shifted by the
            // label's width plus the panel's own: 80 and 40 give 120. The step down is the label's
            // height, the same amount LayoutRows adds for an entry that starts a date.
            if (entry.startsDate) {
                DrawControlAt(c_.histSeperatePanel, dx, y0 + off);
                if (c_.histSeperatePanel && c_.histSeperateLabel)
                    DrawControlAt(c_.histSeperatePanel,
                                  dx + c_.histSeperateLabel->width + c_.histSeperatePanel->width, y0 + off);
                DrawLabelAt(c_.histSeperateLabel, entry.date, dx, y0 + off);
                off += c_.histSeperateLabel ? c_.histSeperateLabel->height : 0;
            }
            DrawLabelAt(c_.histTimeLabel, entry.time, dx, y0 + off);
            const VCColor colour = palette::SignColour(entry.change).Vc();
            std::string price, change;
            GetText(price, texts::kOneDecimal, entry.price);
            GetText(change, kTextChange, entry.change, entry.changeRate);
            if (entry.change > 0)
                change += texts::Of(texts::kRiseMark);
            else if (entry.change < 0)
                change += texts::Of(texts::kFallMark);
            if (c_.histPriceLabel)
                c_.histPriceLabel->font.textColor = colour;
            if (c_.histSpreadLabel)
                c_.histSpreadLabel->font.textColor = colour;
            DrawLabelAt(c_.histPriceLabel, price, dx, y0 + off);
            DrawLabelAt(c_.histSpreadLabel, change, dx, y0 + off);
            off += line;
            // off moves down even when text1 is empty: a row with typeGroup above 0 keeps a hit
            // line for each signal listed, and LayoutRows has counted it.
            if (TakesHitLine(row, entry)) {
                if (!entry.text1.empty()) {
                    DrawLabelAt(c_.hitMessageLabel, entry.text1, dx, y0 + off);
                    if (c_.hitBeanLabel) {
                        // Starts from the message's colour, because the bean label's font still
                        // holds the colour of the previous entry. BeanDots replaces it only for
                        // side letters.
                        VCColor colour = c_.hitMessageLabel ? c_.hitMessageLabel->font.textColor
                                                            : c_.hitBeanLabel->font.textColor;
                        const std::string beans = BeanDots(entry.text2, colour);
                        c_.hitBeanLabel->font.textColor = colour;
                        DrawLabelAt(c_.hitBeanLabel, beans, dx, y0 + off);
                    }
                }
                off += line;
            }
        }
    }
    // Reached with signals, where the bonds follow the last entry, and with bonds alone, where off
    // is still 0.
    DrawBondLines(row, dx, y0, off);
}

// Frames the main part and the signal strip, not the detail block, because the size comes from
// mainHeight. With a base of 60 and a top cap of 6, mainHeight is 66, the middle is 54 high and
// the bottom cap starts 60 below the frame's top. The clamp to 0 keeps a short row from getting a
// negative middle.
void ViewStockUI::DrawSelectionFrame(const MyStockInfo& row, int32_t dx, int32_t dy) {
    VisualComponent* top = c_.shinePanels[0];
    if (!top)
        return;
    DrawControlAt(top, dx, dy);
    VisualComponent* middle = c_.shinePanels[1];
    if (!middle)
        return;
    Placed keepMiddle(middle);
    middle->left = top->left;
    middle->top = top->top + top->height;
    middle->height = std::max(0, row.mainHeight - 2 * top->height);
    DrawControlAt(middle, dx, dy);
    if (VisualComponent* bottom = c_.shinePanels[2]) {
        Placed keepBottom(bottom);
        bottom->left = top->left;
        bottom->top = middle->top + middle->height;
        DrawControlAt(bottom, dx, dy);
    }
}

// ---- Mini chart ----

void ViewStockUI::DrawRowChart(VisualComponent* chartPanel, MyStockInfo* row) {
    // No live limits yet: nothing at all, grid included.
    if (!chartPanel || !row || !(row->limitUpPrice - row->limitDownPrice > 0.0))
        return;
    const float X = static_cast<float>(chartPanel->left);
    const float Y = static_cast<float>(chartPanel->top);
    const float W = static_cast<float>(chartPanel->width);
    const float H = static_cast<float>(chartPanel->height);
    const float ref = static_cast<float>(row->referencePrice);
    if (!(W > 0.0f) || !(H > 0.0f) || !std::isfinite(ref))
        return;
    // The larger distance is used on both sides, which keeps the reference price at half height:
    // reference 100, high 103 and low 99 give d = 3 and a scale from 97 to 103.
    float d = std::max(std::fabs(static_cast<float>(row->highPrice) - ref),
                       std::fabs(static_cast<float>(row->lowPrice) - ref));
    // A day that never left its reference (high = low = reference) still gets a range: one tick either way.
    if (!(d > 0.0f) || !std::isfinite(d))
        d = GetPriceTick(ref).first;
    const float top = ref + d;
    const float bottom = ref - d;
    const float range = top - bottom;
    if (!(range > 0.0f) || !std::isfinite(range))
        return;
    const float xs = W / kStockListSessionSeconds;

    const float* scaleColours[3] = {palette::kRise.rgba, palette::kFlat.rgba, palette::kFall.rgba};
    const float scaleValues[3] = {top, ref, bottom};
    for (int32_t i = 0; i < 3; ++i) {
        const float y = Y + static_cast<float>(i) * H * 0.5f;
        GLSetColor(kStockListGridGrey);
        GLDrawLine(X, y, X + W, y, 1.0f);
        if (VCLabel* label = c_.numLabel) {
            // The label is placed straight on its grid line and drawn with offsets of 0, because
            // DrawRow has already moved the chart panel to the row.
            Placed keep(label);
            label->top = static_cast<int32_t>(y - static_cast<float>(label->height / 2));
            label->font.textColor = ToColor(scaleColours[i]);
            std::string text;
            DrawLabelAt(label, GetText(text, texts::kOneDecimal, scaleValues[i]), 0, 0);
        }
    }

    // The reference price's height within the chart. y grows downwards, so a y smaller than m
    // means a price above the reference.
    const float m = H * 0.5f;
    std::vector<ChartPoint> average;
    std::vector<ChartColoredVertex> fill;
    // The close line's segments go out in one draw: a draw call and a colour switch for each of a session's
    // minutes, in every row, were most of a streaming watch-list page's frame.
    std::vector<ChartColouredLine> closeLine;
    average.reserve(row->bars.size());
    fill.reserve(row->bars.size() * 4);
    closeLine.reserve(row->bars.size() + 8);
    const auto segment = [&closeLine](float x1, float y1, float x2, float y2, const float rgba[4]) {
        ChartColouredLine line{x1, y1, x2, y2};
        std::copy(rgba, rgba + 4, line.rgba);
        closeLine.push_back(line);
    };
    bool havePrevious = false;
    float px = 0.0f, py = 0.0f;
    for (const IndicatorBar& bar : row->bars) {
        const float close = bar.close;
        // A bar without a usable close is left out and the previous point is kept, so the line
        // runs straight across the gap.
        if (!std::isfinite(close) || !std::isfinite(static_cast<float>(bar.seconds)))
            continue;
        // Seconds count from the axis's left end: 8100 of 16200 falls just past the middle. A bar
        // before the start has a negative x and gets no segment, though it still becomes the
        // previous point.
        const float x = (static_cast<float>(bar.seconds) + 0.5f) * xs;
        const float y = (top - close) * H / range;
        if (std::isfinite(bar.avgPrice))
            average.push_back({X + x, Y + (top - bar.avgPrice) * H / range});
        const bool above = close > ref;
        if (havePrevious && x >= 0.0f) {
            // The product is negative only when the two points lie on opposite sides of the
            // reference; a point exactly on the line gives 0 and stays in this branch. That also
            // keeps y - py from being 0 in the division of the other branch.
            if ((py - m) * (y - m) >= 0.0f) {
                if (close == ref) {
                    // The segment ends on the reference, so its colour comes from the side the
                    // previous point lay on.
                    segment(X + px, Y + py, X + x, Y + y, palette::SignColour(m - py).rgba);
                } else {
                    const ColorValue c = row->PriceColour(close);
                    const float rgba[4] = {c.red, c.green, c.blue, c.alpha};
                    segment(X + px, Y + py, X + x, Y + y, rgba);
                }
            } else {
                // The segment crosses the reference line: each part takes the colour of its own side.
                const float cx = px + (x - px) * (m - py) / (y - py);
                // Example with m = 50: from (10, 20) to (20, 80), cx is 10 + 10 * 30 / 60 = 15.
                // The new close is below the reference, so the part up to 15 is in the rise colour
                // and the rest in the fall colour.
                segment(X + px, Y + py, X + cx, Y + m, above ? palette::kFall.rgba : palette::kRise.rgba);
                segment(X + cx, Y + m, X + x, Y + y, above ? palette::kRise.rgba : palette::kFall.rgba);
                // Two transparent vertices at the same spot, first in the old side's colour and
                // then in the new one's, end one side's fill and begin the other's. Without them
                // the strip would blend red into green across the reference line.
                fill.push_back(FillVertex(X + cx, Y + m, !above, 0));
                fill.push_back(FillVertex(X + cx, Y + m, above, 0));
            }
        }
        // Deeper colour further from the reference, full at the chart's top or bottom.
        const float alpha = (y - m) * (above ? -511.0f : 511.0f) / H;
        // At the top y is 0 and the formula gives 255.5, clamped to 255; halfway to the reference
        // it gives 127.75, cut to 127. The finite test comes first because converting NaN to an
        // integer is undefined.
        const int32_t a = std::isfinite(alpha) ? static_cast<int32_t>(std::clamp(alpha, 0.0f, 255.0f)) : 0;
        // Each kept bar adds a pair, the price point and the transparent point below or above it
        // on the reference line. The triangle strip joins successive pairs, so this alternating
        // order has to be kept.
        fill.push_back(FillVertex(X + x, Y + y, above, a));
        fill.push_back(FillVertex(X + x, Y + m, above, 0));
        px = x;
        py = y;
        havePrevious = true;
    }
    // The fill is painted over the close line, and the open mark and the average line over both.
    GLDrawColouredLines(closeLine, 1.0f);
    if (!fill.empty())
        GLDrawColoredArray(fill.data(), static_cast<int32_t>(fill.size()), GL_TRIANGLE_STRIP);

    // Before the first trade there is no open price to mark (0 would fall far below the chart).
    const double open = row->openPrice;
    const double yo = Y + static_cast<double>(H) * (static_cast<double>(top) - open) / range;
    if (open > 0.0 && std::isfinite(yo)) {
        GLSetColor(kOpenYellow);
        GLDrawDashedLine(30, X, static_cast<float>(yo), X + W, static_cast<float>(yo), 1.0f);
    }
    if (!average.empty()) {
        GLSetColor(kStockListWhite);
        GLDrawLineStrip(average, 1.0f);
    }
}
