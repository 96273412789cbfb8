// Text lines: split and join, line breaking against a control's width, lookups and the file forms.
#include "controls/VCTextLines.h"

#include "controls/VisualComponent.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t kNone = std::string::npos;

// A run of ordinary characters is measured first at this length and then at every doubling, so a long word
// is known not to fit after a few short measurements instead of one of the whole run. The lines after the
// first of a paragraph start probing at twice the length of the line before (not below the least), so a
// narrow control does not walk 64 characters ahead for a line of three.
constexpr size_t kFirstProbe = 64;
constexpr size_t kLeastProbe = 8;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Widths of prefixes of one line in the control's canvas font; a failed measurement (no display) is 0. Its
// buffers belong to the thread and keep their room: an edit wraps its line after every key.
class PrefixMeasure {
public:
    explicit PrefixMeasure(VisualComponent& control) : canvas_(control.canvas) {}

    int32_t Width(const char* text, size_t length) {
        prefix_.assign(text, length);
        int32_t w = 0;
        if (!canvas_.TextExtent(prefix_, &w, nullptr))
            return 0;
        return w;
    }

    // Character ends the search for a fitting start collects.
    std::vector<size_t>& Ends() { return ends_; }

private:
    VCCanvas& canvas_;
    static thread_local std::string prefix_;
    static thread_local std::vector<size_t> ends_;
};

thread_local std::string PrefixMeasure::prefix_;
thread_local std::vector<size_t> PrefixMeasure::ends_;

// One line being broken: the bytes from `start` to the end of `work`, which is NUL-terminated there.
struct LineView {
    const char* text;
    size_t size;
    size_t nul;  // offset of the first embedded NUL, or size

    // A byte that starts no valid character, and any byte from an embedded NUL on, is one ordinary byte.
    size_t CharLength(size_t at) const {
        // Most bytes are ASCII, which joins nothing: no call out for them, since the breaker steps through
        // every byte of a line it cuts.
        if (at >= nul || static_cast<unsigned char>(text[at]) < 0x80)
            return 1;
        const int length = Utf8CharLength(text + at);
        return length > 0 ? static_cast<size_t>(length) : 1;
    }
};

// The longest start of the line, on a character boundary before `limit`, whose width is at most `width`;
// the first character is always taken. The prefix ending at `limit` is known not to fit, and widths grow
// with the prefix, so a search over the boundaries finds what a walk character by character would. It gallops
// from the start (1, 2, 4, 8 characters) before it halves, and finds boundaries only as far as it looks: on a
// narrow control the answer lies a few characters in, however far away the limit is.
size_t LongestFittingStart(PrefixMeasure& measure, const LineView& line, size_t limit, int32_t width) {
    std::vector<size_t>& ends = measure.Ends();
    ends.clear();
    size_t at = 0;
    const auto reach = [&](size_t index) {  // whether ends[index] exists
        while (ends.size() <= index && at < limit) {
            at += line.CharLength(at);
            if (at < limit)
                ends.push_back(at);
        }
        return index < ends.size();
    };
    if (!reach(0))
        return std::min(line.CharLength(0), line.size);
    size_t low = 0;  // ends[low - 1] fits; ends[high] does not, or high is the count
    size_t probe = 0;
    while (reach(probe) && measure.Width(line.text, ends[probe]) <= width) {
        low = probe + 1;
        probe = probe * 2 + 1;
    }
    size_t high = reach(probe) ? probe : ends.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (measure.Width(line.text, ends[middle]) <= width)
            low = middle + 1;
        else
            high = middle;
    }
    return low > 0 ? ends[low - 1] : ends[0];
}

// Where the line should be cut: the length of the part that stays, or 0 when it stays whole. Measures only at
// break opportunities (after a wide character, at a blank, at the last character) and at the probes of long
// ordinary runs, always the prefix from the start of the line.
size_t FindBreak(PrefixMeasure& measure, const LineView& line, int32_t width, size_t firstProbe) {
    const size_t n = line.size;
    const char* t = line.text;
    size_t b = 0;  // 0: no break opportunity that fits seen yet
    size_t p = 0;
    size_t probeAt = firstProbe;
    size_t limit = 0;       // end of the prefix that did not fit
    bool limitFits = false;  // it measured exactly the width: the character search accepts it
    bool overflow = false;
    while (p < n) {
        const size_t c = line.CharLength(p);
        const bool wide = c >= 2;
        const bool last = !wide && p + c == n;
        if (!wide && !last && !IsBlank(t[p])) {
            ++p;
            if (p >= probeAt) {
                if (measure.Width(t, p) > width) {
                    // Every longer prefix is wider still: the next opportunity overflows.
                    overflow = true;
                    limit = p;
                    break;
                }
                probeAt = p * 2;
            }
            continue;
        }
        const size_t end = p + c;
        const int32_t w = measure.Width(t, end);
        if (t[p] == '\n' && end < n && w < width) {
            // A line feed inside a line ends the line right after it when everything before it fits; the
            // blanks that follow start the next line.
            return end;
        }
        if (w < width) {
            if (wide)
                b = end;
            else if (!last)
                b = p;
            p = end;
            continue;
        }
        overflow = true;
        limit = end;
        limitFits = w <= width;
        break;
    }
    if (!overflow)
        return 0;
    if (b == 0)
        b = limitFits ? limit : LongestFittingStart(measure, line, limit, width);
    // Blanks at the break stay on this line, up to and including one line feed.
    size_t s = b;
    while (s < n && IsBlank(t[s])) {
        ++s;
        if (t[s - 1] == '\n')
            break;
    }
    if (s < 1 || s >= n)
        return 0;  // only blanks would move
    return s;
}

