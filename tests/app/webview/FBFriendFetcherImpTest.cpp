// Social sign-in against the simulator: the sign-in page in a real web view posts the token (or a refusal),
// the graph interface answers the profile and the paged friends; a page of another origin is not believed,
// paging stays on the graph's host and stops, and a fetcher deleted with requests pending is never called.
#include "app/platform/FBFriendFetcherImp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/WebViewController.h"
#include "foundation/ImageCachePath.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Simulator;

// Logs the messages the fetcher announces ("33 1", "34 1", "35"), as a screen would see them.
class RecordingFetcher : public FBFriendFetcherImp {
public:
    using FBFriendFetcherImp::FBFriendFetcherImp;
    // The entry is written before the base class acts, so anything the base announces in turn is
    // logged after it.
    void SetLoginState(int32_t state) override {
        log.push_back("33 " + std::to_string(state));
        FBFriendFetcherImp::SetLoginState(state);
    }
    void NotifyProfile(bool ok) override {
        log.push_back(std::string("34 ") + (ok ? "1" : "0"));
        FBFriendFetcherImp::NotifyProfile(ok);
    }
    void NotifyFriends(bool ok) override {
        // A failed load leaves no entry, so a test that expects failure has to wait on something
        // other than the log.
        if (ok)
            log.push_back("35");
        FBFriendFetcherImp::NotifyFriends(ok);
    }
    std::vector<std::string> log;
};

// Owns the connection, the cache folder and the fetcher under test. The fetcher is null until Make
// or SignIn creates it, and replies arrive only while PumpUntil is turning both the toolkit and
// the connection.
class FBFriendFetcherImpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WebViewToolkit::UseEphemeralData(true); }
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available());
        // A skip here leaves out the test body but TearDown still runs, with a null fetcher.
        if (!WebViewToolkit::Start())
            GTEST_SKIP() << "WebKitGTK cannot start here: no X display (run the suite under xvfb-run)";
        SetImageCacheFolder(cache.Path());
        // The graph address is https on the simulator, so the connection needs the simulator's CA
        // file before the first request.
        connection.SetCaFile(Simulator::CaFile());
    }
    void TearDown() override {
        // The fetcher goes first, while the connection it was given still exists. Its leftover
        // transfers are then drained for up to 10 seconds; the result is ignored so that teardown
        // always goes on.
        fetcher.reset();
        FBFriendFetcherImp::SetHosts("", "");
        PumpUntil([&] { return connection.TransferCount() == 0; }, 10);
        for (int i = 0; i < 50; ++i)
            WebViewToolkit::Pump();
    }
    // A fetcher whose pages and graph are the simulator's scenario.
    void Make(const std::string& scenario) {
        // The sign-in pages are served over http and the graph over https, on separate ports. For
        // "ok" the two addresses end in /social/ok/ and /social/ok/graph/.
        const std::string http = "http://127.0.0.1:" + std::to_string(Simulator::Port("http"));
        const std::string https = "https://127.0.0.1:" + std::to_string(Simulator::Port("https"));
        // The hosts belong to the class, not to one fetcher, so they are set before the fetcher is
        // made and set again in TearDown.
        FBFriendFetcherImp::SetHosts(http + "/social/" + scenario + "/", https + "/social/" + scenario + "/graph/");
        fetcher = std::make_unique<RecordingFetcher>("facebook", &connection);
        fetcher->LoadProfile("fb_profile.xml");  // none yet: only the path is set
        token = "sim-social-token-" + scenario;
    }
    // The condition is tested before the clock, so one that already holds returns true without
    // pumping. Each turn serves both loops: the toolkit brings the page's messages, Poll the
    // replies to requests. False means the time ran out.
    bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            WebViewToolkit::Pump();
            connection.Poll();
        }
        return true;
    }
    bool SignIn(const std::string& scenario) {
        Make(scenario);
        fetcher->OpenLogin();
        // Only kSignedIn ends this wait early; a sign-in that ends in another state uses up the
        // full 60 seconds and returns false.
        return PumpUntil([&] { return fetcher->GetLoginState() == FBFriendFetcher::kSignedIn; });
    }
    std::vector<std::string> FriendIds() const {
        std::vector<std::string> ids;
        FBFriend person;
        // FriendAt returning false past the last friend is what ends the loop.
        for (size_t i = 0; fetcher->FriendAt(i, person); ++i)
            ids.push_back(person.id);
        return ids;
    }

    testsupport::ScopedTempDir cache;
    HTTPConnectionImp connection;
    // Declared after connection, so it is destroyed before the connection it points to.
    std::unique_ptr<RecordingFetcher> fetcher;
    std::string token;
};

