// The frame loop's wait for input, during which the HTTP transfers in flight move on.
#pragma once

#include <cstdint>

class HTTPConnectionImp;
struct SDL_Window;
union SDL_Event;

// As SDL_WaitEventTimeout: true with the next event, false once `timeoutMs` passed without one. While the
// transfers of `connection` (may be null) run it waits on their sockets and the display's connection together
// and moves the transfers on meanwhile, so each round trip of a reply (connection, TLS, request) no longer
// waits for a frame; their completions still come with the next frame, so a transfer that ends the wait
// early and sets `replied` (when given): the caller draws that frame at once. SDL is pumped at the start and
// whenever the display has sent something, not on each wake of the transfers.
bool WaitEventOrTransfers(SDL_Window* window, HTTPConnectionImp* connection, SDL_Event* event,
                          uint32_t timeoutMs, bool* replied = nullptr);
