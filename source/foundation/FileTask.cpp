// Whole-file reading and writing on the worker thread.
#include "foundation/FileTask.h"

#include "foundation/IFileSystem.h"

bool FileTask::Run() {
    if (mode == kRead)
        ReadFile();
    else if (mode == kWrite)
        WriteFile();
    // The run counts as completed either way; the task's run count alone decides on more runs.
    return true;
}

void FileTask::ReadFile() {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* handle = fileSystem->Open(path.c_str(), "r");
    if (!handle)
        return;
    const bool read = ReadTextFile(handle, text);
    fileSystem->Close(handle);
    // A file that failed half-way is reported like one that did not open: no callback with partial text.
    if (read && callback)
        callback(text, tag, callbackArgument);
}

void FileTask::WriteFile() {
    // Through a temporary file renamed over the target, so a failed write leaves the old file whole.
    SaveFileAtomically(path.c_str(),
                       [this](FileHandle* handle) { return WriteTextFile(handle, text, true); });
}
