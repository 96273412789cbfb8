// The fingerprint bridge: this platform has no fingerprint reader, so the class answers for itself.
#pragma once

#include <cstdint>

// Nothing in the terminal makes one; it keeps the bridge's place for screens that might ask.
class FingerPrintAuth {
public:
    virtual ~FingerPrintAuth() = default;

    // 0: not available.
    virtual int32_t IsAvailable();
    // Each does nothing.
    virtual void Authenticate(const char* reason);
    virtual void Cancel();
    virtual void Reset();
};
