// The reachability bridge as the lower layers ask it: the installed monitor, or "unreachable" without one.
#include "net/InternetState.h"

#include <gtest/gtest.h>

namespace {

// Checks that an installed monitor answers both reachability calls and that without one both
// answer false. FixedState gives the same preset answer to each call, so a true can only come from
// it.
class FixedState : public InternetState {
public:
    explicit FixedState(bool connected) : connected_(connected) {}
    bool IsConnected() override { return connected_; }
    bool GetStatus() override { return connected_; }

private:
    bool connected_;
};

TEST(InternetStateTest, TheInstalledMonitorAnswersAndWithoutOneNothingIsReachable) {
    InternetState::Install(nullptr);
    EXPECT_FALSE(InternetState::Installed().IsConnected());
    EXPECT_FALSE(InternetState::Installed().GetStatus());

    FixedState online(true);
    InternetState::Install(&online);
    EXPECT_EQ(&InternetState::Installed(), &online);
    EXPECT_TRUE(InternetState::Installed().IsConnected());
    EXPECT_TRUE(InternetState::Installed().GetStatus());

    // The monitor is a local variable, so it is taken out before its scope ends.
    InternetState::Install(nullptr);
    EXPECT_FALSE(InternetState::Installed().IsConnected());
}

}  // namespace
