// The rate map's weights, colours, squarified layout, painting and hit test.
#include "screens/industry/IndustryRateMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/VCLabel.h"
#include "controls/VisualComponent.h"
#include "ui/ScreenKit.h"

namespace {

// The part of the map not yet covered by tiles. RateLayoutRow only moves x0 or y0 inward, so x1
// and y1 stay at the map's far edges throughout a layout.
struct RateFree {
    double x0, y0, x1, y1;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
    double Shorter() const { return std::min(Width(), Height()); }
};

double RateStripSum(const std::vector<SquarifiedTreemap::Weight>& strip) {
    double sum = 0.0;
    for (const SquarifiedTreemap::Weight& weight : strip)
        sum += weight.value;
    return sum;
}

// The largest aspect ratio of the strip's tiles laid along the free rectangle's shorter side.
double RateWorstRatio(const std::vector<SquarifiedTreemap::Weight>& strip, const RateFree& free) {
    // An empty strip has no ratio, so it reports the largest double and compares as worse than a
    // real strip.
    if (strip.empty())
        return std::numeric_limits<double>::max();
    // The strip's thickness is its area over the side it runs along. In a free 100 x 60, areas
    // 1200 and 600 give t = 1800 / 60 = 30, lengths 40 and 20, ratios 1.33 and 1.5, so the worst
    // is 1.5.
    const double t = RateStripSum(strip) / free.Shorter();
    double worst = 0.0;
    for (const SquarifiedTreemap::Weight& weight : strip) {
        const double l = weight.value / t;
        worst = std::max(worst, std::max(l / t, t / l));
    }
    return worst;
}

// A column at the left edge of a wide free rectangle (first item on top), else a row at its top edge (first
// item on the left); the free rectangle shrinks by the strip.
void RateLayoutRow(const std::vector<SquarifiedTreemap::Weight>& strip, RateFree& free,
                   std::vector<RateTile>& out) {
    if (strip.empty())
        return;
    // This has to be the formula RateWorstRatio judged the strip with, taken before the free
    // rectangle shrinks.
    const double t = RateStripSum(strip) / free.Shorter();
    const size_t first = out.size();
    out.resize(first + strip.size());
    if (free.Width() > free.Height()) {
        double y1 = free.y1;
        // Tiles are placed from the fixed far edge backwards, so the last one ends exactly on it
        // and rounding collects at the first one. Writing to first + k still keeps the output in
        // weight order.
        for (size_t k = strip.size(); k-- > 0;) {
            const double l = strip[k].value / t;
            out[first + k] = RateTile{strip[k].tag, 0, free.x0, y1 - l, free.x0 + t, y1};
            y1 -= l;
        }
        free.x0 += t;
    } else {
        double x1 = free.x1;
        for (size_t k = strip.size(); k-- > 0;) {
            const double l = strip[k].value / t;
            out[first + k] = RateTile{strip[k].tag, 0, x1 - l, free.y0, x1, free.y0 + t};
            x1 -= l;
        }
        free.y0 += t;
    }
}

// The rows' weights of one walk: `step` +1 from the first row (rising), -1 from the last (falling).
std::vector<SquarifiedTreemap::Weight> RateWeights(const std::vector<float>& values, int32_t sort,
                                                   bool rising) {
    std::vector<SquarifiedTreemap::Weight> weights;
    float sum = 0.0f;
    const size_t n = values.size();
    for (size_t k = 0; k < n; ++k) {
        // The falling walk reads the rows backwards, so with values sorted largest first it meets
        // the most negative one first.
        const size_t row = rising ? k : n - 1 - k;
        const float value = std::isfinite(values[row]) ? values[row] : 0.0f;
        const float w = sort == 0 ? std::fabs(value) / 10000.0f : std::fabs(value);
        // The sum takes in each row walked, including rows that get no tile, so a share is
        // measured against the rows so far and not the total. Rising over 50, 30, 2, -18 gives
        // shares 1, 0.375, 0.024 and 0.18: the third is under kMinShare and the fourth has the
        // wrong sign, leaving two tiles.
        sum += w;
        // Leading zero rows leave the sum at 0 and are skipped before the division. A sum that
        // overflows stays infinite, so the rows after it get no tile either.
        if (!std::isfinite(sum) || sum <= 0.0f || !(w / sum >= IndustryRateMap::kMinShare))
            continue;
        if (rising ? value > 0.0f : value < 0.0f)
            weights.push_back({static_cast<double>(w), static_cast<int32_t>(row)});
    }
    return weights;
}

// Fractions are cut off, and each channel must lie in 0 to 255 or it spills into the next one.
// 181, 18, 36 packs to 181 + 4608 + 2359296 = 2364085.
uint32_t RatePack(double r, double g, double b) {
    return static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b) * 65536u;
}

// Truncates as Paint does, so the test matches the drawn pixels, and leaves out the border. A tile
// from 10.6 to 40.2 starts at 10 and is 29 wide; px 11 to 38 hit.
bool RateTileHit(const RateTile& tile, double dx, int32_t px, int32_t py) {
    const double left = std::trunc(tile.x0 + dx);
    const double top = std::trunc(tile.y0);
    return left < px && px < std::trunc(left + (tile.x1 - tile.x0)) && top < py &&
           py < std::trunc(top + (tile.y1 - tile.y0));
}

}  // namespace

