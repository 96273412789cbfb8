// Percent-encoding, form fields, file parts and the form, JSON and multipart bodies of a request.
#include "net/HTTPRequest.h"

#include "foundation/IFileSystem.h"
#include "foundation/ImageCachePath.h"
#include "net/UrlEncode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

namespace {

// Checks how a request turns form fields, JSON or XML text and file parts into the body and
// content type it sends. Expected multipart bytes are assembled by small helpers around one fixed
// boundary and compared whole with what GetBody returns or writes to disk. A body with files is
// spooled into the image cache folder and falls back to memory if that fails, so those tests first
// point the cache at a folder of their own. Percent-encoding and cache path building are tested
// separately with tables of cases.
const std::string kBoundary = "------------0x0x0x0x0x0x0x0x";
// Must stay below kBoundary: globals in one source file are initialised in the order they are
// defined.
const std::string kMultipartType = "multipart/form-data; boundary=" + kBoundary;

// The value goes in as it stands, since multipart values are not percent-encoded.
std::string FieldPart(const std::string& name, const std::string& value) {
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
           "\r\n";
}

// Escapes nothing itself, so a file name has to be passed in the form expected in the header, such
// as la%22rge.jpg.
std::string FilePartBytes(const std::string& name, const std::string& fileName, const std::string& bytes) {
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
           fileName + "\"\r\nContent-Type: image/jpeg\r\n\r\n" + bytes + "\r\n";
}

// Two more dashes after the boundary mark the end. With no parts before it, this alone is the
// whole body.
std::string Closing() {
    return "--" + kBoundary + "--\r\n";
}

// Bytes that are not all alike, so a chunk written twice or out of order shows.
std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    // i * 131 alone would repeat every 256 bytes. Adding i / 256 shifts each block by one, so byte
    // 0 is 0 and byte 256 is 1.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
    return bytes;
}

// Points the image cache at a folder for the life of the scope.
class ScopedCacheFolder {
public:
    explicit ScopedCacheFolder(const std::string& folder) { SetImageCacheFolder(folder); }
    // Does not bring back an earlier folder, so these scopes must not be nested.
    ~ScopedCacheFolder() { SetImageCacheFolder(""); }
};

