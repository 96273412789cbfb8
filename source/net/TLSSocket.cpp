// A TLS byte transport over mbedTLS that verifies the server's certificate chain and host name.
#include "net/TLSSocket.h"

#include "foundation/Clock.h"
#include "net/TCPSocket.h"

#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstdio>

#include <sys/socket.h>

namespace {

void DebugSink(void*, int, const char* file, int line, const char* text) {
    std::fprintf(stderr, "%s:%04d: %s\n", file, line, text);
}

// mbedtls_net_send writes with write(), which raises SIGPIPE when the peer has gone.
int SendNoSignal(void* context, const unsigned char* data, size_t length) {
    const int descriptor = static_cast<mbedtls_net_context*>(context)->fd;
    if (descriptor < 0)
        return MBEDTLS_ERR_NET_INVALID_CONTEXT;
    const ssize_t sent = send(descriptor, data, length, MSG_NOSIGNAL);
    if (sent >= 0)
        return int(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return MBEDTLS_ERR_SSL_WANT_WRITE;
    if (errno == EPIPE || errno == ECONNRESET)
        return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

std::string ErrorText(const char* step, int code) {
    char text[256];
    mbedtls_strerror(code, text, sizeof text);
    return std::string(step) + ": " + text;
}

}  // namespace

TLSSocket::TLSSocket(std::string caFile) : caFile_(std::move(caFile)) {
    InitContexts();
}

TLSSocket::~TLSSocket() {
    FreeContexts();
}

void TLSSocket::InitContexts() {
    mbedtls_net_init(&net_);
    mbedtls_ssl_init(&ssl_);
    mbedtls_ssl_config_init(&config_);
    mbedtls_ctr_drbg_init(&drbg_);
    mbedtls_entropy_init(&entropy_);
    mbedtls_x509_crt_init(&trust_);
}

void TLSSocket::FreeContexts() {
    mbedtls_net_free(&net_);
    mbedtls_ssl_free(&ssl_);
    mbedtls_ssl_config_free(&config_);
    mbedtls_ctr_drbg_free(&drbg_);
    mbedtls_entropy_free(&entropy_);
    mbedtls_x509_crt_free(&trust_);
}

bool TLSSocket::Connect(const std::string& host, int port) {
    if (connected_)
        return true;
    if (attempted_) {  // contexts of an earlier failed attempt cannot be set up twice
        FreeContexts();
        InitContexts();
    }
    attempted_ = true;
    error.clear();
    pendingWrite_ = 0;
    connected_ = Handshake(host, port);
    if (!connected_)
        Disconnect();
    return connected_;
}

bool TLSSocket::Handshake(const std::string& host, int port) {
    net_.fd = TCPSocket::ConnectDescriptor(host, port, timeoutMs_, error);
    if (net_.fd < 0)
        return false;
    int status = mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_, nullptr, 0);
    if (status != 0) {
        error = ErrorText("mbedtls_ctr_drbg_seed", status);
        return false;
    }
    // The trust store: the file set for the sockets, else SSL_CERT_FILE (as the HTTP transfer honours it), else
    // the system bundle.
    const char* fromEnvironment = std::getenv("SSL_CERT_FILE");
    const std::string trustFile = !caFile_.empty()                        ? caFile_
                                  : fromEnvironment && *fromEnvironment ? fromEnvironment
                                                                        : kSystemCaBundle;
    // A positive result counts certificates of the bundle that could not be read; the rest still count.
    status = mbedtls_x509_crt_parse_file(&trust_, trustFile.c_str());
    if (status < 0) {
        error = ErrorText(("cannot read " + trustFile).c_str(), status);
        return false;
    }
    status = mbedtls_ssl_config_defaults(&config_, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                         MBEDTLS_SSL_PRESET_DEFAULT);
    if (status != 0) {
        error = ErrorText("mbedtls_ssl_config_defaults", status);
        return false;
    }
    mbedtls_ssl_conf_authmode(&config_, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&config_, &trust_, nullptr);
    mbedtls_ssl_conf_min_version(&config_, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    mbedtls_ssl_conf_rng(&config_, mbedtls_ctr_drbg_random, &drbg_);
    mbedtls_ssl_conf_dbg(&config_, DebugSink, nullptr);
    status = mbedtls_ssl_setup(&ssl_, &config_);
    if (status == 0)
        status = mbedtls_ssl_set_hostname(&ssl_, host.c_str());  // checked against the certificate, and SNI
    if (status != 0) {
        error = ErrorText("mbedtls_ssl_setup", status);
        return false;
    }
    mbedtls_ssl_set_bio(&ssl_, &net_, SendNoSignal, mbedtls_net_recv, nullptr);

    const uint64_t deadline = GetTickMs() + uint64_t(timeoutMs_);
    while ((status = mbedtls_ssl_handshake(&ssl_)) != 0) {
        if (status != MBEDTLS_ERR_SSL_WANT_READ && status != MBEDTLS_ERR_SSL_WANT_WRITE)
            break;
        const uint64_t now = GetTickMs();
        if (now >= deadline ||
            !TCPSocket::WaitDescriptor(net_.fd, status == MBEDTLS_ERR_SSL_WANT_WRITE, int(deadline - now))) {
            error = "TLS handshake timed out";
            return false;
        }
    }
    const uint32_t flags = mbedtls_ssl_get_verify_result(&ssl_);
    if (flags != 0 && flags != uint32_t(-1)) {
        char text[512];
        mbedtls_x509_crt_verify_info(text, sizeof text, "  ! ", flags);
        error = text;
        return false;
    }
    if (status != 0) {
        error = ErrorText("mbedtls_ssl_handshake", status);
        return false;
    }
    return true;
}

void TLSSocket::Disconnect() {
    connected_ = false;
}

void TLSSocket::SetNonBlocking() {
    mbedtls_net_set_nonblock(&net_);
}

int TLSSocket::Send(const void* data, int length) {
    if (length <= 0)
        return 0;
    const bool repeat = pendingWrite_ != 0 && pendingWrite_ <= size_t(length);
    const size_t size = repeat ? pendingWrite_ : size_t(length);
    const int written = mbedtls_ssl_write(&ssl_, static_cast<const unsigned char*>(data), size);
    if (written == MBEDTLS_ERR_SSL_WANT_WRITE || written == MBEDTLS_ERR_SSL_WANT_READ) {
        pendingWrite_ = size;
        return kWouldBlock;
    }
    pendingWrite_ = 0;
    return written;
}

int TLSSocket::Recv(void* buffer, int length) {
    const int got = mbedtls_ssl_read(&ssl_, static_cast<unsigned char*>(buffer), size_t(length));
    if (got >= 0)
        return got;
    if (got == MBEDTLS_ERR_SSL_WANT_READ || got == MBEDTLS_ERR_SSL_WANT_WRITE)
        return kWouldBlock;
    if (got == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY)
        return 0;
    return -1;
}

bool TLSSocket::Wait(bool forWrite, int timeoutMs) {
    if (!forWrite && mbedtls_ssl_get_bytes_avail(&ssl_) > 0)
        return true;
    return net_.fd >= 0 && TCPSocket::WaitDescriptor(net_.fd, forWrite, timeoutMs);
}
