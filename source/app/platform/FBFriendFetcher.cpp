// The social sign-in bridge's shared part: the process-wide fetcher, the profile file and the friend list.
#include "app/platform/FBFriendFetcher.h"

#include "app/platform/FBFriendFetcherImp.h"
#include "foundation/DataNode.h"
#include "foundation/ImageCachePath.h"
#include "ui/UIManager.h"

namespace {

// The constructor registers every fetcher here, including one made outside Select, while `owned`
// holds only the one Select made. Destroy therefore ends just that one.
FBFriendFetcher* current = nullptr;
std::unique_ptr<FBFriendFetcher> owned;

void WritePerson(DataNode& node, const FBFriend& person) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"id", &person.id},         {"name", &person.name},     {"email", &person.email},
        {"birthday", &person.birthday}, {"gender", &person.gender}, {"cached_pic_url", &person.pictureUrl}};
    for (const auto& [name, value] : fields) {
        // Empty fields are left out of the file, and ReadPerson leaves a field without a child as
        // it was.
        if (!value->empty())
            node.GetOrAddChild(name).value = *value;
    }
}

void ReadPerson(DataNode& node, FBFriend& person) {
    const std::pair<const char*, std::string*> fields[] = {
        {"id", &person.id},         {"name", &person.name},     {"email", &person.email},
        {"birthday", &person.birthday}, {"gender", &person.gender}, {"cached_pic_url", &person.pictureUrl}};
    for (const auto& [name, value] : fields) {
        if (const DataNode* child = node.FindChild(name))
            *value = child->value;
    }
}

}  // namespace

FBFriendFetcher::FBFriendFetcher() {
    current = this;
}

FBFriendFetcher::~FBFriendFetcher() {
    // A fetcher constructed later has already taken the place, and its registration must survive
    // the end of this one.
    if (current == this)
        current = nullptr;
}

FBFriendFetcher* FBFriendFetcher::Get() {
    return current;
}

FBFriendFetcher* FBFriendFetcher::Select(const std::string& provider) {
    const std::string name = provider.empty() ? "facebook" : provider;
    if (current && name == current->GetProvider())
        return current;
    // The earlier fetcher goes even when the name turns out to be unknown, so pointers from a
    // previous Select must not be used after a call with another provider.
    owned.reset();
    if (name != "facebook" && name != "google")
        return nullptr;
    owned = std::make_unique<FBFriendFetcherImp>(name);
    // The result is not needed: without a readable file the fetcher simply starts with no stored
    // profile.
    owned->LoadProfile("fb_profile.xml");
    return owned.get();
}

void FBFriendFetcher::Destroy() {
    owned.reset();
}

void FBFriendFetcher::SetLoginState(int32_t state) {
    {
        // The inner block releases the lock before the message is posted, so posting never happens
        // with the profile locked.
        std::lock_guard<std::mutex> lock(lock_);
        loginState_ = state;
        if (state == kSignedOut) {
            me_.id.clear();
            me_.name.clear();
        }
    }
    // Going through int64_t keeps the sign: a state of -1 travels as all one bits and turns back
    // into -1 when the receiver narrows it.
    UIManager::PostToCurrent(kMsgLoginState, static_cast<uint64_t>(static_cast<int64_t>(state)), 0, nullptr);
}

bool FBFriendFetcher::LoadProfile(const std::string& fileName) {
    // Set before the load is tried, so SaveProfile has a path even when no file existed yet.
    profilePath_ = MakeImageCachePath(fileName);
    DataNode node;
    if (!node.LoadFile(profilePath_.c_str()))
        return false;
    // The document's root element is "facebook"; a loader may hand it back as the node or as its child.
    if (DataNode* root = node.FindChild("facebook"))
        Serialize(*root, false);
    else
        Serialize(node, false);
    return true;
}

bool FBFriendFetcher::SaveProfile() {
    DataNode node;
    node.name = "facebook";
    Serialize(node, true);
    // The path is empty until LoadProfile has run, and saving then reports failure without
    // writing.
    return !profilePath_.empty() && node.SaveFile(profilePath_.c_str(), false, true);
}

