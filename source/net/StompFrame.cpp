// STOMP 1.1 frame writer and bounded reader.
#include "net/StompFrame.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// CONNECT and CONNECTED predate header escaping, so STOMP 1.1 leaves their headers as they are.
bool UsesEscapes(std::string_view command) {
    return command != "CONNECT" && command != "CONNECTED";
}

// Escaped, the text a:b comes out as a\cb and a line feed as \n, so neither can be taken for a
// separator. Unescaped, a line feed is dropped instead, so that the text cannot begin a line of
// its own.
void AppendHeaderText(std::string& out, std::string_view text, bool escape) {
    for (const char c : text) {
        if (c == '\r')
            continue;  // a line end cannot be written in STOMP 1.1 (its lines may end in CR LF)
        if (!escape) {
            if (c != '\n')
                out += c;
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == ':') {
            out += "\\c";
        } else {
            out += c;
        }
    }
}

// False on an escape STOMP does not define (a fatal error in the protocol) or a lone backslash at the end.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The index moves twice for an escape: here onto the letter after the backslash, then in
        // the loop past it. On false, out holds the part decoded so far.
        if (++i == text.size())
            return false;
        switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 'c':
                out += ':';
                break;
            case '\\':
                out += '\\';
                break;
            case 'r':  // STOMP 1.2's, accepted from newer servers
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Position of the first `c` in text[from, limit), or npos; `limit` is clamped to the text.
size_t FindByte(std::string_view text, char c, size_t from, size_t limit) {
    limit = std::min(limit, text.size());
    if (from >= limit)
        return std::string_view::npos;
    const void* found = std::memchr(text.data() + from, c, limit - from);
    return found ? size_t(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

std::string_view WithoutCR(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool IsCommand(std::string_view text) {
    if (text.empty() || text.size() > StompFrame::kMaxCommandBytes)
        return false;
    for (const char c : text) {
        if (c < 'A' || c > 'Z')
            return false;
    }
    return true;
}

// A content-length value: decimal digits only, no larger than a body may be.
bool ReadLength(std::string_view text, size_t& out) {
    // Nine digits give at most 999999999, which fits a 32-bit size_t, so the sum below cannot
    // overflow before it is compared with kMaxBodyBytes.
    if (text.empty() || text.size() > 9)
        return false;
    size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + size_t(c - '0');
    }
    if (value > StompFrame::kMaxBodyBytes)
        return false;
    out = value;
    return true;
}

}  // namespace

void StompFrame::AddHeader(std::string key, std::string value) {
    headers.push_back(std::move(key));
    headers.push_back(std::move(value));
}

const std::string* StompFrame::FindHeader(std::string_view key) const {
    // Headers lie flat as key, value, key, value. The first match wins for a repeated key, and the
    // returned pointer holds only until the headers change.
    for (size_t i = 0; i + 1 < headers.size(); i += 2) {
        if (headers[i] == key)
            return &headers[i + 1];
    }
    return nullptr;
}

std::string StompFrame::Format(const StompFrame& frame) {
    const bool escape = UsesEscapes(frame.command);
    std::string text;
    text.reserve(frame.command.size() + frame.body.size() + 16 * (frame.headers.size() + 1));
    AppendHeaderText(text, frame.command, false);
    text += '\n';
    for (size_t i = 0; i + 1 < frame.headers.size(); i += 2) {
        AppendHeaderText(text, frame.headers[i], escape);
        text += ':';
        AppendHeaderText(text, frame.headers[i + 1], escape);
        text += '\n';
    }
    text += '\n';
    text += frame.body;
    return text;
}

// Keeps no state: an unfinished frame is parsed again from its start when more text has come. out
// is written only for kFrame, so the other results leave no half-filled frame behind.
StompParse StompFrame::Parse(StompFrame& out, std::string_view text, size_t* consumed) {
    size_t dummy = 0;
    size_t& used = consumed ? *consumed : dummy;
    const size_t size = text.size();

    size_t start = 0;
    // Line ends in front of a frame are heart-beats and are skipped. A CR at the very end stays,
    // because its LF may still be on the way.
    while (start < size) {
        if (text[start] == '\n')
            ++start;
        else if (text[start] == '\r' && start + 1 < size && text[start + 1] == '\n')
            start += 2;
        else
            break;
    }
    // Set before the first return: for kIncomplete and kMalformed it covers just the skipped line
    // ends, while kFrame replaces it at the end.
    used = start;
    if (start == size)
        return StompParse::kIncomplete;

    // Command line; a NUL before its end means the frame ended without one.
    const size_t commandEnd = FindByte(text, '\n', start, start + kMaxCommandBytes + 2);
    if (commandEnd == std::string_view::npos) {
        // The window has room for the longest command with its CR and LF. More than
        // kMaxCommandBytes + 1 bytes without an LF can no longer become a command, so waiting for
        // more would be pointless.
        if (size - start > kMaxCommandBytes + 1 ||
            FindByte(text, '\0', start, size) != std::string_view::npos)
            return StompParse::kMalformed;
        return StompParse::kIncomplete;
    }
    const std::string_view command = WithoutCR(text.substr(start, commandEnd - start));
    if (!IsCommand(command))
        return StompParse::kMalformed;
    const bool escaped = UsesEscapes(command);

    // Header lines up to the empty line, all of them within kMaxHeaderBytes.
    const size_t headerStart = commandEnd + 1;
    // One fixed limit for the whole block, not for each line, so many short headers run into it
    // just as one long header does.
    const size_t headerLimit = headerStart + kMaxHeaderBytes + 1;
    std::vector<std::string> headers;
    std::string key;
    std::string value;
    size_t lineStart = headerStart;
    for (;;) {
        const size_t lineEnd = FindByte(text, '\n', lineStart, headerLimit);
        if (lineEnd == std::string_view::npos) {
            if (size >= headerLimit || FindByte(text, '\0', lineStart, size) != std::string_view::npos)
                return StompParse::kMalformed;
            return StompParse::kIncomplete;
        }
        const std::string_view line = WithoutCR(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty())
            break;
        if (headers.size() / 2 >= kMaxHeaders || line.find('\0') != std::string_view::npos)
            return StompParse::kMalformed;
        // Split before unescaping, so that an escaped colon in a key does not end it. Later colons
        // stay in the value: a:b:c gives the key a and the value b:c.
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos)
            return StompParse::kMalformed;
        if (escaped) {
            if (!Unescape(line.substr(0, colon), key) || !Unescape(line.substr(colon + 1), value))
                return StompParse::kMalformed;
        } else {
            key.assign(line.substr(0, colon));
            value.assign(line.substr(colon + 1));
        }
        headers.push_back(key);
        headers.push_back(value);
    }

    // The body: content-length bytes followed by a NUL, or everything up to the first NUL.
    const size_t bodyStart = lineStart;
    size_t bodyEnd = 0;
    const std::string* lengthText = nullptr;
    for (size_t i = 0; i + 1 < headers.size(); i += 2) {
        if (headers[i] == "content-length") {
            lengthText = &headers[i + 1];
            break;
        }
    }
    if (lengthText) {
        size_t length = 0;
        if (!ReadLength(*lengthText, length))
            return StompParse::kMalformed;
        // The closing NUL must have arrived too: for a length of 5, six bytes have to be left, and
        // with five the answer is kIncomplete. A body with a length may hold NULs itself.
        if (size - bodyStart <= length)
            return StompParse::kIncomplete;
        bodyEnd = bodyStart + length;
        if (text[bodyEnd] != '\0')
            return StompParse::kMalformed;
    } else {
        // One byte more than the largest body, so that its NUL still falls inside the window.
        bodyEnd = FindByte(text, '\0', bodyStart, bodyStart + kMaxBodyBytes + 1);
        if (bodyEnd == std::string_view::npos)
            return size - bodyStart > kMaxBodyBytes ? StompParse::kMalformed : StompParse::kIncomplete;
    }

    out.command.assign(command);
    out.headers = std::move(headers);
    out.body.assign(text.substr(bodyStart, bodyEnd - bodyStart));
    used = bodyEnd + 1;
    return StompParse::kFrame;
}

