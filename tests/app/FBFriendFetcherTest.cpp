// The social sign-in bridge's start-up part: choosing the provider and the stored profile in fb_profile.xml
// (member, friends in order, token), written back as XML with a byte-order mark.
#include "app/platform/FBFriendFetcher.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ImageCachePath.h"
#include "support/TestSupport.h"

namespace {

// Drives the one shared fetcher through its static Select, Get and Destroy, with the image cache
// folder pointed at a temporary directory so that fb_profile.xml is read and written there. A test
// selects a provider, which reads a stored profile if there is one, and then looks at the member,
// the friends and the sign-in state. The fetcher is static state that would outlive a test, so the
// tear-down destroys it before the folder setting is cleared.
class FBFriendFetcherTest : public ::testing::Test {
protected:
    void SetUp() override { SetImageCacheFolder(folder.Path()); }
    void TearDown() override {
        FBFriendFetcher::Destroy();
        SetImageCacheFolder("");
    }
    testsupport::ScopedTempDir folder;
};

TEST_F(FBFriendFetcherTest, SelectKeepsTheFetcherOfTheSameProviderAndRefusesUnknownOnes) {
    const struct {
        const char* provider;
        const char* want;  // null: no fetcher
    } cases[] = {{"", "facebook"}, {"facebook", "facebook"}, {"google", "google"}, {"twitter", nullptr},
                 {"Facebook", nullptr}, {"facebook", "facebook"}};
    for (const auto& c : cases) {
        FBFriendFetcher* before = FBFriendFetcher::Get();
        // The name is copied before Select, because a change of provider may end the old fetcher.
        // After that call `before` serves only as a pointer to compare, and is not followed.
        const std::string beforeProvider = before ? before->GetProvider() : "";
        FBFriendFetcher* fetcher = FBFriendFetcher::Select(c.provider);
        EXPECT_EQ(FBFriendFetcher::Get(), fetcher) << c.provider;
        if (!c.want) {
            EXPECT_EQ(fetcher, nullptr) << c.provider;
            continue;
        }
        ASSERT_NE(fetcher, nullptr) << c.provider;
        EXPECT_STREQ(fetcher->GetProvider(), c.want);
        // Reached by the second row alone: the empty name gave a facebook fetcher, so asking for
        // "facebook" must return that same object. After the refused "twitter" Get gives null, so
        // the last row has nothing to compare with.
        if (before && beforeProvider == c.want) {
            EXPECT_EQ(fetcher, before) << c.provider;
        }
        EXPECT_EQ(fetcher->GetProfilePath(), folder.File("fb_profile.xml"));
    }
}

TEST_F(FBFriendFetcherTest, TheStoredProfileIsReadAtSelectAndWrittenBackTheSame) {
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder.File("fb_profile.xml"),
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<facebook><me><id>100</id><name>Mei 林</name>"
        "<cached_pic_url>https://pics.example/100.jpg</cached_pic_url></me><friends><friend><id>7</id>"
        "<name>Ann</name></friend><person><id>9</id><name>Bo</name><birthday>01/02</birthday></person>"
        "</friends><access_token>tok-1</access_token></facebook>"));
    FBFriendFetcher* fetcher = FBFriendFetcher::Select("facebook");
    ASSERT_NE(fetcher, nullptr);
    EXPECT_EQ(fetcher->GetMe().id, "100");
    EXPECT_EQ(fetcher->GetMe().name, "Mei 林");
    EXPECT_EQ(fetcher->GetMe().pictureUrl, "https://pics.example/100.jpg");
    ASSERT_EQ(fetcher->FriendCount(), 2u);  // every child of "friends", whatever its name
    FBFriend second;
    ASSERT_TRUE(fetcher->FriendAt(1, second));
    EXPECT_EQ(second.id, "9");
    EXPECT_EQ(second.birthday, "01/02");
    EXPECT_FALSE(fetcher->FriendAt(2, second));
    std::string token;
    EXPECT_FALSE(fetcher->GetAccessToken(token));  // not signed in, and no token is read from a file

    ASSERT_TRUE(fetcher->SaveProfile());
    const std::string saved = testsupport::ReadFileBytes(folder.File("fb_profile.xml"));
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0), 0u);
    // The token is kept in memory only: an old file's token is not taken up, and saving drops it.
    EXPECT_EQ(saved.find("tok-1"), std::string::npos);
    EXPECT_EQ(saved.find("access_token"), std::string::npos);
    // Without this, Select would hand back the live fetcher, and the checks below would see its
    // memory instead of the saved file. The empty name picks facebook again.
    FBFriendFetcher::Destroy();
    FBFriendFetcher* again = FBFriendFetcher::Select("");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetMe().name, "Mei 林");
    ASSERT_EQ(again->FriendCount(), 2u);
    ASSERT_TRUE(again->FriendAt(0, second));
    EXPECT_EQ(second.name, "Ann");
}

TEST_F(FBFriendFetcherTest, AMissingOrBrokenProfileLeavesAnEmptySignedOutFetcher) {
    // The null round has to come first: the folder is still empty then, while the later rounds
    // leave a file behind.
    for (const char* content : {static_cast<const char*>(nullptr), "<facebook><me><id>1</id>", "\x01\x02"}) {
        if (content) {
            ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("fb_profile.xml"), content));
        }
        // Ends the fetcher of the round before, so that Select reads this round's content.
        FBFriendFetcher::Destroy();
        FBFriendFetcher* fetcher = FBFriendFetcher::Select("google");
        ASSERT_NE(fetcher, nullptr);
        EXPECT_EQ(fetcher->GetLoginState(), FBFriendFetcher::kSignedOut);
        EXPECT_EQ(fetcher->FriendCount(), 0u);
        // Logging out while signed out must do no harm. The id is read after it, so the check
        // covers what remains once Logout has run, not what the broken file gave.
        fetcher->Logout();
        EXPECT_EQ(fetcher->GetMe().id, "");
    }
}

TEST_F(FBFriendFetcherTest, LookupsAreCopiesThatOutliveTheList) {
    FBFriendFetcher* fetcher = FBFriendFetcher::Select("google");
    ASSERT_NE(fetcher, nullptr);
    auto person = std::make_unique<FBFriend>();
    person->id = "42";
    person->name = "Answer";
    fetcher->AddFriend(std::move(person));
    FBFriend found, first, none;
    ASSERT_TRUE(fetcher->FindFriend("42", found));
    ASSERT_TRUE(fetcher->FriendAt(0, first));
    const FBFriend me = fetcher->GetMe();
    // The list is emptied before the copies are read; a lookup that gave out references into the
    // list would fail here.
    fetcher->ClearFriends();
    EXPECT_EQ(found.name, "Answer");
    EXPECT_EQ(first.id, "42");
    EXPECT_TRUE(me.id.empty());
    EXPECT_FALSE(fetcher->FindFriend("42", none));
    EXPECT_FALSE(fetcher->FindFriend("", none));
    EXPECT_FALSE(fetcher->FriendAt(0, none));
    EXPECT_FALSE(fetcher->AreFriendsLoaded());
}

}  // namespace
