// The save panel on Linux: zenity's file selection as a child process, so the frame loop never waits for the
// member.
#pragma once

#include <string>

#include "app/platform/ImageFileDialog.h"

// The panel's answer is read from a pipe and delivered on the frame thread by Pump, which the frame loop
// calls; an answer never arrives from anywhere else.
class ImageFileDialogImp : public ImageFileDialog {
public:
    static ImageFileDialogImp* Instance();

    ImageFileDialogImp() = default;
    // Closes a panel still up.
    ~ImageFileDialogImp() override;
    ImageFileDialogImp(const ImageFileDialogImp&) = delete;
    ImageFileDialogImp& operator=(const ImageFileDialogImp&) = delete;

    // Starts the panel; nothing while one is already up, and nothing at all when zenity cannot start.
    void Open(const char* message) override;
    // Reads what the panel has written; once it has closed, reaps it and hands a chosen path to OnResult.
    // Cancelled, failed or empty answers deliver nothing.
    void Pump();
    // Closes a panel still up without an answer (shut-down).
    void Cancel();
    bool IsOpen() const { return pid_ > 0; }

    // The panel cannot hold the member to the two types, so a name without a .jpg, .jpeg or .png ending (in
    // any case) gets ".jpg", as a panel limited to those types would add it.
    static std::string WithPictureSuffix(const std::string& path);

private:
    // Starts zenity with the title and, when not empty, the path it proposes.
    void Start(const std::string& message, const std::string& proposed);
    void ReadAnswer();

    int pid_ = -1;
    int output_ = -1;  // the read end of the panel's standard output, non-blocking
    std::string answer_;
    std::string message_;  // the open panel's title, for opening it again
    bool answerTooLong_ = false;
};
