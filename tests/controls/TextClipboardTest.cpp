// The process-wide clipboard instance and the in-memory clipboard.
#include "controls/TextClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(TextClipboardTest, InstanceIsTheLatestAndClearsOnlyWhenItIsDeleted) {
    EXPECT_EQ(TextClipboard::Get(), nullptr);
    auto first = std::make_unique<MemoryTextClipboard>();
    EXPECT_EQ(TextClipboard::Get(), first.get());
    EXPECT_EQ(first->menuHook, nullptr);
    auto second = std::make_unique<MemoryTextClipboard>();
    EXPECT_EQ(TextClipboard::Get(), second.get());
    // Deleting the older one leaves the current instance in place.
    first.reset();
    EXPECT_EQ(TextClipboard::Get(), second.get());
    second.reset();
    EXPECT_EQ(TextClipboard::Get(), nullptr);
}

TEST(TextClipboardTest, TextAndImageReplaceEachOther) {
    MemoryTextClipboard clipboard;
    std::string out = "stale";
    EXPECT_FALSE(clipboard.GetText(out));
    EXPECT_EQ(out, "");

    ASSERT_TRUE(clipboard.SetText("\xE5\x8F\xB0\xE7\xA9\x8D 2330"));
    ASSERT_TRUE(clipboard.GetText(out));
    EXPECT_EQ(out, "\xE5\x8F\xB0\xE7\xA9\x8D 2330");

    // A clipboard holding only an image has no text.
    ASSERT_TRUE(clipboard.SetImage("/tmp/shot.png"));
    EXPECT_FALSE(clipboard.GetText(out));
    std::string path;
    ASSERT_TRUE(clipboard.GetImage(path));
    EXPECT_EQ(path, "/tmp/shot.png");

    clipboard.failSet = true;
    EXPECT_FALSE(clipboard.SetText("lost"));
    EXPECT_FALSE(clipboard.GetText(out));
}

namespace {
// Stands for a platform clipboard that knows text only.
class TextOnlyClipboard : public TextClipboard {
public:
    bool GetText(std::string& out) override {
        out = "x";
        return true;
    }
    bool SetText(const char*) override { return true; }
};
}  // namespace

TEST(TextClipboardTest, BaseImageOperationsRefuse) {
    TextOnlyClipboard clipboard;
    std::string path = "kept";
    EXPECT_FALSE(clipboard.GetImage(path));
    EXPECT_EQ(path, "kept");
    EXPECT_FALSE(clipboard.SetImage("/tmp/a.png"));
}
