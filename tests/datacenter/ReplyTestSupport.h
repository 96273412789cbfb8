// Helpers of the envelope, reply and member tests: a recording window, hand-made replies, the simulator's
// vectors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPRequest.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace replytest {

// A window that writes down every message it is offered.
class RecordingManager : public CustomUIManager {
public:
    std::vector<UIMessage> messages;

    // Dispatches what is queued and adds it to `messages`; returns the whole record.
    const std::vector<UIMessage>& Pump() {
        Update(0.0f);
        return messages;
    }
    std::optional<UIMessage> Find(int32_t id) {
        Pump();
        for (const UIMessage& message : messages)
            if (message.id == id)
                return message;
        return std::nullopt;
    }
    int Count(int32_t id) {
        Pump();
        int count = 0;
        for (const UIMessage& message : messages)
            count += message.id == id ? 1 : 0;
        return count;
    }

protected:
    bool OfferToScreens(const UIMessage& message) override {
        messages.push_back(message);
        return true;
    }
};

inline int64_t Status(const UIMessage& message) {
    return static_cast<int64_t>(message.p1);
}

// Stores a reply as the connection would, without calling back.
inline void SetReply(HTTPRequest* request, int32_t state, int32_t status, const std::string& body) {
    request->state = state;
    request->status = status;
    request->response.assign(body.begin(), body.end());
    request->response.push_back(0);
    request->responseLength = static_cast<int32_t>(body.size());
}

// A request posted with the code as its "txid", as a member request is.
inline RefPtr<HTTPRequest> CodedRequest(const std::string& code) {
    RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
        new HTTPRequest("https://127.0.0.1/CorvaniApi/dataTrans.do", HTTPRequest::kMethodPost, false, false));
    request->SetFormField("txid", code, false);
    request->SetFormField("data", "", false);
    return request;
}

// The known-answer vectors the simulator's own envelope code wrote.
inline DataNode& EnvelopeVectors() {
    static DataNode vectors = [] {
        DataNode root;
        std::string text = testsupport::ReadFileBytes(
            testsupport::SourcePath("tests/datacenter/fixtures/envelope-vectors.json"));
        JsonDoc(&root).Parse(text);
        return root;
    }();
    return vectors;
}

// The children named `name` of a node.
inline std::vector<DataNode*> Children(DataNode& node, const char* name) {
    std::vector<DataNode*> out;
    for (DataNode& child : node.children)
        if (child.name == name)
            out.push_back(&child);
    return out;
}

inline std::string ChildText(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? child->value : std::string();
}

}  // namespace replytest
