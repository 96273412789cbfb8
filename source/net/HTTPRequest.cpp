// One HTTP exchange: form fields, file parts, body building and the reply buffer.
#include "net/HTTPRequest.h"

#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/ImageCachePath.h"
#include "net/UrlEncode.h"

#include <atomic>
#include <climits>
#include <cstdio>

namespace {

// Turns a request's fields and files into the bytes to send, and holds the reply that comes back.
// The body is built on the first GetBody or GetContentType and then kept under bodyBuilt, so
// fields and parts have to be in place before that call. Fields alone give a URL-encoded body;
// file parts or the upload flag give a multipart one. With file parts the body is spooled to a
// temporary file, or assembled in memory when spooling fails. SetJsonBody and SetXmlBody bypass
// building by storing a finished body.
const char kBoundary[] = "------------0x0x0x0x0x0x0x0x";
// Spooling copies files through one buffer of this size, so its memory use does not grow with the
// file.
const size_t kChunkSize = 4096;

std::string OpeningLine() {
    return std::string("--") + kBoundary + "\r\n";
}
// The two dashes after the boundary mark the end of the whole body; an opening line lacks them.
std::string ClosingLine() {
    return std::string("--") + kBoundary + "--\r\n";
}

// A name inside a quoted header parameter: quotes and line breaks are percent-escaped so that a file name can
// neither end the parameter nor start a header line of its own.
std::string Quoted(const std::string& text) {
    // For example, a"b comes out as "a%22b" with its surrounding quotes.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += "%22";
        else if (c == '\r')
            quoted += "%0D";
        else if (c == '\n')
            quoted += "%0A";
        else
            quoted += c;
    }
    return quoted + "\"";
}

// The empty line at the end separates the part's headers from the file bytes, which must follow
// directly. The content type is the same for every file.
std::string FilePartHeader(const FilePart& part) {
    return OpeningLine() + "Content-Disposition: form-data; name=" + Quoted(part.name) +
           "; filename=" + Quoted(part.fileName) + "\r\nContent-Type: image/jpeg\r\n\r\n";
}

// Ten names used in turn (01 to 09, then 00), shared by every request of the process.
std::string NextUploadFileName() {
    static std::atomic<uint64_t> counter{0};
    // fetch_add returns the value before the addition, so the first call gets 1 and the tenth gets
    // 10, whose remainder gives 00.
    uint64_t number = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "http_post_%02d.body", static_cast<int>(number % 10));
    return name;
}

// With an element size of 1, Write's result is compared as a byte count, so a short write counts
// as failure.
bool WriteAll(IFileSystem* fileSystem, FileHandle* handle, const std::string& bytes) {
    return bytes.empty() || fileSystem->Write(bytes.data(), 1, bytes.size(), handle) == bytes.size();
}

// The file's size in bytes, -1 when it cannot be measured or does not fit in 32 bits; leaves it at its start.
int64_t MeasureFile(IFileSystem* fileSystem, FileHandle* handle) {
    if (fileSystem->Seek(handle, 0, 2) != 0)
        return -1;
    int64_t size = fileSystem->Tell(handle);
    // The limit is there because FilePart::size is a signed 32-bit number.
    if (fileSystem->Seek(handle, 0, 0) != 0 || size < 0 || size > INT32_MAX)
        return -1;
    return size;
}

std::atomic<uint64_t> requestsMade{0};

}  // namespace

// Inside the initialisers `url` means the parameter, which is moved into the member. The atomic
// increment gives requests made on different threads distinct numbers, starting at 1.
HTTPRequest::HTTPRequest(std::string url, int32_t method, bool raw, bool upload)
    : url(std::move(url)), method(method), raw(raw), upload(upload), askOrder(++requestsMade) {}

HTTPRequest::~HTTPRequest() {
    RemoveUploadFile();
}

void HTTPRequest::SetFormField(const std::string& name, const std::string& value, bool append) {
    if (!append) {
        // Names sit at even positions with their values right after them. Only the first match is
        // changed; later duplicates stay.
        for (size_t i = 0; i + 1 < formFields.size(); i += 2) {
            if (formFields[i] == name) {
                formFields[i + 1] = value;
                return;
            }
        }
    }
    formFields.push_back(name);
    formFields.push_back(value);
}

