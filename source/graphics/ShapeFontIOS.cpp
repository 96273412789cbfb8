// The system font on FreeType and fontconfig.
//
// Sections: pair kerning from GPOS tables; the faces and their cache; rasterised glyphs; the font's
// operations; rasterising.
#include "graphics/ShapeFontIOS.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "foundation/TextEncoding.h"

// ---- Pair kerning from GPOS tables ----------------------------------------------------------------------

namespace {

// The kerning of an OpenType font as its 'kern' feature gives it: the pair adjustment lookups (also behind
// extension lookups), their values summed in lookup order, in font units. Every read is checked against the
// table's bytes, so a damaged table kerns nothing rather than reading past it.
class GposKerning {
public:
    void Load(FT_Face face);
    bool Empty() const { return lookups_.empty(); }
    int32_t Lookup(uint32_t left, uint32_t right) const;

private:
    bool U16(size_t at, uint32_t& out) const;
    bool U32(size_t at, uint32_t& out) const;
    // The glyph's coverage index, or -1.
    int64_t CoverageIndex(size_t coverage, uint32_t glyph) const;
    uint32_t GlyphClass(size_t classDef, uint32_t glyph) const;
    // The first value record's advance, 0 when the format holds none.
    int32_t XAdvance(size_t record, uint32_t valueFormat) const;
    // True when the subtable applies to the pair (its value in `value`).
    bool ApplyPair(size_t subtable, uint32_t left, uint32_t right, int32_t& value) const;

    std::vector<uint8_t> table_;
    std::vector<std::vector<size_t>> lookups_;  // per lookup, its pair adjustment subtables
};

constexpr FT_ULong kMaxGposBytes = 16u << 20;

bool GposKerning::U16(size_t at, uint32_t& out) const {
    if (at > table_.size() || table_.size() - at < 2)
        return false;
    out = uint32_t{table_[at]} << 8 | table_[at + 1];
    return true;
}

bool GposKerning::U32(size_t at, uint32_t& out) const {
    uint32_t high = 0;
    uint32_t low = 0;
    if (!U16(at, high) || !U16(at + 2, low))
        return false;
    out = high << 16 | low;
    return true;
}

void GposKerning::Load(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) != 0 || length == 0 || length > kMaxGposBytes)
        return;
    table_.resize(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, table_.data(), &length) != 0) {
        table_.clear();
        return;
    }
    uint32_t featureList = 0;
    uint32_t lookupList = 0;
    uint32_t featureCount = 0;
    uint32_t lookupCount = 0;
    if (!U16(6, featureList) || !U16(8, lookupList) || !U16(featureList, featureCount) ||
        !U16(lookupList, lookupCount))
        return;

    std::set<uint32_t> kernLookups;  // ordered: lookups apply in list order
    for (uint32_t i = 0; i < featureCount; ++i) {
        const size_t record = featureList + 2 + size_t{6} * i;
        uint32_t tag = 0;
        uint32_t offset = 0;
        uint32_t count = 0;
        if (!U32(record, tag) || !U16(record + 4, offset))
            return;
        if (tag != FT_MAKE_TAG('k', 'e', 'r', 'n'))
            continue;
        const size_t feature = size_t{featureList} + offset;
        if (!U16(feature + 2, count))
            continue;
        for (uint32_t j = 0; j < count; ++j) {
            uint32_t index = 0;
            if (U16(feature + 4 + size_t{2} * j, index) && index < lookupCount)
                kernLookups.insert(index);
        }
    }

    for (uint32_t index : kernLookups) {
        uint32_t offset = 0;
        uint32_t type = 0;
        uint32_t subtableCount = 0;
        if (!U16(lookupList + 2 + size_t{2} * index, offset))
            continue;
        const size_t lookup = size_t{lookupList} + offset;
        if (!U16(lookup, type) || !U16(lookup + 4, subtableCount))
            continue;
        std::vector<size_t> subtables;
        for (uint32_t s = 0; s < subtableCount; ++s) {
            uint32_t subOffset = 0;
            if (!U16(lookup + 6 + size_t{2} * s, subOffset))
                break;
            size_t subtable = lookup + subOffset;
            uint32_t subtableType = type;
            if (type == 9) {
                uint32_t format = 0;
                uint32_t extensionOffset = 0;
                if (!U16(subtable, format) || format != 1 || !U16(subtable + 2, subtableType) ||
                    !U32(subtable + 4, extensionOffset))
                    continue;
                subtable += extensionOffset;
            }
            if (subtableType == 2 && subtable < table_.size())
                subtables.push_back(subtable);
        }
        if (!subtables.empty())
            lookups_.push_back(std::move(subtables));
    }
}

int64_t GposKerning::CoverageIndex(size_t coverage, uint32_t glyph) const {
    uint32_t format = 0;
    uint32_t count = 0;
    if (!U16(coverage, format) || !U16(coverage + 2, count))
        return -1;
    const size_t recordSize = format == 1 ? 2 : 6;
    if (format != 1 && format != 2)
        return -1;
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const size_t record = coverage + 4 + middle * recordSize;
        uint32_t start = 0;
        uint32_t end = 0;
        uint32_t startIndex = 0;
        if (!U16(record, start))
            return -1;
        if (format == 1) {
            end = start;
            startIndex = static_cast<uint32_t>(middle);
        } else if (!U16(record + 2, end) || !U16(record + 4, startIndex)) {
            return -1;
        }
        if (glyph < start)
            high = middle;
        else if (glyph > end)
            low = middle + 1;
        else
            return int64_t{startIndex} + (glyph - start);
    }
    return -1;
}

