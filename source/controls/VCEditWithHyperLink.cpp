// Link spans of the single-line edit: moving, deleting and selecting whole links, and keeping the spans valid.
#include "controls/VCEditWithHyperLink.h"

#include "controls/VCKeys.h"
#include "foundation/Saturate.h"

#include <algorithm>
#include <memory>

// Keeps a list of byte spans in step with the text of a single-line edit. The overrides leave the
// actual editing to the base edit, then compare the text before and after. Spans covered by a
// selection are removed, those behind the change are shifted by the size difference, and
// DropInvalidLinks decides last what stays. A base call can run a handler that deletes the edit,
// so an override that goes on after one checks a LifeToken before touching any member again.
void VCEditWithHyperLink::AddLink(int32_t id, int32_t start, int32_t end) {
    if (start < 0 || end < start)
        return;
    const int64_t length = int64_t{end} - start + 1;
    // A link at 10..14 becomes 13..17 when 4..6 is added, a length of 3. The sum is 64-bit and
    // saturated, so large offsets cannot wrap.
    for (VCEditLink& link : links) {
        if (link.start >= start) {
            link.start = SaturateInt32(link.start + length);
            link.end = SaturateInt32(link.end + length);
        }
    }
    // Appended after the shift so that it is not moved itself. Being last in the list, it is the
    // one dropped when it overlaps an older span.
    links.push_back(VCEditLink{id, start, end});
    DropInvalidLinks();
}

int32_t VCEditWithHyperLink::FindLink(int32_t id, int32_t& start, int32_t& end) const {
    for (const VCEditLink& link : links) {
        if (link.id == id) {
            start = link.start;
            end = link.end;
            return end;
        }
    }
    start = -1;
    end = -1;
    return -1;
}

// low and high are offsets in the text before the edit, so this has to run before ShiftLinks moves
// the spans.
void VCEditWithHyperLink::RemoveLinksIn(int32_t low, int32_t high) {
    links.erase(std::remove_if(links.begin(), links.end(),
                               [&](const VCEditLink& link) { return link.start >= low && link.end <= high; }),
                links.end());
}

void VCEditWithHyperLink::ShiftLinks(int32_t from, int64_t delta) {
    for (VCEditLink& link : links) {
        // A span that starts before `from` keeps both ends, even when the change fell inside it.
        if (link.start >= from) {
            link.start = SaturateInt32(link.start + delta);
            link.end = SaturateInt32(link.end + delta);
        }
    }
    DropInvalidLinks();
}

void VCEditWithHyperLink::DropInvalidLinks() {
    const int64_t length = static_cast<int64_t>(text.size());
    std::vector<VCEditLink> kept;
    kept.reserve(links.size());
    for (const VCEditLink& link : links) {
        // The end is inclusive, so an end equal to the length already points past the last byte.
        if (link.start < 0 || link.end < link.start || link.end >= length)
            continue;
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const VCEditLink& other) {
            // 3..5 and 5..8 share byte 5 and overlap; 3..5 and 6..8 do not.
            return link.start <= other.end && other.start <= link.end;
        });
        if (!overlaps)
            kept.push_back(link);
    }
    links.swap(kept);
}

const VCEditLink* VCEditWithHyperLink::LinkInside(int32_t offset) const {
    for (const VCEditLink& link : links) {
        // For a link 4..6 the offsets 5 and 6 are inside, while 4 and 7 are the caret places on
        // either side of it.
        if (link.start < offset && offset <= link.end)
            return &link;
    }
    return nullptr;
}

void VCEditWithHyperLink::OnKeyDown(int32_t key) {
    if (links.empty()) {
        VCEdit::OnKeyDown(key);
        return;
    }
    const std::weak_ptr<const int> alive = LifeToken();
    const int64_t old = static_cast<int64_t>(text.size());
    const bool deleting = key == vckey::kBackspace || key == vckey::kDelete;
    if (HasSelection() && deleting) {
        // The selection ends are read before the base handles the key, because deleting a
        // selection clears them.
        RemoveLinksIn(std::min(selStart, selEnd), std::max(selStart, selEnd));
        VCEdit::OnKeyDown(key);
        if (alive.expired())
            return;
    } else {
        bool decided = false;
        for (size_t i = 0; i < links.size() && !decided; ++i) {
            // A copy, because the branches below erase the entry and still need its ends.
            const VCEditLink link = links[i];
            // The caret touches a link from its start up to end + 1, the place just behind its
            // last byte.
            if (link.start > caret || caret > int64_t{link.end} + 1)
                continue;
            // Every repeat below stops as soon as a step makes no progress, so it cannot spin.
            if (key == vckey::kBackspace && link.start < caret) {
                // With link 4..6 in a 10-byte text and the caret at 5, the caret goes to 7 and
                // Backspace repeats until 7 bytes are left.
                caret = std::min(link.end + 1, static_cast<int32_t>(text.size()));
                // Erased before the text shrinks: the caret finishes at the old start, so the
                // ShiftLinks below would otherwise carry the dead span along.
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
                const int64_t target = old - (int64_t{link.end} - link.start + 1);
                while (static_cast<int64_t>(text.size()) > target) {
                    const size_t before = text.size();
                    VCEdit::OnKeyDown(vckey::kBackspace);
                    if (alive.expired())
                        return;
                    if (text.size() >= before)
                        break;
                }
            } else if (key == vckey::kLeft && link.start < caret) {
                while (caret > link.start) {
                    const int32_t before = caret;
                    VCEdit::OnKeyDown(vckey::kLeft);
                    if (alive.expired())
                        return;
                    if (caret >= before)
                        break;
                }
            } else if (key == vckey::kRight && link.end >= caret) {
                // Ends at end + 1, the first caret place behind the link.
                while (link.end >= caret) {
                    const int32_t before = caret;
                    VCEdit::OnKeyDown(vckey::kRight);
                    if (alive.expired())
                        return;
                    if (caret <= before)
                        break;
                }
            } else if (key == vckey::kDelete && link.end >= caret) {
                // Delete works forward, so it has to begin at the link's start to take the bytes
                // before the caret too.
                caret = std::max(link.start, 0);
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
                const int64_t target = old - (int64_t{link.end} - link.start + 1);
                while (static_cast<int64_t>(text.size()) > target) {
                    const size_t before = text.size();
                    VCEdit::OnKeyDown(vckey::kDelete);
                    if (alive.expired())
                        return;
                    if (text.size() >= before)
                        break;
                }
            } else if (key != vckey::kBackspace && key != vckey::kLeft && key != vckey::kRight &&
                       key != vckey::kDelete) {
                VCEdit::OnKeyDown(key);
                if (alive.expired())
                    return;
            } else {
                // This link lies on the other side of the caret from the key's direction. With
                // links 4..6 and 7..9 and the caret at 7, Right passes over the first and jumps
                // the second.
                continue;
            }
            decided = true;
        }
        if (!decided) {
            VCEdit::OnKeyDown(key);
            if (alive.expired())
                return;
        }
    }
    if (deleting)
        ShiftLinks(caret, static_cast<int64_t>(text.size()) - old);
    else if (vckey::IsEnter(key))
        links.clear();
    DropInvalidLinks();
}