bool HTTPRequest::FindFormField(const std::string& name, std::string& value) const {
    for (size_t i = 0; i + 1 < formFields.size(); i += 2) {
        if (formFields[i] == name) {
            value = formFields[i + 1];
            return true;
        }
    }
    return false;
}

// The index counts pairs: with four stored strings, 0 and 1 are valid, and 1 reads elements 2 and
// 3. On failure the outputs are left untouched.
bool HTTPRequest::GetFormField(int index, std::string& name, std::string& value) const {
    if (index < 0 || static_cast<size_t>(index) >= formFields.size() / 2)
        return false;
    name = formFields[2 * static_cast<size_t>(index)];
    value = formFields[2 * static_cast<size_t>(index) + 1];
    return true;
}

// The file is opened here only to be measured. Its contents are read when the body is built, so it
// must still exist then.
bool HTTPRequest::AddFilePart(const std::string& name, const std::string& path, bool append, FilePart* copy) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* handle = fileSystem->Open(path.c_str(), "rb");
    if (!handle)
        return false;
    int64_t size = MeasureFile(fileSystem, handle);
    fileSystem->Close(handle);
    if (size < 0)
        return false;

    // Points into fileParts, so it is good only until the vector next grows.
    FilePart* part = nullptr;
    if (!append) {
        for (FilePart& existing : fileParts) {
            if (existing.name == name) {
                part = &existing;
                break;
            }
        }
    }
    if (!part)
        part = &fileParts.emplace_back();
    part->name = name;
    part->path = path;
    part->size = static_cast<int32_t>(size);
    std::string folder;
    SplitPath(path, folder, part->fileName);
    if (copy)
        *copy = *part;
    return true;
}

void HTTPRequest::SetJsonBody(const std::string& text) {
    // Has to come before the new body is stored, since dropping a spooled file also clears body
    // and bodyBuilt.
    RemoveUploadFile();
    contentType = "application/json; charset=UTF-8";
    method = kMethodPost;
    body.clear();
    body.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n')
            body += c;
    }
    // Keeps GetBody from replacing this text with one built from the form fields.
    bodyBuilt = true;
}

void HTTPRequest::SetXmlBody(const std::string& text) {
    SetJsonBody(text);
    // Set after the call, which stores the JSON type.
    contentType = "text/xml; charset=UTF-8";
}

const std::string& HTTPRequest::GetBody() {
    if (!bodyBuilt)
        BuildBody();
    return body;
}

// The type depends on which kind of body is chosen, so the body has to be built first.
const std::string& HTTPRequest::GetContentType() {
    if (!bodyBuilt)
        BuildBody();
    return contentType;
}

bool HTTPRequest::GetImageSize(int& width, int& height) const {
    if (responseKind != kResponseImage)
        return false;
    width = imageWidth;
    height = imageHeight;
    return true;
}

// The closing zero byte of a text reply stays out of the view: "abc" is stored as four bytes with
// responseLength 3.
std::string_view HTTPRequest::ResponseText() const {
    if (responseLength <= 0 || response.empty())
        return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(response.data()),
                            std::min(static_cast<size_t>(responseLength), response.size()));
}

void HTTPRequest::ClearResponse() {
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(response);
    responseKind = kResponseNone;
    responseLength = 0;
    imageWidth = 0;
    imageHeight = 0;
}

void HTTPRequest::RemoveUploadFile() {
    // A body held in memory, such as a JSON one, has no spooled file and so survives this call.
    if (uploadFile.empty())
        return;
    GetFileSystem()->Remove(uploadFile.c_str());
    uploadFile.clear();
    // The spooled body is gone with its file; a request sent again builds it anew rather than sending
    // nothing.
    body.clear();
    bodyBuilt = false;
}

void HTTPRequest::BuildBody() {
    body.clear();
    if (fileParts.empty() && !upload)
        BuildFormBody();
    else
        BuildMultipartBody();
    bodyBuilt = true;
}

void HTTPRequest::BuildFormBody() {
    for (size_t i = 0; i + 1 < formFields.size(); i += 2) {
        if (i > 0)
            body += '&';
        body += UrlEncode(formFields[i], false);
        body += '=';
        body += UrlEncode(formFields[i + 1], false);
    }
    contentType = "application/x-www-form-urlencoded; charset=UTF-8";
}