uint32_t GposKerning::GlyphClass(size_t classDef, uint32_t glyph) const {
    uint32_t format = 0;
    if (!U16(classDef, format))
        return 0;
    if (format == 1) {
        uint32_t start = 0;
        uint32_t count = 0;
        uint32_t value = 0;
        if (!U16(classDef + 2, start) || !U16(classDef + 4, count) || glyph < start || glyph - start >= count)
            return 0;
        return U16(classDef + 6 + size_t{2} * (glyph - start), value) ? value : 0;
    }
    if (format != 2)
        return 0;
    uint32_t count = 0;
    if (!U16(classDef + 2, count))
        return 0;
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const size_t record = classDef + 4 + middle * 6;
        uint32_t start = 0;
        uint32_t end = 0;
        uint32_t value = 0;
        if (!U16(record, start) || !U16(record + 2, end) || !U16(record + 4, value))
            return 0;
        if (glyph < start)
            high = middle;
        else if (glyph > end)
            low = middle + 1;
        else
            return value;
    }
    return 0;
}

int32_t GposKerning::XAdvance(size_t record, uint32_t valueFormat) const {
    uint32_t value = 0;
    if ((valueFormat & 4) == 0 || !U16(record + 2 * static_cast<size_t>(std::popcount(valueFormat & 3)), value))
        return 0;
    return static_cast<int16_t>(value);
}

bool GposKerning::ApplyPair(size_t subtable, uint32_t left, uint32_t right, int32_t& value) const {
    uint32_t format = 0;
    uint32_t coverageOffset = 0;
    uint32_t format1 = 0;
    uint32_t format2 = 0;
    if (!U16(subtable, format) || !U16(subtable + 2, coverageOffset) || !U16(subtable + 4, format1) ||
        !U16(subtable + 6, format2))
        return false;
    const int64_t coverage = CoverageIndex(subtable + coverageOffset, left);
    if (coverage < 0)
        return false;
    const size_t size1 = 2 * static_cast<size_t>(std::popcount(format1 & 0xff));
    const size_t size2 = 2 * static_cast<size_t>(std::popcount(format2 & 0xff));

    if (format == 1) {
        uint32_t setCount = 0;
        uint32_t setOffset = 0;
        uint32_t pairCount = 0;
        if (!U16(subtable + 8, setCount) || coverage >= setCount ||
            !U16(subtable + 10 + 2 * static_cast<size_t>(coverage), setOffset))
            return false;
        const size_t pairSet = subtable + setOffset;
        if (!U16(pairSet, pairCount))
            return false;
        const size_t recordSize = 2 + size1 + size2;
        size_t low = 0;
        size_t high = pairCount;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            const size_t record = pairSet + 2 + middle * recordSize;
            uint32_t second = 0;
            if (!U16(record, second))
                return false;
            if (right < second) {
                high = middle;
            } else if (right > second) {
                low = middle + 1;
            } else {
                value = XAdvance(record + 2, format1);
                return true;
            }
        }
        return false;
    }
    if (format != 2)
        return false;
    uint32_t classDef1 = 0;
    uint32_t classDef2 = 0;
    uint32_t class1Count = 0;
    uint32_t class2Count = 0;
    if (!U16(subtable + 8, classDef1) || !U16(subtable + 10, classDef2) || !U16(subtable + 12, class1Count) ||
        !U16(subtable + 14, class2Count))
        return false;
    const uint32_t class1 = GlyphClass(subtable + classDef1, left);
    const uint32_t class2 = GlyphClass(subtable + classDef2, right);
    value = 0;
    // A class-based subtable covering the first glyph applies, even with a zero value.
    if (class1 < class1Count && class2 < class2Count)
        value = XAdvance(subtable + 16 + (size_t{class1} * class2Count + class2) * (size1 + size2), format1);
    return true;
}

int32_t GposKerning::Lookup(uint32_t left, uint32_t right) const {
    int32_t total = 0;
    for (const auto& subtables : lookups_) {
        for (size_t subtable : subtables) {
            int32_t value = 0;
            if (ApplyPair(subtable, left, right, value)) {
                total += value;
                break;
            }
        }
    }
    return total;
}

} // namespace

// ---- Faces and their cache ------------------------------------------------------------------------------

// One FreeType face with its metrics and kerning, scaled to the pixel size last activated.
class SystemFace {
public:
    explicit SystemFace(FT_Face face) : face_(face) {
        kerning_.Load(face);
        ascentUnits_ = face->ascender;
        descentUnits_ = -face->descender;
        if (ascentUnits_ + descentUnits_ <= 0) {
            ascentUnits_ = face->bbox.yMax;
            descentUnits_ = -face->bbox.yMin;
        }
    }
    ~SystemFace() { FT_Done_Face(face_); }
    SystemFace(const SystemFace&) = delete;
    SystemFace& operator=(const SystemFace&) = delete;

