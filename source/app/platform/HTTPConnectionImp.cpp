// The platform side of the HTTP connection: libcurl transfers driven by the UI thread, once per frame.
#include "app/platform/HTTPConnectionImp.h"

#include "foundation/AsciiCase.h"
#include "foundation/Base64.h"
#include "foundation/IFileSystem.h"
#include "graphics/ImageFormat.h"

#include <curl/curl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// One request on its way: the libcurl handle, what it sends and what has come back.
struct HTTPTransfer {
    RefPtr<HTTPRequest> request;  // keeps the request alive until the transfer has ended
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;  // a POST body held for libcurl, which does not copy it
    IFileSystem* fileSystem = nullptr;
    FileHandle* uploadFile = nullptr;  // a spooled multipart body, streamed from disk
    int64_t bytesToSend = 0;
    std::string pinnedCertificate;  // DER bytes of the expected leaf certificate; empty: not pinned
    std::vector<uint8_t> received;  // handed to the request as it is, without a copy
    int64_t replyLimit = 0;
    int64_t reportedReceived = 0;
    int64_t reportedSent = 0;
    bool startFailed = false;
    bool inMulti = false;
    bool cancelled = false;  // guarded by the connection's lock

    HTTPTransfer() = default;
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;
    ~HTTPTransfer() {
        if (easy)
            curl_easy_cleanup(easy);  // before the header list and the body it may still point at
        curl_slist_free_all(headerList);
        if (uploadFile)
            fileSystem->Close(uploadFile);
    }
};

namespace {

const char kStartFailed[] = "HtppDownloader:start failed.";
constexpr size_t kReceiveCapacity = 2048;
// The platform's own limit of parallel connections to one host; more transfers wait inside libcurl.
constexpr long kConnectionsPerHost = 6;

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

// --- libcurl callbacks: they only move bytes, never call out of this file ---

// A large reply fills fresh memory page by page, and a first touch of each 4 KiB page costs more than the copy
// into it; huge pages cut the faults of a 50 MiB reply from thousands to a few dozen.
void AdviseHugePages(void* start, size_t length) {
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto first = (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(start) + length) & ~(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a hint: failure changes nothing
}

size_t WriteReply(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HTTPTransfer*>(user);
    const size_t length = size * count;
    std::vector<uint8_t>& received = transfer->received;
    // A refusal makes libcurl fail the transfer, so an oversized (or inflating) reply ends cleanly.
    if (length > static_cast<uint64_t>(transfer->replyLimit) - received.size())
        return 0;
    if (received.empty()) {
        // The buffer grows once to the announced length instead of doubling its way there.
        curl_off_t expected = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK &&
            expected > 0 && expected <= transfer->replyLimit) {
            received.reserve(static_cast<size_t>(expected));
            AdviseHugePages(received.data(), received.capacity());
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    received.insert(received.end(), bytes, bytes + length);
    return length;
}

size_t ReadHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HTTPTransfer*>(user);
    const size_t length = size * count;
    // Each status line starts a new response (an interim reply, a redirect): only the last one's body counts.
    if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
        transfer->received.clear();
    return length;
}

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HTTPTransfer*>(user);
    return transfer->fileSystem->Read(buffer, 1, size * count, transfer->uploadFile);
}

// libcurl rewinds the body when it must send it again (a dead reused connection, a redirect).
int SeekUpload(void* user, curl_off_t offset, int origin) {
    auto* transfer = static_cast<HTTPTransfer*>(user);
    const int from = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? 1 : 2;
    return transfer->fileSystem->Seek(transfer->uploadFile, offset, from) == 0 ? CURL_SEEKFUNC_OK
                                                                               : CURL_SEEKFUNC_FAIL;
}

// The DER bytes inside a PEM certificate text.
std::string PemToDer(std::string_view pem) {
    const std::string_view begin = "-----BEGIN CERTIFICATE-----";
    const size_t start = pem.find(begin);
    const size_t end = pem.find("-----END CERTIFICATE-----");
    if (start == std::string_view::npos || end == std::string_view::npos || end < start)
        return {};
    std::string base64;
    for (char c : pem.substr(start + begin.size(), end - start - begin.size())) {
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            base64 += c;
    }
    return Base64Decode(base64);
}

// Runs once the connection (and its TLS handshake) stands, before the request goes out, so a pinned host
// with another certificate never sees the request.
int CheckPinnedCertificate(void* user, char*, char*, int, int) {
    auto* transfer = static_cast<HTTPTransfer*>(user);
    curl_certinfo* chain = nullptr;
    if (curl_easy_getinfo(transfer->easy, CURLINFO_CERTINFO, &chain) != CURLE_OK || !chain ||
        chain->num_of_certs < 1)
        return CURL_PREREQFUNC_ABORT;
    for (curl_slist* field = chain->certinfo[0]; field; field = field->next) {
        if (std::strncmp(field->data, "Cert:", 5) == 0)
            return PemToDer(field->data + 5) == transfer->pinnedCertificate ? CURL_PREREQFUNC_OK
                                                                            : CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_ABORT;
}

// --- building a transfer ---

std::string Trim(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// A later field of the same name replaces an earlier one, as the header text may replace the content type.
// Names and values that would break the header block (line breaks, a blank name) are left out.
void SetHeaderField(HeaderFields& fields, std::string name, std::string value) {
    if (name.empty() || name.find_first_of(" \t\r\n", 0) != std::string::npos ||
        name.find('\0') != std::string::npos || value.find_first_of("\r\n", 0) != std::string::npos ||
        value.find('\0') != std::string::npos)
        return;
    for (auto& field : fields) {
        if (AsciiEqualsIgnoreCase(field.first, name)) {
            field.second = std::move(value);
            return;
        }
    }
    fields.emplace_back(std::move(name), std::move(value));
}

// The content type, then the header text split at every ":" into name and value pairs (an odd last piece
// is dropped).
HeaderFields BuildHeaderFields(HTTPRequest& request) {
    HeaderFields fields;
    SetHeaderField(fields, "Content-Type", request.GetContentType());
    std::vector<std::string_view> pieces;
    std::string_view text = request.headers;
    if (!text.empty()) {
        for (size_t start = 0;;) {
            const size_t colon = text.find(':', start);
            pieces.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
            if (colon == std::string_view::npos)
                break;
            start = colon + 1;
        }
    }
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        SetHeaderField(fields, Trim(pieces[i]), Trim(pieces[i + 1]));
    return fields;
}

curl_slist* ToHeaderList(const HeaderFields& fields) {
    curl_slist* list = nullptr;
    // No "Expect: 100-continue" round trip before larger bodies.
    std::vector<std::string> lines = {"Expect:"};
    for (const auto& [name, value] : fields)
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);  // ";" sends an empty value
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return list;
}

// An absolute http or https URL that libcurl can parse.
bool IsUsableUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed)
        return false;
    char* scheme = nullptr;
    const bool usable = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                        (AsciiEqualsIgnoreCase(scheme, "http") || AsciiEqualsIgnoreCase(scheme, "https"));
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return usable;
}

