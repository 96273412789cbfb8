// The tags of the HTML subset: the HStatus family that recognises a tag, does its work on the document's lines
// and styles the text while it is open, and the attribute readers the tags share.
#pragma once

#include "controls/html/HTMLDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Largest image, field or line box a tag may ask for, and the font size range, so markup cannot overflow a
// layout sum or ask the display for an absurd font.
constexpr int32_t kHtmlMaxBox = 8192;
constexpr int32_t kHtmlMinFontSize = 1;
constexpr int32_t kHtmlMaxFontSize = 200;

// Whether the tag text names `name`: a first "/" sets closing; leading spaces, LF and CR are skipped; the
// name ends at NUL, LF, CR or space and is compared lowered.
bool MatchTagName(const std::string& tag, std::string_view name, bool& closing);
// The attribute's value (names found in any case, values quoted with '"' or ending at a space); empty when
// absent.
std::string GetTagAttribute(const std::string& tag, const std::string& name);
// The property's value in a "style" text (name: value; ...), leading spaces dropped; empty when absent.
std::string GetStyleProperty(const std::string& style, const std::string& name);
// "#RRGGBB", "#AARRGGBB" or one of eleven names as 0xAABBGGRR; -1 for none or a value out of range.
int32_t ParseHtmlColor(const std::string& text);
// Points from "10pt", "16px" (x 12 / 16), a size index 1-6 or a plain number; 0 when no number leads.
// Saturated to +-kHtmlMaxBox.
int32_t ParseHtmlFontSize(const std::string& text);
// The leading decimal integer (after white space, with a sign), saturated to int32; false when none.
bool ParseLeadingInt(const std::string& text, int32_t& value);
// A font size clamped to the range the display is asked for.
int32_t ClampFontSize(int64_t size);

// The base of the tag classes. A prototype of each lives in the document; an opened container tag is a
// clone pushed on the document's open-tag stack until its closing tag or ClearOpenTags calls OnClose.
class HStatus {
public:
    explicit HStatus(HTMLDocument* document) : document(document) {}
    virtual ~HStatus() = default;
    HStatus(const HStatus&) = default;
    HStatus& operator=(const HStatus&) = delete;

    // True for the opening and the closing form of the tag's names; reads the attributes and does the
    // opening work, or the closing work.
    virtual bool Parse(const std::string& tag) = 0;
    virtual std::unique_ptr<HStatus> Clone() const = 0;
    // Styles an item while open.
    virtual void Apply(HTMLItem& item);
    // Apply keeps the item's text somewhere (a title, a text area), so it must see every character in turn.
    virtual bool TakesText() const { return false; }
    virtual bool IsContainer() const { return true; }
    // An open instance leaves the stack (closing tag or ClearOpenTags), never when the document is destroyed.
    virtual void OnClose() {}

    HTMLDocument* document;  // not owned
};

// Declares the clone every tag class has.
#define HTML_TAG_CLONE(Class) \
    std::unique_ptr<HStatus> Clone() const override { return std::make_unique<Class>(*this); }

class HFont : public HStatus {
public:
    enum SizeMode : int32_t { kAbsolute = 0, kAdd = 1, kSubtract = 2 };
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HFont)
    void Apply(HTMLItem& item) override;

    std::string face;
    int32_t size = 0;
    int32_t color = -1;
    int32_t sizeMode = kAbsolute;
};

class HLink : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HLink)
    void Apply(HTMLItem& item) override;
    void OnClose() override;
};

class HLinefeed : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HLinefeed)
    bool IsContainer() const override { return false; }
};

class HBold : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HBold)
    void Apply(HTMLItem& item) override;
};

class HItalic : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HItalic)
    void Apply(HTMLItem& item) override;
};

class HCenter : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HCenter)
    void Apply(HTMLItem& item) override;
};

class HHeadline : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HHeadline)
    void Apply(HTMLItem& item) override;

    int32_t headingSize = 0;
    int32_t margin = 0;
};

class HPage : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HPage)
    void Apply(HTMLItem& item) override;

    int32_t alignment = 0;
};

class HSpan : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HSpan)
    void Apply(HTMLItem& item) override;

    std::string fontFamily;
    int32_t fontSize = 0;
    int32_t color = -1;
    int32_t lineHeight = 0;
    std::string fontStyle;
    std::string textDecoration;
};

class HList : public HStatus {
public:
    // List marker styles.
    enum Marker : int32_t {
        kDecimal = 0, kNone = 1, kDisc = 2, kCircle = 3, kSquare = 4,
        kUpperRoman = 5, kLowerRoman = 6, kUpperLetter = 7, kLowerLetter = 8,
    };
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HList)
    void Apply(HTMLItem& item) override;
    void OnClose() override;
    // The marker of item n in this list's style, without the leading spaces.
    static std::string MarkerText(int32_t style, int32_t n);

    int32_t markerStyle = kDecimal;
    int32_t counter = 1;
    bool ordered = false;
};

class HListItem : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HListItem)
};

class HImage : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HImage)
    bool IsContainer() const override { return false; }

    int32_t valign = 2;  // remembered across images; centre, as a new line has, until an image names one
};

class HInput : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HInput)
    bool IsContainer() const override { return false; }
};

class HTextArea : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    // The pushed copy starts with empty content.
    std::unique_ptr<HStatus> Clone() const override;
    void Apply(HTMLItem& item) override;
    bool TakesText() const override { return true; }
    // Adds the field item with the content gathered while open.
    void OnClose() override;

    std::string name;
    std::string content;
    int32_t columns = 0;
    int32_t rows = 0;
};

class HPageFill : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HPageFill)
    bool IsContainer() const override { return false; }
};

class HBody : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HBody)
    void Apply(HTMLItem& item) override;

    int32_t backgroundColor = -1;
    int32_t linkColor = -1;
    int32_t activeLinkColor = -1;
    int32_t visitedLinkColor = -1;
    int32_t textColor = -1;
    std::string background;
};

class HHtmlTag : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HHtmlTag)
};

class HHeader : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HHeader)
    void Apply(HTMLItem& item) override;
};

class HTitle : public HStatus {
public:
    using HStatus::HStatus;
    bool Parse(const std::string& tag) override;
    HTML_TAG_CLONE(HTitle)
    void Apply(HTMLItem& item) override;
    bool TakesText() const override { return true; }
};

#undef HTML_TAG_CLONE
