// What every screen that edits the member's watch groups shares: the group-name rule, new group ids, and the
// save road (both texts of the pool written in one walk, the service's form sent, the pool form kept for the
// profile until the service takes the save).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/GroupRecords.h"

class CustomUI;

namespace watchgroups {

// The most groups an editor keeps (text 91 names it) and the most stocks a popup adds a stock to (text 84).
inline constexpr int32_t kMaxGroups = 20;
inline constexpr int32_t kMaxStocksInGroup = 50;

// A typed name is taken when every one-byte character is an ASCII letter or digit; characters of two or more
// bytes pass whatever they are. A byte that starts no valid UTF-8 sequence counts as a one-byte character
// that is neither, so malformed text is refused and the walk always moves on.
bool IsAcceptedGroupName(std::string_view name);

// A new group's local id: its UTC+8 creation time as "%04d%02d%02d%02d%02d%02d". When that id is taken (two
// groups made in one second) the time moves on a second at a time until the id is free.
std::string MakeGroupId(std::time_t createdAt, const std::function<bool(const std::string&)>& taken);

// Whether a group named `name` may join the `groups` an editor holds: the 21st group is refused with text 91
// (the limit), a name the rule refuses with text 257, each in the screen's error box; an empty name is passed over.
bool AcceptNewGroup(CustomUI& screen, size_t groups, const std::string& name);

// A new group's id (MakeGroupId) free among the data centre's groups and those `takenHere` names.
std::string MakeNewGroupId(std::time_t createdAt, const std::function<bool(const std::string&)>& takenHere);

// One screen's save of the whole group list. Send writes both forms from the same records (null entries
// skipped), sends the service's form with the busy indicator and the screen's class name as tag, and keeps
// the pool form until the reply (message 96) says yes: a refused save leaves the profile's text as it was.
class GroupSave {
public:
    enum class Outcome {
        kNotOurs,  // no save of this screen was waiting: another screen's reply
        kFailed,   // the status was shown with ShowErrorCode; the screen stays as it is
        kSaved,    // the profile holds the new pool and message 24 was posted to the screen's manager
    };

    // False when no request went out (no data centre, no member signed in, or a text the centre refused);
    // the data centre then keeps the edit and sends it again itself.
    bool Send(const std::vector<RefPtr<datacenter::StockGroup>>& groups, const std::string& tag);
    Outcome OnReply(CustomUI& screen, int32_t status);

    bool IsWaiting() const { return !pendingPoolText_.empty(); }
    // The pool form of the save in flight; empty when none.
    const std::string& GetPendingPoolText() const { return pendingPoolText_; }

private:
    std::string pendingPoolText_;
};

}  // namespace watchgroups
