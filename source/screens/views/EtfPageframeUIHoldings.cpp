// The ETF page's holdings panel: the holdings folded into the industry pie and the constituent table, their
// sorting, painting and clicks. Painter, click test and scroll range all read GetHoldingsLayout.
#include "screens/views/EtfPageframeUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// A number for a text: what is not finite shows as 0.
double EtfShown(float value) {
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

// The label's font centred both ways for one cell, put back however the drawing ends.
class EtfCentredFont {
public:
    // The whole font is copied, text colour included, so a colour set while this object lives is
    // undone with the alignment. The label must outlive the object, which only borrows it.
    explicit EtfCentredFont(VCLabel* label) : label_(label), saved_(label->font) {
        label_->font.horizontalAlignment = kAlignCenter;
        label_->font.verticalAlignment = kAlignMiddle;
        // The font is changed in place, so the label is marked for a new layout here and again
        // when the font is put back.
        label_->needsLayout = true;
    }
    ~EtfCentredFont() {
        label_->font = saved_;
        label_->needsLayout = true;
    }
    // A copy would put the font back a second time, over whatever had been set in between.
    EtfCentredFont(const EtfCentredFont&) = delete;
    EtfCentredFont& operator=(const EtfCentredFont&) = delete;

private:
    VCLabel* label_;
    VCFontStyle saved_;
};

// A pie sector as coloured triangles over the circle control's rectangle (moved to `top`), one every few
// degrees of its arc.
void DrawEtfSector(const VisualComponent& circle, int32_t top, const etf::IndustrySlice& slice) {
    // Maps a 0 to 1 channel to a byte, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and
    // values outside the range are clamped first.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const float cx = static_cast<float>(circle.left) + circle.width / 2.0f;
    const float cy = static_cast<float>(top) + circle.height / 2.0f;
    const float rx = circle.width / 2.0f, ry = circle.height / 2.0f;
    auto vertex = [&](float x, float y) {
        return ChartColoredVertex{x, y, byte(slice.colour[0]), byte(slice.colour[1]), byte(slice.colour[2]),
                                  byte(slice.colour[3])};
    };
    // Degrees run clockwise from twelve o'clock, with y growing downwards: 0 gives (cx, cy - ry)
    // and 90 gives (cx + rx, cy). Separate radii make an ellipse when the control is not square.
    auto rim = [&](float degrees) {
        const float radians = degrees * 3.14159265f / 180.0f;
        return vertex(cx + rx * std::sin(radians), cy - ry * std::cos(radians));
    };
    const float span = slice.toDegrees - slice.fromDegrees;
    // Written as a negation so that a NaN span is refused along with zero and negative ones;
    // infinity passes that test and needs the second.
    if (!(span > 0.0f) || !std::isfinite(span))
        return;
    // At most 3 degrees for each triangle up to a full circle: a span of 100 gives ceil(33.3) = 34
    // triangles, 360 gives 120.
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::min(span, 360.0f) / 3.0f)));
    std::vector<ChartColoredVertex> triangles;
    for (int32_t k = 0; k < steps; ++k) {
        triangles.push_back(vertex(cx, cy));
        triangles.push_back(rim(slice.fromDegrees + span * static_cast<float>(k) / static_cast<float>(steps)));
        // The end of one triangle is computed by the same expression as the start of the next, so
        // neighbours share the rim point and leave no gap.
        triangles.push_back(rim(slice.fromDegrees + span * static_cast<float>(k + 1) / static_cast<float>(steps)));
    }
    GLDrawColoredTriangles(triangles);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Folding and sorting

etf::HoldingsLayout EtfPageframeUI::GetHoldingsLayout() const {
    etf::HoldingsLayout layout;
    if (!ControlsComplete())
        return layout;
    // The heights are read from the live controls on each call, so a resized layout is followed
    // without a stored copy to refresh.
    layout.pieHeight = circleBasePanel_->height;
    layout.industryHeaderHeight = etfIndustryListBox_->height;
    layout.companyHeaderHeight = etfCompanyListBox_->height;
    // One label draws the text rows of both tables, so its height is the row height of both.
    layout.rowHeight = etfLabel_->height;
    layout.slices = static_cast<int32_t>(std::min<size_t>(slices_.size(), INT32_MAX));
    layout.rows = static_cast<int32_t>(std::min<size_t>(rows_.size(), INT32_MAX));
    return layout;
}

int32_t EtfPageframeUI::GetHoldingsRange() const {
    // The range depends on the sizes of slices_ and rows_, so it has to be taken again whenever
    // they are refilled.
    return ControlsComplete() ? GetHoldingsLayout().ScrollRange(etfPanel_->height) : 0;
}

