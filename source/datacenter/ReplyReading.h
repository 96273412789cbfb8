// ReplyReading: how every reply reader opens and closes: the data centre found, the reply read by its envelope
// into a document and a status, and the reply message posted once through GameCenter::PostReply.
#pragma once

#include <cstdint>

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

// Without a data centre (it is gone, or not made yet) nothing is read and nothing is posted, as a reader that
// finds none returns at once. A reader that posts nothing (a registry snapshot, a step whose next step reports)
// still closes through PostReply when the reading ends, so a kept data set hears of every reply.
class ReplyReading {
public:
    using Envelope = bool (GameCenter::*)(HTTPRequest*, DataNode*, int32_t*);
    static constexpr Envelope kApi = &GameCenter::ParseApiReply;
    static constexpr Envelope kRest = &GameCenter::ParseRestReply;
    static constexpr Envelope kData = &GameCenter::ParseDataReply;
    static constexpr Envelope kEncrypted = &GameCenter::ParseEncryptedReply;
    static constexpr Envelope kEncryptedQuoted = &GameCenter::ParseEncryptedQuotedReply;
    // For readers that take the transfer apart themselves: nothing is parsed and the status stays -1.
    static constexpr Envelope kOwnReading = nullptr;

    ReplyReading(HTTPRequest* request, Envelope envelope) : ReplyReading(GameCenter::Instance(), request, envelope) {}
    ReplyReading(GameCenter& center, HTTPRequest* request, Envelope envelope)
        : ReplyReading(&center, request, envelope) {}
    ~ReplyReading() {
        reading_ = outer_;
        if (center && !closed_)
            GameCenter::PostReply(request, 0, status, 0, GameCenter::ReplyTo::kNobody);
    }
    ReplyReading(const ReplyReading&) = delete;
    ReplyReading& operator=(const ReplyReading&) = delete;

    // Reads the reply with `envelope` now (a reader that first tries a reading of its own). A reply that did
    // not read never reports success, whatever status the envelope left.
    bool Parse(Envelope envelope) {
        ok_ = center && envelope && (center->*envelope)(request, &document, &status) && status == 0;
        if (!ok_ && status == 0)
            status = -1;
        return ok_;
    }
    // Whether the envelope read the reply with status 0.
    bool Ok() const { return ok_; }

    // The reply message, p1 the status: once, and nothing without a data centre.
    void Post(int32_t id, uint64_t p2 = 0, GameCenter::ReplyTo to = GameCenter::ReplyTo::kAsker) {
        if (!center || closed_)
            return;
        closed_ = true;
        GameCenter::PostReply(request, id, status, p2, to);
    }

    // The request whose reply this thread is reading now, if any: the lists it refills remember it.
    static const HTTPRequest* Reading() { return reading_; }

    GameCenter* const center;
    HTTPRequest* const request;
    DataNode document;
    int32_t status = -1;

private:
    ReplyReading(GameCenter* found, HTTPRequest* reply, Envelope envelope) : center(found), request(reply) {
        reading_ = reply;
        if (envelope)
            Parse(envelope);
    }

    static inline thread_local const HTTPRequest* reading_ = nullptr;
    const HTTPRequest* const outer_ = reading_;
    bool ok_ = false;
    bool closed_ = false;
};
