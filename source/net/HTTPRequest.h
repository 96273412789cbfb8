// One HTTP exchange: URL, method, form fields or a ready body, headers, the reply and its callbacks.
#pragma once

#include "foundation/RefCountable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class HTTPRequest;

// A file to upload as one part of a multipart body.
struct FilePart {
    std::string name;      // form field name
    std::string fileName;  // last component of the path
    std::string path;      // as given
    int32_t size = 0;      // bytes, measured when added and again when the body is built in memory
};

using HTTPCallback = std::function<void(HTTPRequest* request)>;
using HTTPProgressCallback = std::function<void(HTTPRequest* request, int32_t done, int32_t total)>;

// Created with one reference, which HTTPConnection::Send takes over. The builder fills the fields before the
// request is sent; afterwards only the thread that completes transfers writes the reply and the state.
class HTTPRequest : public RefCountable {
public:
    static constexpr int32_t kMethodPost = 0;
    static constexpr int32_t kMethodGet = 1;

    enum State : int32_t {
        kStateNew = 0,
        kStateQueued = 1,
        kStateCompleted = 2,  // HTTP status 200
        kStateFailed = 3,
        kStateTimedOut = 4,
        kStateCancelled = 5,
    };
    enum ResponseKind : int32_t {
        kResponseNone = 0,
        kResponseText = 1,
        kResponseImage = 2,
        kResponseData = 3
    };
    enum PixelType : int32_t { kPixelRGB = 1, kPixelRGBA = 2 };

    HTTPRequest(std::string url, int32_t method, bool raw, bool upload);
    // Removes a multipart body spooled to a temporary file.
    ~HTTPRequest() override;

    // Without `append` the first field of that name gets the value; otherwise, or when there is none, the
    // pair is added at the end.
    void SetFormField(const std::string& name, const std::string& value, bool append);
    bool FindFormField(const std::string& name, std::string& value) const;
    bool GetFormField(int index, std::string& name, std::string& value) const;

    // Measures the file through the current file system; false, and no change, when it cannot be opened or
    // its size does not fit in 32 bits. Without `append` a part of the same name is reused.
    bool AddFilePart(const std::string& name, const std::string& path, bool append, FilePart* copy);

    // The text, with every carriage return and line feed removed, becomes the whole body of a POST.
    void SetJsonBody(const std::string& text);
    void SetXmlBody(const std::string& text);

    // Both build the body first when it is not built yet. With a non-empty `uploadFile` the body is in that
    // file.
    const std::string& GetBody();
    const std::string& GetContentType();

    void SetCallback(HTTPCallback function) { callback = std::move(function); }
    void SetDownloadProgressCallback(HTTPProgressCallback function) {
        downloadProgress = std::move(function);
    }
    void SetUploadProgressCallback(HTTPProgressCallback function) { uploadProgress = std::move(function); }

    // True, with the size, only for a decoded image reply.
    bool GetImageSize(int& width, int& height) const;
    void ClearResponse();
    // The reply's bytes as text: the first responseLength of them, never past what arrived; empty without a
    // reply. Valid until the response changes.
    std::string_view ResponseText() const;

    // Deletes the temporary file of a spooled multipart body, if any; the body is built again when next asked
    // for.
    void RemoveUploadFile();

    std::string headers;  // "Name:Value" pieces joined by ":"
    std::string localPath;
    std::vector<std::string> params;
    std::string requester;
    std::string cacheName;
    int32_t managerIndex = -1;
    std::string url;
    std::string body;
    std::string contentType;
    int32_t method = kMethodGet;
    int32_t state = kStateNew;
    int32_t status = 0;
    int32_t responseKind = kResponseNone;
    std::vector<uint8_t> response;  // a text reply ends with a zero byte that responseLength does not count
    int32_t responseLength = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t pixelType = 0;
    HTTPCallback callback;
    HTTPProgressCallback downloadProgress;
    HTTPProgressCallback uploadProgress;
    bool raw = false;
    bool upload = false;
    bool bodyBuilt = false;
    std::vector<std::string> formFields;  // name, value, name, value ...
    std::vector<FilePart> fileParts;
    std::string uploadFile;
    // Rises with every request made in the process: replies can overtake one another, and a reader that keeps
    // only the newest asked data compares it.
    const uint64_t askOrder;

private:
    void BuildBody();
    void BuildFormBody();
    void BuildMultipartBody();
    bool SpoolMultipart(const std::string& head);
    void AppendPartsInMemory();
};
