// Reading the positional rows of a data-API reply straight from its text.
#include "datacenter/DataRows.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "net/HTTPRequest.h"

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    void SkipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }
    // Takes `c` after any white space.
    bool Take(char c) {
        SkipSpace();
        if (at_ < end_ && *at_ == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A string of printable ASCII without escapes, after any white space; anything else is left to the
    // document reader, which knows escapes and UTF-8.
    bool TakeString(std::string_view& contents) {
        if (!Take('"'))
            return false;
        // Cells are short: one pass that finds the closing quote and checks each byte on the way.
        for (const char* c = at_; c < end_; ++c) {
            const unsigned char byte = static_cast<unsigned char>(*c);
            if (byte == '"') {
                contents = std::string_view(at_, static_cast<size_t>(c - at_));
                at_ = c + 1;
                return true;
            }
            if (byte < 0x20 || byte > 0x7e || byte == '\\')
                return false;
        }
        return false;
    }
    bool AtEnd() {
        SkipSpace();
        return at_ == end_;
    }

private:
    const char* at_;
    const char* end_;
};

}  // namespace

bool ReadDataRows(std::string_view text, const std::function<void(const DataNode&)>& visit) {
    if (text.empty() || text[0] != '{')
        return false;
    Scanner scan(text.substr(1));
    std::string_view cell;
    if (!scan.TakeString(cell) || cell != "Data" || !scan.Take(':') || !scan.Take('['))
        return false;
    DataNode row;
    row.name = "Data";
    if (!scan.Take(']')) {
        do {
            if (!scan.Take('['))
                return false;
            size_t cells = 0;
            if (!scan.Take(']')) {
                do {
                    if (!scan.TakeString(cell))
                        return false;
                    // Cells keep their text buffers from row to row; only a longer text allocates.
                    if (cells == row.children.size())
                        row.children.emplace_back();
                    row.children[cells++].value.assign(cell);
                } while (scan.Take(','));
                if (!scan.Take(']'))
                    return false;
            }
            row.children.resize(cells);
            visit(row);
        } while (scan.Take(','));
        if (!scan.Take(']'))
            return false;
    }
    return scan.Take('}') && scan.AtEnd();
}

bool ReadDataRowsFast(HTTPRequest* request, const std::function<void(const DataNode&)>& visit) {
    const std::string_view text = request->ResponseText();
    if (request->state != HTTPRequest::kStateCompleted || text.empty() || !ReadDataRows(text, visit))
        return false;
    GetMessagePort().Post(GameCenter::kMsgBusy, 0, reinterpret_cast<uintptr_t>(request),
                          request->managerIndex);
    return true;
}
