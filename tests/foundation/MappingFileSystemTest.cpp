// The mapping file system in front of the application's file system: downloaded copies served in place of
// resource files, every other slot passed through, and the layer put in and taken out.
#include "foundation/MappingFileSystem.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// A resource folder with ui/logo.txt and ui/other.txt, a documents folder with a newer logo, and the
// application's file system over them.
class MappingFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Media() + "/ui");
        std::filesystem::create_directories(Documents());
        ASSERT_TRUE(WriteFileBytes(Media() + "/ui/logo.txt", "logo 1\n"));
        ASSERT_TRUE(WriteFileBytes(Media() + "/ui/other.txt", "other\n"));
        ASSERT_TRUE(WriteFileBytes(Documents() + "/logo_v2.txt", "logo 2\nsecond line\n"));
        iosFileSystem::Instance().Setup(Documents().c_str(), Media().c_str(), true);
    }
    void TearDown() override { ResetFileSystem(); }

    std::string Media() const { return root_.File("media"); }
    std::string Documents() const { return root_.File("docs"); }

    // The whole file as the current file system opens it; "<none>" when it does not open.
    static std::string ReadThroughCurrent(const char* name) {
        IFileSystem* fs = GetFileSystem();
        FileHandle* file = fs->Open(name, "rb");
        if (!file)
            return "<none>";
        std::string text;
        const bool read = ReadTextFile(file, text);
        fs->Close(file);
        return read ? text : "<unreadable>";
    }

    ScopedTempDir root_;
};

TEST_F(MappingFileSystemTest, DownloadedCopyIsServedInPlaceOfTheResourceFile) {
    IMappingFileSystem layer(Documents() + "/");
    ASSERT_TRUE(layer.AddMapping("logo.txt", Documents() + "/logo_v2.txt", "logo_v2.txt"));
    layer.Install();
    ASSERT_EQ(GetFileSystem(), &layer);
    EXPECT_EQ(layer.Wrapped(), &iosFileSystem::Instance());

    EXPECT_EQ(ReadThroughCurrent("ui/logo.txt"), "logo 2\nsecond line\n");
    EXPECT_EQ(ReadThroughCurrent("logo.txt"), "logo 2\nsecond line\n");  // the file part decides
    EXPECT_EQ(ReadThroughCurrent("ui/other.txt"), "other\n");
    // A name inside the documents folder is a downloaded copy already and is opened as it is.
    EXPECT_EQ(ReadThroughCurrent((Documents() + "/logo.txt").c_str()), "<none>");
    EXPECT_EQ(layer.MapName((Documents() + "/logo.txt").c_str()), Documents() + "/logo.txt");
    EXPECT_STREQ(layer.GetMappedName("ui/logo.txt"), "logo_v2.txt");
    EXPECT_EQ(layer.GetMappedName("ui/other.txt"), nullptr);

    layer.Uninstall();
    EXPECT_EQ(GetFileSystem(), &iosFileSystem::Instance());
    EXPECT_EQ(ReadThroughCurrent("ui/logo.txt"), "logo 1\n");
}