void EtfPageframeUI::RebuildHoldings() {
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    if (!center || page_ == kFundHoldingPage)
        return;
    // Another ETF's holdings (a reply for the one before, another screen's request) are not this page's.
    if (!ListIsOfCurrent(center->etfShareHoldingList))
        return;
    // The rows are copied into plain inputs, skipping null ones, so the folding needs nothing from
    // the data centre.
    std::vector<etf::HoldingInput> inputs;
    for (size_t i = 0; i < center->etfShareHoldingList.Size(); ++i) {
        RefPtr<GameCenter::ETF_ShareHolding> row = center->etfShareHoldingList.At(i);
        if (row)
            inputs.push_back({row->text3, row->text4, row->text5, row->figure1, row->figure2, row->figure3});
    }
    // Here the holdings only supply stock codes for the stock list; slices_ and rows_ are left
    // untouched.
    if (page_ == kStrategyPage) {
        std::vector<std::string> stockNos;
        for (const etf::HoldingInput& input : inputs)
            stockNos.push_back(input.code);
        ResetQuoteFeedFor(stockNos);
        if (ViewStockUI* panel = GetStockPanel()) {
            panel->ForgetScrollStock();
            panel->SetStockList(stockNos);
        }
        return;
    }
    // Cleared before the empty test, so that an empty list does not leave the previous ETF's
    // sectors and rows on the panel.
    slices_.clear();
    rows_.clear();
    if (inputs.empty())
        return;
    etf::FoldHoldings(inputs, palette_, slices_, rows_);
    // Must follow the folding, because the range counts the new slices and rows. The position goes
    // back to the top for the new ETF.
    scrollBar0_->max = GetHoldingsRange();
    scrollBar0_->position = 0;
    kit::Show(noIndustryLabel_, slices_.empty());
    // The chosen column and direction are not reset, so the user's sorting carries over from one
    // ETF to the next.
    SortConstituents();
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void EtfPageframeUI::PaintHoldingsPanel(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != etfPanel_)
        return;
    const VisualComponent& p = *etfPanel_;
    const int32_t s = scrollBar0_->position;
    const etf::HoldingsLayout layout = GetHoldingsLayout();
    const int32_t r = layout.rowHeight;
    const int32_t panelClip[4] = {0, 0, p.width, p.height};
    // rowY is measured in unscrolled content, s is the scroll offset. A row touching the panel's
    // edge counts as visible and the clip trims it: with s = 100, r = 20 and height 300, rows from
    // 80 to 400 are drawn.
    auto visible = [&](int64_t rowY) { return rowY - s + r >= 0 && rowY - s <= p.height; };

    // The pie, while its area shows: each sector's fan through the circle picture, tinted; without the
    // picture's bitmap, the sector itself in its colour.
    auto* circle = dynamic_cast<VCCustomPicture*>(circlePanel_);
    if (!slices_.empty() && layout.pieHeight - s > 0 && -s < p.height && circle) {
        const bool textured = kit::PictureOf(circle) && kit::PictureOf(circle)->bitmap;
        for (const etf::IndustrySlice& slice : slices_) {
            std::vector<ChartPoint> points;
            // The outline is a flat list of x, y pairs; the k + 1 bound ignores a stray last
            // value.
            for (size_t k = 0; k + 1 < slice.outline.size(); k += 2)
                points.push_back({slice.outline[k], slice.outline[k + 1]});
            if (points.size() < 3)
                continue;
            if (textured)
                GLDrawTexturedFan(circle, circle->left, circle->top - s, points, slice.colour.data());
            else
                DrawEtfSector(*circle, circle->top - s, slice);
        }
    }

    // The industry header and rows.
    const std::vector<int32_t>& iw = etfIndustryListBox_->columnWidths;
    // A width the list does not have counts as 0, so a short width list is never read past its
    // end.
    const int32_t w0 = iw.size() > 0 ? iw[0] : 0, w1 = iw.size() > 1 ? iw[1] : 0, w2 = iw.size() > 2 ? iw[2] : 0;
    // The label is moved for each row and serves as a stamp. Row positions are worked out from
    // this saved top, not from where the last row left it. The swatches start from the panel's top
    // instead, so the label's own top must match the panel's for text and swatch to line up.
    const int32_t labelTop = etfLabel_->top;
    if (!slices_.empty()) {
        const int64_t dy = layout.IndustryHeaderTop() - s;
        // The header's own top is its place at zero offset; dy carries it below the pie and up by
        // the scroll.
        const int64_t headerTop = etfIndustryListBox_->top + dy;
        if (headerTop + etfIndustryListBox_->height > p.top && headerTop < p.top + p.height)
            kit::DrawPlaced(etfIndustryListBox_, etfIndustryListBox_->left, static_cast<int32_t>(headerTop));
        etfPanel_->canvas.SetClip(panelClip);
        std::string text;
        for (size_t i = 0; i < slices_.size(); ++i) {
            const int64_t rowY = layout.SliceRowTop(static_cast<int32_t>(i));
            if (!visible(rowY))
                continue;
            const etf::IndustrySlice& slice = slices_[i];
            GLSetColor(slice.colour.data());
            // Half the column by half the row, centred: a 40 wide column and a 20 high row give a
            // 20 by 10 swatch, inset by 10 and 5.
            GLFillRect(static_cast<float>(p.left + w0 / 4), static_cast<float>(p.top - s + rowY + r / 4),
                       static_cast<float>(w0 / 2), static_cast<float>(r / 2));
            etfLabel_->top = static_cast<int32_t>(labelTop + rowY - s);
            etfLabel_->left = p.left + w0;
            etfLabel_->width = w1;
            etfLabel_->caption = slice.name;
            etfLabel_->Draw();
            {
                // The scope ends with the row, so the next name is drawn with the label's own
                // alignment again.
                EtfCentredFont centred(etfLabel_);
                etfLabel_->left = p.left + w0 + w1;
                etfLabel_->width = w2;
                // The share is a fraction, so 0.25 is passed as 25. The constituents' weight below
                // is passed unscaled.
                etfLabel_->caption = GetText(text, texts::kPercent, EtfShown(slice.share) * 100.0);
                etfLabel_->Draw();
            }
            etfLabel_->top = labelTop;
        }
    }

    // The constituent header and rows.
    if (rows_.empty())
        return;
    const std::vector<int32_t>& cw = etfCompanyListBox_->columnWidths;
    const int32_t c0 = cw.size() > 0 ? cw[0] : 0, c1 = cw.size() > 1 ? cw[1] : 0, c2 = cw.size() > 2 ? cw[2] : 0,
                  c3 = cw.size() > 3 ? cw[3] : 0;
    const int64_t hdrY = layout.CompanyHeaderTop();
    {
        // Taken from the control's own top before the header is placed elsewhere; the arrow below
        // uses the same value and so moves with the header.
        const int64_t headerTop = etfCompanyListBox_->top + hdrY - s;
        if (headerTop + etfCompanyListBox_->height > p.top && headerTop < p.top + p.height) {
            kit::Placed header(etfCompanyListBox_, etfCompanyListBox_->left, static_cast<int32_t>(headerTop));
            etfCompanyListBox_->Draw();
            if (sortDirection_ == etf::kDescending || sortDirection_ == etf::kAscending) {
                int64_t right = 0;
                // Sort columns are counted from the one after the name, hence the + 1. With widths
                // 100, 60, 60, 60 and sortColumn_ 1, the sum is 220, the right edge of the third
                // column, where the arrow ends.
                for (size_t k = 0; k <= static_cast<size_t>(sortColumn_) + 1 && k < cw.size(); ++k)
                    right += cw[k];
                arrawButton_->down = sortDirection_ == etf::kDescending;
                arrawButton_->caption = arrawButton_->down ? "\u25BC" : "\u25B2";
                kit::DrawPlaced(arrawButton_, static_cast<int32_t>(p.left + right - arrawButton_->width),
                                static_cast<int32_t>(headerTop + (layout.companyHeaderHeight - arrawButton_->height) / 2));
            }
        }
    }
    // Set here as well, because the industry block that also sets it is skipped when there are no
    // slices.
    etfPanel_->canvas.SetClip(panelClip);
    std::string text;
    for (size_t j = 0; j < rows_.size(); ++j) {
        const int64_t rowY = layout.CompanyRowTop(static_cast<int32_t>(j));
        if (!visible(rowY))
            continue;
        const etf::ConstituentRow& row = rows_[j];
        etfLabel_->top = static_cast<int32_t>(labelTop + rowY - s);
        etfLabel_->left = p.left;
        etfLabel_->width = c0;
        etfLabel_->caption = row.name;
        etfLabel_->Draw();
        {
            EtfCentredFont centred(etfLabel_);
            etfLabel_->left = p.left + c0;
            etfLabel_->width = c1;
            etfLabel_->caption = GetText(text, texts::kOneDecimal, EtfShown(row.value));
            etfLabel_->Draw();
            // Each further cell starts where the previous one ended, so the order of these steps
            // matters.
            etfLabel_->left += c1;
            etfLabel_->width = c2;
            etfLabel_->caption = GetText(text, texts::kPercent, EtfShown(row.weight));
            etfLabel_->Draw();
            etfLabel_->left += c2;
            etfLabel_->width = c3;
            // The colour goes through EtfShown too, so a change that is not finite is coloured
            // like the 0 it shows.
            etfLabel_->font.textColor = palette::SignColour(EtfShown(row.change)).Vc();
            etfLabel_->caption = GetText(text, texts::kOneDecimal, EtfShown(row.change));
            etfLabel_->Draw();
        }
        etfLabel_->top = labelTop;
        // Comes after the font has been put back, so the next row's name is drawn in the flat
        // colour whatever the sign of this row's change.
        etfLabel_->font.textColor = palette::kFlat.Vc();
    }
    // Only the left edge is put back; width and caption keep the last cell's values, which is
    // harmless to this painter since it sets both before each draw.
    etfLabel_->left = p.left;
}