std::string ReadWholeFile(const std::string& path) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* file = fileSystem->Open(path.c_str(), "rb");
    if (!file)
        return {};
    std::string bytes;
    char buffer[4096];
    // Certificates are a few kilobytes; anything far larger is not one.
    for (size_t got;
         (got = fileSystem->Read(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < (1 << 20);)
        bytes.append(buffer, got);
    fileSystem->Close(file);
    return bytes;
}

// --- delivering a reply ---

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (size - i < length || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// The reply's MIME type without parameters, lower-cased; empty when the reply named none.
std::string MimeType(CURL* easy) {
    char* type = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || !type)
        return {};
    std::string_view text = type;
    return AsciiLower(Trim(text.substr(0, text.find(';'))));
}

// The picture as RGBA rows from the top, colours premultiplied by alpha, as the platform's bitmap context
// drew it: PNG, JPEG, WebP, GIF or BMP, told by its leading bytes and decoded from memory. Images whose
// pixels would take more than `limit` bytes are refused before they are decoded.
bool DecodeImage(std::string_view bytes, int64_t limit, int32_t& width, int32_t& height,
                 std::vector<uint8_t>& rgba) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    DecodedImage header;
    if (!DecodeImageBytes(data, bytes.size(), true, header) || header.width <= 0 || header.height <= 0 ||
        int64_t{header.width} * header.height * 4 > limit)
        return false;
    DecodedImage image;
    if (!DecodeImageBytes(data, bytes.size(), false, image) || !image.pixels)
        return false;
    width = image.width;
    height = image.height;
    const int32_t channels = image.hasAlpha ? 4 : 3;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = rgba.data();
    for (int32_t y = 0; y < height; ++y) {
        // Decoded images hold the bottom row first.
        const uint8_t* in = image.pixels.get() + static_cast<size_t>(height - 1 - y) * width * channels;
        for (int32_t x = 0; x < width; ++x, in += channels, out += 4) {
            const unsigned alpha = channels == 4 ? in[3] : 255;
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((in[c] * alpha + 127) / 255);
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    return true;
}

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// --- the connection ---

HTTPConnectionImp::HTTPConnectionImp() {
    static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);  // once, thread-safe
    multi_ = global == CURLE_OK ? curl_multi_init() : nullptr;
    if (multi_)
        curl_multi_setopt(Multi(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
}

HTTPConnectionImp::~HTTPConnectionImp() {
    std::vector<std::unique_ptr<HTTPTransfer>> all;
    {
        std::lock_guard<std::mutex> guard(lock_);
        all.swap(transfers_);
    }
    for (auto& transfer : all) {
        if (transfer->inMulti)
            curl_multi_remove_handle(Multi(multi_), transfer->easy);
    }
    all.clear();
    if (multi_)
        curl_multi_cleanup(Multi(multi_));
}

bool HTTPConnectionImp::Send(HTTPRequest* request) {
    if (!HTTPConnection::Send(request))
        return false;
    std::unique_ptr<HTTPTransfer> transfer = BuildTransfer(request);
    if (transfer->startFailed)
        std::fprintf(stderr, "%s\n", kStartFailed);
    std::lock_guard<std::mutex> guard(lock_);
    transfers_.push_back(std::move(transfer));
    return true;
}

bool HTTPConnectionImp::Cancel(HTTPRequest* request) {
    {
        // Marked before the base completes the request: a callback that sends it again starts a new
        // transfer, which must not be marked.
        std::lock_guard<std::mutex> guard(lock_);
        if (IndexOf(request) < 0)
            return false;
        for (auto& transfer : transfers_) {
            if (transfer->request == request)
                transfer->cancelled = true;
        }
    }
    return HTTPConnection::Cancel(request);
}

void HTTPConnectionImp::CancelAll() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& transfer : transfers_)
            transfer->cancelled = true;
    }
    HTTPConnection::CancelAll();
}

