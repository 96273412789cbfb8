// A TLS byte transport over mbedTLS that verifies the server's certificate chain and host name.
#include "net/TLSSocket.h"

#include "foundation/Clock.h"
#include "net/TCPSocket.h"

#include <mbedtls/asn1.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes of a host given as an IP literal: 4 for IPv4, 16 for IPv6, 0 for a name.
struct IpLiteral {
    unsigned char bytes[16] = {};
    size_t length = 0;
};

IpLiteral ParseIpLiteral(const std::string& host) {
    IpLiteral literal;
    if (inet_pton(AF_INET, host.c_str(), literal.bytes) == 1)
        literal.length = 4;
    else if (inet_pton(AF_INET6, host.c_str(), literal.bytes) == 1)
        literal.length = 16;
    return literal;
}

}  // namespace

// Everything mbedTLS keeps for one connection attempt; a new attempt gets fresh contexts.
struct TLSSocket::Contexts {
    mbedtls_net_context net;
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config config;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_x509_crt trust;
    IpLiteral ipHost;  // read by the verify callback during the handshake

    Contexts() {
        mbedtls_net_init(&net);
        mbedtls_ssl_init(&ssl);
        mbedtls_ssl_config_init(&config);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_entropy_init(&entropy);
        mbedtls_x509_crt_init(&trust);
    }
    ~Contexts() {
        mbedtls_net_free(&net);
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&config);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
        mbedtls_x509_crt_free(&trust);
    }
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;
};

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

// mbedTLS 2.28 matches a host only against DNS names (and the common name), so an IP literal is checked
// here: the server's own certificate must carry exactly that address as an iPAddress name. The chain is
// still verified by mbedTLS; a mismatch only adds its flag.
int VerifyIpAddress(void* user, mbedtls_x509_crt* certificate, int depth, uint32_t* flags) {
    if (depth != 0)
        return 0;
    const auto* expected = static_cast<const IpLiteral*>(user);
    constexpr int kIpAddressTag = MBEDTLS_ASN1_CONTEXT_SPECIFIC | 7;
    for (const mbedtls_x509_sequence* name = &certificate->subject_alt_names; name && name->buf.p;
         name = name->next) {
        if (name->buf.tag == kIpAddressTag && name->buf.len == expected->length &&
            std::memcmp(name->buf.p, expected->bytes, expected->length) == 0)
            return 0;
    }
    *flags |= MBEDTLS_X509_BADCERT_CN_MISMATCH;
    return 0;
}

}  // namespace

TLSSocket::TLSSocket(std::string caFile) : contexts_(std::make_unique<Contexts>()), caFile_(std::move(caFile)) {}

TLSSocket::~TLSSocket() = default;

bool TLSSocket::Connect(const std::string& host, int port) {
    if (connected_)
        return true;
    contexts_ = std::make_unique<Contexts>();  // those of an earlier attempt cannot be set up twice
    error.clear();
    pendingWrite_ = 0;
    connected_ = Handshake(host, port);
    if (!connected_)
        Disconnect();
    return connected_;
}

