// The save-panel bridge's delivery of the answer.
#include "app/platform/ImageFileDialog.h"

void ImageFileDialog::OnResult(const char* path) {
    if (callback_)
        callback_(path);
}
