// The social sign-in bridge on Linux.
#include "app/platform/FBFriendFetcherImp.h"

#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/WebViewController.h"
#include "app/shell/AppCore.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AsciiCase.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"

namespace {

// Signs a member in through a web page, then fetches the profile and friends from the graph
// interface. OpenLogin shows the page, and its script message reaches OnScriptMessage, which keeps
// the token and asks for the profile; that reply moves the state from token received to signed in.
// Graph calls leave through SendGraph and come back through OnReply, which routes them by their
// Reply kind. pending_ holds a request until its reply, so the destructor can detach the ones
// still open. The host overrides are shared by all instances and affect only URLs built after they
// are set.
struct Hosts {
    std::string signIn;
    std::string graph;
};

// The static is built on first use and handed out by reference, so SetHosts writes the same object
// that SignInBase and GraphBase read.
Hosts& HostOverrides() {
    static Hosts hosts;
    return hosts;
}

// The path is relative and gets appended to SignInBase, which is why that base must end in "/".
// Null for another provider leaves OpenLogin with an empty URL.
const char* SignInPage(const std::string& provider) {
    if (provider == "facebook")
        return "upload/test/fblogin_mac.html";
    if (provider == "google")
        return "upload/test/google_login_mac.html";
    return nullptr;
}

// The reply as a tree, when the transfer completed and the body is JSON.
bool ReadReply(HTTPRequest* request, DataNode& out) {
    // JSON comes as data (application/json) or as text, as the server labels it.
    const bool bytes = request->responseKind == HTTPRequest::kResponseText ||
                       request->responseKind == HTTPRequest::kResponseData;
    // The length is checked against the buffer because the view below is built from it without a
    // further bound: a length of 500 over 300 received bytes is refused here.
    if (request->state != HTTPRequest::kStateCompleted || !bytes || request->responseLength <= 0 ||
        static_cast<size_t>(request->responseLength) > request->response.size())
        return false;
    // The view only borrows the request's bytes, so the request must stay alive until Parse
    // returns; OnReply holds a reference for that long.
    const std::string_view text(reinterpret_cast<const char*>(request->response.data()),
                                static_cast<size_t>(request->responseLength));
    return JsonDoc(&out).Parse(text);
}

// Follows picture, data, url down the tree. A missing level gives an empty string, so a person
// without a picture is still usable.
std::string PictureUrl(DataNode& person) {
    DataNode* picture = person.FindChild("picture");
    DataNode* data = picture ? picture->FindChild("data") : nullptr;
    return data ? data->ChildValue("url") : std::string();
}

}  // namespace

// The connection may still be null after the fallback, so code that uses it checks first. It is
// not owned and has to outlive this fetcher.
FBFriendFetcherImp::FBFriendFetcherImp(std::string provider, HTTPConnection* connection)
    : provider_(std::move(provider)),
      connection_(connection ? connection : static_cast<HTTPConnection*>(AppGetConnection())) {}

FBFriendFetcherImp::~FBFriendFetcherImp() {
    // The view's message callback captures this fetcher, so the view goes before anything else is
    // taken apart.
    HideSignIn();
    // Cancelled requests complete at once; without their callbacks nothing reaches this fetcher any more.
    std::vector<RefPtr<HTTPRequest>> pending = std::move(pending_);
    for (RefPtr<HTTPRequest>& request : pending) {
        request->SetCallback(nullptr);
        if (connection_)
            connection_->Cancel(request.Get());
    }
}

// Both bases are replaced together, but each falls back alone when empty: a graph override with an
// empty sign-in base keeps the default sign-in host.
void FBFriendFetcherImp::SetHosts(const std::string& signInBase, const std::string& graphBase) {
    HostOverrides() = Hosts{signInBase, graphBase};
}

std::string FBFriendFetcherImp::SignInBase() {
    const std::string& set = HostOverrides().signIn;
    // The sign-in pages live on the maker's own web host.
    return set.empty() ? std::string(ConfigManagementApiUrl()) : set;
}

std::string FBFriendFetcherImp::GraphBase() {
    const std::string& set = HostOverrides().graph;
    return set.empty() ? std::string("https://graph.facebook.com/") : set;
}

// The empty check matters because two URLs without a usable origin would otherwise compare equal.
// GraphBase is asked each time, so an override also moves the origin that paging may follow.
bool FBFriendFetcherImp::IsGraphUrl(const std::string& url) {
    const std::string origin = WebViewController::OriginOf(url);
    return !origin.empty() && origin == WebViewController::OriginOf(GraphBase());
}

// ---------------------------------------------------------------------------------------------------------
// Sign-in

void FBFriendFetcherImp::HideSignIn() {
    signIn_.reset();
}

