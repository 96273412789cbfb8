// ReadKLineReply: the reader of a K-line series of the data API, which refills the series' list or hands the
// series to the live quote registry as if the feed had sent it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "datacenter/DataRows.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "foundation/DataNode.h"
#include "foundation/GuardedList.h"
#include "foundation/JsonDoc.h"
#include "foundation/RefCountable.h"
#include "foundation/StringPreset.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"

// What tells one K-line series from another. Its builder pushes the reply tags: 0 the symbol, 1 "1" when the
// series goes to the registry, else "0".
struct KLineReplyShape {
    int32_t message = 0;      // the reply message, p1 = status
    uint64_t p2 = 0;          // the series kind
    bool nameFromTag0 = true; // the list's name becomes the symbol (stock series; index series keep theirs)
    // Text id of the live feed's K-line destination (3202, 3203, 3204); 0 for a series that is never handed
    // to the registry, whose builder pushes no tags.
    int32_t destination = 0;
};

// What a series that cannot be handed on reports: the data API's "unreadable reply" code.
inline constexpr int32_t kKLineUnreadable = 9049;

// The series as the live feed sends it, {"kbars":[{...},...]} in `records` order ({"kbars":{...}} for one
// bar, {} for none); empty when it cannot be written.
template <class T>
std::string KLineKbarsJson(const std::vector<RefPtr<T>>& records) {
    DataNode root;
    for (const RefPtr<T>& record : records)
        record->WriteKbars(root.children.emplace_back());  // names the node "kbars"
    std::ostringstream out;
    JsonDoc(&root).Write(out, 0);
    return out ? out.str() : std::string();
}

// Reads a completed K-line request. A reply that parsed with status 0 either refills `list` (tag 1 "0", or a
// series without a destination: under the list's lock, cleared, named, every "Data" row read by `readRow`
// into a new record inserted at the front, so the list ends newest first when the service sends oldest first)
// or leaves the list alone and hands the series in that order to the registry under "sub-" + symbol. A
// failure keeps the list and its name. The reply message follows in every case, after the lock is released.
template <class T>
void ReadKLineReply(GameCenter& center, HTTPRequest* request, GuardedList<T>& list,
                    void (T::*readRow)(const DataNode&), const KLineReplyShape& shape) {
    // Records are read before any lock is taken; the list or the registry only receives them.
    std::vector<RefPtr<T>> records;
    auto read = [&records, readRow](const DataNode& row) {
        RefPtr<T> record = MakeRef<T>();
        ((*record).*readRow)(row);
        records.push_back(std::move(record));
    };
    ReplyReading reply(center, request, ReplyReading::kOwnReading);
    int32_t& status = reply.status;
    // A series of plain rows is read straight from the text: the whole document tree of a long series costs
    // far more than reading its records. Any other reply, failures included, goes through the envelope.
    if (ReadDataRowsFast(request, read)) {
        status = 0;
    } else {
        records.clear();  // rows read before the text turned out to have another form
        DataNode& document = reply.document;
        if (reply.Parse(ReplyReading::kApi))
            for (DataNode* row = document.FindChild("Data"); row; row = document.FindNextSibling())
                read(*row);
    }
    if (status == 0) {
        std::vector<RefPtr<T>> newestFirst(records.rbegin(), records.rend());
        const std::string& symbol = GameCenter::ReplyTag(request, 0);
        if (shape.destination == 0 || GameCenter::ReplyTag(request, 1) == "0") {
            datacenter::RefillList(list, newestFirst, shape.nameFromTag0 ? &symbol : nullptr);
        } else if constexpr (requires(const T& record, DataNode& node) { record.WriteKbars(node); }) {
            std::string destination;
            GetText(destination, shape.destination);
            std::string json = KLineKbarsJson(newestFirst);
            // Without its destination text the registry would file the bars as a quote of the symbol.
            if (destination.empty() || json.empty())
                status = kKLineUnreadable;
            else
                LumeriStockRegistry::Instance().HandleMessage("sub-" + symbol, destination, json);
        } else {
            status = kKLineUnreadable;  // a record the feed has no form for cannot be handed on
        }
    }
    reply.Post(shape.message, shape.p2);
}

// The same for a list of the process's data centre; nothing when there is none.
template <class T>
void ReadKLineReply(HTTPRequest* request, GuardedList<T> GameCenter::*list, void (T::*readRow)(const DataNode&),
                    const KLineReplyShape& shape) {
    if (GameCenter* center = GameCenter::Instance())
        ReadKLineReply(*center, request, center->*list, readRow, shape);
}
