// ReadListReply: the one shape of every reply reader that refills a record list from a parsed reply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"
#include "net/HTTPRequest.h"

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
    DataNode document;
    int32_t status = -1;
    if ((center.*shape.parse)(request, &document, &status) && status == 0) {
        // Records are made before the lock is taken; the list only receives them.
        std::vector<RefPtr<T>> records;
        for (DataNode* item = document.FindChild(shape.itemKey); item; item = document.FindNextSibling()) {
            RefPtr<T> record = MakeRef<T>();
            read(*record, *item);
            records.push_back(std::move(record));
        }
        GuardedListLock lock(list);
        list.Clear();
        if (shape.nameFromTag0)
            list.name = GameCenter::ReplyTag(request, 0);
        if (shape.atFront) {
            for (auto it = records.rbegin(); it != records.rend(); ++it)
                list.Add(*it);
        } else {
            for (const RefPtr<T>& record : records)
                list.Add(record);
        }
    }
    GameCenter::PostReply(request, shape.message, status, shape.p2);
}

// The same for a list of the process's data centre; nothing when there is none.
template <class T, class Read>
void ReadListReply(HTTPRequest* request, GuardedList<T> GameCenter::*list, const ReplyListShape& shape,
                   Read read) {
    if (GameCenter* center = GameCenter::Instance())
        ReadListReply(*center, request, center->*list, shape, read);
}
