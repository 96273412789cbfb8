// The save-panel bridge: the member chooses where a picture is written, as a JPEG or PNG file.
#pragma once

// The one implementation is ImageFileDialogImp; callers own nothing of it.
class ImageFileDialog {
public:
    // Hears the chosen path; kept until replaced.
    using ResultCallback = void (*)(const char* path);

    virtual ~ImageFileDialog() = default;

    // Shows a save panel titled with the message. The answer comes later through OnResult, and not at all
    // when the member cancels.
    virtual void Open(const char* message) = 0;
    // Hands the chosen path to the callback, when one is set.
    virtual void OnResult(const char* path);

    void SetCallback(ResultCallback callback) { callback_ = callback; }

protected:
    ResultCallback callback_ = nullptr;
};
