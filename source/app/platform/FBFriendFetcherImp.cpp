// The social sign-in bridge on Linux: provider, token and the stored profile.
#include "app/platform/FBFriendFetcherImp.h"

#include "foundation/DataNode.h"

FBFriendFetcherImp::FBFriendFetcherImp(std::string provider) : provider_(std::move(provider)) {}

void FBFriendFetcherImp::Logout() {
    SetLoginState(kSignedOut);
    profilePending_ = false;
    friendsPending_ = false;
}

bool FBFriendFetcherImp::GetAccessToken(std::string& out) const {
    if (loginState_ != kSignedIn || accessToken_.empty())
        return false;
    out = accessToken_;
    return true;
}

void FBFriendFetcherImp::Serialize(DataNode& node, bool save) {
    FBFriendFetcher::Serialize(node, save);
    if (save) {
        node.GetOrAddChild("access_token").value = accessToken_;
    } else if (const DataNode* token = node.FindChild("access_token")) {
        accessToken_ = token->value;
    }
}
