// A TLS byte transport over mbedTLS that verifies the server's certificate chain and host name.
#pragma once

#include "net/BaseSocket.h"

#include <cstddef>
#include <memory>
#include <string>

class TLSSocket : public BaseSocket {
public:
    // The trust store used when no other file is given.
    static constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

    // Trusts the certificates of `caFile` (PEM), or the system bundle when it is empty.
    explicit TLSSocket(std::string caFile = {});
    ~TLSSocket() override;

    // A host given as an IPv4 or IPv6 literal must appear among the certificate's IP address names; any
    // other host is matched against its DNS names.
    bool Connect(const std::string& host, int port) override;
    // Sends the TLS close notification (as far as the socket takes it now) and closes the descriptor.
    void Disconnect() override;
    void SetNonBlocking() override;
    int Send(const void* data, int length) override;
    int Recv(void* buffer, int length) override;
    bool Wait(bool forWrite, int timeoutMs) override;

private:
    struct Contexts;  // the mbedTLS state, kept out of this header

    bool Handshake(const std::string& host, int port);

    std::unique_ptr<Contexts> contexts_;
    std::string caFile_;
    bool connected_ = false;
    // A write that would block must be repeated with the same length: mbedTLS then flushes the record it
    // already holds and reports that many bytes.
    size_t pendingWrite_ = 0;
};