std::vector<RateTile> SquarifiedTreemap::Layout(const std::vector<Weight>& weights, double x0, double y0,
                                                double x1, double y1, bool normalise) {
    std::vector<RateTile> out;
    std::vector<Weight> scaled;
    double sum = 0.0;
    for (const Weight& weight : weights) {
        // One bad weight empties the whole layout. The negated comparison also catches NaN.
        if (!(weight.value > 0.0) || !std::isfinite(weight.value))
            return out;
        sum += weight.value;
    }
    const double area = (x1 - x0) * (y1 - y0);
    if (weights.empty() || !(x1 > x0) || !(y1 > y0) || !std::isfinite(sum) || !std::isfinite(area))
        return out;
    scaled = weights;
    // Scaling makes the weights add up to the rectangle's area. Weights 6 and 3 in 90 x 60 become
    // 3600 and 1800: the first fills a 60 x 60 column, since adding the second would worsen the
    // ratio from 1 to 4.5, and the second gets the remaining 30 x 60.
    if (normalise)
        for (Weight& weight : scaled)
            weight.value *= area / sum;
    RateFree free{x0, y0, x1, y1};
    std::vector<Weight> strip;
    size_t next = 0;
    // Stopping once a side is used up keeps the strip thickness from being divided by zero.
    while (free.Width() > 0.0 && free.Height() > 0.0) {
        if (next < scaled.size()) {
            std::vector<Weight> longer = strip;
            longer.push_back(scaled[next]);
            // A strip always takes its first weight; then only while the worst ratio gets strictly better.
            if (strip.empty() || RateWorstRatio(longer, free) < RateWorstRatio(strip, free)) {
                strip = std::move(longer);
                ++next;
            } else {
                // `next` stays put here, so the refused weight is tried again as the first of a
                // new strip in the smaller rectangle.
                RateLayoutRow(strip, free, out);
                strip.clear();
            }
        } else {
            RateLayoutRow(strip, free, out);
            break;
        }
    }
    return out;
}

void IndustryRateMap::Clear() {
    rising_.clear();
    falling_.clear();
}

void IndustryRateMap::Build(const std::vector<float>& sortValues, int32_t sort, int32_t width,
                            int32_t height) {
    Clear();
    // Integer division, as in TileRowAt and Paint: a width of 401 gives halves of 200.
    const double half = width / 2;
    for (const bool rising : {true, false}) {
        const std::vector<SquarifiedTreemap::Weight> weights = RateWeights(sortValues, sort, rising);
        std::vector<RateTile> tiles = SquarifiedTreemap::Layout(weights, 0.0, 0.0, half, height, true);
        const double n = static_cast<double>(tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            // The fade runs from 0 to (n - 1) / n and so stops short of the end colour. With four
            // tiles the third has f = 0.5, and a rising one gets 122, 9, 18.
            const double f = static_cast<double>(i) / n;
            tiles[i].colour = rising ? RatePack(181 - 117 * f, 18 - 18 * f, 36 - 36 * f)
                                     : RatePack(10 - 10 * f, 169 - 105 * f, 10 - 10 * f);
        }
        (rising ? rising_ : falling_) = std::move(tiles);
    }
}

// The width must be the one given to Build, because the falling tiles are stored relative to their
// own half. A point on a tile's border gives -1.
int32_t IndustryRateMap::TileRowAt(int32_t px, int32_t py, int32_t width) const {
    for (const RateTile& tile : rising_)
        if (RateTileHit(tile, 0.0, px, py))
            return tile.row;
    for (const RateTile& tile : falling_)
        if (RateTileHit(tile, width / 2, px, py))
            return tile.row;
    return -1;
}

bool IndustryRateMap::LabelFits(double tileWidth, double tileHeight, int32_t textWidth, int32_t textHeight) {
    return tileWidth >= textWidth && tileHeight >= textHeight;
}

void IndustryRateMap::Paint(VisualComponent* panel, VCLabel* hint,
                            const std::vector<std::string>& keys) const {
    if (!panel)
        return;
    VCCanvas& canvas = panel->canvas;
    // The offset follows the panel's present width while the tiles keep the size given to Build,
    // so a change of width needs a new Build.
    const int32_t half = panel->width / 2;
    for (const bool rising : {true, false}) {
        const int32_t dx = rising ? 0 : half;
        for (const RateTile& tile : rising ? rising_ : falling_) {
            const int32_t left = static_cast<int32_t>(tile.x0) + dx;
            const int32_t top = static_cast<int32_t>(tile.y0);
            const int32_t w = static_cast<int32_t>(tile.x1 - tile.x0);
            const int32_t h = static_cast<int32_t>(tile.y1 - tile.y0);
            canvas.color = VCColor((tile.colour & 0xffu) / 255.0f, ((tile.colour >> 8) & 0xffu) / 255.0f,
                                   ((tile.colour >> 16) & 0xffu) / 255.0f, 1.0f);
            canvas.MoveTo(left, top);
            canvas.FillRect(w, h);
            // The outline comes after the fill, which would otherwise cover it.
            canvas.color = VCColor(0.0f, 0.0f, 0.0f, 1.0f);
            canvas.MoveTo(left, top);
            canvas.DrawRect(w, h);
            if (!hint || tile.row < 0 || static_cast<size_t>(tile.row) >= keys.size())
                continue;
            // The label goes on a tile that holds its text at the label's own size, wherever the panel is.
            // Measured in the label's font (its update selects it); without a measure, the label's own size.
            hint->caption = keys[static_cast<size_t>(tile.row)];
            hint->Update();
            int32_t textWidth = 0, textHeight = 0;
            if (!hint->canvas.TextExtent(hint->caption, &textWidth, &textHeight)) {
                textWidth = hint->width;
                textHeight = hint->height;
            }
            if (!LabelFits(w, h, textWidth, textHeight))
                continue;
            kit::Placed placed(hint, panel->left + left, panel->top + top);
            // The label takes the tile's size only after the fit test, which may have to read the
            // label's own size.
            hint->width = w;
            hint->height = h;
            hint->Draw();
        }
    }
}
