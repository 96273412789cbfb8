// The QR-code scanning bridge's delivery of a result.
#include "app/platform/QRCodeScanDialog.h"

void QRCodeScanDialog::OnResult(const char* text) {
    if (callback_)
        callback_(text);
}