void FBFriendFetcher::Serialize(DataNode& node, bool save) {
    std::lock_guard<std::mutex> lock(lock_);
    if (save) {
        WritePerson(node.GetOrAddChild("me"), me_);
        // No "friends" element is written for an empty list. Loading such a file leaves the list
        // in memory untouched, while an element that is present replaces the list.
        if (!friends_.empty()) {
            DataNode& list = node.GetOrAddChild("friends");
            for (const auto& person : friends_) {
                DataNode entry;
                entry.name = "friend";
                WritePerson(entry, *person);
                // Appended directly because all entries share the name "friend", and a lookup by
                // name could not tell them apart.
                list.children.push_back(std::move(entry));
            }
        }
        return;
    }
    if (DataNode* me = node.FindChild("me"))
        ReadPerson(*me, me_);
    if (DataNode* list = node.FindChild("friends")) {
        friends_.clear();
        for (DataNode& entry : list->children) {
            auto person = std::make_unique<FBFriend>();
            ReadPerson(entry, *person);
            friends_.push_back(std::move(person));
        }
    }
}

void FBFriendFetcher::ClearFriends() {
    std::lock_guard<std::mutex> lock(lock_);
    friends_.clear();
    friendsLoaded_ = false;
}

size_t FBFriendFetcher::FriendCount() const {
    std::lock_guard<std::mutex> lock(lock_);
    return friends_.size();
}

bool FBFriendFetcher::FriendAt(size_t index, FBFriend& out) const {
    std::lock_guard<std::mutex> lock(lock_);
    // The list may have shrunk since the caller asked FriendCount, so a stale index gives false.
    // The copy made under the lock stays valid after ClearFriends frees the entry.
    if (index >= friends_.size())
        return false;
    out = *friends_[index];
    return true;
}

FBFriend FBFriendFetcher::GetMe() const {
    std::lock_guard<std::mutex> lock(lock_);
    return me_;
}

bool FBFriendFetcher::FindFriend(const std::string& id, FBFriend& out) const {
    // Signing out empties the member's own id, and an empty search id would otherwise match that
    // cleared profile.
    if (id.empty())
        return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (me_.id == id) {
        out = me_;
        return true;
    }
    for (const auto& person : friends_) {
        if (person->id == id) {
            out = *person;
            return true;
        }
    }
    return false;
}

void FBFriendFetcher::AddFriend(std::unique_ptr<FBFriend> person) {
    if (!person)
        return;
    std::lock_guard<std::mutex> lock(lock_);
    friends_.push_back(std::move(person));
}

bool FBFriendFetcher::MergePerson(const FBFriend& person) {
    if (person.id.empty() || person.name.empty())
        return false;
    std::lock_guard<std::mutex> lock(lock_);
    // The member's own profile is looked at first, so data that carries the own id updates it and
    // adds no friend. The loop then does not run.
    FBFriend* target = me_.id == person.id ? &me_ : nullptr;
    for (size_t i = 0; !target && i < friends_.size(); ++i) {
        if (friends_[i]->id == person.id)
            target = friends_[i].get();
    }
    if (!target) {
        friends_.push_back(std::make_unique<FBFriend>());
        // The list holds pointers to its entries, so this address stays good even if the vector
        // moves its storage.
        target = friends_.back().get();
    }
    // The email and gender of a known person are kept, while an empty birthday or picture address
    // does overwrite the earlier value.
    target->id = person.id;
    target->name = person.name;
    target->birthday = person.birthday;
    target->pictureUrl = person.pictureUrl;
    return true;
}

void FBFriendFetcher::NotifyProfile(bool ok) {
    UIManager::PostToCurrent(kMsgProfile, ok ? 1 : 0, 0, nullptr);
}

void FBFriendFetcher::NotifyFriends(bool ok) {
    // A failed fetch posts nothing and leaves friendsLoaded_ as it was, unlike NotifyProfile,
    // which posts 0 for a failure.
    if (!ok)
        return;
    friendsLoaded_ = true;
    UIManager::PostToCurrent(kMsgFriends, 0, 0, nullptr);
}