void FBFriendFetcherImp::OpenLogin() {
    if (loginState_ == kSignedIn)
        return;
    // Set directly rather than through SetLoginState, so reopening the page posts no message 33
    // and keeps the member's stored id and name.
    loginState_ = kSignedOut;
    HideSignIn();
    const char* page = SignInPage(provider_);
    signInUrl_ = page ? SignInBase() + page : std::string();
    if (connection_)
        connection_->ApplyHostRewrite(signInUrl_);
    // Taken after the host rewrite: the page reports the origin it was really loaded from, and the
    // configured one might not match it.
    signInOrigin_ = WebViewController::OriginOf(signInUrl_);
    WebViewEvents events;
    // Capturing this is sound because signIn_ is owned by the fetcher and goes with it.
    events.message = [this](const std::string& handler, const std::string& body, bool isText,
                            const std::string& origin) { OnScriptMessage(handler, body, isText, origin); };
    WebViewController::Options options;
    options.messageHandlers = {kLoginHandler};
    options.scriptMayOpenWindows = true;
    options.popupTitle = "Facebook";
    // Position, then size. These values serve only when there is no parent window; otherwise the
    // page takes the parent's rectangle.
    int32_t rect[4] = {0, 0, 480, 640};
    if (parent_) {
        SDL_GetWindowPosition(parent_, &rect[0], &rect[1]);
        SDL_GetWindowSize(parent_, &rect[2], &rect[3]);
    }
    signIn_ = std::make_unique<WebViewController>(std::move(events), std::move(options));
    if (!signIn_->Show(parent_ == nullptr, rect)) {
        signIn_.reset();
        return;
    }
    signIn_->LoadUrl(signInUrl_);
}

void FBFriendFetcherImp::OnScriptMessage(const std::string& handler, const std::string& body, bool isText,
                                         const std::string& origin) {
    if (handler != kLoginHandler)
        return;
    // Only the sign-in page may hand over a token: a page it led to elsewhere is not trusted with the member's
    // account.
    if (signInOrigin_.empty() || origin != signInOrigin_) {
        std::fprintf(stderr, "social sign-in: a login message from %s refused\n", origin.c_str());
        ++refusedMessages_;
        return;
    }
    // Text carries an outcome, anything else is JSON with the token. A text other than the two
    // known ones leaves the state as it was, but the page is still closed below.
    if (isText) {
        std::fprintf(stderr, "receive string: %s\n", body.c_str());
        if (AsciiEqualsIgnoreCase(body, "login_failed"))
            SetLoginState(kFailed);
        else if (body == "cancel")
            SetLoginState(kCancelled);
    } else {
        DataNode message;
        const bool parsed = JsonDoc(&message).Parse(body);
        const DataNode* token = parsed ? message.FindChild("accessToken") : nullptr;
        if (token && !token->value.empty()) {
            // Listeners to this message see state 1, in which GetAccessToken still answers false;
            // the token is given out only once the profile has arrived.
            SetLoginState(kTokenReceived);
            accessToken_ = token->value;
            // Without clearing the flag, RequestProfile below would return early on behalf of an
            // older request. The friends go too, as the new token may belong to another member.
            profilePending_ = false;
            friendsPending_ = false;
            ClearFriends();
            RequestProfile();
        } else {
            SetLoginState(kFailed);
        }
    }
    HideSignIn();
}

void FBFriendFetcherImp::Logout() {
    SetLoginState(kSignedOut);
    accessToken_.clear();
    profilePending_ = false;
    friendsPending_ = false;
    HideSignIn();
}

// On false, out is left untouched, so a caller must look at the result before using the string.
bool FBFriendFetcherImp::GetAccessToken(std::string& out) const {
    if (loginState_ != kSignedIn || accessToken_.empty())
        return false;
    out = accessToken_;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Graph requests

bool FBFriendFetcherImp::SendGraph(const std::string& url, int32_t method,
                                   const std::vector<std::pair<std::string, std::string>>& fields, Reply kind) {
    if (!connection_)
        return false;
    // Adopt takes over the reference the new object starts with, so the request is freed when the
    // last RefPtr goes.
    RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(new HTTPRequest(url, method, false, false));
    for (const auto& [name, value] : fields)
        request->SetFormField(name, value, true);
    // The kind travels inside the callback because profile, friends and feed requests can be open
    // together.
    request->SetCallback([this, kind](HTTPRequest* done) { OnReply(done, kind); });
    // Send takes over one reference; the fetcher keeps its own until the reply.
    request->Retain();
    if (!connection_->Send(request.Get())) {
        // A refused request was not taken over, so the reference meant for Send is given back
        // here; otherwise the request would leak.
        request->Release();
        return false;
    }
    pending_.push_back(request);
    return true;
}

void FBFriendFetcherImp::OnReply(HTTPRequest* request, Reply kind) {
    // Erasing the entry below drops the fetcher's own reference, so this one keeps the request
    // readable for the handlers.
    RefPtr<HTTPRequest> keep(request);
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->Get() == request) {
            pending_.erase(it);
            break;
        }
    }
    switch (kind) {
    case Reply::Profile:
        OnProfileReply(request);
        break;
    case Reply::Friends:
        OnFriendsReply(request);
        break;
    case Reply::Feed: {
        DataNode reply;
        // A feed post counts as made only when the reply is JSON and names an id; an error reply
        // without one reports false.
        NotifyFeedPosted(ReadReply(request, reply) && reply.FindChild("id"));
        break;
    }
    }
}

