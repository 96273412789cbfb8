// Reachability: the answer before monitoring starts, forced answers and the interfaces' own answer.
#include "app/platform/InternetStateImp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(InternetStateTest, AnswersFalseBeforeStart) {
    InternetStateImp monitor;
    InternetState* state = &monitor;
    EXPECT_FALSE(state->IsConnected());
    EXPECT_FALSE(state->GetStatus());
    EXPECT_EQ(InternetStateImp::Instance(), InternetStateImp::Instance());
}

TEST(InternetStateTest, ForcedAnswerOverridesTheInterfaces) {
    InternetStateImp state;
    state.ForceStatus(InternetStateImp::kReachable);
    EXPECT_TRUE(state.IsConnected());  // also before Start
    state.Start();
    const bool real = InternetStateImp::ReadInterfaces() == InternetStateImp::kReachable;
    state.ForceStatus(InternetStateImp::kNotReachable);
    EXPECT_FALSE(state.IsConnected());
    EXPECT_FALSE(state.GetStatus());
    state.ForceStatus(InternetStateImp::kReachable);
    EXPECT_TRUE(state.IsConnected());
    EXPECT_TRUE(state.GetStatus());
    state.ForceStatus(-1);
    EXPECT_EQ(state.IsConnected(), real);
}

TEST(InternetStateTest, RealAnswerFollowsTheInterfacesOnAnyThread) {
    InternetStateImp* state = InternetStateImp::Instance();
    state->Start();
    state->Start();  // a second start changes nothing
    const bool expected = InternetStateImp::ReadInterfaces() == InternetStateImp::kReachable;
    EXPECT_EQ(state->IsConnected(), expected);
    EXPECT_EQ(state->GetStatus(), expected);

    // Asked every frame from several threads at once: one answer, no crash, no race (under the sanitizers).
    std::atomic<int> disagreements{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t) {
        askers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                if (state->IsConnected() != expected)
                    ++disagreements;
            }
        });
    }
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(disagreements.load(), 0);
}

}  // namespace
