// The ordered UTF-8 lines of the text controls: splitting and joining, width-fitting line breaking, key and
// section lookups, and the text-file and binary forms.
#pragma once

#include "foundation/IFileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

class VisualComponent;

// A paragraph end is an LF kept at the end of its line; a line cut by WrapLine has none, so joining the lines
// without separators gives the text back. CR is never stored by SetText. No locking: the owning control's.
class VCTextLines {
public:
    // Replaces the list: the text up to its first NUL, CRs removed, cut after each LF (the LF kept unless
    // stripLineFeeds); a last piece without LF is a line only when it is not empty.
    void SetText(const std::string& text, bool stripLineFeeds);
    // All lines concatenated, with one LF between consecutive lines when insertLineFeeds is set.
    void GetText(std::string& out, bool insertLineFeeds) const;
    // Through the current file system; a file that cannot be opened or read leaves the list as it was.
    bool LoadFile(const std::string& path, bool stripLineFeeds);
    // Saved through a temporary file renamed over the target, so a failed save leaves the old file whole;
    // false when the file could not be written.
    bool SaveFile(const std::string& path, bool writeBom) const;

    // Breaks line `index` to the control's width as measured with its canvas font (the caller selects it),
    // moving the rest to the following line: in front of it when that line continues the same paragraph,
    // else as a new line; the lines that follow are re-flowed as far as the breaks reach. Returns how many
    // following lines this rewrapped; 0 for an index outside the list. With maxCount above 0, a break that
    // would leave more lines than that is refused: the lines stay as they were and the result is 0.
    int32_t WrapLine(VisualComponent& control, int32_t index, int32_t maxCount = 0);
    // Wraps every line once; returns the number of lines afterwards.
    int32_t WrapAll(VisualComponent& control);

    // Lines of the form key "=" value, compared as stored (a stored LF belongs to the value).
    void SetValue(const std::string& key, const std::string& value);
    std::string GetValue(const std::string& key) const;
    VCTextLines GetValues(const std::string& key) const;
    VCTextLines GetKeys() const;
    // The lines after the first line beginning with "[" name "]", up to the next line beginning with "[".
    VCTextLines GetSection(const std::string& name) const;
    VCTextLines GetSections() const;

    // Binary form: an int32 count (little-endian), then each line with its NUL. A negative count is refused
    // (false, list empty); a count beyond the bytes left in the file is cut to them, since every line takes
    // at least its NUL. Lines past a truncated end stay empty; false then too.
    bool Read(FileHandle* file);
    // False when a write failed.
    bool Write(FileHandle* file) const;

    int32_t GetCount() const { return static_cast<int32_t>(lines.size()); }
    void Clear() { lines.clear(); }
    void Add(const std::string& line) { lines.push_back(line); }

    std::vector<std::string> lines;
};

// Reads bytes up to a NUL (not stored) or the end of the file into `out`; false when the end came first.
bool ReadNulString(std::string& out, FileHandle* file);
// Writes the text up to its first NUL and then one NUL, in one write; false when the write failed.
bool WriteNulString(const std::string& text, FileHandle* file);