    FT_Face Face() const { return face_; }
    void Activate(int32_t pixels) {
        if (pixels == pixels_)
            return;
        pixels_ = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) == 0 ? pixels : 0;
    }
    double Scale() const { return static_cast<double>(pixels_) / face_->units_per_EM; }
    uint32_t GlyphFor(char32_t codePoint) {
        if (codePoint >= kAscii)
            return FT_Get_Char_Index(face_, codePoint);
        AsciiGlyph& known = Ascii(codePoint);
        return known.glyph;
    }
    double Ascent() const { return ascentUnits_ * Scale(); }
    double Descent() const { return descentUnits_ * Scale(); }
    // The advance of the character's glyph.
    double Advance(char32_t codePoint, uint32_t glyph) {
        if (codePoint < kAscii)
            return Ascii(codePoint).advanceUnits * Scale();
        return AdvanceUnits(glyph) * Scale();
    }
    // The kerning between two characters' glyphs.
    double Kerning(char32_t leftCode, uint32_t left, char32_t rightCode, uint32_t right) {
        if (leftCode >= kAscii || rightCode >= kAscii)
            return KerningUnits(left, right) * Scale();
        // Pairs of ASCII characters (every figure of a quote list) are kept once looked up.
        if (!asciiKerning_) {
            asciiKerning_ = std::make_unique<int16_t[]>(kAscii * kAscii);
            std::fill_n(asciiKerning_.get(), kAscii * kAscii, kUnknownKerning);
        }
        int16_t& known = asciiKerning_[leftCode * kAscii + rightCode];
        if (known != kUnknownKerning)
            return known * Scale();
        const int32_t units = KerningUnits(left, right);
        if (units > kUnknownKerning && units <= INT16_MAX)
            known = static_cast<int16_t>(units);
        return units * Scale();
    }
    // The widest horizontal reach of any glyph from its pen position, in pixels.
    double ReachLeft() const { return std::min<FT_Pos>(face_->bbox.xMin, 0) * Scale(); }
    double ReachRight() const { return std::max<FT_Pos>(face_->bbox.xMax, 0) * Scale(); }

private:
    static constexpr char32_t kAscii = 128;
    static constexpr int16_t kUnknownKerning = INT16_MIN;
    struct AsciiGlyph {
        bool known = false;
        uint32_t glyph = 0;
        FT_Fixed advanceUnits = 0;
    };

    AsciiGlyph& Ascii(char32_t codePoint) {
        AsciiGlyph& known = ascii_[codePoint];
        if (!known.known) {
            known.glyph = FT_Get_Char_Index(face_, codePoint);
            known.advanceUnits = AdvanceUnits(known.glyph);
            known.known = true;
        }
        return known;
    }
    FT_Fixed AdvanceUnits(uint32_t glyph) const {
        FT_Fixed units = 0;
        return FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &units) == 0 ? units : 0;
    }
    int32_t KerningUnits(uint32_t left, uint32_t right) const {
        if (!kerning_.Empty())
            return kerning_.Lookup(left, right);
        FT_Vector delta{0, 0};
        if (FT_HAS_KERNING(face_) && FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &delta) == 0)
            return static_cast<int32_t>(std::clamp<FT_Pos>(delta.x, INT32_MIN, INT32_MAX));
        return 0;
    }

    FT_Face face_;
    GposKerning kerning_;
    // Glyphs, advances and pair kerning of ASCII characters, looked up once: in font units, so they hold
    // at every size.
    std::array<AsciiGlyph, kAscii> ascii_;
    std::unique_ptr<int16_t[]> asciiKerning_;
    FT_Pos ascentUnits_ = 0;
    FT_Pos descentUnits_ = 0;
    int32_t pixels_ = 0;
};

// FreeType and the faces fontconfig found, each opened once and kept while the font lives.
class SystemFaceCache {
public:
    SystemFaceCache() : config_(AcquireFontConfig()) {
        if (FT_Init_FreeType(&library_) != 0)
            library_ = nullptr;
    }
    ~SystemFaceCache() {
        byPattern_.clear();
        faces_.clear();
        if (library_)
            FT_Done_FreeType(library_);
        ReleaseFontConfig();
    }
    SystemFaceCache(const SystemFaceCache&) = delete;
    SystemFaceCache& operator=(const SystemFaceCache&) = delete;

    FT_Library Library() const { return library_; }

    // The scalable face fontconfig picks for the pattern; null when there is none.
    SystemFace* Find(const std::string& pattern) {
        auto known = byPattern_.find(pattern);
        if (known != byPattern_.end())
            return known->second;
        SystemFace* face = Open(pattern);
        byPattern_.emplace(pattern, face);  // a failed search is remembered too
        return face;
    }

private:
    SystemFace* Open(const std::string& pattern) {
        if (!library_ || !config_)
            return nullptr;
        FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        if (!request)
            return nullptr;
        FcConfigSubstitute(config_, request, FcMatchPattern);
        FcDefaultSubstitute(request);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config_, request, &result);
        FcPatternDestroy(request);
        if (!match)
            return nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        std::string path;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        FcPatternDestroy(match);
        if (path.empty())
            return nullptr;

