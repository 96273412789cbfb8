// DataTransRequest: one enciphered data transfer request (txid and data) being built, every parameter summed.
#pragma once

#include <cstdio>
#include <string>

#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "net/HTTPRequest.h"

// Member tokens travel in these bodies, so a URL that is not HTTPS gives no request and every step after is
// a no-op that ends in a false Send.
struct DataTransRequest {
    RefPtr<HTTPRequest> request;

    DataTransRequest(const std::string& url, const std::string& tag) {
        if (!IsSecureServiceUrl(url.c_str())) {
            std::fprintf(stderr, "GameCenter: refusing to send member data over %s\n", url.c_str());
            return;
        }
        request = GameCenter::NewRequest(url, HTTPRequest::kMethodPost, tag);
    }

    // The member service's own endpoint.
    static DataTransRequest Member(const std::string& tag) {
        return DataTransRequest(GameCenter::MemberServiceUrl("dataTrans", "CorvaniApi/"), tag);
    }

    DataTransRequest& Param(const char* key, const std::string& value) {
        if (request)
            GameCenter::AddRequestParam(request.Get(), key, value, true);
        return *this;
    }

    // With `quoteAll` false a value that starts with "[" enters the body as a JSON array; the request is
    // refused (false, nothing sent) when such a value is not one.
    bool Send(GameCenter& center, const char* code, bool deviceParams, void (*reader)(HTTPRequest*),
              bool busy, bool quoteAll = true) {
        if (!request)
            return false;
        if (deviceParams)
            GameCenter::AddDeviceParams(request.Get(), true);
        std::string body;
        if (!GameCenter::BuildDataTransBody(request->params, code, kKeyLength, quoteAll, body))
            return false;
        request->SetFormField("txid", code, false);
        request->SetFormField("data", body, false);
        return center.SendRequest(request, reader, busy);
    }

    static constexpr int kKeyLength = 16;  // AES-128
};

// The value of a parameter the request itself sent; empty when it has none.
inline std::string SentParam(const HTTPRequest* request, const char* key) {
    for (size_t i = 0; i + 2 < request->params.size(); i += 3)
        if (request->params[i] == key)
            return request->params[i + 1];
    return std::string();
}

inline uint64_t StatusParam(int32_t status) {
    return static_cast<uint64_t>(static_cast<int64_t>(status));
}
