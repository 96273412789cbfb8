// Device facts of the notification bridge: the model and the application's own machine identifier from the
// system's files (the identifier checked against sha256sum), the release from uname, the version text, and
// the brightness levels that reach the window's hooks.
#include "foundation/AppNotification.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

// sha256sum's digest of the text, computed outside the code under test.
std::string Sha256Sum(const std::string& file) {
    // Stays empty when the pipe cannot be opened or the command prints nothing, which the caller
    // catches by checking the length.
    std::string digest;
    if (FILE* pipe = popen(("sha256sum '" + file + "'").c_str(), "r")) {
        char buffer[128] = {};
        // The tool prints 64 hex digits followed by the file name, so a long path cut off by the
        // buffer does no harm.
        if (fgets(buffer, sizeof buffer, pipe))
            digest = std::string(buffer).substr(0, 64);
        pclose(pipe);
    }
    return digest;
}

class AppNotificationImpTest : public ::testing::Test {
protected:
    // The bridge is a single shared instance, so paths into this test's folder would otherwise
    // carry over to the next test.
    void TearDown() override { AppNotificationImp::Instance()->SetFactFiles("", ""); }
    testsupport::ScopedTempDir folder;
};

TEST_F(AppNotificationImpTest, TheMachineIdentifierIsAnApplicationHashShapedAsAUuidNeverTheRawId) {
    const std::string ids[] = {"0123456789abcdef0123456789abcdef", "ffffffffffffffffffffffffffffffff", "x"};
    // The third group must begin with 8 and the fourth with 8, 9, a or b; the other digits are
    // free.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // The spaces and newline around the identifier must be trimmed before hashing, because the
        // salted file below holds the bare identifier.
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("machine-id"), "  " + id + "\n"));
        // Exactly the bytes the bridge is expected to hash: the prefix and the identifier with no
        // newline, since one extra byte would change the whole digest.
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("salted"), "MarketTerminal device identifier:" + id));
        AppNotificationImp::Instance()->SetFactFiles(folder.File("none"), folder.File("machine-id"));
        std::string out;
        ASSERT_TRUE(AppNotificationImp::Instance()->GetPlatformUUID(out));
        EXPECT_TRUE(std::regex_match(out, uuid)) << out;
        std::string hex = out;
        hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
        const std::string digest = Sha256Sum(folder.File("salted"));
        // Guards the indexing below, as a failed sha256sum run leaves the digest empty.
        ASSERT_EQ(digest.size(), 64u);
        // Every digit is the digest's except the version digit and the variant bits.
        for (size_t i = 0; i < 32; ++i) {
            // With the dashes removed, index 12 (8 + 4) is the first digit of the third group,
            // which the pattern above has already fixed at 8.
            if (i == 12)
                continue;
            // Index 16 (8 + 4 + 4) opens the fourth group. Its top two bits are forced to 10 and
            // the low two stay the digest's: 7 (0111) becomes b (1011), and both give 3 under the
            // mask.
            if (i == 16)
                EXPECT_EQ(std::stoi(hex.substr(i, 1), nullptr, 16) & 3,
                          std::stoi(digest.substr(i, 1), nullptr, 16) & 3);
            else
                EXPECT_EQ(hex[i], digest[i]) << i;
        }
        EXPECT_NE(hex, id);
        std::string again;
        AppNotificationImp::Instance()->GetPlatformUUID(again);
        EXPECT_EQ(again, out);  // stable
    }
}

TEST_F(AppNotificationImpTest, MissingFactsAnswerFalseWithEmptyTexts) {
    AppNotificationImp::Instance()->SetFactFiles(folder.File("no-model"), folder.File("no-id"));
    // The old text shows that a failed call empties the output instead of leaving it alone.
    std::string out = "stale";
    EXPECT_FALSE(AppNotificationImp::Instance()->GetPlatformUUID(out));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(AppNotificationImp::Instance()->GetDeviceModel(out));
    EXPECT_EQ(out, "");
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("model"), "Standard PC (Q35 + ICH9, 2009)\n"));
    AppNotificationImp::Instance()->SetFactFiles(folder.File("model"), folder.File("no-id"));
    EXPECT_TRUE(AppNotificationImp::Instance()->GetDeviceModel(out));
    EXPECT_EQ(out, "Standard PC (Q35 + ICH9, 2009)");
    float level = 0.0f;
    EXPECT_FALSE(AppNotificationImp::Instance()->SetBrightness(1.5f));
    EXPECT_FALSE(AppNotificationImp::Instance()->GetBrightness(level));
}

