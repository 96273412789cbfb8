// GameCenterSimulator: a data centre that keeps its one request unsent and answers from a stored document.
#pragma once

#include <cstdint>
#include <string>

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/RefCountable.h"

class HTTPConnection;
class HTTPRequest;

// For tests and demonstrations set up without a network; the application itself never makes one. Single
// thread: Send, Deliver and the reply callbacks all run on the caller's thread.
class GameCenterSimulator : public GameCenter {
public:
    explicit GameCenterSimulator(HTTPConnection* connection);
    ~GameCenterSimulator() override;

    // Keeps the request (taking over the caller's reference) in place of the one held so far, which is
    // dropped without its callback. Nothing reaches the connection.
    bool Send(HTTPRequest* request, bool showBusy) override;
    // Answers with a copy of `reply` and the code `result`, which the document's "result" also holds; true
    // only for code 0, as the network readers report success.
    bool ParseEncryptedReply(HTTPRequest* request, DataNode* document, int32_t* code) override;

    // Runs the held request's reply callback, then lets it go; nothing when none is held.
    void Deliver();
    // Consecutive identifiers, counted from the seconds between 2000-01-01 and the construction (local time).
    std::string NextId();

    // What the encrypted-reply reader answers from now on.
    void SetReply(const DataNode& document, int32_t code);
    HTTPRequest* Pending() const { return pending_.Get(); }

    DataNode reply;
    int32_t result = 0;

private:
    RefPtr<HTTPRequest> pending_;
    uint64_t nextId_ = 0;
};