        const std::string key = path + "#" + std::to_string(index);
        auto opened = faces_.find(key);
        if (opened != faces_.end())
            return opened->second.get();
        FT_Face face = nullptr;
        if (FT_New_Face(library_, path.c_str(), index, &face) != 0)
            return nullptr;
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
            FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        return faces_.emplace(key, std::make_unique<SystemFace>(face)).first->second.get();
    }

    // fontconfig's own default configuration is never freed, so the fonts share one of their own, loaded
    // with the first and destroyed with the last.
    static FcConfig* AcquireFontConfig() {
        std::lock_guard<std::mutex> lock(configMutex_);
        if (configUsers_++ == 0)
            sharedConfig_ = FcInitLoadConfigAndFonts();
        return sharedConfig_;
    }
    static void ReleaseFontConfig() {
        std::lock_guard<std::mutex> lock(configMutex_);
        if (--configUsers_ == 0 && sharedConfig_) {
            FcConfigDestroy(sharedConfig_);
            sharedConfig_ = nullptr;
        }
    }

    static inline std::mutex configMutex_;
    static inline FcConfig* sharedConfig_ = nullptr;
    static inline int32_t configUsers_ = 0;

    FcConfig* config_;
    FT_Library library_ = nullptr;
    std::map<std::string, std::unique_ptr<SystemFace>> faces_;  // by file and face index
    std::map<std::string, SystemFace*> byPattern_;
};

// ---- Rasterised glyphs ----------------------------------------------------------------------------------

// One glyph as FreeType rasterised it: coverage rows from the top, and the bitmap's place from the origin.
struct GlyphImage {
    int32_t left = 0;  // columns right of the pen's pixel
    int32_t top = 0;   // rows above the baseline's pixel row
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;  // rows x width, the top row first; empty for a glyph that drew nothing
};

// Every glyph a line used, by face, pixel size, sub-pixel origin and stroke: live texts repeat the same few
// glyphs at the same few positions, and rasterising an outline costs far more than copying its coverage.
// The images are exactly what the outline rasteriser gives for that key, so a line looks the same either way.
class GlyphImageCache {
public:
    struct Key {
        const SystemFace* face;
        uint32_t glyph;
        int32_t pixels;
        int32_t originX;  // 26.6 sub-pixel origin, 0 to 64
        int32_t originY;
        int32_t stroke;  // 26.6 stroke radius, 0 for the filled glyph

        bool operator==(const Key&) const = default;
    };

    // The cached image, or null.
    const GlyphImage* Find(const Key& key) const {
        auto found = images_.find(key);
        return found == images_.end() ? nullptr : &found->second;
    }
    // Stores the image; when the cache has grown past its bounds it starts again empty, so a text that walks
    // through many sizes or scripts cannot make it grow without end.
    const GlyphImage* Add(const Key& key, GlyphImage image) {
        const size_t bytes = image.coverage.size() + kEntryOverhead;
        if (images_.size() >= kMaxImages || bytes_ + bytes > kMaxBytes) {
            images_.clear();
            bytes_ = 0;
        }
        bytes_ += bytes;
        return &images_.insert_or_assign(key, std::move(image)).first->second;
    }

private:
    struct KeyHash {
        size_t operator()(const Key& key) const {
            uint64_t h = reinterpret_cast<uintptr_t>(key.face);
            for (uint64_t part :
                 {uint64_t{key.glyph}, uint64_t(uint32_t(key.pixels)), uint64_t(uint32_t(key.originX)),
                  uint64_t(uint32_t(key.originY)), uint64_t(uint32_t(key.stroke))})
                h = (h ^ part) * 0x100000001b3ull + (h >> 29);
            return static_cast<size_t>(h);
        }
    };

    static constexpr size_t kMaxImages = 16384;
    static constexpr size_t kMaxBytes = 8u << 20;
    static constexpr size_t kEntryOverhead = sizeof(Key) + sizeof(GlyphImage) + 32;

    std::unordered_map<Key, GlyphImage, KeyHash> images_;
    size_t bytes_ = 0;
};

// ---- The font -------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kShapeFontMaxCanvasSide = 4096;

// Truncation that saturates: a line of millions of characters must not overflow the conversion.
int32_t TruncateToInt32(double value) {
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Larger requests are runaway sizes; glyph images grow with the square of the size.
constexpr int32_t kMaxPointSize = 1000;

// The faces the system asks for, and what stands for them here. Nimbus Sans has no light weight, so the
// light body face takes its regular weight and "Helvetica" its bold, keeping emphasis visible.
struct FaceChoice {
    const char* faceName;
    const char* pattern;
    const char* fallbackPattern;  // every visible text is Traditional Chinese
};
constexpr FaceChoice kFaceChoices[] = {
    {"Helvetica", "Helvetica:bold", "Noto Sans CJK TC:bold:lang=zh-tw"},
    {"Helvetica Light", "Helvetica:regular", "Noto Sans CJK TC:regular:lang=zh-tw"},
    {"Helvetica Light Oblique", "Helvetica:regular:italic", "Noto Sans CJK TC:regular:lang=zh-tw"},
};

} // namespace

ShapeFontIOS* ShapeFontIOS::Create() { return new ShapeFontIOS(); }