TEST(UrlEncodeTest, EncodesEveryByteOutsideTheUnreservedSet) {
    // Expected texts from Python's urllib.parse.quote and quote_plus with safe="".
    struct Case {
        std::string text;
        // Chooses how a blank is written, as %20 or as a plus. A real plus becomes %2B either way,
        // so the two stay distinct.
        bool percent20;
        std::string expected;
    };
    // Samples of letters and digits, the four unreserved marks, a blank, the remaining ASCII
    // punctuation, 0x7F and a byte above ASCII. Only the blank may differ between the two modes.
    const std::string punctuation = "Zz09-._~ !\"#$%&'()*+,/:;<=>?@[\\]^`{|}\x7F\xE4";
    // The text with a zero byte is built with its length of 3, because a plain literal would end
    // at that zero.
    const Case cases[] = {
        {"a b", false, "a+b"},
        {"a b", true, "a%20b"},
        {"~", false, "~"},
        {"&", false, "%26"},
        {"\xE4", false, "%E4"},
        {punctuation, true,
         "Zz09-._~%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7F%"
         "E4"},
        {punctuation, false,
         "Zz09-._~+%21%22%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7F%"
         "E4"},
        {"\xE5\x8F\xB0\xE5\x8C\x97 101", false, "%E5%8F%B0%E5%8C%97+101"},
        {std::string("\0\n\xFF", 3), false, "%00%0A%FF"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncode(c.text, c.percent20), c.expected) << c.text;
}

TEST(HTTPRequestTest, NewRequestHasTheDefaults) {
    HTTPRequest request("http://host/a", HTTPRequest::kMethodPost, true, false);
    EXPECT_EQ(request.RefCount(), 1);
    EXPECT_EQ(request.url, "http://host/a");
    EXPECT_EQ(request.method, HTTPRequest::kMethodPost);
    EXPECT_EQ(request.managerIndex, -1);
    EXPECT_EQ(request.state, HTTPRequest::kStateNew);
    EXPECT_EQ(request.responseKind, HTTPRequest::kResponseNone);
    EXPECT_TRUE(request.raw);
    EXPECT_FALSE(request.upload);
    EXPECT_FALSE(request.bodyBuilt);
    // Arbitrary marks: when there is no image, GetImageSize must leave both outputs untouched.
    int width = 7;
    int height = 9;
    EXPECT_FALSE(request.GetImageSize(width, height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
}

TEST(HTTPRequestTest, SetFormFieldReplacesTheFirstUnlessAppending) {
    HTTPRequest request("http://host/", HTTPRequest::kMethodPost, false, false);
    request.SetFormField("a", "1", false);
    request.SetFormField("b", "2", false);
    request.SetFormField("a", "3", false);  // replaces
    request.SetFormField("b", "4", true);   // second pair
    request.SetFormField("b", "5", false);  // replaces the first "b" only
    // Names and values alternate in one flat list. A replaced field keeps its place: "a" stays
    // first although it was set again after "b".
    EXPECT_EQ(request.formFields, (std::vector<std::string>{"a", "3", "b", "5", "b", "4"}));

    std::string name;
    std::string value;
    // The lookup returns the first match, 5, and not the later 4.
    EXPECT_TRUE(request.FindFormField("b", value));
    EXPECT_EQ(value, "5");
    EXPECT_FALSE(request.FindFormField("c", value));
    // The index counts pairs, not strings: 2 is the third pair, at places 4 and 5 of the list.
    // There is no pair 3, and a negative index is refused as well.
    EXPECT_TRUE(request.GetFormField(2, name, value));
    EXPECT_EQ(name + "=" + value, "b=4");
    EXPECT_FALSE(request.GetFormField(3, name, value));
    EXPECT_FALSE(request.GetFormField(-1, name, value));
    EXPECT_EQ(request.GetBody(), "a=3&b=5&b=4");
}

TEST(HTTPRequestTest, FormBodyEncodesPairsAndIsBuiltOnce) {
    HTTPRequest request("http://host/", HTTPRequest::kMethodGet, false, false);
    request.SetFormField("txid", "a b&c", false);
    // \xE4 on its own is not valid UTF-8, yet it comes out as %E4: bytes are encoded as they are,
    // without a check.
    request.SetFormField("data", "{\"k\":\"\xE4=\"}", false);
    EXPECT_EQ(request.GetBody(), "txid=a+b%26c&data=%7B%22k%22%3A%22%E4%3D%22%7D");
    EXPECT_EQ(request.GetContentType(), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(request.method, HTTPRequest::kMethodGet);
    EXPECT_TRUE(request.bodyBuilt);

    // A field added after the body was built does not reach the wire.
    request.SetFormField("late", "1", false);
    EXPECT_EQ(request.GetBody(), "txid=a+b%26c&data=%7B%22k%22%3A%22%E4%3D%22%7D");

    HTTPRequest empty("http://host/", HTTPRequest::kMethodPost, false, false);
    EXPECT_EQ(empty.GetBody(), "");
    EXPECT_EQ(empty.GetContentType(), "application/x-www-form-urlencoded; charset=UTF-8");
}

TEST(HTTPRequestTest, JsonAndXmlBodiesDropLineBreaksEvenInsideStrings) {
    HTTPRequest request("http://host/", HTTPRequest::kMethodGet, false, false);
    request.SetFormField("ignored", "1", false);
    // Sets the body at once, marks it as built and turns the GET into a POST, so the form field
    // set before does not get in.
    request.SetJsonBody("{\r\n\"text\":\"line1\nline2\r\"\n}");
    EXPECT_EQ(request.GetBody(), "{\"text\":\"line1line2\"}");
    EXPECT_EQ(request.GetContentType(), "application/json; charset=UTF-8");
    EXPECT_EQ(request.method, HTTPRequest::kMethodPost);
    EXPECT_TRUE(request.bodyBuilt);

    // A later setter replaces both body and content type, even though a body already counts as
    // built.
    request.SetXmlBody("<a>\n<b/>\r\n</a>");
    EXPECT_EQ(request.GetBody(), "<a><b/></a>");
    EXPECT_EQ(request.GetContentType(), "text/xml; charset=UTF-8");
}

TEST(HTTPRequestTest, AddFilePartMeasuresAndReusesByName) {
    ScopedTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("one.jpg"), "12345"));
    ASSERT_TRUE(WriteFileBytes(dir.File("two.jpg"), "123"));
    HTTPRequest request("http://host/", HTTPRequest::kMethodPost, false, false);

    FilePart copy;
    // A file that cannot be found is refused, and no half-filled part stays behind.
    EXPECT_FALSE(request.AddFilePart("photo", dir.File("missing.jpg"), false, &copy));
    EXPECT_TRUE(request.fileParts.empty());

    ASSERT_TRUE(request.AddFilePart("photo", dir.File("one.jpg"), false, &copy));
    EXPECT_EQ(copy.name, "photo");
    EXPECT_EQ(copy.fileName, "one.jpg");
    EXPECT_EQ(copy.path, dir.File("one.jpg"));
    EXPECT_EQ(copy.size, 5);

    ASSERT_TRUE(request.AddFilePart("photo", dir.File("two.jpg"), false, nullptr));  // reuses the part
    ASSERT_EQ(request.fileParts.size(), 1u);
    EXPECT_EQ(request.fileParts[0].fileName, "two.jpg");
    EXPECT_EQ(request.fileParts[0].size, 3);

    ASSERT_TRUE(request.AddFilePart("photo", dir.File("one.jpg"), true, nullptr));  // a second part
    ASSERT_EQ(request.fileParts.size(), 2u);
    EXPECT_EQ(request.fileParts[1].fileName, "one.jpg");
}

TEST(HTTPRequestTest, UploadWithoutFilesBuildsMultipartInMemory) {
    // The upload flag alone selects multipart, even without files, and the method changes from GET
    // to POST.
    HTTPRequest request("http://host/", HTTPRequest::kMethodGet, false, true);
    request.SetFormField("a", "1 2", false);
    // Line breaks in a multipart value are kept, unlike those in JSON and XML bodies.
    request.SetFormField("b", "x\r\ny", false);
    EXPECT_EQ(request.GetBody(), FieldPart("a", "1 2") + FieldPart("b", "x\r\ny") + Closing());
    EXPECT_EQ(request.GetContentType(), kMultipartType);
    EXPECT_EQ(request.method, HTTPRequest::kMethodPost);
    EXPECT_TRUE(request.uploadFile.empty());

    HTTPRequest bare("http://host/", HTTPRequest::kMethodPost, false, true);
    EXPECT_EQ(bare.GetBody(), Closing());
}

// Two fields and three file parts, one of whose files has gone by the time the body is built; one file spans
// several copy chunks. `name` of a part with a quote in its file name is escaped in the header.
class MultipartFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        large_ = PatternBytes(10000);
        // The upper-case ending must appear unchanged in the part's header.
        ASSERT_TRUE(WriteFileBytes(dir_.File("small.JPG"), "tiny"));
        ASSERT_TRUE(WriteFileBytes(dir_.File("gone.jpg"), "gone"));
        ASSERT_TRUE(WriteFileBytes(dir_.File("la\"rge.jpg"), large_));
        request_.SetFormField("id", "42", false);
        request_.SetFormField("note", "caf\xC3\xA9", false);
        ASSERT_TRUE(request_.AddFilePart("a", dir_.File("small.JPG"), true, nullptr));
        ASSERT_TRUE(request_.AddFilePart("b", dir_.File("gone.jpg"), true, nullptr));
        ASSERT_TRUE(request_.AddFilePart("c", dir_.File("la\"rge.jpg"), true, nullptr));
        // Deleted only after AddFilePart has accepted and measured it, so it is building the body
        // that meets the missing file.
        std::remove(dir_.File("gone.jpg").c_str());
    }

    // Fields come first, then the files in the order they were added. Part "b" is left out
    // completely, header included, and the quote in the last file name becomes %22.
    std::string Expected() const {
        return FieldPart("id", "42") + FieldPart("note", "caf\xC3\xA9") +
               FilePartBytes("a", "small.JPG", "tiny") + FilePartBytes("c", "la%22rge.jpg", large_) +
               Closing();
    }

    ScopedTempDir dir_;
    std::string large_;
    // Created as a GET without the upload flag, so the file parts alone must turn it into a
    // multipart POST.
    HTTPRequest request_{"http://host/upload", HTTPRequest::kMethodGet, false, false};
};

