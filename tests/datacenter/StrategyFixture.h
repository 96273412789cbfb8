// A data centre signed in to the strategy services of the simulator under the test's own scope: role tokens
// at hand, and the dataTrans requests as the simulator deciphered and checked them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace replytest {

// One dataTrans request as the simulator read it.
struct LoggedTrans {
    std::string path;  // after the scope
    std::string txid;
    std::vector<std::pair<std::string, std::string>> params;  // in the order the body carried them
    std::string json;                                         // the deciphered body
    std::string result;                                       // the inner reply's "result"
};

class StrategyFixture : public DataApiFixture {
protected:
    // Asks for a role token and waits for its reply; the token must arrive.
    template <class Request>
    void ObtainToken(Request request, std::string GameCenter::*token) {
        ASSERT_TRUE((center.*request)("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.Any(); }));
        ASSERT_FALSE((center.*token).empty());
        window.messages.clear();
    }

    // The dataTrans requests of this scope, in the order they arrived.
    std::vector<LoggedTrans> LoggedTransRequests() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<LoggedTrans> out;
        for (DataNode* request : Children(root, "requests")) {
            if (!request->FindChild("txid"))
                continue;
            LoggedTrans logged;
            logged.path = ChildText(*request, "path").substr(scope.size());
            logged.txid = ChildText(*request, "txid");
            logged.json = ChildText(*request, "json");
            logged.result = ChildText(*request, "result");
            // "params" is an array of [key, value] pairs; a value that is not a text arrives as its JSON.
            for (DataNode* pair : Children(*request, "params")) {
                if (pair->children.size() < 2)
                    continue;
                logged.params.emplace_back(pair->children[0].value, pair->children[1].value);
            }
            out.push_back(std::move(logged));
        }
        return out;
    }
};

}  // namespace replytest