ShapeFontIOS::ShapeFontIOS()
    : faces_(std::make_unique<SystemFaceCache>()), glyphImages_(std::make_unique<GlyphImageCache>()) {}

// The line, the font and the glyph images point into the cache's faces, so they go first.
ShapeFontIOS::~ShapeFontIOS() {
    line_.reset();
    font_.reset();
    glyphImages_.reset();
    faces_.reset();
}

bool ShapeFontIOS::SetCanvasSize(int32_t width, int32_t height) {
    if (width > 0 && height > 0 && width <= kShapeFontMaxCanvasSide && height <= kShapeFontMaxCanvasSide &&
        width != canvasWidth_ && height != canvasHeight_) {
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (Canvas& canvas : canvases_)
            canvas = Canvas();
        canvas_ = &canvases_[0];
        canvas_->pixels.assign(pixels, 0);
        coverage_.assign(pixels, 0);
        covered_ = PixelBox();
        canvasWidth_ = width;
        canvasHeight_ = height;
    }
    return canvas_ != nullptr;
}

bool ShapeFontIOS::SetFont(const std::string& name, int32_t size, int32_t style) {
    (void)name;
    const char* faceName = (style & FontStyleBold)     ? "Helvetica"
                           : (style & FontStyleItalic) ? "Helvetica Light Oblique"
                                                       : "Helvetica Light";
    style_ = style;
    if (font_ && faceName_ == faceName && size_ == size)
        return true;
    faceName_ = faceName;
    size_ = size;
    font_.reset();
    const int64_t points = int64_t{size} * 16 / 12;
    if (points < 1 || points > kMaxPointSize)
        return false;
    points_ = static_cast<int32_t>(points);
    for (const FaceChoice& choice : kFaceChoices) {
        if (faceName_ != choice.faceName)
            continue;
        SystemFace* primary = faces_->Find(choice.pattern);
        if (!primary)
            return false;
        SystemFace* fallback = faces_->Find(choice.fallbackPattern);
        font_ = std::make_unique<Font>(Font{primary, fallback == primary ? nullptr : fallback});
    }
    return font_ != nullptr;
}

bool ShapeFontIOS::SetTextStyle(const std::string& text, int32_t style, uint32_t textColor,
                                uint32_t shadowColor) {
    const bool coloured = ShapeFont::SetTextStyle(text, style, textColor, shadowColor);
    // Colours are 0xAABBGGRR; only red, green and blue are taken.
    const uint32_t text24 = coloured ? textColor : 0x00ffffff;
    const uint32_t shadow24 = coloured ? shadowColor : 0;
    for (int channel = 0; channel < 3; ++channel) {
        textColor_[channel] = ((text24 >> (8 * channel)) & 0xff) / 255.0;
        shadowColor_[channel] = ((shadow24 >> (8 * channel)) & 0xff) / 255.0;
        fillPixel_[channel] = static_cast<uint8_t>(text24 >> (8 * channel));
    }
    textColor_[3] = 1.0;
    shadowColor_[3] = 0.95;
    fillPixel_[3] = 0;
    return coloured;
}

bool ShapeFontIOS::LayOut(const std::string& text, Line& line) {
    line = Line();
    if (!font_)
        return false;
    font_->primary->Activate(points_);
    if (font_->fallback)
        font_->fallback->Activate(points_);
    const bool sameFont = laidOutFont_.primary == font_->primary &&
                          laidOutFont_.fallback == font_->fallback && laidOutPoints_ == points_;
    if (sameFont && laidOutText_ == text) {
        line = laidOut_;
        return true;
    }

    // An invalid sequence ends the line: what stands before it is laid out.
    std::u32string codePoints;
    Utf8ToWide(text, codePoints);
    double pen = 0;
    SystemFace* previousFace = nullptr;
    uint32_t previousGlyph = 0;
    char32_t previousCode = 0;
    for (char32_t codePoint : codePoints) {
        if (codePoint < 0x20 || codePoint == 0x7f) {
            previousFace = nullptr;  // control characters draw nothing and break kerning
            continue;
        }
        SystemFace* face = font_->primary;
        uint32_t glyph = face->GlyphFor(codePoint);
        if (glyph == 0 && font_->fallback) {
            if (const uint32_t fallbackGlyph = font_->fallback->GlyphFor(codePoint)) {
                face = font_->fallback;
                glyph = fallbackGlyph;
            }
        }
        if (face == previousFace)
            pen += face->Kerning(previousCode, previousGlyph, codePoint, glyph);
        line.glyphs.push_back(PlacedGlyph{face, glyph, pen});
        pen += face->Advance(codePoint, glyph);
        line.ascent = std::max(line.ascent, face->Ascent());
        line.descent = std::max(line.descent, face->Descent());
        previousFace = face;
        previousGlyph = glyph;
        previousCode = codePoint;
    }
    if (line.glyphs.empty()) {
        line.ascent = font_->primary->Ascent();
        line.descent = font_->primary->Descent();
    }
    line.width = pen;
    laidOutText_ = text;
    laidOutFont_ = *font_;
    laidOutPoints_ = points_;
    laidOut_ = line;
    return true;
}

