// A plain TCP byte transport over BSD sockets.
#pragma once

#include "net/BaseSocket.h"

#include <string>

class TCPSocket : public BaseSocket {
public:
    TCPSocket() = default;
    ~TCPSocket() override;

    bool Connect(const std::string& host, int port) override;
    void Disconnect() override;
    void SetNonBlocking() override;
    int Send(const void* data, int length) override;
    int Recv(void* buffer, int length) override;
    bool Wait(bool forWrite, int timeoutMs) override;

    // Resolves the host, giving up on a resolver that has not answered within the time-out, and connects to
    // the first address that answers within the time-out. The descriptor is non-blocking from the start, so
    // the connect itself can be bounded; -1 on failure, with `error` set.
    static int ConnectDescriptor(const std::string& host, int port, int timeoutMs, std::string& error);
    // Waits on a descriptor; false on time-out or error.
    static bool WaitDescriptor(int descriptor, bool forWrite, int timeoutMs);

private:
    bool connected_ = false;
    int descriptor_ = -1;
};
