// The QR-code scanning bridge; this platform has no camera scanner, so no implementation exists.
#pragma once

// Kept for the result callback's sake: a scanner would report through OnResult.
class QRCodeScanDialog {
public:
    // Hears the scanned text; kept until replaced.
    using ResultCallback = void (*)(const char* text);

    virtual ~QRCodeScanDialog() = default;

    // Shows the scanner with the message.
    virtual void Open(const char* message) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    // Hands the scanned text to the callback, when one is set.
    virtual void OnResult(const char* text);

    void SetCallback(ResultCallback callback) { callback_ = callback; }

protected:
    ResultCallback callback_ = nullptr;
};