size_t HTTPConnectionImp::TransferCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return transfers_.size();
}

void HTTPConnectionImp::SetCaFile(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    caFile_ = path;
}

void HTTPConnectionImp::SetPinnedHost(const std::string& urlPrefix, const std::string& certificateFile) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& pin : pinnedHosts_) {
        if (pin.urlPrefix == urlPrefix) {
            pin.certificateFile = certificateFile;
            return;
        }
    }
    pinnedHosts_.push_back({urlPrefix, certificateFile});
}

void HTTPConnectionImp::SetTimeouts(long connectSeconds, long lowSpeedSeconds, long totalSeconds) {
    std::lock_guard<std::mutex> guard(lock_);
    connectSeconds_ = std::max(1L, connectSeconds);
    lowSpeedSeconds_ = std::max(1L, lowSpeedSeconds);
    totalSeconds_ = std::max(1L, totalSeconds);
}

void HTTPConnectionImp::SetReplyLimit(int64_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    // Replies are handed over with 32-bit lengths.
    replyLimit_ = std::clamp<int64_t>(bytes, 0, INT32_MAX - 1);
}

std::unique_ptr<HTTPTransfer> HTTPConnectionImp::BuildTransfer(HTTPRequest* request) {
    auto transfer = std::make_unique<HTTPTransfer>();
    transfer->request = RefPtr<HTTPRequest>(request);
    transfer->startFailed = true;

    std::string caFile, certificateFile;
    long connectSeconds, lowSpeedSeconds, totalSeconds;
    {
        std::lock_guard<std::mutex> guard(lock_);
        caFile = caFile_;
        for (const PinnedHost& pin : pinnedHosts_) {
            if (request->url.compare(0, pin.urlPrefix.size(), pin.urlPrefix) == 0) {
                certificateFile = pin.certificateFile;
                break;
            }
        }
        connectSeconds = connectSeconds_;
        lowSpeedSeconds = lowSpeedSeconds_;
        totalSeconds = totalSeconds_;
        transfer->replyLimit = replyLimit_;
    }
    if (caFile.empty()) {
        const char* fromEnvironment = std::getenv("SSL_CERT_FILE");
        caFile = fromEnvironment ? fromEnvironment : "";
    }
    if (!certificateFile.empty())
        transfer->pinnedCertificate = ReadWholeFile(certificateFile);
    const bool pinned = !transfer->pinnedCertificate.empty();

    const std::string& body = request->GetBody();
    std::string url = request->url;
    if (request->method == HTTPRequest::kMethodGet && !body.empty())
        url += "?" + body;  // the form body serves as the query
    if (!IsUsableUrl(url))
        return transfer;
    transfer->headerList = ToHeaderList(BuildHeaderFields(*request));
    transfer->easy = curl_easy_init();
    if (!transfer->headerList || !transfer->easy)
        return transfer;

    CURL* easy = transfer->easy;
    HTTPTransfer* user = transfer.get();
    transfer->received.reserve(kReceiveCapacity);
    bool ok = true;
    auto set = [&ok](CURLcode result) { ok = ok && result == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, user));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    // Redirects are followed as the platform's loader does; a pinned URL never leaves https.
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, pinned ? "https" : "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));  // every encoding libcurl decodes
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectSeconds));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds));
    // The low-speed check alone never ends a server that trickles a few bytes a second.
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT, totalSeconds));
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->replyLimit)));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteReply));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, user));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeaderLine));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, user));
    set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList));
    if (!caFile.empty())
        set(curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str()));
    if (pinned) {
        set(curl_easy_setopt(easy, CURLOPT_CERTINFO, 1L));
        set(curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, CheckPinnedCertificate));
        set(curl_easy_setopt(easy, CURLOPT_PREREQDATA, user));
        // A connection of its own, so the certificate is the one this connection was set up with.
        set(curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L));
    }

    if (request->method == HTTPRequest::kMethodGet) {
        set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    } else if (!request->uploadFile.empty()) {
        transfer->fileSystem = GetFileSystem();
        transfer->uploadFile = transfer->fileSystem->Open(request->uploadFile.c_str(), "rb");
        if (!transfer->uploadFile || transfer->fileSystem->Seek(transfer->uploadFile, 0, 2) != 0)
            return transfer;
        transfer->bytesToSend = transfer->fileSystem->Tell(transfer->uploadFile);
        if (transfer->bytesToSend < 0 || transfer->fileSystem->Seek(transfer->uploadFile, 0, 0) != 0)
            return transfer;
        set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadUpload));
        set(curl_easy_setopt(easy, CURLOPT_READDATA, user));
        set(curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, SeekUpload));
        set(curl_easy_setopt(easy, CURLOPT_SEEKDATA, user));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer->bytesToSend)));
    } else {
        // Also for an empty body: without fields libcurl would read the body from standard input.
        transfer->body = body;
        transfer->bytesToSend = static_cast<int64_t>(body.size());
        set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer->body.size())));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str()));
    }
    transfer->startFailed = !ok;
    return transfer;
}

