// The single-line edit with link spans: byte ranges of its text that the caret, Backspace, Delete and the
// pointer treat as one unit.
#pragma once

#include "controls/VCEdit.h"

#include <cstdint>
#include <vector>

// A link span: bytes start..end (inclusive) of the edit's text, with the caller's identifier.
struct VCEditLink {
    int32_t id = 0;
    int32_t start = 0;
    int32_t end = 0;
};

// The edit only marks the spans: it neither parses nor draws links differently. After every operation each
// span lies inside the text (0 <= start <= end < length) and no two overlap; a span that an edit broke is
// dropped. With no spans it behaves exactly as VCEdit.
class VCEditWithHyperLink : public VCEdit {
public:
    VCEditWithHyperLink() = default;
    ~VCEditWithHyperLink() override = default;

    // A drag selection is widened to cover whole links.
    void OnMouseMove(int32_t x, int32_t y) override;
    // A press inside a link puts the caret at its start (or, while extending, at its far end).
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    // Left and Right jump over a link; Backspace and Delete remove a whole one; Enter drops every link.
    void OnKeyDown(int32_t key) override;
    void OnChar(const char* text) override;
    void Cut() override;
    void Paste() override;

    // Called after the caller inserted the link's text: links at or after `start` move right by its length.
    // A span with start < 0 or end < start is refused.
    void AddLink(int32_t id, int32_t start, int32_t end);
    // The end of the first link with that id (start and end set), or -1 with both set to -1.
    int32_t FindLink(int32_t id, int32_t& start, int32_t& end) const;

    std::vector<VCEditLink> links;

private:
    // Drops the links lying wholly inside the bytes low..high.
    void RemoveLinksIn(int32_t low, int32_t high);
    // Moves the links starting at or after `from` by `delta` bytes, then drops the spans no longer valid.
    void ShiftLinks(int32_t from, int64_t delta);
    // Keeps the spans inside the text, in list order, dropping any that overlaps one kept before it.
    void DropInvalidLinks();
    // The first link with start < offset <= end, or null.
    const VCEditLink* LinkInside(int32_t offset) const;
};