bool ShapeFontIOS::PrepareLine(const std::string& text, int32_t& width, int32_t& height) {
    if (text.empty() || !canvas_ || !font_)
        return false;
    auto line = std::make_unique<Line>();
    if (!LayOut(text, *line))
        return false;
    width = TruncateToInt32(line->width);
    height = -TruncateToInt32(line->ascent + line->descent);
    line_ = std::move(line);
    // A shadow takes precedence over the outline for the line's look, yet an outlined line keeps its
    // 4-pixel outline either way, so the result never depends on the line prepared before.
    castsShadow_ = (style_ & FontStyleShadow) != 0;
    lineStroke_ = (style_ & FontStyleOutline) ? 4.0 : 1.0;
    return true;
}

bool ShapeFontIOS::RenderLine(int32_t xOffset) {
    if (!line_ || !canvas_ || xOffset >= canvasWidth_ || xOffset + line_->width < 0)
        return false;
    ClearCanvas();
    if (style_ & FontStyleOutline) {
        RasterizeGlyphs(xOffset, lineStroke_ / 2);
        CompositeWithShadow(shadowColor_);
    }
    RasterizeGlyphs(xOffset, 0);
    CompositeWithShadow(textColor_);
    if (style_ & FontStyleUnderline) {
        RasterizeUnderline(xOffset);
        CompositeWithShadow(textColor_);
    }
    return true;
}

void ShapeFontIOS::ReleaseLine() { line_.reset(); }

bool ShapeFontIOS::MeasureText(const std::string& text, int32_t& width, int32_t& height) {
    if (text.empty() || !canvas_ || !font_)
        return false;
    Line line;
    if (!LayOut(text, line))
        return false;
    width = TruncateToInt32(static_cast<float>(line.width));
    height = TruncateToInt32(static_cast<float>(line.ascent + line.descent));
    return true;
}

bool ShapeFontIOS::Accepts(const std::string& name, int32_t size) {
    (void)name;
    (void)size;
    return true;
}

const uint8_t* ShapeFontIOS::GetPixels() {
    return canvas_ ? reinterpret_cast<const uint8_t*>(canvas_->pixels.data()) : nullptr;
}

bool ShapeFontIOS::GetCanvasSize(int32_t& width, int32_t& height) {
    if (!canvas_)
        return false;
    width = canvasWidth_;
    height = canvasHeight_;
    return true;
}

// ---- Rasterising ----------------------------------------------------------------------------------------
// Canvas rows count upwards from the bottom of the text: the baseline lies `descent` rows above row 0.

namespace {

uint8_t AddCoverage(uint8_t have, uint8_t add) {
    return static_cast<uint8_t>(have + (add * (255 - have) + 127) / 255);
}

// The glyph's outline (stroked when a stroker is given) rasterised at the origin; false when FreeType could
// not give a grey bitmap, which draws nothing either way.
bool RasterizeGlyph(FT_Face face, uint32_t glyphIndex, FT_Vector origin, FT_Stroker stroker,
                    GlyphImage& image) {
    image = GlyphImage();
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return false;
    if (stroker)
        FT_Glyph_Stroke(&glyph, stroker, 1);
    bool drawn = false;
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
        const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            drawn = true;
            image.left = bitmapGlyph->left;
            image.top = bitmapGlyph->top;
            image.width = static_cast<int32_t>(bitmap.width);
            image.rows = static_cast<int32_t>(bitmap.rows);
            image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.rows));
            const int64_t pitch = bitmap.pitch;
            for (int64_t i = 0; i < image.rows; ++i) {
                const uint8_t* source =
                    pitch >= 0 ? bitmap.buffer + i * pitch : bitmap.buffer + (image.rows - 1 - i) * -pitch;
                std::memcpy(image.coverage.data() + i * image.width, source,
                            static_cast<size_t>(image.width));
            }
        }
    }
    FT_Done_Glyph(glyph);
    return drawn;
}

} // namespace

void ShapeFontIOS::PixelBox::Add(int32_t l, int32_t b, int32_t r, int32_t t) {
    if (l >= r || b >= t)
        return;
    if (Empty()) {
        *this = PixelBox{l, b, r, t};
        return;
    }
    left = std::min(left, l);
    bottom = std::min(bottom, b);
    right = std::max(right, r);
    top = std::max(top, t);
}

void ShapeFontIOS::ClearCanvas() {
    uint32_t fill = 0;
    std::memcpy(&fill, fillPixel_, sizeof fill);
    Canvas* chosen = nullptr;
    for (Canvas& canvas : canvases_) {
        if (!canvas.pixels.empty() && canvas.fill == fill)
            chosen = &canvas;
    }
    if (chosen) {
        const PixelBox& inked = chosen->inked;
        for (int32_t row = inked.bottom; row < inked.top && !inked.Empty(); ++row) {
            uint32_t* target = chosen->pixels.data() + static_cast<size_t>(row) * canvasWidth_;
            std::fill(target + inked.left, target + inked.right, fill);
        }
    } else {
        chosen = &*std::min_element(canvases_.begin(), canvases_.end(),
                                    [](const Canvas& a, const Canvas& b) { return a.lastUse < b.lastUse; });
        chosen->pixels.assign(static_cast<size_t>(canvasWidth_) * static_cast<size_t>(canvasHeight_), fill);
        chosen->fill = fill;
    }
    chosen->inked = PixelBox();
    chosen->lastUse = ++canvasUses_;
    canvas_ = chosen;
}