TEST_F(MappingFileSystemTest, EveryOtherSlotPassesThroughToTheWrappedFileSystem) {
    IMappingFileSystem layer(Documents());
    ASSERT_TRUE(layer.AddMapping("logo.txt", Documents() + "/logo_v2.txt", "logo_v2.txt"));
    layer.Install();

    FileHandle* file = layer.Open("ui/logo.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(layer.GetChar(file), 'l');
    char line[32];
    ASSERT_NE(layer.GetLine(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "ogo 2\n");
    EXPECT_EQ(layer.Tell(file), 7);
    EXPECT_EQ(layer.Seek(file, -5, 2), 0);
    char tail[8] = {};
    EXPECT_EQ(layer.Read(tail, 1, sizeof tail, file), 5u);
    EXPECT_EQ(std::string(tail, 5), "line\n");
    EXPECT_NE(layer.Eof(file), 0);
    EXPECT_EQ(layer.Close(file), 0);

    // Writes to a name that is not mapped land where the wrapped file system puts them.
    file = layer.Open((Documents() + "/notes.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(layer.PutString("a", file), 0);
    EXPECT_EQ(layer.Write("bc", 1, 2, file), 2u);
    EXPECT_EQ(layer.Close(file), 0);
    EXPECT_EQ(ReadFileBytes(Documents() + "/notes.txt"), "abc");

    // Folder changes are the wrapped file system's own: relative names then resolve below ui/.
    EXPECT_EQ(layer.ChangeDir("ui"), 0);
    char cwd[1024];
    ASSERT_NE(layer.GetCwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), iosFileSystem::Instance().CurrentDir());
    EXPECT_EQ(ReadThroughCurrent("other.txt"), "other\n");
    EXPECT_FALSE(layer.IsCwdPerThread());
}

TEST_F(MappingFileSystemTest, SafeSaveAndRemoveOfAMappedNameActOnTheCopy) {
    IMappingFileSystem layer(Documents());
    ASSERT_TRUE(layer.AddMapping("logo.txt", Documents() + "/logo_v2.txt", "logo_v2.txt"));
    layer.Install();

    // The temporary file is not mapped; the rename over the target is, as the open would be.
    ASSERT_TRUE(SaveFileAtomically(
        "ui/logo.txt", [](FileHandle* file) { return GetFileSystem()->Write("logo 3\n", 1, 7, file) == 7; }));
    EXPECT_EQ(ReadFileBytes(Documents() + "/logo_v2.txt"), "logo 3\n");
    EXPECT_EQ(ReadFileBytes(Media() + "/ui/logo.txt"), "logo 1\n");

    EXPECT_EQ(layer.Remove("ui/logo.txt"), 0);
    EXPECT_FALSE(FileExists(Documents() + "/logo_v2.txt"));
    EXPECT_TRUE(FileExists(Media() + "/ui/logo.txt"));
    EXPECT_EQ(layer.Rename(nullptr, "x"), -1);
    EXPECT_EQ(layer.Remove(nullptr), -1);
}

TEST_F(MappingFileSystemTest, EntriesAreNeverReplacedSoHandedOutNamesStayValid) {
    IMappingFileSystem layer(Documents());
    ASSERT_TRUE(layer.AddMapping("logo.txt", "/a/logo.txt", "first"));
    const char* first = layer.GetMappedName("logo.txt");
    ASSERT_STREQ(first, "first");
    EXPECT_FALSE(layer.AddMapping("logo.txt", "/b/logo.txt", "second"));
    EXPECT_FALSE(layer.AddMapping("ui/x.txt", "/b/x.txt", "x"));
    EXPECT_FALSE(layer.AddMapping("", "/b/x.txt", "x"));
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(layer.AddMapping("file" + std::to_string(i), "/c", std::string(40, 'n')));
    EXPECT_EQ(layer.GetMappedName("ui/logo.txt"), first);
    EXPECT_STREQ(first, "first");
    EXPECT_EQ(layer.MapName("logo.txt"), "/a/logo.txt");
    EXPECT_EQ(layer.MapName(nullptr), "");
    EXPECT_EQ(layer.GetMappedName(nullptr), nullptr);
    EXPECT_EQ(layer.Open(nullptr, "rb"), nullptr);
}

TEST_F(MappingFileSystemTest, LayerMadeCurrentWithoutInstallUsesTheStandardCalls) {
    IMappingFileSystem layer(Documents());
    ASSERT_TRUE(layer.AddMapping("logo.txt", Documents() + "/logo_v2.txt", "logo_v2.txt"));
    SetFileSystem(&layer);
    EXPECT_EQ(layer.Wrapped(), nullptr);
    // Paths are then taken as they are, never through the layer again.
    EXPECT_EQ(ReadThroughCurrent("ui/logo.txt"), "logo 2\nsecond line\n");
    EXPECT_EQ(ReadThroughCurrent((Media() + "/ui/other.txt").c_str()), "other\n");
}

TEST_F(MappingFileSystemTest, DestroyingTheLayerPutsTheWrappedFileSystemBack) {
    {
        IMappingFileSystem layer(Documents());
        layer.Install();
        layer.Install();  // a second install must not wrap the layer itself
        EXPECT_EQ(layer.Wrapped(), &iosFileSystem::Instance());
    }
    EXPECT_EQ(GetFileSystem(), &iosFileSystem::Instance());
}

}  // namespace
