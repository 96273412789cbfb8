// The image cache folder and the paths of the files kept in it.
#pragma once

#include <string>
#include <string_view>

// Sets the folder that cached pictures (and temporary upload bodies) live in; a "/" is added when the folder
// is not empty and does not end in a separator.
void SetImageCacheFolder(std::string_view folder);

// The cache folder followed by the lower-cased last path part of `nameOrUrl` (after its last "/" or "\").
std::string MakeImageCachePath(std::string_view nameOrUrl);