void ShapeFontIOS::ClearCoverage() {
    for (int32_t row = covered_.bottom; row < covered_.top && !covered_.Empty(); ++row) {
        uint8_t* target = coverage_.data() + static_cast<size_t>(row) * canvasWidth_;
        std::fill(target + covered_.left, target + covered_.right, 0);
    }
    covered_ = PixelBox();
}

void ShapeFontIOS::RasterizeGlyphs(int32_t xOffset, double strokeRadius) {
    ClearCoverage();
    FT_Stroker stroker = nullptr;  // made on the first glyph that is not cached
    bool strokerFailed = false;
    const double baseRowExact = std::floor(line_->descent);
    const int64_t baseRow = static_cast<int64_t>(baseRowExact);
    const FT_Pos baseFraction = std::lround((line_->descent - baseRowExact) * 64);
    const auto stroke = static_cast<int32_t>(strokeRadius > 0 ? std::lround(strokeRadius * 64) : 0);

    for (const PlacedGlyph& placed : line_->glyphs) {
        SystemFace* face = placed.face;
        face->Activate(points_);
        const double pen = xOffset + placed.x;
        // Glyphs wholly outside the canvas are not loaded.
        if (pen + face->ReachRight() + strokeRadius + 1 < 0 ||
            pen + face->ReachLeft() - strokeRadius - 1 > canvasWidth_)
            continue;
        const double column = std::floor(pen);
        const FT_Vector origin{std::lround((pen - column) * 64), baseFraction};
        const GlyphImageCache::Key key{
            face,  placed.glyph, points_, static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y),
            stroke};
        const GlyphImage* image = glyphImages_->Find(key);
        GlyphImage uncached;
        if (!image) {
            if (stroke > 0 && !stroker && !strokerFailed) {
                strokerFailed = FT_Stroker_New(faces_->Library(), &stroker) != 0;
                if (!strokerFailed)
                    FT_Stroker_Set(stroker, stroke, FT_STROKER_LINECAP_BUTT,
                                   FT_STROKER_LINEJOIN_MITER_VARIABLE, 10 << 16);
            }
            RasterizeGlyph(face->Face(), placed.glyph, origin, stroker, uncached);
            // Without its stroker the glyph is drawn filled this once, but not kept under the stroked key.
            image = strokerFailed ? &uncached : glyphImages_->Add(key, std::move(uncached));
        }
        if (image->coverage.empty())
            continue;
        const int64_t left = static_cast<int64_t>(column) + image->left;
        const int64_t top = baseRow + image->top - 1;  // canvas row of the image's first row
        const int64_t first = std::max<int64_t>(0, -left);
        const int64_t last = std::min<int64_t>(image->width, canvasWidth_ - left);
        if (first >= last)
            continue;
        int64_t lowest = -1;
        int64_t highest = -1;
        for (int64_t i = 0; i < image->rows; ++i) {
            const int64_t row = top - i;
            if (row < 0 || row >= canvasHeight_)
                continue;
            const uint8_t* source = image->coverage.data() + i * image->width;
            uint8_t* target = coverage_.data() + row * canvasWidth_ + left;
            // Adding nothing keeps a pixel and adding to nothing gives the glyph's own coverage, so the row
            // is added whole, without tests the compiler could not vectorise.
            for (int64_t j = first; j < last; ++j)
                target[j] = AddCoverage(target[j], source[j]);
            lowest = lowest < 0 ? row : std::min(lowest, row);
            highest = std::max(highest, row);
        }
        if (lowest >= 0)
            covered_.Add(static_cast<int32_t>(left + first), static_cast<int32_t>(lowest),
                         static_cast<int32_t>(left + last), static_cast<int32_t>(highest + 1));
    }
    if (stroker)
        FT_Stroker_Done(stroker);
}

void ShapeFontIOS::RasterizeUnderline(int32_t xOffset) {
    ClearCoverage();
    const double thickness = size_ / ((style_ & FontStyleBold) ? 8.0 : 12.0);
    const double middle = line_->descent / 2;
    const double low = middle - thickness / 2;
    const double high = middle + thickness / 2;
    const int64_t first = std::max<int64_t>(0, xOffset);
    const int64_t last = std::min<int64_t>(canvasWidth_, xOffset + static_cast<int64_t>(line_->width));
    if (first >= last)
        return;
    for (int32_t row = 0; row < canvasHeight_; ++row) {
        const double overlap = std::min<double>(row + 1, high) - std::max<double>(row, low);
        if (overlap <= 0)
            continue;
        const auto value = static_cast<uint8_t>(std::lround(std::min(overlap, 1.0) * 255));
        uint8_t* target = coverage_.data() + static_cast<size_t>(row) * canvasWidth_;
        for (int64_t column = first; column < last; ++column)
            target[column] = value;
        covered_.Add(static_cast<int32_t>(first), row, static_cast<int32_t>(last), row + 1);
    }
}