// Breaks input[index] and the continuation lines its tails flow into; appends the lines produced to `out`,
// counts the breaks in `splits` and returns the index of the first input line left untouched. A loop over
// one growing buffer: no recursion per produced line and no copy of the rest of a long line per break.
size_t WrapParagraph(VisualComponent& control, std::vector<std::string>& input, size_t index,
                     std::vector<std::string>& out, int32_t& splits) {
    PrefixMeasure measure(control);
    const int32_t width = control.width;
    std::string work = std::move(input[index]);
    size_t next = index + 1;
    size_t start = 0;
    size_t nulAt = work.find('\0');
    size_t probe = kFirstProbe;
    for (;;) {
        const LineView line{work.c_str() + start, work.size() - start,
                            nulAt == kNone ? work.size() - start : nulAt - start};
        const size_t cut = FindBreak(measure, line, width, probe);
        if (cut == 0)
            break;
        probe = std::clamp(2 * cut, kLeastProbe, kFirstProbe);
        out.emplace_back(work, start, cut);
        start += cut;
        if (splits < std::numeric_limits<int32_t>::max())
            ++splits;
        if (nulAt != kNone && nulAt < start)
            nulAt = work.find('\0', start);
        // A tail without its own line feed continues the paragraph of the next line, which is re-flowed.
        if (next < input.size() && work.back() != '\n') {
            const size_t joinedAt = work.size();
            work += input[next];
            ++next;
            if (nulAt == kNone)
                nulAt = work.find('\0', joinedAt);
        }
    }
    // A line that stays whole is handed back as it is.
    if (start == 0)
        out.push_back(std::move(work));
    else
        out.emplace_back(work, start);
    return next;
}

bool StartsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// Bytes from the position to the end of the file, or -1 when the file cannot tell.
int64_t BytesLeft(IFileSystem* fs, FileHandle* file) {
    const int64_t at = fs->Tell(file);
    if (at < 0)
        return -1;
    if (fs->Seek(file, 0, 2) != 0) {
        fs->Seek(file, at, 0);
        return -1;
    }
    const int64_t end = fs->Tell(file);
    if (fs->Seek(file, at, 0) != 0 || end < at)
        return -1;
    return end - at;
}

}  // namespace

void VCTextLines::SetText(const std::string& text, bool stripLineFeeds) {
    lines.clear();
    std::string copy;
    copy.reserve(std::strlen(text.c_str()));
    for (const char* s = text.c_str(); *s; ++s) {
        if (*s != '\r')
            copy.push_back(*s);
    }
    size_t from = 0;
    for (size_t at = copy.find('\n'); at != kNone; at = copy.find('\n', from)) {
        lines.emplace_back(copy, from, at - from + (stripLineFeeds ? 0 : 1));
        from = at + 1;
    }
    if (from < copy.size())
        lines.emplace_back(copy, from);
}

void VCTextLines::GetText(std::string& out, bool insertLineFeeds) const {
    out.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && insertLineFeeds)
            out.push_back('\n');
        out += lines[i];
    }
}

bool VCTextLines::LoadFile(const std::string& path, bool stripLineFeeds) {
    IFileSystem* fs = GetFileSystem();
    FileHandle* file = fs->Open(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    const bool read = ReadTextFile(file, text);
    fs->Close(file);
    if (read)
        SetText(text, stripLineFeeds);
    return read;
}

bool VCTextLines::SaveFile(const std::string& path, bool writeBom) const {
    std::string text;
    GetText(text, false);
    return SaveFileAtomically(path.c_str(),
                              [&](FileHandle* file) { return WriteTextFile(file, text, writeBom); });
}

int32_t VCTextLines::WrapLine(VisualComponent& control, int32_t index, int32_t maxCount) {
    if (index < 0 || static_cast<size_t>(index) >= lines.size())
        return 0;
    const auto at = static_cast<size_t>(index);
    // Kept by the thread with its room: an edit wraps its line after every key.
    thread_local std::vector<std::string> produced;
    produced.clear();
    int32_t splits = 0;
    // The paragraph takes the first line's text and only reads the lines it flows into, so the produced
    // lines joined are the first line followed by those.
    const size_t next = WrapParagraph(control, lines, at, produced, splits);
    if (maxCount > 0 && lines.size() - (next - at) + produced.size() > static_cast<size_t>(maxCount)) {
        std::string original;
        for (const std::string& line : produced)
            original += line;
        size_t joined = 0;
        for (size_t i = at + 1; i < next; ++i)
            joined += lines[i].size();
        original.resize(original.size() - joined);
        lines[at] = std::move(original);
        return 0;
    }
    if (produced.size() == 1 && next == at + 1) {
        // Most edits leave the line whole: nothing moves in the list.
        lines[at] = std::move(produced.front());
        return splits;
    }
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(at);
    lines.erase(first, lines.begin() + static_cast<std::ptrdiff_t>(next));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(produced.begin()),
                 std::make_move_iterator(produced.end()));
    return splits;
}