TEST_F(MultipartFilesTest, BodyIsSpooledToATemporaryFileInTheCache) {
    ScopedTempDir cache;
    ScopedCacheFolder folder(cache.Path());
    // The returned body is empty because the bytes are in uploadFile; a sender has to look at
    // both.
    EXPECT_EQ(request_.GetBody(), "");
    EXPECT_EQ(request_.GetContentType(), kMultipartType);
    EXPECT_EQ(request_.method, HTTPRequest::kMethodPost);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(request_.uploadFile.rfind(cache.Path() + "/http_post_", 0), 0u) << request_.uploadFile;
    EXPECT_EQ(ReadFileBytes(request_.uploadFile), Expected());

    // The request owns its spooled body: gone once the request is.
    std::string spooled = request_.uploadFile;
    request_.RemoveUploadFile();
    EXPECT_FALSE(FileExists(spooled));
    EXPECT_TRUE(request_.uploadFile.empty());
}

TEST_F(MultipartFilesTest, FallsBackToMemoryWhenTheTemporaryFileCannotBeCreated) {
    // The folder does not exist, so creating the temporary file fails and the body has to be built
    // in memory.
    ScopedCacheFolder folder(dir_.File("no-such-folder"));
    // The file changed after it was added: the in-memory body measures it again.
    ASSERT_TRUE(WriteFileBytes(dir_.File("small.JPG"), "tiny"));
    request_.fileParts[0].size = 99;
    EXPECT_EQ(request_.GetBody(), Expected());
    EXPECT_TRUE(request_.uploadFile.empty());
    EXPECT_EQ(request_.fileParts[0].size, 4);
    EXPECT_EQ(request_.GetContentType(), kMultipartType);
}