bool TLSSocket::Handshake(const std::string& host, int port) {
    Contexts& c = *contexts_;
    c.net.fd = TCPSocket::ConnectDescriptor(host, port, timeoutMs_, error);
    if (c.net.fd < 0)
        return false;
    int status = mbedtls_ctr_drbg_seed(&c.drbg, mbedtls_entropy_func, &c.entropy, nullptr, 0);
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
    status = mbedtls_x509_crt_parse_file(&c.trust, trustFile.c_str());
    if (status < 0) {
        error = ErrorText(("cannot read " + trustFile).c_str(), status);
        return false;
    }
    status = mbedtls_ssl_config_defaults(&c.config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                         MBEDTLS_SSL_PRESET_DEFAULT);
    if (status != 0) {
        error = ErrorText("mbedtls_ssl_config_defaults", status);
        return false;
    }
    mbedtls_ssl_conf_authmode(&c.config, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&c.config, &c.trust, nullptr);
    mbedtls_ssl_conf_min_version(&c.config, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    mbedtls_ssl_conf_rng(&c.config, mbedtls_ctr_drbg_random, &c.drbg);
    mbedtls_ssl_conf_dbg(&c.config, DebugSink, nullptr);
    c.ipHost = ParseIpLiteral(host);
    if (c.ipHost.length != 0)
        mbedtls_ssl_conf_verify(&c.config, VerifyIpAddress, &c.ipHost);
    status = mbedtls_ssl_setup(&c.ssl, &c.config);
    // A name is checked against the certificate's DNS names and sent for SNI; an IP literal is neither (the
    // callback checks it, and SNI carries names only).
    if (status == 0 && c.ipHost.length == 0)
        status = mbedtls_ssl_set_hostname(&c.ssl, host.c_str());
    if (status != 0) {
        error = ErrorText("mbedtls_ssl_setup", status);
        return false;
    }
    mbedtls_ssl_set_bio(&c.ssl, &c.net, SendNoSignal, mbedtls_net_recv, nullptr);

    const uint64_t deadline = GetTickMs() + uint64_t(timeoutMs_);
    while ((status = mbedtls_ssl_handshake(&c.ssl)) != 0) {
        if (status != MBEDTLS_ERR_SSL_WANT_READ && status != MBEDTLS_ERR_SSL_WANT_WRITE)
            break;
        const uint64_t now = GetTickMs();
        if (now >= deadline ||
            !TCPSocket::WaitDescriptor(c.net.fd, status == MBEDTLS_ERR_SSL_WANT_WRITE, int(deadline - now))) {
            error = "TLS handshake timed out";
            return false;
        }
    }
    const uint32_t flags = mbedtls_ssl_get_verify_result(&c.ssl);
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
    Contexts& c = *contexts_;
    if (c.net.fd >= 0) {
        if (connected_) {
            // One try without waiting: a peer that cannot take the alert now still sees the connection end.
            mbedtls_net_set_nonblock(&c.net);
            mbedtls_ssl_close_notify(&c.ssl);
        }
        mbedtls_net_free(&c.net);  // closes the descriptor; later reads and writes fail
    }
    connected_ = false;
    pendingWrite_ = 0;
}

void TLSSocket::SetNonBlocking() {
    mbedtls_net_set_nonblock(&contexts_->net);
}

int TLSSocket::Send(const void* data, int length) {
    if (length <= 0)
        return 0;
    const bool repeat = pendingWrite_ != 0 && pendingWrite_ <= size_t(length);
    const size_t size = repeat ? pendingWrite_ : size_t(length);
    const int written = mbedtls_ssl_write(&contexts_->ssl, static_cast<const unsigned char*>(data), size);
    if (written == MBEDTLS_ERR_SSL_WANT_WRITE || written == MBEDTLS_ERR_SSL_WANT_READ) {
        pendingWrite_ = size;
        return kWouldBlock;
    }
    pendingWrite_ = 0;
    return written;
}

int TLSSocket::Recv(void* buffer, int length) {
    const int got = mbedtls_ssl_read(&contexts_->ssl, static_cast<unsigned char*>(buffer), size_t(length));
    if (got >= 0)
        return got;
    if (got == MBEDTLS_ERR_SSL_WANT_READ || got == MBEDTLS_ERR_SSL_WANT_WRITE)
        return kWouldBlock;
    if (got == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY)
        return 0;
    return -1;
}

bool TLSSocket::Wait(bool forWrite, int timeoutMs) {
    Contexts& c = *contexts_;
    if (!forWrite && mbedtls_ssl_get_bytes_avail(&c.ssl) > 0)
        return true;
    return c.net.fd >= 0 && TCPSocket::WaitDescriptor(c.net.fd, forWrite, timeoutMs);
}
