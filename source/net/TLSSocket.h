// A TLS byte transport over mbedTLS that verifies the server's certificate chain and host name.
#pragma once

#include "net/BaseSocket.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cstddef>
#include <string>

class TLSSocket : public BaseSocket {
public:
    // The trust store used when no other file is given.
    static constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

    // Trusts the certificates of `caFile` (PEM), or the system bundle when it is empty.
    explicit TLSSocket(std::string caFile = {});
    ~TLSSocket() override;

    bool Connect(const std::string& host, int port) override;
    // Only forgets the connection; the descriptor is closed when the socket is destroyed.
    void Disconnect() override;
    void SetNonBlocking() override;
    int Send(const void* data, int length) override;
    int Recv(void* buffer, int length) override;
    bool Wait(bool forWrite, int timeoutMs) override;

private:
    void InitContexts();
    void FreeContexts();
    bool Handshake(const std::string& host, int port);

    mbedtls_net_context net_;
    mbedtls_ssl_context ssl_;
    mbedtls_ssl_config config_;
    mbedtls_entropy_context entropy_;
    mbedtls_ctr_drbg_context drbg_;
    bool connected_ = false;
    mbedtls_x509_crt trust_;
    std::string caFile_;
    bool attempted_ = false;
    // A write that would block must be repeated with the same length: mbedTLS then flushes the record it
    // already holds and reports that many bytes.
    size_t pendingWrite_ = 0;
};
