// A connection for headless screen tests: it keeps every request it is handed (queued, never transferred) with
// its URL and body, counts them by path, and closes one as its reader would, which tells the data centre's kept
// sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/RefCountable.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"

namespace screenhost {

class QueuedConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request) {
            urls.push_back(request->url);
            bodies.push_back(request->GetBody());
            requests.emplace_back().Assign(request);
        }
        return HTTPConnection::Send(request);
    }
    // The URLs kept (since a test last cleared them) whose path holds `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& url : urls)
            n += url.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The latest request whose URL holds `path` closed with reply message `id` (0 for a registry snapshot, which
    // posts none) and `status`. False when no such request went out.
    bool Answer(const std::string& path, int32_t id, int32_t status, uint64_t p2 = 0) {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if ((*it)->url.find(path) != std::string::npos) {
                GameCenter::PostReply(it->Get(), id, status, p2,
                                      id == 0 ? GameCenter::ReplyTo::kNobody : GameCenter::ReplyTo::kAsker);
                return true;
            }
        }
        return false;
    }

    // The same for the latest request whose body holds `code` (a data transfer's txid, such as "TBO_O_10"):
    // the back office's requests share one URL.
    bool AnswerCode(const std::string& code, int32_t id, int32_t status, uint64_t p2 = 0) {
        for (size_t i = requests.size(); i-- > 0;) {
            if (bodies[i].find(code) != std::string::npos) {
                GameCenter::PostReply(requests[i].Get(), id, status, p2,
                                      id == 0 ? GameCenter::ReplyTo::kNobody : GameCenter::ReplyTo::kAsker);
                return true;
            }
        }
        return false;
    }

    // Forgets what was sent so far: counts and answers start afresh.
    void Clear() {
        urls.clear();
        bodies.clear();
        requests.clear();
    }

    std::vector<std::string> urls;
    std::vector<std::string> bodies;
    std::vector<RefPtr<HTTPRequest>> requests;
};

}  // namespace screenhost