TEST_F(AppNotificationImpTest, TheOsVersionIsTheKernelReleaseAndTheAppVersionTheConfiguredText) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    std::string out;
    ASSERT_TRUE(AppNotificationImp::Instance()->GetOSVersion(out));
    EXPECT_EQ(out, names.release);
    EXPECT_EQ(out.find("Linux"), std::string::npos);
    AppNotificationImp::Instance()->SetAppVersion("1.10.0.2");
    ASSERT_TRUE(AppNotificationImp::Instance()->GetAppVersion(out));
    EXPECT_EQ(out, "1.10.0.2");
    // Put back by hand, because the fixture's TearDown resets only the fact files.
    AppNotificationImp::Instance()->SetAppVersion("");
}

// What the installed brightness hooks were asked, and what they answer.
struct BrightnessHooks {
    std::vector<float> set;
    int gets = 0;
    bool answer = true;
    float level = 0.25f;
};
// Shared at namespace level because the hooks are installed as plain functions and have no object
// of their own to record into.
BrightnessHooks hooks;

bool RecordSet(float level) {
    hooks.set.push_back(level);
    return hooks.answer;
}
bool RecordGet(float& out) {
    ++hooks.gets;
    // Written even when the answer is a refusal, so callers have to go by the returned value.
    out = hooks.level;
    return hooks.answer;
}

class AppNotificationBrightnessTest : public ::testing::Test {
protected:
    // A fresh record for each test: no calls, a willing window and a level of 0.25.
    void SetUp() override { hooks = BrightnessHooks{}; }
    void TearDown() override { AppNotificationImp::Instance()->SetBrightnessHooks(nullptr, nullptr); }
};

TEST_F(AppNotificationBrightnessTest, LevelsOutside0To1NeverReachTheWindow) {
    AppNotificationImp* bridge = AppNotificationImp::Instance();
    bridge->SetBrightnessHooks(&RecordSet, &RecordGet);
    // Both ends are allowed and there is no tolerance: nextafter gives the smallest float above 1,
    // and it is refused. NaN compares false with both bounds, so a check that only rejects values
    // below 0 or above 1 would let it through.
    const struct {
        float level;
        bool passes;
    } cases[] = {
        {0.0f, true},
        {0.5f, true},
        {1.0f, true},
        {-0.0f, true},
        {1.5f, false},
        {-0.01f, false},
        {std::nextafter(1.0f, 2.0f), false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
    };
    for (const auto& c : cases) {
        hooks.set.clear();
        EXPECT_EQ(bridge->SetBrightness(c.level), c.passes) << c.level;
        // An accepted level arrives exactly once and unchanged; a refused one must not reach the
        // hook even as a clamped value.
        EXPECT_EQ(hooks.set, c.passes ? std::vector<float>{c.level} : std::vector<float>{}) << c.level;
    }
}

TEST_F(AppNotificationBrightnessTest, TheWindowsAnswerIsTheBridgesAndWithoutAWindowItIsFalse) {
    AppNotificationImp* bridge = AppNotificationImp::Instance();
    // Differs from the hook's 0.25, so the later comparison proves that the level was really
    // fetched.
    float level = -1.0f;
    EXPECT_FALSE(bridge->SetBrightness(0.5f));
    EXPECT_FALSE(bridge->GetBrightness(level));
    bridge->SetBrightnessHooks(&RecordSet, &RecordGet);
    EXPECT_TRUE(bridge->SetBrightness(0.5f));
    EXPECT_TRUE(bridge->GetBrightness(level));
    EXPECT_EQ(level, 0.25f);
    hooks.answer = false;  // the window system refuses
    EXPECT_FALSE(bridge->SetBrightness(0.5f));
    EXPECT_FALSE(bridge->GetBrightness(level));
    // The refused level was recorded as well, so that false came from the hook and not from the
    // bridge's own range check.
    EXPECT_EQ(hooks.set, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(hooks.gets, 2);
    bridge->SetBrightnessHooks(nullptr, nullptr);  // the window has gone
    EXPECT_FALSE(bridge->SetBrightness(0.5f));
    EXPECT_FALSE(bridge->GetBrightness(level));
    // Both counts stand still, which shows that the removed hooks were not called again.
    EXPECT_EQ(hooks.set.size(), 2u);
    EXPECT_EQ(hooks.gets, 2);
}

}  // namespace