void EtfPageframeUI::DrawIndustryHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    if (!list || !args.data || args.key < 0)
        return;
    const auto* rect = static_cast<const int32_t*>(args.data);
    // The key is a running cell index, so the remainder gives the column of a three-column list.
    // The rectangle holds left, top, right and bottom relative to the list.
    const size_t column = static_cast<size_t>(args.key) % 3;
    const std::string text = list->HeaderText(column);
    VCCanvas& canvas = list->canvas;
    const int32_t width = rect[2] - rect[0], height = rect[3] - rect[1];
    if (column == 0) {
        // The swatch column's header: a neutral swatch, as the rows below show theirs.
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        GLSetColor(grey);
        // The same quarter inset and half size as the rows' swatches, so the header's swatch lines
        // up with them.
        GLFillRect(static_cast<float>(list->left + rect[0] + width / 4), static_cast<float>(list->top + rect[1] + height / 4),
                   static_cast<float>(width / 2), static_cast<float>(height / 2));
        return;
    }
    if (column == 1)
        canvas.TextOut(text);
    else
        DrawCellText(*list, rect, text, kAlignCenter);
}

void EtfPageframeUI::DrawConstituentHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    if (!list || !args.data || args.key < 0)
        return;
    const auto* rect = static_cast<const int32_t*>(args.data);
    const size_t column = static_cast<size_t>(args.key) % 4;
    const std::string text = list->HeaderText(column);
    if (column == 0) {
        DrawCellText(*list, rect, text, kAlignLeft);
        return;
    }
    VCCanvas& canvas = list->canvas;
    const VCFontStyle saved = canvas.font;
    // The sign is read from the header text itself: "-1.20%" takes the fall colour, "1.20%" the
    // rise colour, and exactly "0.00%" keeps the canvas colour.
    if (column == 3 && text != "0.00%")
        canvas.font.textColor = !text.empty() && text[0] == '-' ? palette::kFall.Vc() : palette::kRise.Vc();
    canvas.TextOut(text);
    // The canvas is shared by the list's cells, so the colour must not carry over to the next one.
    canvas.font = saved;
}