void HTTPConnectionImp::Poll() {
    if (polling_)
        return;
    polling_ = true;
    StartTransfers();
    if (multi_) {
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        running_ = running;
        ReportProgress();
        int waiting = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &waiting)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Read before the handle is removed, which ends the message.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            std::unique_ptr<HTTPTransfer> done;
            bool cancelled = false;
            {
                std::lock_guard<std::mutex> guard(lock_);
                auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                          [easy](const auto& transfer) { return transfer->easy == easy; });
                if (found == transfers_.end())
                    continue;
                curl_multi_remove_handle(Multi(multi_), easy);
                done = std::move(*found);
                transfers_.erase(found);
                done->inMulti = false;
                cancelled = done->cancelled;
            }
            if (!cancelled)
                Finish(*done, result);
        }
    }
    // Transfers cancelled during this round come down now rather than a frame later.
    StartTransfers();
    polling_ = false;
}

bool HTTPConnectionImp::WaitForTransfers(int timeoutMs, int wakeFd, bool* wakeReadable, bool* finished) {
    if (wakeReadable)
        *wakeReadable = false;
    if (finished)
        *finished = false;
    if (!multi_ || polling_)
        return false;
    // Counted from before the first step: a short exchange can end in it, and its reply must not wait out
    // the caller's timeout.
    const int before = running_ + AddTransfers();
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    running_ = running;
    if (finished)
        *finished = running < before;
    if (running == 0)
        return false;
    curl_waitfd wake{wakeFd, CURL_WAIT_POLLIN, 0};
    const CURLMcode waited = curl_multi_poll(Multi(multi_), wakeFd >= 0 ? &wake : nullptr, wakeFd >= 0 ? 1 : 0,
                                             std::max(timeoutMs, 0), nullptr);
    if (wakeReadable)
        *wakeReadable = wakeFd >= 0 && (waited != CURLM_OK || wake.revents != 0);
    curl_multi_perform(Multi(multi_), &running);
    running_ = running;
    if (finished)
        *finished = running < before;
    return true;
}