// Form fields come before the files. Whatever method was set, a multipart request becomes a POST.
void HTTPRequest::BuildMultipartBody() {
    std::string head;
    for (size_t i = 0; i + 1 < formFields.size(); i += 2) {
        head += OpeningLine();
        head += "Content-Disposition: form-data; name=" + Quoted(formFields[i]) + "\r\n\r\n";
        head += formFields[i + 1];
        head += "\r\n";
    }

    if (fileParts.empty()) {
        body = std::move(head);
        body += ClosingLine();
    } else {
        // Deletes an earlier spooled file while its name is still known. The bodyBuilt flag this
        // resets is set again by BuildBody.
        RemoveUploadFile();
        uploadFile = MakeImageCachePath(NextUploadFileName());
        if (!SpoolMultipart(head)) {
            // An empty name tells readers that the body is in memory.
            uploadFile.clear();
            body = std::move(head);
            AppendPartsInMemory();
            body += ClosingLine();
        }
    }
    contentType = std::string("multipart/form-data; boundary=") + kBoundary;
    method = kMethodPost;
}

// Writes the whole body to `uploadFile`, file parts copied in chunks. False, with no file left behind, when
// the file cannot be created or a write fails, so that a short body is never sent as if it were whole.
bool HTTPRequest::SpoolMultipart(const std::string& head) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* out = fileSystem->Open(uploadFile.c_str(), "wb");
    if (!out)
        return false;
    bool ok = WriteAll(fileSystem, out, head);
    std::vector<char> chunk(kChunkSize);
    for (const FilePart& part : fileParts) {
        if (!ok)
            break;
        FileHandle* in = fileSystem->Open(part.path.c_str(), "rb");
        // A file that can no longer be opened is left out before its header is written, so the
        // multipart structure stays intact.
        if (!in)
            continue;
        ok = WriteAll(fileSystem, out, FilePartHeader(part));
        // A 10000-byte file goes through as 4096, 4096 and 1808 bytes. A failed write ends the
        // loop and, through `ok`, the whole spool.
        while (ok) {
            size_t got = fileSystem->Read(chunk.data(), 1, chunk.size(), in);
            if (got == 0)
                break;
            ok = fileSystem->Write(chunk.data(), 1, got, out) == got;
            if (fileSystem->Eof(in))
                break;
        }
        fileSystem->Close(in);
        ok = ok && WriteAll(fileSystem, out, "\r\n");
    }
    ok = ok && WriteAll(fileSystem, out, ClosingLine());
    // Closing can itself report a failed write, so its result counts too. It runs even after an
    // earlier failure, so the handle is released before the file is removed.
    if (fileSystem->Close(out) != 0)
        ok = false;
    if (!ok)
        fileSystem->Remove(uploadFile.c_str());
    return ok;
}

// Appends to body, which already holds the form fields; the caller adds the closing line.
void HTTPRequest::AppendPartsInMemory() {
    IFileSystem* fileSystem = GetFileSystem();
    for (FilePart& part : fileParts) {
        FileHandle* in = fileSystem->Open(part.path.c_str(), "rb");
        if (!in)
            continue;
        // Measured again because the file may have changed since it was added. This also leaves it
        // at its start for the reads below.
        int64_t size = MeasureFile(fileSystem, in);
        if (size < 0) {
            fileSystem->Close(in);
            continue;
        }
        part.size = static_cast<int32_t>(size);
        body += FilePartHeader(part);
        // Reads no more than was measured, and keeps only what was read should the file have shrunk.
        size_t start = body.size();
        body.resize(start + static_cast<size_t>(size));
        size_t got = 0;
        // One Read may return less than asked: for 5000 bytes, a first read of 3000 leaves 2000
        // for the next, stored at start + 3000.
        while (got < static_cast<size_t>(size)) {
            size_t n = fileSystem->Read(body.data() + start + got, 1, static_cast<size_t>(size) - got, in);
            if (n == 0)
                break;
            got += n;
        }
        body.resize(start + got);
        fileSystem->Close(in);
        body += "\r\n";
    }
}