// The standard file system, except that writes to the temporary body fail once a few bytes are in.
class FailingWriteFileSystem final : public IFileSystem {
public:
    size_t Write(const void* data, size_t size, size_t count, FileHandle* handle) override {
        // Tested before writing, so the call that passes 100 bytes still succeeds and the next
        // ones fail. The file is thus already partly written when the error comes, and has to be
        // removed again.
        if (written_ > 100)
            return 0;
        written_ += size * count;
        return IFileSystem::Write(data, size, count, handle);
    }

private:
    size_t written_ = 0;
};

TEST_F(MultipartFilesTest, FailedWriteFallsBackToMemoryAndLeavesNoFile) {
    ScopedTempDir cache;
    ScopedCacheFolder folder(cache.Path());
    FailingWriteFileSystem fileSystem;
    // The object is local, so the standard file system must be put back before the function ends.
    // It is replaced for this one call only, which leaves the checks below unaffected.
    SetFileSystem(&fileSystem);
    std::string body = request_.GetBody();
    ResetFileSystem();
    EXPECT_EQ(body, Expected());
    EXPECT_TRUE(request_.uploadFile.empty());
    // The names rotate, and which number this request drew is not known here, so all ten are
    // checked.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(FileExists(cache.File("http_post_0" + std::to_string(i) + ".body")));
}

TEST(HTTPRequestTest, TemporaryBodyNamesRotateThroughTen) {
    ScopedTempDir dir;
    ScopedCacheFolder folder(dir.Path());
    ASSERT_TRUE(WriteFileBytes(dir.File("p.jpg"), "x"));
    std::vector<std::string> names;
    // One request more than there are names, so the eleventh must get the first name again.
    for (int i = 0; i < 11; ++i) {
        // Declared inside the loop, so each request and its file are gone before the next turn;
        // the reused name does not meet a file still in use.
        HTTPRequest request("http://host/", HTTPRequest::kMethodPost, false, false);
        ASSERT_TRUE(request.AddFilePart("p", dir.File("p.jpg"), false, nullptr));
        // Called only for its effect of writing the temporary file.
        request.GetBody();
        names.push_back(request.uploadFile);
        EXPECT_TRUE(FileExists(request.uploadFile));
    }  // each request removes its file when it goes
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 10).size(), 10u);
    EXPECT_EQ(names[10], names[0]);
    for (const std::string& name : names) {
        EXPECT_FALSE(FileExists(name)) << name;
        EXPECT_NE(name.find("http_post_"), std::string::npos);
    }
}

TEST(ImageCachePathTest, FolderFollowedByLowerCasedLastPart) {
    struct Case {
        std::string folder;
        std::string argument;
        std::string expected;
    };
    // The last part starts after the last slash or backslash, and a query stays in it:
    // B.jpg?Size=2 becomes b.jpg?size=2. A slash is put between folder and name only where the
    // folder does not already end in a separator, so "/cache" and "/cache/" lead to the same
    // place.
    const Case cases[] = {
        {"/cache/", "http://Host/Pics/Photo.PNG", "/cache/photo.png"},
        {"/cache", "http://host/a/B.jpg?Size=2", "/cache/b.jpg?size=2"},
        {"C:\\cache\\", "dir\\Sub\\NAME.Jpg", "C:\\cache\\name.jpg"},
        {"/cache/", "http_post_01.body", "/cache/http_post_01.body"},
        {"", "A/B", "b"},
        {"/cache/", "\xC3\x89T\xC3\x89.png", "/cache/\xC3\x89t\xC3\x89.png"},  // only ASCII letters change
    };
    for (const Case& c : cases) {
        ScopedCacheFolder folder(c.folder);
        EXPECT_EQ(MakeImageCachePath(c.argument), c.expected) << c.argument;
    }
}

}  // namespace
