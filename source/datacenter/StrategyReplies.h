// StrategyReplies: what the strategy-service readers share beside the reply lists: JSON carried in texts, pool
// symbol texts joined, dataTrans sends, history lists of one stock, and a bearer family's token renewed after a 401.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "foundation/DataNode.h"
#include "foundation/GuardedList.h"
#include "foundation/JsonDoc.h"
#include "foundation/RefCountable.h"
#include "net/HTTPRequest.h"

namespace datacenter {

// Parses `text` as one JSON value and nothing after it but white space: JSON carried inside a reply's text is
// read whole or not at all.
inline bool ParseJsonWhole(std::string_view text, DataNode& node) {
    size_t position = 0;
    if (!JsonDoc(&node).Parse(text, &position))
        return false;
    return text.find_first_not_of(" \t\r\n", position) == std::string_view::npos;
}

// Whether `text` is one JSON array and nothing else, so it may enter a body unquoted.
inline bool IsJsonArrayText(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text[start] != '[')
        return false;
    DataNode scratch;
    return ParseJsonWhole(std::string_view(text).substr(start), scratch);
}

// Pool symbol texts: numbers joined by "," without a trailing one.
inline void AppendSymbol(std::string& text, const std::string& symbol) {
    if (!text.empty())
        text += ',';
    text += symbol;
}

// The text of `key` under `item`, or "" when it is missing.
inline std::string ItemText(const DataNode& item, std::string_view key) {
    for (const DataNode& child : item.children)
        if (child.name == key)
            return child.value;
    return std::string();
}

// After a bearer reply of a role family: a 401 for the token the family still holds drops that token and asks
// for a new one. The role-token request refuses while one is pending, so a burst of 401 replies renews once,
// and a late 401 for a token already replaced changes nothing.
inline void RenewExpiredToken(GameCenter& center, const HTTPRequest* request, int32_t status,
                              std::string GameCenter::*token, bool (GameCenter::*renew)(const std::string&)) {
    constexpr int32_t kExpired = 401;
    if (status != kExpired)
        return;
    std::string& held = center.*token;
    if (!held.empty() && request->headers == "Authorization:Bearer " + held)
        held.clear();
    if (held.empty())
        (center.*renew)(request->requester);
}

// Sends a dataTrans request whose triples stand in its params: the body is built under `code` first, and a
// value that must enter it as a JSON array but is not one refuses the request (false, nothing sent).
inline bool SendDataTrans(GameCenter& center, RefPtr<HTTPRequest>& request, const std::string& code,
                          HTTPCallback reader, bool showBusy) {
    constexpr int kKeyLength = 16;
    std::string body;
    if (!GameCenter::BuildDataTransBody(request->params, code, kKeyLength, false, body))
        return false;
    request->SetFormField("txid", code, false);
    request->SetFormField("data", body, false);
    return center.SendRequest(request, std::move(reader), showBusy);
}

// The value of the request's own triple `key`, or "" when it carries none.
inline std::string TripleValue(const HTTPRequest* request, std::string_view key) {
    const std::vector<std::string>& params = request->params;
    for (size_t i = 0; i + 2 < params.size(); i += 3)
        if (params[i] == key)
            return params[i + 1];
    return std::string();
}

// History list 1 holds the signals of one stock, named after it: a reply for another stock than the one the
// list holds is dropped, and a signal the list holds already (same key and id) is not added twice. An empty
// list takes the reply's stock as its name. Returns whether anything of the reply was kept.
template <class T>
bool ExtendStockHistory(GuardedList<T>& list, const std::string& stock, const std::vector<RefPtr<T>>& records) {
    GuardedListLock lock(list);
    if (list.Size() == 0 && list.name.empty())
        list.name = stock;
    if (list.name != stock)
        return false;
    for (const RefPtr<T>& record : records) {
        bool held = false;
        for (size_t i = 0; i < list.Size() && !held; ++i) {
            RefPtr<T> old = list.At(i);
            held = old->key == record->key && old->id == record->id;
        }
        if (!held)
            list.Add(record);
    }
    return true;
}

}  // namespace datacenter
