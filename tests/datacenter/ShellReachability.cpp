// The shell installs its reachability monitor at start-up; the data centre's suites run without that
// start-up, so they install it the same way and keep steering it with InternetStateImp::ForceStatus.
#include "app/platform/InternetStateImp.h"
#include "net/InternetState.h"

#include <gtest/gtest.h>

namespace {

class ShellReachability : public ::testing::Environment {
public:
    void SetUp() override { InternetState::Install(InternetStateImp::Instance()); }
    void TearDown() override { InternetState::Install(nullptr); }
};

const ::testing::Environment* const kShellReachability =
    ::testing::AddGlobalTestEnvironment(new ShellReachability);

}  // namespace