// ---------------------------------------------------------------------------------------------------------
// Clicks

void EtfPageframeUI::OnHoldingsPanelDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || sender != etfPanel_)
        return;
    // Uses the painter's layout and scroll position, so a click finds the row drawn under it.
    const etf::HoldingsHit hit = etf::HitHoldings(GetHoldingsLayout(), scrollBar0_->position, args.y);
    if (hit.kind == etf::HoldingsHit::kRow) {
        // A copy, not a reference, so the code stays valid even if showing the stock leads to
        // rows_ being refilled.
        const std::string code = rows_[static_cast<size_t>(hit.row)].code;
        if (PageHost* host = GetHost())
            host->ShowStockInPageframe(code);
        return;
    }
    if (hit.kind != etf::HoldingsHit::kHeader)
        return;
    const int32_t column = etf::SortColumnAt(etfCompanyListBox_->columnWidths, args.x);
    if (column < 0)
        return;
    // A click on the sorted column flips its direction; another column starts descending. This has
    // to be decided before sortColumn_ is overwritten, or each click would look like a repeat.
    sortDirection_ = column == sortColumn_ ? (sortDirection_ == etf::kDescending ? etf::kAscending : etf::kDescending)
                                           : etf::kDescending;
    sortColumn_ = column;
    // Only the order changes, not the number of rows, so the scroll range and position can stay as
    // they are.
    SortConstituents();
}