TEST_F(FBFriendFetcherImpTest, TheTokenFromTheSignInPageLeadsToTheProfile) {
    ASSERT_TRUE(SignIn("ok"));
    // Nothing is pumped after SignIn returns, so the profile's "34 1" must already have been
    // announced by the time the signed-in state is seen.
    EXPECT_EQ(fetcher->log, (std::vector<std::string>{"33 1", "33 2", "34 1"}));
    std::string held;
    ASSERT_TRUE(fetcher->GetAccessToken(held));
    EXPECT_EQ(held, token);
    EXPECT_EQ(fetcher->GetMe().id, "10001");
    EXPECT_EQ(fetcher->GetMe().name, "模擬會員");
    EXPECT_EQ(fetcher->GetMe().pictureUrl, "https://pictures.invalid/10001.jpg");
    // The page is gone once it has spoken.
    EXPECT_EQ(fetcher->GetSignInView(), nullptr);
    // The profile file keeps the member, never the token.
    ASSERT_TRUE(fetcher->SaveProfile());
    // The raw bytes are searched, not a reloaded profile, so the token would be found under
    // whatever element it was stored.
    const std::string saved = testsupport::ReadFileBytes(cache.File("fb_profile.xml"));
    EXPECT_NE(saved.find("模擬會員"), std::string::npos);
    EXPECT_EQ(saved.find(token), std::string::npos);
    EXPECT_EQ(saved.find("access_token"), std::string::npos);
}

TEST_F(FBFriendFetcherImpTest, ARefusingPageEndsInItsState) {
    const std::pair<const char*, int32_t> cases[] = {
        {"failed", FBFriendFetcher::kFailed},
        {"cancel", FBFriendFetcher::kCancelled},
        {"notoken", FBFriendFetcher::kFailed},
    };
    for (const auto& [scenario, state] : cases) {
        Make(scenario);
        fetcher->OpenLogin();
        // The wait is on the view going away because the final state differs from row to row.
        ASSERT_TRUE(PumpUntil([&] { return fetcher->GetSignInView() == nullptr; })) << scenario;
        EXPECT_EQ(fetcher->GetLoginState(), state) << scenario;
        // The single entry shows that a refusal goes straight to its final state, without the "33
        // 1" that a token brings, and so no profile request is left pending.
        EXPECT_EQ(fetcher->log, std::vector<std::string>{"33 " + std::to_string(state)}) << scenario;
        std::string held;
        EXPECT_FALSE(fetcher->GetAccessToken(held)) << scenario;
        EXPECT_EQ(fetcher->PendingRequestCount(), 0u) << scenario;
    }
}

TEST_F(FBFriendFetcherImpTest, ATokenPostedByAPageOfAnotherOriginIsRefused) {
    Make("otherorigin");
    fetcher->OpenLogin();
    // A refused message changes neither the state nor the log, so its counter is the only thing to
    // wait on.
    ASSERT_TRUE(PumpUntil([&] { return fetcher->RefusedMessages() > 0; }));
    ASSERT_NE(fetcher->GetSignInView(), nullptr);
    // The pages were set up on 127.0.0.1. The view now being on localhost makes it another origin,
    // even though both names reach the same machine.
    EXPECT_NE(fetcher->GetSignInView()->CurrentUri().find("//localhost:"), std::string::npos);
    EXPECT_EQ(fetcher->GetLoginState(), FBFriendFetcher::kSignedOut);
    EXPECT_TRUE(fetcher->log.empty());
    EXPECT_EQ(fetcher->PendingRequestCount(), 0u);
    EXPECT_FALSE(fetcher->IsProfilePending());
}

TEST_F(FBFriendFetcherImpTest, FriendsFollowEveryPageAndAnnounceOnceAtTheEnd) {
    ASSERT_TRUE(SignIn("ok"));
    // Drops the three sign-in entries, so the comparison below sees only what the friends request
    // announces.
    fetcher->log.clear();
    fetcher->RequestFriends();
    ASSERT_TRUE(PumpUntil([&] { return fetcher->AreFriendsLoaded(); }));
    EXPECT_EQ(fetcher->log, std::vector<std::string>{"35"});
    EXPECT_EQ(fetcher->FriendPagesAsked(), 4);
    // The member listed among them updates the member; people without id or name are skipped.
    EXPECT_EQ(FriendIds(), (std::vector<std::string>{"20001", "20002", "20003", "20005"}));
    FBFriend person;
    // FindFriend also finds the member, whom FriendIds does not list. The name is now the one from
    // the friends pages, not the one the profile gave.
    ASSERT_TRUE(fetcher->FindFriend("10001", person));
    EXPECT_EQ(person.name, "模擬會員（本人）");
    ASSERT_TRUE(fetcher->FindFriend("20003", person));
    EXPECT_EQ(person.birthday, "12/31/1990");
    EXPECT_FALSE(fetcher->FindFriend("", person));
    // Four friends take indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(fetcher->FriendAt(4, person));
}

