#!/usr/bin/python3
"""Independent servers for the net tests: WebSocket on Debian's python3-websockets, TLS on Python's ssl.

Usage: websockets_peer.py CERT KEY WRONG_IP_CERT WRONG_IP_KEY
Listens on free ports and prints them as its first line, as JSON: "ws" and "wss" (WebSocket on 127.0.0.1 with
CERT), and plain TLS servers that complete the handshake and wait for the client to go: "tls4" and
"tls4WrongIp" on 127.0.0.1, "tls6" and "tls6WrongIp" on ::1 (absent when this host has no IPv6 loopback),
with CERT or WRONG_IP_CERT.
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


async def hold_tls(reader, writer):
    try:
        await reader.read()
    except (OSError, ssl.SSLError):
        pass
    writer.close()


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


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


async def main(cert, key, wrong_ip_cert, wrong_ip_key):
    context = tls_context(cert, key)
    wrong_ip = tls_context(wrong_ip_cert, wrong_ip_key)
    # A client that refuses the certificate ends the handshake with an alert: not worth a log line here.
    asyncio.get_running_loop().set_exception_handler(lambda loop, context: None)
    plain = await websockets.serve(make_handler(False), "127.0.0.1", 0, close_timeout=CLOSE_TIMEOUT)
    secure = await websockets.serve(make_handler(True), "127.0.0.1", 0, ssl=context,
                                    close_timeout=CLOSE_TIMEOUT)
    ports = {"ws": plain.sockets[0].getsockname()[1], "wss": secure.sockets[0].getsockname()[1]}
    for name, host, server_context in (("tls4", "127.0.0.1", context), ("tls4WrongIp", "127.0.0.1", wrong_ip),
                                       ("tls6", "::1", context), ("tls6WrongIp", "::1", wrong_ip)):
        try:
            server = await asyncio.start_server(hold_tls, host, 0, ssl=server_context)
        except OSError:
            continue  # no IPv6 loopback
        ports[name] = server.sockets[0].getsockname()[1]
    report(ports)
    # Standard input closing is the signal to stop.
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        sys.exit(2)
    asyncio.run(main(*sys.argv[1:]))
