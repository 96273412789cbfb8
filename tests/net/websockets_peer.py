#!/usr/bin/python3
"""An independent WebSocket server for the client's close tests, built on Debian's python3-websockets.

Usage: websockets_peer.py CERT KEY
Listens on 127.0.0.1 with ws and wss on free ports and prints {"ws": port, "wss": port} as its first line.
On a path "/close-<code>" it closes the connection with that status code at once; on any other path it waits
for the client to close. After each connection has ended it prints one JSON line: "path", "secure",
"closeCode" (the code of the client's close frame, 1005 without one, 1006 without a close frame) and
"endedMs" (from the close handshake to the end of the TCP connection; the server's own close time-out, 20 s,
ends a connection the client leaves open). It stops when standard input closes.
"""
import asyncio
import json
import ssl
import sys

import websockets

CLOSE_TIMEOUT = 20


def report(line):
    sys.stdout.write(json.dumps(line) + "\n")
    sys.stdout.flush()


def make_handler(secure):
    async def handler(ws, path=None):
        loop = asyncio.get_running_loop()
        if ws.path.startswith("/close-"):
            start = loop.time()
            await ws.close(int(ws.path[len("/close-"):]), "bye")
        else:
            try:
                async for _ in ws:
                    pass
            except websockets.ConnectionClosed:
                pass
            start = loop.time()
        await ws.wait_closed()
        report({"path": ws.path, "secure": secure, "closeCode": ws.close_code,
                "endedMs": int((loop.time() - start) * 1000)})
    return handler


async def main(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    plain = await websockets.serve(make_handler(False), "127.0.0.1", 0, close_timeout=CLOSE_TIMEOUT)
    secure = await websockets.serve(make_handler(True), "127.0.0.1", 0, ssl=context,
                                    close_timeout=CLOSE_TIMEOUT)
    report({"ws": plain.sockets[0].getsockname()[1], "wss": secure.sockets[0].getsockname()[1]})
    # Standard input closing is the signal to stop.
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    asyncio.run(main(sys.argv[1], sys.argv[2]))
