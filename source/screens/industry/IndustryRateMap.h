// The industry page's rate map: the rising sectors of the ranking as a squarified treemap in the left half of
// its panel and the falling sectors in the right half, each tile's area its sector's share, its colour fading
// with its rank; and the squarified treemap layout it is made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VCLabel;
class VisualComponent;

// One tile: its row of the ranking, its colour packed as R + G x 256 + B x 65536 and its rectangle in pixels,
// relative to the top left of the map half that holds it.
struct RateTile {
    int32_t row = -1;
    uint32_t colour = 0;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// The squarified treemap of Bruls, Huizing and van Wijk: rows of tiles laid along the free rectangle's
// shorter side, each row taken while it makes the worst aspect ratio of its tiles better.
class SquarifiedTreemap {
public:
    struct Weight {
        double value = 0.0;
        int32_t tag = 0;  // carried into the tile's row
    };
    // One tile per weight, in weight order, inside (x0, y0)-(x1, y1); with `normalise` the weights are scaled
    // to areas that fill the rectangle. Weights that are not positive and finite, and a rectangle without
    // area, give no tiles.
    static std::vector<RateTile> Layout(const std::vector<Weight>& weights, double x0, double y0, double x1,
                                        double y1, bool normalise);
};

class IndustryRateMap {
public:
    // The share a row needs of its walk's running sum to get a tile.
    static constexpr float kMinShare = 0.04f;

    // Rebuilds both halves from the rows' sort values (largest first, as the frame sorts them): `sort` 0
    // weighs the amounts in ten-thousands. The map is w x h; each half is w / 2 wide.
    void Build(const std::vector<float>& sortValues, int32_t sort, int32_t width, int32_t height);
    void Clear();

    const std::vector<RateTile>& GetRising() const { return rising_; }
    const std::vector<RateTile>& GetFalling() const { return falling_; }

    // The row under a point relative to the panel (w its width), or -1: rising tiles first, then falling.
    int32_t TileRowAt(int32_t px, int32_t py, int32_t width) const;

    // Fills and outlines every tile on the panel's canvas; `hint` (hidden) labels the tiles whose rectangle
    // holds the key's text at the label's own size. `keys` are the rows' keys.
    void Paint(VisualComponent* panel, VCLabel* hint, const std::vector<std::string>& keys) const;

    // Whether a label of text width x height fits a tile of that size.
    static bool LabelFits(double tileWidth, double tileHeight, int32_t textWidth, int32_t textHeight);

private:
    std::vector<RateTile> rising_;
    std::vector<RateTile> falling_;
};
