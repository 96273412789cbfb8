// Path operations on the current file system's folder and the per-thread stack of saved folders.
#pragma once

#include <string>
#include <string_view>

class RefMutex;

// Folder (before the last "/" or backslash) and name (after it).
void SplitPath(std::string_view path, std::string& folder, std::string& name);
// Changes the current file system's folder to the path's folder; returns the bare file name.
std::string ChangeToFileDir(const char* path);
std::string GetCurrentDirWithSlash();
// A relative folder path (lower-cased) that leads from `base` to `target`.
std::string MakeRelativePath(std::string_view target, std::string_view base);
std::string MakePathRelativeToCwd(std::string_view path);

// Save and restore the current folder around a load that resolves names next to a file. While folders are
// process-wide the bracket holds one process-wide lock, so such loads run one at a time.
void PushCurrentDir();
void PopCurrentDir();
// The process-wide folder-stack lock; iosFileSystem reads and changes its current folder under it.
RefMutex* FolderStackMutex();
