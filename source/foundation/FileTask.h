// A ready-made task that reads or writes a whole text file on the task queue's worker thread.
#pragma once

#include "foundation/AsyncTask.h"

#include <cstdint>
#include <string>

// Called on the worker thread after a successful read with (text, tag, callbackArgument).
using FileTaskCallback = void (*)(const std::string& text, const std::string& tag, int32_t callbackArgument);

// The creator fills the fields, then posts the task; they are read only by the worker from then on.
class FileTask : public AsyncTask {
public:
    enum : int32_t { kRead = 0, kWrite = 1 };

    // Reads (the callback gets the text) or writes (with the UTF-8 mark) the file; always true.
    bool Run() override;

    // 0 read the file, 1 write it; any other value does nothing.
    int32_t mode = kRead;
    std::string tag;
    // The path for the current file system's Open.
    std::string path;
    // Filled by a read, written by a write.
    std::string text;
    int32_t callbackArgument = 0;
    FileTaskCallback callback = nullptr;

private:
    void ReadFile();
    void WriteFile();
};