// ---------------------------------------------------------------------------------------------------------
// StompFrameReader

void StompFrameReader::Append(std::string_view text) {
    // The rest of a broken frame that Next gave up on is passed over without being stored; reading
    // starts again after its NUL.
    if (skipping_) {
        const size_t end = text.find('\0');
        if (end == std::string_view::npos)
            return;
        skipping_ = false;
        text.remove_prefix(end + 1);
    }
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.append(text);
}

bool StompFrameReader::Next(StompFrame& out) {
    while (start_ < buffer_.size()) {
        const std::string_view rest = std::string_view(buffer_).substr(start_);
        size_t consumed = 0;
        const StompParse result = StompFrame::Parse(out, rest, &consumed);
        // A frame only moves start_. The bytes are erased once, on the way out with false, so
        // taking many frames from one text does not shift the buffer each time. Callers should
        // loop until false.
        if (result == StompParse::kFrame) {
            start_ += consumed;
            return true;
        }
        if (result == StompParse::kIncomplete) {
            // Parse bounds what it waits for, so the buffer never holds more than one frame's worth.
            start_ += consumed;
            break;
        }
        // Malformed: drop the frame up to its NUL, or everything until one arrives.
        ++dropped_;
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos) {
            // The buffer is emptied and Append passes over the rest: after a broken line xx, a
            // text of yy, a NUL and MESSAGE leaves just MESSAGE in the buffer.
            skipping_ = true;
            start_ = buffer_.size();
            break;
        }
        // Reading goes on behind the NUL, so a good frame that follows the broken one in the same
        // text is still returned.
        start_ += end + 1;
    }
    buffer_.erase(0, start_);
    start_ = 0;
    return false;
}

void StompFrameReader::Clear() {
    buffer_.clear();
    start_ = 0;
    // Otherwise the first frame of a new connection would be passed over as the rest of a broken
    // one. dropped_ keeps its count.
    skipping_ = false;
}
