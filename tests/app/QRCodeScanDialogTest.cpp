// The QR-code scanning bridge: its result reaches the callback that was set.
#include "app/platform/QRCodeScanDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// At namespace scope, so that the callback, a lambda without captures, can reach it; the test
// empties it first.
std::vector<std::string> scanned;

class Scanner : public QRCodeScanDialog {
public:
    void Open(const char*) override {}
    void Close() override {}
    bool IsOpen() override { return false; }
};

TEST(QRCodeScanDialogTest, AResultReachesTheCallbackOnlyWhenOneIsSet) {
    Scanner scanner;
    scanned.clear();
    scanner.OnResult("before");
    EXPECT_TRUE(scanned.empty());
    scanner.SetCallback([](const char* text) { scanned.emplace_back(text); });
    scanner.OnResult("2330");
    // Only the second result is there: the one given before SetCallback was dropped, not kept for
    // later.
    EXPECT_EQ(scanned, std::vector<std::string>{"2330"});
}

}  // namespace
