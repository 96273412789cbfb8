// Version comparison, snapshot names, video links, dated folders and the bounded copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when the dotted version is higher than the running application's, compared number by number
// (missing numbers count as 0).
bool IsNewerThanAppVersion(const std::string& version);
// "snapshot_NN.jpg" from a process-wide counter (01, 02, ... 99, 00, 01, ...), skipping names that already
// exist in the current file system's folder, so a snapshot never replaces an earlier one; when all hundred
// exist the numbers go on past 99. False, out empty, only when no free name is found at all.
bool NextSnapshotName(std::string& out);
// The id of a video-service link, or empty.
std::string ExtractVideoId(std::string_view link);
std::string VideoThumbnailUrl(std::string_view videoId);
bool FileExists(const char* path);
// Creates (as needed) <documents folder>/<YYYYMMDD>/<name>/ and sets out to it, with the final "/".
// False, out untouched, when the documents folder is not set or a level cannot be created.
bool MakeDatedFolder(std::string_view name, std::string& out);
// Copies srcSize bytes when both pointers are set and dstSize >= srcSize: 1. Otherwise copies nothing, prints
// a warning line with the error code (1 destination too small, 2 no source, 3 no destination) and gives -1.
int memcpy_s(void* dst, size_t dstSize, const void* src, size_t srcSize);
