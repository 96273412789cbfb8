// Pictures named by URL: downloaded once into the image cache folder and handed out as cached bitmaps.
#pragma once

#include "foundation/RefCountable.h"
#include "ui/UIMessage.h"

#include <cstdint>
#include <string>
#include <string_view>

class HTTPConnection;
class HTTPRequest;
class VCBitmap;

// kMsgImageFetched (ui/UIMessage.h) is posted to the current screen manager (both values 0) when a download
// has been saved, or a decoded picture kept in memory, so the screens waiting for it ask FetchImage again.

// The connection downloads go through (none until set) and the image cache folder (see ImageCachePath.h).
void SetImageFetchContext(HTTPConnection* connection, std::string_view folder);

// The cache file of a downloaded picture: the cache folder, the SHA-256 of the whole URL and the lower-cased
// extension of its last path part (which tells the bitmap how to decode it). URLs that end in the same name
// get different files.
std::string MakeImageFetchPath(std::string_view url);

// Called by the owner's update until it returns true. Gives the cached file at once when it exists (unless
// `refresh`); otherwise starts a download kept in `request` and, on later calls, hands out the bitmap once
// the download has been saved. Bitmaps belong to the default bitmap cache. With an empty `cachePath` a
// decoded picture is kept in memory only.
bool FetchImage(const std::string& url, const std::string& cachePath, VCBitmap*& bitmap,
                RefPtr<HTTPRequest>& request, bool refresh);

// The completion of the downloads FetchImage starts, on the thread that completes transfers: saves a good
// reply under the request's cache path (through a temporary file), then posts kMsgImageFetched to the current
// screen manager.
void FetchImageReply(HTTPRequest* request);
