// The social sign-in bridge on Linux: the stored profile and token now; the sign-in page and graph requests
// to come.
#pragma once

#include "app/platform/FBFriendFetcher.h"

class FBFriendFetcherImp : public FBFriendFetcher {
public:
    explicit FBFriendFetcherImp(std::string provider);
    ~FBFriendFetcherImp() override = default;

    const char* GetProvider() const override { return provider_.c_str(); }
    // FIXME: the sign-in page (web view with a script message channel) and the graph requests are not built;
    // OpenLogin and the requests do nothing.
    void OpenLogin() override {}
    void Logout() override;
    void RequestProfile() override {}
    void RequestFriends() override {}
    bool GetAccessToken(std::string& out) const override;
    // The base's nodes, then "access_token".
    void Serialize(DataNode& node, bool save) override;

private:
    std::string provider_;
    std::string accessToken_;
    bool profilePending_ = false;
    bool friendsPending_ = false;
};
