// The byte transport under a WebSocket: plain TCP or TLS, driven without blocking once connected.
#pragma once

#include <string>

class BaseSocket {
public:
    // Send and Recv results besides byte counts: the transport cannot take or give bytes now.
    static constexpr int kWouldBlock = -2;
    static constexpr int kDefaultTimeoutMs = 10000;

    BaseSocket() { error.reserve(512); }
    BaseSocket(const BaseSocket&) = delete;
    BaseSocket& operator=(const BaseSocket&) = delete;

    // Resolves, connects and (for TLS) runs the handshake; each step gives up after the time-out.
    virtual bool Connect(const std::string& host, int port) = 0;
    virtual void Disconnect() = 0;
    virtual void SetNonBlocking() = 0;
    // Bytes written, kWouldBlock, or another negative value on an error.
    virtual int Send(const void* data, int length) = 0;
    // Bytes read, 0 when the peer closed, kWouldBlock, or another negative value on an error.
    virtual int Recv(void* buffer, int length) = 0;
    virtual ~BaseSocket() = default;

    // Waits until Recv (or Send, with forWrite) may make progress; false on time-out or error. The
    // connect-time exchanges use it so that no step waits longer than its time-out.
    virtual bool Wait(bool forWrite, int timeoutMs) = 0;

    // The longest any one blocking step (connect, TLS handshake) may take.
    void SetTimeoutMs(int milliseconds) { timeoutMs_ = milliseconds > 0 ? milliseconds : 1; }
    int TimeoutMs() const { return timeoutMs_; }

    // Why the last Connect failed (a failed certificate check leaves its description here).
    std::string error;

protected:
    int timeoutMs_ = kDefaultTimeoutMs;
};