int HTTPConnectionImp::AddTransfers() {
    std::lock_guard<std::mutex> guard(lock_);
    int added = 0;
    for (auto& transfer : transfers_) {
        if (!transfer->cancelled && !transfer->startFailed && !transfer->inMulti &&
            curl_multi_add_handle(Multi(multi_), transfer->easy) == CURLM_OK) {
            transfer->inMulti = true;
            ++added;
        }
    }
    return added;
}

// Adds new transfers to the multi handle, reports those that could not start, and takes cancelled ones
// down. Callbacks run, and transfers are destroyed, outside the lock.
void HTTPConnectionImp::StartTransfers() {
    std::vector<std::unique_ptr<HTTPTransfer>> failed, dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            HTTPTransfer& transfer = **it;
            if (!transfer.cancelled && !transfer.startFailed && !transfer.inMulti) {
                if (multi_ && curl_multi_add_handle(Multi(multi_), transfer.easy) == CURLM_OK) {
                    transfer.inMulti = true;
                } else {
                    transfer.startFailed = true;
                    std::fprintf(stderr, "%s\n", kStartFailed);
                }
            }
            if (transfer.cancelled || transfer.startFailed) {
                if (transfer.inMulti)
                    curl_multi_remove_handle(Multi(multi_), transfer.easy);
                transfer.inMulti = false;
                (transfer.cancelled ? dropped : failed).push_back(std::move(*it));
                it = transfers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& transfer : failed)
        Complete(transfer->request.Get(), HTTPRequest::kStateFailed, 400);
}

bool HTTPConnectionImp::IsCancelled(const HTTPTransfer& transfer) {
    std::lock_guard<std::mutex> guard(lock_);
    return transfer.cancelled;
}

// Progress since the last round, outside libcurl's callbacks, so a handler may cancel or send freely.
void HTTPConnectionImp::ReportProgress() {
    std::vector<HTTPTransfer*> running;  // only Poll takes transfers down, so these outlive the loop
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& transfer : transfers_) {
            if (transfer->inMulti && !transfer->cancelled)
                running.push_back(transfer.get());
        }
    }
    for (HTTPTransfer* transfer : running) {
        HTTPRequest* request = transfer->request.Get();
        curl_off_t expected = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        const auto received = static_cast<int64_t>(transfer->received.size());
        if (request->raw && expected != 0 && received > 0 && received != transfer->reportedReceived &&
            !IsCancelled(*transfer)) {
            transfer->reportedReceived = received;
            NotifyProgressA(request, ClampToInt32(received), ClampToInt32(expected));
        }
        curl_off_t sent = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (transfer->bytesToSend != 0 && (!request->fileParts.empty() || request->upload) && sent > 0 &&
            sent != transfer->reportedSent && !IsCancelled(*transfer)) {
            transfer->reportedSent = sent;
            NotifyProgressB(request, ClampToInt32(sent), ClampToInt32(transfer->bytesToSend));
        }
    }
}

void HTTPConnectionImp::Finish(HTTPTransfer& transfer, int result) {
    HTTPRequest* request = transfer.request.Get();
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_OPERATION_TIMEDOUT) {
        Complete(request, HTTPRequest::kStateTimedOut, 408);
        return;
    }
    // Transport failures (refused, truncated, untrusted, oversized) keep the last status, 0 without one.
    if (result != CURLE_OK || status != 200) {
        Complete(request, HTTPRequest::kStateFailed, static_cast<int>(status));
        return;
    }
    // Text and data replies take the received bytes over as they are.
    std::vector<uint8_t>& received = transfer.received;
    const std::string_view text(reinterpret_cast<const char*>(received.data()), received.size());
    const std::string mime = MimeType(transfer.easy);
    if (request->raw) {
        SetResponseData(request, std::move(received));
    } else if (mime.empty() || mime.compare(0, 4, "text") == 0) {
        // A text that is not UTF-8 is no reply at all; the readers then see an empty one.
        if (IsValidUtf8(text))
            SetResponseText(request, std::move(received));
    } else if (mime.compare(0, 5, "image") == 0) {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        if (DecodeImage(text, transfer.replyLimit, width, height, pixels))
            SetResponseImage(request, pixels.data(), width, height, HTTPRequest::kPixelRGBA);
    } else {
        SetResponseData(request, std::move(received));
    }
    Complete(request, HTTPRequest::kStateCompleted, 200);
}