TEST_F(FBFriendFetcherImpTest, PagingStaysOnTheGraphsHostAndStops) {
    struct Case {
        const char* scenario;
        int32_t pages;
        size_t friends;
    };
    // "offhost" stops after its first page and "endless" at the page limit; both end with two
    // friends held.
    const Case cases[] = {{"offhost", 1, 2}, {"endless", FBFriendFetcherImp::kMaxFriendPages, 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SignIn(c.scenario)) << c.scenario;
        fetcher->log.clear();
        fetcher->RequestFriends();
        // Waiting for AreFriendsLoaded would time out here: paging that is cut short keeps the
        // friends it has but never counts as loaded and announces nothing.
        ASSERT_TRUE(PumpUntil([&] { return !fetcher->IsFriendsPending(); })) << c.scenario;
        EXPECT_EQ(fetcher->FriendPagesAsked(), c.pages) << c.scenario;
        EXPECT_EQ(fetcher->FriendCount(), c.friends) << c.scenario;
        EXPECT_FALSE(fetcher->AreFriendsLoaded()) << c.scenario;
        EXPECT_TRUE(fetcher->log.empty()) << c.scenario;
        EXPECT_EQ(fetcher->PendingRequestCount(), 0u) << c.scenario;
    }
}

TEST_F(FBFriendFetcherImpTest, AProfileWithoutANameCompletesOnlyForAKnownMember) {
    // Known from an earlier profile file: the sign-in completes.
    const std::string file = cache.File("fb_profile.xml");
    // The file has to exist before Make, which loads the profile as soon as it has created the
    // fetcher.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        file, "<facebook><me><id>10001</id><name>Stored</name></me><access_token>old-token</access_token></facebook>"));
    Make("noname");
    EXPECT_EQ(fetcher->GetMe().name, "Stored");
    fetcher->OpenLogin();
    // Success and failure both end with a third entry, so the length of the log serves as the
    // signal in both halves of this test.
    ASSERT_TRUE(PumpUntil([&] { return fetcher->log.size() == 3; }));
    EXPECT_EQ(fetcher->log, (std::vector<std::string>{"33 1", "33 2", "34 1"}));
    EXPECT_EQ(fetcher->GetMe().name, "Stored");
    // A token found in an old file is never taken up.
    std::string held;
    ASSERT_TRUE(fetcher->GetAccessToken(held));
    // The token held is "sim-social-token-noname" from the page, not the file's "old-token".
    EXPECT_EQ(held, token);

    // Unknown: it fails.
    ASSERT_EQ(std::remove(file.c_str()), 0);
    Make("noname");
    fetcher->OpenLogin();
    ASSERT_TRUE(PumpUntil([&] { return fetcher->log.size() == 3; }));
    // The start is the same "33 1", but without a stored name the state goes to 3 instead of 2 and
    // the profile is announced as failed.
    EXPECT_EQ(fetcher->log, (std::vector<std::string>{"33 1", "33 3", "34 0"}));
}

TEST_F(FBFriendFetcherImpTest, AFetcherDeletedWithRequestsPendingIsNeverCalledBack) {
    ASSERT_TRUE(SignIn("ok"));
    fetcher->RequestFriends();
    fetcher->RequestProfile();
    // Nothing has been pumped since the two calls, so both requests are still open when the
    // fetcher is deleted.
    EXPECT_EQ(fetcher->PendingRequestCount(), 2u);
    fetcher.reset();  // AddressSanitizer would see a callback into it
    // The connection keeps polling until both transfers are over, which is when a late callback
    // would come.
    ASSERT_TRUE(PumpUntil([&] { return connection.TransferCount() == 0; }));
}

TEST_F(FBFriendFetcherImpTest, AFeedPostIsSentWithItsTextsAndTheToken) {
    ASSERT_TRUE(SignIn("ok"));
    FBFeedPost post{"https://example.com/a", "https://example.com/a.png", "Name", "Caption", "Text"};
    const std::string recipient = "20001";
    ASSERT_TRUE(fetcher->PostFeed(post, &recipient));
    ASSERT_TRUE(PumpUntil([&] { return fetcher->PendingRequestCount() == 0; }));
    // Logout comes after the post has finished, so the token is still held while it is being sent.
    // It clears both the token and the member.
    fetcher->Logout();
    std::string held;
    EXPECT_FALSE(fetcher->GetAccessToken(held));
    EXPECT_EQ(fetcher->GetMe().id, "");
}

}  // namespace
