// The bearer tokens the live feeds send with CONNECT, read from the data centre that holds them.
#pragma once

#include <string>

namespace FeedTokens {

// Reads one token where it is kept; called on the frame thread, like the data centre's own code.
using Getter = std::string (*)();

// The data centre installs its getters at start-up; without one (or after null) the token is empty.
void SetDataTokenSource(Getter getter);
void SetRoleTokenSource(Getter getter);

// The data API's bearer token: the market-data feeds.
std::string DataToken();
// The signed-in role's service token: the alert feed.
std::string RoleServiceToken();

}  // namespace FeedTokens