int32_t VCTextLines::WrapAll(VisualComponent& control) {
    // One pass into a new list, so a long list whose lines all change costs no shifting per line.
    std::vector<std::string> out;
    out.reserve(lines.size());
    int32_t splits = 0;
    for (size_t i = 0; i < lines.size();)
        i = WrapParagraph(control, lines, i, out, splits);
    lines = std::move(out);
    return GetCount();
}

void VCTextLines::SetValue(const std::string& key, const std::string& value) {
    const std::string prefix = key + "=";
    for (std::string& line : lines) {
        if (StartsWith(line, prefix)) {
            line = prefix + value;
            return;
        }
    }
    lines.push_back(prefix + value);
}

std::string VCTextLines::GetValue(const std::string& key) const {
    const std::string prefix = key + "=";
    for (const std::string& line : lines) {
        if (StartsWith(line, prefix))
            return line.substr(prefix.size());
    }
    return {};
}

VCTextLines VCTextLines::GetValues(const std::string& key) const {
    const std::string prefix = key + "=";
    VCTextLines values;
    for (const std::string& line : lines) {
        if (StartsWith(line, prefix))
            values.lines.push_back(line.substr(prefix.size()));
    }
    return values;
}

VCTextLines VCTextLines::GetKeys() const {
    VCTextLines keys;
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        if (equals != kNone && equals >= 1)
            keys.lines.push_back(line.substr(0, equals));
    }
    return keys;
}

VCTextLines VCTextLines::GetSection(const std::string& name) const {
    const std::string header = "[" + name + "]";
    VCTextLines section;
    size_t i = 0;
    while (i < lines.size() && !StartsWith(lines[i], header))
        ++i;
    for (++i; i < lines.size() && !StartsWith(lines[i], "["); ++i)
        section.lines.push_back(lines[i]);
    return section;
}

VCTextLines VCTextLines::GetSections() const {
    VCTextLines names;
    for (const std::string& line : lines) {
        if (!StartsWith(line, "[") || line.find('=') != kNone)
            continue;
        const size_t close = line.find(']');
        if (close != kNone)
            names.lines.push_back(line.substr(1, close - 1));
    }
    return names;
}

bool VCTextLines::Read(FileHandle* file) {
    IFileSystem* fs = GetFileSystem();
    unsigned char bytes[4] = {};
    if (!file || fs->Read(bytes, 1, sizeof(bytes), file) != sizeof(bytes)) {
        lines.clear();
        return false;
    }
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                            static_cast<uint32_t>(bytes[2]) << 16 |
                                            static_cast<uint32_t>(bytes[3]) << 24);
    if (count < 0) {
        lines.clear();
        return false;
    }
    bool complete = true;
    auto wanted = static_cast<size_t>(count);
    const int64_t left = BytesLeft(fs, file);
    if (left >= 0 && wanted > static_cast<uint64_t>(left)) {
        wanted = static_cast<size_t>(left);
        complete = false;
    }
    if (left < 0) {
        // The size is unknown: lines are added as they are read, up to the end of the file.
        lines.clear();
        for (size_t i = 0; i < wanted; ++i) {
            lines.emplace_back();
            if (!ReadNulString(lines.back(), file))
                return false;
        }
        return true;
    }
    lines.resize(wanted);
    size_t i = 0;
    for (; i < wanted; ++i) {
        if (!ReadNulString(lines[i], file)) {
            complete = false;
            ++i;
            break;
        }
    }
    for (; i < wanted; ++i)
        lines[i].clear();
    return complete;
}

bool VCTextLines::Write(FileHandle* file) const {
    if (!file)
        return false;
    const size_t count = std::min<size_t>(lines.size(), std::numeric_limits<int32_t>::max());
    const auto value = static_cast<uint32_t>(count);
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    bool written = GetFileSystem()->Write(bytes, 1, sizeof(bytes), file) == sizeof(bytes);
    for (size_t i = 0; i < count && written; ++i)
        written = WriteNulString(lines[i], file);
    return written;
}

bool ReadNulString(std::string& out, FileHandle* file) {
    out.clear();
    if (!file)
        return false;
    IFileSystem* fs = GetFileSystem();
    for (;;) {
        char byte = 0;
        if (fs->Read(&byte, 1, 1, file) != 1)
            return false;
        if (byte == '\0')
            return true;
        out.push_back(byte);
    }
}

bool WriteNulString(const std::string& text, FileHandle* file) {
    if (!file)
        return false;
    const size_t length = std::strlen(text.c_str()) + 1;
    return GetFileSystem()->Write(text.c_str(), 1, length, file) == length;
}
