// Shared helpers of the HTML suites: a fixed-metric display made current, and readers of a document's lines.
#pragma once

#include "controls/MetricDisplay.h"
#include "controls/html/HTMLDocument.h"
#include "foundation/TextEncoding.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmapCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace htmltest {

// Every byte 8 pixels wide and every text 16 high, whatever the font: a 12-point estimate (15 x 10.5 per
// byte) always overshoots, so every fit decision is the exact one.
class HtmlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousCache = GetCurrentBitmapCache();
        SetCurrentBitmapCache(&cache);
        SetCurrentDisplay(&display);
    }
    void TearDown() override {
        SetCurrentDisplay(nullptr);
        SetCurrentBitmapCache(previousCache);
    }

    controltest::MetricDisplay display;
    VCBitmapCache cache;
    VCBitmapCache* previousCache = nullptr;
};

// The text of each line's runs, line by line (empty lines included).
inline std::vector<std::string> LineTexts(const HTMLDocument& document) {
    std::vector<std::string> out;
    for (const auto& line : document.lines) {
        std::string text;
        for (const HTMLItem& item : line->items) {
            if (item.kind == kHTMLText)
                text += item.text;
        }
        out.push_back(text);
    }
    return out;
}

// The lines that hold any run text.
inline std::vector<std::string> TextLines(const HTMLDocument& document) {
    std::vector<std::string> out;
    for (const std::string& text : LineTexts(document)) {
        if (!text.empty())
            out.push_back(text);
    }
    return out;
}

inline std::string AllText(const HTMLDocument& document) {
    std::string out;
    for (const std::string& text : LineTexts(document))
        out += text;
    return out;
}

// Strict UTF-8 through the foundation's decoder and its round trip (which overlong forms fail).
inline bool IsStrictUtf8(const std::string& text) {
    std::u32string wide;
    if (!Utf8ToWide(text, wide))
        return false;
    for (char32_t c : wide) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
    }
    return WideToUtf8(wide) == text;
}

}  // namespace htmltest