void VCEditWithHyperLink::OnChar(const char* typed) {
    if (links.empty()) {
        VCEdit::OnChar(typed);
        return;
    }
    if (HasSelection())
        RemoveLinksIn(std::min(selStart, selEnd), std::max(selStart, selEnd));
    const int32_t from = caret;
    const int64_t old = static_cast<int64_t>(text.size());
    const std::weak_ptr<const int> alive = LifeToken();
    VCEdit::OnChar(typed);
    if (alive.expired())
        return;
    // The size change is used rather than the length of `typed`, as it also accounts for a
    // replaced selection. Two bytes typed at 4 move a link 4..6 to 6..8.
    ShiftLinks(from, static_cast<int64_t>(text.size()) - old);
}

void VCEditWithHyperLink::Cut() {
    if (links.empty()) {
        VCEdit::Cut();
        return;
    }
    const bool selected = HasSelection();
    // Both ends are saved now because the cut clears the selection.
    const int32_t low = std::min(selStart, selEnd);
    const int32_t high = std::max(selStart, selEnd);
    const std::string before = text;
    const std::weak_ptr<const int> alive = LifeToken();
    VCEdit::Cut();
    if (alive.expired())
        return;
    // The links go only when the text did: a cut the clipboard refused keeps both.
    if (text != before) {
        if (selected)
            RemoveLinksIn(low, high);
        // Cutting 2..5 moves a link at 8..10 to 5..7.
        ShiftLinks(high, static_cast<int64_t>(text.size()) - static_cast<int64_t>(before.size()));
    }
}

void VCEditWithHyperLink::Paste() {
    if (links.empty()) {
        VCEdit::Paste();
        return;
    }
    const bool selected = HasSelection();
    const int32_t low = std::min(selStart, selEnd);
    const int32_t high = std::max(selStart, selEnd);
    const int32_t from = caret;
    const std::string before = text;
    const std::weak_ptr<const int> alive = LifeToken();
    VCEdit::Paste();
    if (alive.expired())
        return;
    // Comparing contents instead of sizes also catches a paste exactly as long as the selection it
    // replaced.
    if (text != before) {
        if (selected)
            RemoveLinksIn(low, high);
        ShiftLinks(from, static_cast<int64_t>(text.size()) - static_cast<int64_t>(before.size()));
    }
}

void VCEditWithHyperLink::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    const std::weak_ptr<const int> alive = LifeToken();
    VCEdit::OnMouseDown(button, x, y);
    if (alive.expired() || links.empty())
        return;
    const VCEditLink* link = LinkInside(caret);
    if (!link)
        return;
    if (extending && allowPaste) {
        // The direction of the selection picks the end: for link 4..6 the caret goes to 4 when
        // extending leftwards and to 7 otherwise.
        caret = selEnd < selStart ? link->start : link->end + 1;
        selEnd = caret;
    } else {
        caret = link->start;
        selStart = caret;
        selEnd = caret;
    }
    // AddLink checks a span's range but not its character boundaries, so the caret and selection
    // taken from one are snapped here.
    ClampToText();
}

void VCEditWithHyperLink::OnMouseMove(int32_t x, int32_t y) {
    const std::weak_ptr<const int> alive = LifeToken();
    VCEdit::OnMouseMove(x, y);
    if (alive.expired() || links.empty())
        return;
    const VCEditLink* link = LinkInside(caret);
    if (!link)
        return;
    // Only the moving end is widened and selStart stays the anchor. With link 4..6, a drag from 2
    // to 5 selects 2..7, and one from 9 to 5 selects 4..9.
    if (selStart < selEnd) {
        caret = link->end + 1;
        selEnd = caret;
    } else if (selEnd < selStart) {
        caret = link->start;
        selEnd = caret;
    }
    ClampToText();
}
