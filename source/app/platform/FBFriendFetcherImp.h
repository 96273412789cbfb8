// The social sign-in bridge on Linux: the sign-in page in a WebKitGTK view whose "login" script message hands
// over the token, and the graph requests through the terminal's HTTP connection. The token stays in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/FBFriendFetcher.h"
#include "foundation/RefCountable.h"

struct SDL_Window;
class HTTPConnection;
class HTTPRequest;
class WebViewController;

class FBFriendFetcherImp : public FBFriendFetcher {
public:
    // Friend pages followed for one list at most: a graph that always offers one more page is cut off there.
    static constexpr int32_t kMaxFriendPages = 50;
    static constexpr const char* kLoginHandler = "login";

    // On the given connection, or the terminal's own when null.
    explicit FBFriendFetcherImp(std::string provider, HTTPConnection* connection = nullptr);
    // Cancels the requests still pending (their replies never reach a deleted fetcher) and hides the page.
    ~FBFriendFetcherImp() override;

    const char* GetProvider() const override { return provider_.c_str(); }
    void OpenLogin() override;
    void Logout() override;
    void RequestProfile() override;
    void RequestFriends() override;
    bool PostFeed(const FBFeedPost& post, const std::string* recipient) override;
    bool GetAccessToken(std::string& out) const override;
    bool IsProfilePending() const override { return profilePending_; }
    bool IsFriendsPending() const override { return friendsPending_; }

    // The terminal's window: the sign-in page covers it. Without one the page has a window of its own.
    void SetParentView(SDL_Window* window) { parent_ = window; }

    // The sign-in pages' base and the graph interface's base, each ending in "/" (tests point them at the
    // simulator). Empty restores the defaults.
    static void SetHosts(const std::string& signInBase, const std::string& graphBase);
    static std::string SignInBase();
    static std::string GraphBase();

    // A script message of the sign-in page; only the sign-in page's own origin is believed.
    void OnScriptMessage(const std::string& handler, const std::string& body, bool isText, const std::string& origin);

    // ---- State, for tests ----
    const std::string& GetSignInUrl() const { return signInUrl_; }
    WebViewController* GetSignInView() const { return signIn_.get(); }
    size_t PendingRequestCount() const { return pending_.size(); }
    int32_t FriendPagesAsked() const { return friendPages_; }
    int32_t RefusedMessages() const { return refusedMessages_; }

private:
    enum class Reply { Profile, Friends, Feed };
    // Sends one graph request; false when the connection refused it.
    bool SendGraph(const std::string& url, int32_t method,
                   const std::vector<std::pair<std::string, std::string>>& fields, Reply kind);
    void OnReply(HTTPRequest* request, Reply kind);
    void OnProfileReply(HTTPRequest* request);
    void OnFriendsReply(HTTPRequest* request);
    // Whether a paging URL may be followed: on the graph interface's own origin.
    static bool IsGraphUrl(const std::string& url);
    void HideSignIn();

    std::string provider_;
    std::string accessToken_;  // in memory only, never in the profile file
    bool profilePending_ = false;
    bool friendsPending_ = false;
    HTTPConnection* connection_;  // not owned
    std::unique_ptr<WebViewController> signIn_;
    std::string signInUrl_;
    std::string signInOrigin_;
    SDL_Window* parent_ = nullptr;  // not owned
    std::vector<RefPtr<HTTPRequest>> pending_;
    int32_t friendPages_ = 0;
    int32_t refusedMessages_ = 0;
};
