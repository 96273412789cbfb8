// The fingerprint bridge's answers on a platform without a reader.
#include "app/platform/FingerPrintAuth.h"

int32_t FingerPrintAuth::IsAvailable() {
    return 0;
}

void FingerPrintAuth::Authenticate(const char*) {}

void FingerPrintAuth::Cancel() {}

void FingerPrintAuth::Reset() {}
