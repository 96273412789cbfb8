// The reply lists: reply items read into new records, record lists refilled or extended under their lock, and
// ReadListReply, the one shape of every reply reader that refills a record list from a parsed reply.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyReading.h"
#include "foundation/DataNode.h"
#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"
#include "net/HTTPRequest.h"

namespace datacenter {

// One new record per child `key` of `parent`, in document order, each filled by `read(record, child)`.
template <class T, class Read>
std::vector<RefPtr<T>> ReadItems(const DataNode& parent, std::string_view key, Read read) {
    std::vector<RefPtr<T>> records;
    for (const DataNode& child : parent.children) {
        if (child.name != key)
            continue;
        RefPtr<T> record = MakeRef<T>();
        read(*record, child);
        records.push_back(std::move(record));
    }
    return records;
}

// Replaces the list's records under its lock, which is held for the whole refill so a screen never sees a
// half-filled list. The list is named `name` when one is given; otherwise it keeps the name it had.
// Replies can overtake one another: a reply that names the list (the stock it was asked for), read while the
// list holds the named reply of a request asked after its own (a late reply for the stock just left), leaves
// the list as it is. Unnamed lists (a member's saved tactics, a market table) take every reply.
template <class T>
void RefillList(GuardedList<T>& list, const std::vector<RefPtr<T>>& records, const std::string* name = nullptr) {
    GuardedListLock lock(list);
    const HTTPRequest* reading = name && !name->empty() ? ReplyReading::Reading() : nullptr;
    if (reading && reading->askOrder < list.filledBy)
        return;
    std::string kept = name ? *name : list.name;
    list.Clear();
    list.name = std::move(kept);
    if (reading)
        list.filledBy = reading->askOrder;
    for (const RefPtr<T>& record : records)
        list.Add(record);
}

// Appends the records under the list's lock.
template <class T>
void ExtendList(GuardedList<T>& list, const std::vector<RefPtr<T>>& records) {
    GuardedListLock lock(list);
    for (const RefPtr<T>& record : records)
        list.Add(record);
}

}  // namespace datacenter

// How a reader places the records of one reply.
struct ReplyListShape {
    // The envelope reader that checks the transfer and parses the body (ParseApiReply, ParseRestReply, ...).
    bool (GameCenter::*parse)(HTTPRequest*, DataNode*, int32_t*) = &GameCenter::ParseApiReply;
    const char* itemKey = "Data";  // the repeated member that holds one record each
    bool nameFromTag0 = false;     // the list's name becomes reply tag 0
    bool atFront = false;          // each record is inserted at the front, so the list ends reversed
    int32_t message = 0;           // the reply message, posted with p1 = status
    uint64_t p2 = 0;
};

// Reads a completed request's reply and, when it parsed with status 0, refills `list`: cleared, named, one
// new record per item read by `read(record, item)`; the lock is held for the whole refill so a screen never
// sees a half-filled list, and released before the message is posted. A failed reply leaves the list and its
// name as they were. The message is posted in every case.
template <class T, class Read>
void ReadListReply(GameCenter& center, HTTPRequest* request, GuardedList<T>& list,
                   const ReplyListShape& shape, Read read) {
    ReplyReading reply(center, request, shape.parse);
    if (reply.Ok()) {
        DataNode& document = reply.document;
        // Records are made before the lock is taken; the list only receives them.
        std::vector<RefPtr<T>> records;
        for (DataNode* item = document.FindChild(shape.itemKey); item; item = document.FindNextSibling()) {
            RefPtr<T> record = MakeRef<T>();
            read(*record, *item);
            records.push_back(std::move(record));
        }
        if (shape.atFront)
            std::reverse(records.begin(), records.end());
        const std::string unnamed;
        datacenter::RefillList(list, records, shape.nameFromTag0 ? &GameCenter::ReplyTag(request, 0) : &unnamed);
    }
    reply.Post(shape.message, shape.p2);
}

// The same for a list of the process's data centre; nothing when there is none.
template <class T, class Read>
void ReadListReply(HTTPRequest* request, GuardedList<T> GameCenter::*list, const ReplyListShape& shape,
                   Read read) {
    if (GameCenter* center = GameCenter::Instance())
        ReadListReply(*center, request, center->*list, shape, read);
}