void ShapeFontIOS::Composite(const double color[4], int32_t dx, int32_t dy) {
    if (covered_.Empty())
        return;
    const int32_t firstRow = std::max(covered_.bottom, -dy);
    const int32_t endRow = std::min(covered_.top, canvasHeight_ - dy);
    const int32_t firstColumn = std::max(covered_.left, -dx);
    const int32_t endColumn = std::min(covered_.right, canvasWidth_ - dx);
    if (firstRow >= endRow || firstColumn >= endColumn)
        return;

    // Source-over onto premultiplied pixels, the source premultiplied by its alpha and coverage. When the
    // colour is whole bytes and its alpha whole twentieths (as SetTextStyle makes them) the blend is worked
    // in whole numbers, (colour x weight + pixel x (total - weight)) / total rounded, which is what the
    // floating-point form gives; a pixel with a channel exactly half-way, or any other colour, takes that
    // form.
    uint32_t bytes[4] = {0, 0, 0, 255};
    bool whole = true;
    for (int channel = 0; channel < 3; ++channel) {
        const long rounded = std::lround(color[channel] * 255.0);
        whole =
            whole && rounded >= 0 && rounded <= 255 && static_cast<double>(rounded) / 255.0 == color[channel];
        bytes[channel] = whole ? static_cast<uint32_t>(rounded) : 0;
    }
    const long twentieths = std::lround(color[3] * 20.0);
    whole =
        whole && twentieths >= 0 && twentieths <= 20 && static_cast<double>(twentieths) / 20.0 == color[3];
    constexpr uint32_t kTotal = 20 * 255;
    auto blend = [&](uint8_t cover, uint8_t* pixel) {
        if (whole) {
            const uint32_t weight = static_cast<uint32_t>(twentieths) * cover;
            uint8_t blended[4];
            bool halfWay = false;
            for (int channel = 0; channel < 4; ++channel) {
                const uint32_t sum =
                    bytes[channel] * weight + pixel[channel] * (kTotal - weight) + kTotal / 2;
                const uint32_t rounded = sum / kTotal;
                halfWay = halfWay || rounded * kTotal == sum;
                blended[channel] = static_cast<uint8_t>(rounded);
            }
            if (!halfWay) {
                std::memcpy(pixel, blended, sizeof blended);
                return;
            }
        }
        const double alpha = color[3] * cover / 255.0;
        for (int channel = 0; channel < 4; ++channel) {
            const double own = channel < 3 ? color[channel] * 255.0 : 255.0;
            pixel[channel] = static_cast<uint8_t>(std::lround(own * alpha + pixel[channel] * (1.0 - alpha)));
        }
    };

    BlendTable* table = nullptr;
    if (whole) {
        const uint32_t key = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(twentieths) << 24;
        for (BlendTable& candidate : blendTables_) {
            if (candidate.used && candidate.color == key && candidate.base == canvas_->fill)
                table = &candidate;
        }
        if (!table) {
            table = &blendTables_[nextBlendTable_];
            nextBlendTable_ = (nextBlendTable_ + 1) % std::size(blendTables_);
            table->known.fill(0);
            table->used = true;
            table->color = key;
            table->base = canvas_->fill;
        }
    }

    const uint32_t base = table ? table->base : 0;
    uint32_t* const lookup = table ? table->blended : nullptr;
    uint8_t* const known = table ? table->known.data() : nullptr;
    for (int32_t sourceRow = firstRow; sourceRow < endRow; ++sourceRow) {
        const uint8_t* source = coverage_.data() + static_cast<size_t>(sourceRow) * canvasWidth_;
        uint32_t* target = canvas_->pixels.data() + static_cast<size_t>(sourceRow + dy) * canvasWidth_;
        auto one = [&](int32_t column) {
            const uint8_t cover = source[column];
            if (cover == 0)
                return;
            uint32_t& pixel = target[column + dx];
            if (lookup && pixel == base) {
                if (!known[cover]) {
                    uint32_t blended = base;
                    blend(cover, reinterpret_cast<uint8_t*>(&blended));
                    lookup[cover] = blended;
                    known[cover] = 1;
                }
                pixel = lookup[cover];
            } else {
                blend(cover, reinterpret_cast<uint8_t*>(&pixel));
            }
        };
        // Coverage is read eight pixels at a time and only the covered ones are visited: most of a line's box
        // lies between, above and below the glyphs.
        int32_t column = firstColumn;
        for (; column + 8 <= endColumn; column += 8) {
            uint64_t eight = 0;
            std::memcpy(&eight, source + column, sizeof eight);
            static_assert(std::endian::native == std::endian::little, "byte k is bits 8k to 8k + 7");
            constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
            uint64_t covered = (((eight & kLow7) + kLow7) | eight) & ~kLow7;  // top bit of each non-zero byte
            while (covered) {
                one(column + std::countr_zero(covered) / 8);
                covered &= covered - 1;
            }
        }
        for (; column < endColumn; ++column)
            one(column);
    }
    canvas_->inked.Add(firstColumn + dx, firstRow + dy, endColumn + dx, endRow + dy);
}

void ShapeFontIOS::CompositeWithShadow(const double color[4]) {
    // The shadow falls one pixel right and one row down the text: towards row 0.
    if (castsShadow_)
        Composite(shadowColor_, 1, -1);
    Composite(color, 0, 0);
}