void FBFriendFetcherImp::RequestProfile() {
    if (profilePending_)
        return;
    // The flag takes the send's answer, so a refused send leaves it false and the next call may
    // try again.
    profilePending_ = SendGraph(GraphBase() + "me", HTTPRequest::kMethodGet,
                                {{"fields", "id,name,picture"}, {"access_token", accessToken_}}, Reply::Profile);
}

void FBFriendFetcherImp::OnProfileReply(HTTPRequest* request) {
    profilePending_ = false;
    DataNode reply;
    const bool read = ReadReply(request, reply);
    const std::string id = read ? reply.ChildValue("id") : std::string();
    const std::string name = read ? reply.ChildValue("name") : std::string();
    const bool known = !GetMe().id.empty();
    if (!id.empty() && !name.empty()) {
        {
            // The lock covers only the member's fields and is released before the notifications:
            // std::mutex is not recursive, and a listener that reads the member would otherwise
            // block on its own thread.
            std::lock_guard<std::mutex> lock(lock_);
            me_.id = id;
            me_.name = name;
            me_.birthday = reply.ChildValue("birthday");
            me_.pictureUrl = PictureUrl(reply);
        }
        // Only the first profile after a token completes the sign-in; a later refresh leaves the
        // state alone and posts just the profile message.
        if (loginState_ == kTokenReceived)
            SetLoginState(kSignedIn);
        NotifyProfile(true);
    } else if (known) {
        if (loginState_ == kTokenReceived)
            SetLoginState(kSignedIn);
        NotifyProfile(true);
    } else {
        if (loginState_ == kTokenReceived)
            SetLoginState(kFailed);
        NotifyProfile(false);
    }
}

void FBFriendFetcherImp::RequestFriends() {
    if (friendsPending_)
        return;
    // The first page counts as 1, so the limit covers all requests made for one list.
    friendPages_ = 1;
    friendsPending_ = SendGraph(GraphBase() + "me/friends", HTTPRequest::kMethodGet,
                                {{"fields", "id,name,picture,birthday"}, {"access_token", accessToken_}},
                                Reply::Friends);
}

void FBFriendFetcherImp::OnFriendsReply(HTTPRequest* request) {
    friendsPending_ = false;
    DataNode reply;
    if (!ReadReply(request, reply)) {
        NotifyFriends(false);
        return;
    }
    // The search position lives in reply, so the loop body must not search reply itself; it reads
    // only from item.
    for (DataNode* item = reply.FindChild("data"); item; item = reply.FindNextSibling()) {
        FBFriend person;
        person.id = item->ChildValue("id");
        person.name = item->ChildValue("name");
        person.birthday = item->ChildValue("birthday");
        person.pictureUrl = PictureUrl(*item);
        // Entries without an id or name are dropped there, and a friend repeated on a later page
        // is updated instead of added twice.
        MergePerson(person);
    }
    DataNode* paging = reply.FindChild("paging");
    const std::string next = paging ? paging->ChildValue("next") : std::string();
    if (next.empty()) {
        NotifyFriends(true);
        return;
    }
    // The next page's URL carries the token: it goes to the graph interface only, and a list that never ends
    // is not followed for ever. Either way the list is incomplete, which is announced as nothing received.
    if (!IsGraphUrl(next) || friendPages_ >= kMaxFriendPages) {
        std::fprintf(stderr, "social sign-in: friend paging stopped at page %d (%s)\n", friendPages_,
                     IsGraphUrl(next) ? "page limit" : "another host");
        NotifyFriends(false);
        return;
    }
    // With a limit of 50, the reply to page 49 still leads to one more request, while a next link
    // on page 50 ends the list above.
    ++friendPages_;
    // The next URL already carries its query and token, so no fields are added.
    friendsPending_ = SendGraph(next, HTTPRequest::kMethodGet, {}, Reply::Friends);
    if (!friendsPending_)
        NotifyFriends(true);
}

// The result only says whether the connection took the request; whether the post was made arrives
// later through NotifyFeedPosted. An empty recipient is treated like none.
bool FBFriendFetcherImp::PostFeed(const FBFeedPost& post, const std::string* recipient) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"link", post.link}, {"picture", post.picture}, {"name", post.name}, {"caption", post.caption},
        {"description", post.description}};
    if (recipient && !recipient->empty())
        fields.emplace_back("to", *recipient);
    fields.emplace_back("access_token", accessToken_);
    return SendGraph(GraphBase() + "me/feed", HTTPRequest::kMethodPost, fields, Reply::Feed);
}
