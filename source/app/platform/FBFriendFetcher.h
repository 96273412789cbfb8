// The social sign-in bridge: the member's social network account, profile and friends, kept in fb_profile.xml.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DataNode;

// A feed post's texts, as the caller gives them.
struct FBFeedPost {
    std::string link;
    std::string picture;
    std::string name;
    std::string caption;
    std::string description;
};

// One person at the social network: the member or a friend. Readers get copies, never a pointer into the list.
struct FBFriend {
    std::string id;
    std::string name;
    std::string email;
    std::string birthday;
    std::string gender;
    std::string pictureUrl;
    // FIXME: the cached picture, its download and its lock arrive with the sign-in road.
};

// The process-wide fetcher is made by Select and owned here; callers own nothing of it.
class FBFriendFetcher {
public:
    enum LoginState : int32_t { kSignedOut = 0, kTokenReceived = 1, kSignedIn = 2, kFailed = 3, kCancelled = 5 };
    static constexpr int32_t kMsgLoginState = 33;
    static constexpr int32_t kMsgProfile = 34;
    static constexpr int32_t kMsgFriends = 35;

    // Registers as the process-wide fetcher.
    FBFriendFetcher();
    // Forgets the process-wide pointer when it is this one.
    virtual ~FBFriendFetcher();
    FBFriendFetcher(const FBFriendFetcher&) = delete;
    FBFriendFetcher& operator=(const FBFriendFetcher&) = delete;

    // The fetcher of the provider ("" means "facebook"): the current one when it has that provider, else a new
    // one that replaces it and has loaded "fb_profile.xml"; null (and none left) for a provider other than
    // "facebook" and "google".
    static FBFriendFetcher* Select(const std::string& provider);
    static FBFriendFetcher* Get();
    // Deletes the current fetcher (shut-down).
    static void Destroy();

    virtual const char* GetProvider() const = 0;
    virtual void OpenLogin() = 0;
    virtual void Logout() = 0;
    virtual void RequestProfile() = 0;
    virtual void RequestFriends() = 0;
    // A non-empty recipient goes as "to"; the connection's answer to the send.
    virtual bool PostFeed(const FBFeedPost& post, const std::string* recipient) = 0;
    virtual int32_t GetLoginState() const { return loginState_; }
    // The token while signed in (state 2) and not empty; false otherwise.
    virtual bool GetAccessToken(std::string& out) const = 0;
    // Writes ("me", then "friends" when there are any) into the node or reads them from it.
    virtual void Serialize(DataNode& node, bool save);
    // Stores the state (0 also forgets the member's id and name) and posts message 33 with it.
    virtual void SetLoginState(int32_t state);
    // Posts 34 with the outcome.
    virtual void NotifyProfile(bool ok);
    // A complete list: friends loaded and 35 posted; nothing when not ok.
    virtual void NotifyFriends(bool ok);
    virtual void NotifyFeedPosted(bool) {}
    virtual bool IsProfilePending() const { return false; }
    virtual bool IsFriendsPending() const { return false; }

    // The profile file in the image cache folder: read it when it loads; false when it does not.
    bool LoadProfile(const std::string& fileName);
    // Writes the profile as XML text with a byte-order mark; false when the write fails.
    bool SaveProfile();

    // A copy of the member.
    FBFriend GetMe() const;
    size_t FriendCount() const;
    // A copy of the friend at the index; false out of range.
    bool FriendAt(size_t index, FBFriend& out) const;
    // A copy of the member when the ids match, else of the first friend with that id; false for an empty id.
    bool FindFriend(const std::string& id, FBFriend& out) const;
    // Appends, taking ownership.
    void AddFriend(std::unique_ptr<FBFriend> person);
    bool AreFriendsLoaded() const { return friendsLoaded_; }
    const std::string& GetProfilePath() const { return profilePath_; }

    void ClearFriends();

protected:
    // Updates the member or the friend with this id, or appends a friend; false without id or name.
    bool MergePerson(const FBFriend& person);

    int32_t loginState_ = kSignedOut;
    FBFriend me_;
    std::vector<std::unique_ptr<FBFriend>> friends_;
    std::string profilePath_;
    bool friendsLoaded_ = false;
    mutable std::mutex lock_;  // guards the friend list
};
