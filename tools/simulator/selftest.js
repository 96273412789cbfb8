#!/usr/bin/env node
// Self-test of the service simulator over real sockets, with node's standard library and `ws` as client.
// Usage: node selftest.js [<state-dir>] [--token TOKEN]   (<state-dir> as made by start.sh; without the
// arguments, the environment variables MT_SIMULATOR_STATE and MT_SIMULATOR_TOKEN give them)
// The destructive checks (drop, refuse, reset, stop) run on a private simulator started here, so tests
// sharing the fixture's simulator are not disturbed; the fixture's own simulator gets read-only checks.
'use strict';

const assert = require('assert/strict');
const childProcess = require('child_process');
const crypto = require('crypto');
const net = require('net');
const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const zlib = require('zlib');
const WebSocket = require('ws');

const STEP_TIMEOUT_MS = 10000;
// Hang guards, not speed limits: on a loaded two-core machine the heaviest check (every preset stock's bars)
// takes tens of seconds. The whole run stays within CTest's limit, so the watchdog is the one that reports.
const CHECK_TIMEOUT_MS = 90000;
const WHOLE_RUN_TIMEOUT_MS = 400000;
const TOKEN = 'selftest-token';

const args = process.argv.slice(2);
const tokenIndex = args.indexOf('--token');
const fixtureToken = tokenIndex >= 0 ? args[tokenIndex + 1] : process.env.MT_SIMULATOR_TOKEN ?? '';
const stateDir = (tokenIndex === 0 ? args[2] : args[0]) ?? process.env.MT_SIMULATOR_STATE;
if (!stateDir) {
    process.stderr.write('usage: node selftest.js [<state-dir>] [--token TOKEN]\n');
    process.exit(2);
}
const ca = fs.readFileSync(path.join(stateDir, 'ca.pem'));
const filesDir = path.join(__dirname, 'files');

// ---------------------------------------------------------------- small helpers, each bounded in time

function withTimeout(promise, ms, what) {
    let timer;
    return Promise.race([
        promise,
        new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
        }),
    ]).finally(() => clearTimeout(timer));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One HTTP(S) exchange. Resolves with status, headers, body and timing, or with `error` when it failed.
function request(port, pathText, { method = 'GET', headers = {}, body, secure = false, host = '127.0.0.1',
    servername, trust = ca, timeoutMs = STEP_TIMEOUT_MS } = {}) {
    return withTimeout(new Promise((resolve) => {
        const started = Date.now();
        const chunks = [];
        let pieces = 0;
        const options = { host, port, path: pathText, method, headers, agent: false };
        if (secure) {
            // null trust: only the system's CAs. Node checks an IP address host without a server name.
            if (trust !== null) options.ca = trust;
            if (servername !== undefined || !/^[0-9.]+$/.test(host)) options.servername = servername ?? host;
        }
        const req = (secure ? https : http).request(options, (res) => {
            const headersAt = Date.now() - started;
            res.on('data', (data) => {
                chunks.push(data);
                ++pieces;
            });
            const finish = (error) => resolve({ status: res.statusCode, headers: res.headers,
                body: Buffer.concat(chunks), pieces, headersAt, elapsed: Date.now() - started, error });
            res.on('end', () => finish(undefined));
            res.on('error', (error) => finish(error));
        });
        req.on('error', (error) => resolve({ error, elapsed: Date.now() - started }));
        req.setTimeout(timeoutMs, () => req.destroy(new Error('timed out')));
        if (body !== undefined) req.write(body);
        req.end();
    }), timeoutMs + 2000, `${method} ${pathText}`);
}

async function control(ports, method, route, body) {
    const text = body === undefined ? undefined : JSON.stringify(body);
    const reply = await request(ports.control, route, { method, body: text,
        headers: text === undefined ? {} : { 'Content-Type': 'application/json' } });
    if (reply.error) throw reply.error;
    return { status: reply.status, json: JSON.parse(reply.body.toString('utf8')) };
}

// A STOMP frame read independently of the simulator's own reader: command, headers (first wins), body.
function parseFrame(text) {
    assert.ok(text.endsWith('\0'), `frame text does not end with NUL: ${JSON.stringify(text)}`);
    const end = text.indexOf('\n\n');
    assert.ok(end > 0, `frame without a blank line: ${JSON.stringify(text)}`);
    const [command, ...lines] = text.slice(0, end).split('\n');
    const headers = {};
    for (const line of lines) {
        const colon = line.indexOf(':');
        const key = line.slice(0, colon);
        if (!(key in headers)) headers[key] = line.slice(colon + 1);
    }
    return { command, headers, body: text.slice(end + 2, -1) };
}

function stompText(command, headers = {}, body = '') {
    return `${command}\n${Object.entries(headers).map(([k, v]) => `${k}:${v}\n`).join('')}\n${body}\0`;
}

// A WebSocket peer that queues what it receives, so a test can wait for the next message with a bound.
class Peer {
    static open(url, options = {}) {
        const peer = new Peer(url, options);
        return withTimeout(new Promise((resolve, reject) => {
            peer.ws.once('open', () => resolve(peer));
            peer.ws.once('error', reject);
        }), STEP_TIMEOUT_MS, `connect ${url}`);
    }

    constructor(url, options) {
        this.ws = new WebSocket(url, { ca, perMessageDeflate: false, ...options });
        this.queue = [];
        this.waiters = [];
        this.closeCode = null;
        this.closed = new Promise((resolve) => {
            this.ws.on('close', (code) => {
                this.closeCode = code;
                resolve(code);
            });
        });
        this.ws.on('error', () => {});
        this.ws.on('message', (data, isBinary) => {
            this.queue.push({ text: data.toString('utf8'), isBinary });
            this.waiters.splice(0).forEach((wake) => wake());
        });
    }

    send(text) {
        this.ws.send(text);
    }

    async next(ms = STEP_TIMEOUT_MS) {
        const deadline = Date.now() + ms;
        while (this.queue.length === 0) {
            const left = deadline - Date.now();
            if (left <= 0) throw new Error('no message arrived in time');
            await Promise.race([new Promise((wake) => this.waiters.push(wake)), sleep(Math.min(left, 100))]);
        }
        return this.queue.shift();
    }

    async frame(ms) {
        const message = await this.next(ms);
        assert.equal(message.isBinary, false, 'STOMP frames arrive as text frames');
        return parseFrame(message.text);
    }

    async connect(token) {
        this.send(stompText('CONNECT', { 'accept-version': '1.1,1.0', Bearer: token }));
        const frame = await this.frame();
        assert.equal(frame.command, 'CONNECTED', JSON.stringify(frame));
        return frame;
    }

    waitClosed(ms = STEP_TIMEOUT_MS) {
        return withTimeout(this.closed, ms, 'close');
    }

    end() {
        this.ws.terminate();
    }
}

// A WebSocket client written out by hand, to see the server's frames as they are on the wire.
class RawPeer {
    static async open(port, route) {
        const peer = new RawPeer();
        const key = crypto.randomBytes(16).toString('base64');
        peer.socket = net.connect(port, '127.0.0.1');
        peer.socket.on('error', () => {});
        peer.buffer = Buffer.alloc(0);
        peer.waiters = [];
        peer.socket.on('data', (data) => {
            peer.buffer = Buffer.concat([peer.buffer, data]);
            peer.waiters.splice(0).forEach((wake) => wake());
        });
        peer.socket.write(`GET ${route} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\n`
            + `Connection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
        const head = await peer.take((buffer) => {
            const end = buffer.indexOf('\r\n\r\n');
            return end < 0 ? 0 : end + 4;
        });
        const accept = crypto.createHash('sha1').update(`${key}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`)
            .digest('base64');
        const lines = head.toString().split('\r\n');
        assert.match(lines[0], /^HTTP\/1\.1 101 /);
        const acceptLine = lines.find((line) => /^sec-websocket-accept:/i.test(line));
        assert.equal(acceptLine?.slice(acceptLine.indexOf(':') + 1).trim(), accept);
        return peer;
    }

    // Waits until `size(buffer)` reports a complete piece at the front, and cuts it off.
    async take(size, ms = STEP_TIMEOUT_MS) {
        const deadline = Date.now() + ms;
        for (;;) {
            const length = size(this.buffer);
            if (length > 0) {
                const piece = this.buffer.subarray(0, length);
                this.buffer = this.buffer.subarray(length);
                return piece;
            }
            const left = deadline - Date.now();
            if (left <= 0) throw new Error('no complete data in time');
            await Promise.race([new Promise((wake) => this.waiters.push(wake)), sleep(Math.min(left, 100))]);
        }
    }

    // Client frames are masked, as the protocol requires.
    sendText(text) {
        const payload = Buffer.from(text);
        assert.ok(payload.length < 126);
        const mask = crypto.randomBytes(4);
        const masked = payload.map((b, i) => b ^ mask[i % 4]);
        this.socket.write(Buffer.concat([Buffer.from([0x81, 0x80 | payload.length]), mask, masked]));
    }

    // The next frame: fin, opcode, masked and payload.
    async frame() {
        const bytes = await this.take((b) => {
            if (b.length < 2) return 0;
            let header = 2;
            let length = b[1] & 0x7f;
            if (length === 126) {
                if (b.length < 4) return 0;
                length = b.readUInt16BE(2);
                header = 4;
            } else if (length === 127) {
                if (b.length < 10) return 0;
                length = Number(b.readBigUInt64BE(2));
                header = 10;
            }
            return b.length >= header + length ? header + length : 0;
        });
        const length = bytes[1] & 0x7f;
        const header = length === 126 ? 4 : length === 127 ? 10 : 2;
        return { fin: (bytes[0] & 0x80) !== 0, opcode: bytes[0] & 0x0f, masked: (bytes[1] & 0x80) !== 0,
            payload: bytes.subarray(header) };
    }

    end() {
        this.socket.destroy();
    }
}

// A simulator of our own for the checks that would disturb other users of the fixture's simulator.
// With quiet, its standard error is kept and handed over with a failed start instead of being shown.
function spawnSimulator(extraArgs = [], { quiet = false } = {}) {
    const child = childProcess.spawn(process.execPath,
        [path.join(__dirname, 'simulator.js'), '--cert-dir', stateDir, '--token', TOKEN, ...extraArgs],
        { stdio: ['pipe', 'pipe', quiet ? 'pipe' : 'inherit'] });
    let stderr = '';
    if (quiet) child.stderr.on('data', (data) => { stderr += data; });
    return withTimeout(new Promise((resolve, reject) => {
        let out = '';
        child.stdout.on('data', (data) => {
            out += data;
            const newline = out.indexOf('\n');
            if (newline >= 0) resolve({ child, ports: JSON.parse(out.slice(0, newline)) });
        });
        child.on('exit', (code) => {
            const error = new Error(`the simulator exited with ${code} at start`);
            error.stderr = stderr;
            reject(error);
        });
    }), STEP_TIMEOUT_MS, 'simulator start');
}

function exited(child, ms) {
    if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode);
    return withTimeout(new Promise((resolve) => child.once('exit', (code) => resolve(code))), ms, 'exit');
}

// ---------------------------------------------------------------- the checks

const checks = [];
const check = (name, body) => checks.push({ name, body });

// PNG read back independently: chunk CRCs (bitwise CRC-32), IHDR, inflated rows.
function decodePng(bytes) {
    assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const crc = (data) => {
        let c = ~0;
        for (const b of data) {
            c ^= b;
            for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
        }
        return ~c >>> 0;
    };
    let pos = 8;
    let header;
    const idat = [];
    while (pos < bytes.length) {
        const length = bytes.readUInt32BE(pos);
        const type = bytes.toString('ascii', pos + 4, pos + 8);
        const data = bytes.subarray(pos + 8, pos + 8 + length);
        assert.equal(bytes.readUInt32BE(pos + 8 + length), crc(bytes.subarray(pos + 4, pos + 8 + length)),
            `CRC of ${type}`);
        if (type === 'IHDR') header = data;
        if (type === 'IDAT') idat.push(data);
        pos += 12 + length;
    }
    const width = header.readUInt32BE(0);
    const height = header.readUInt32BE(4);
    assert.equal(header[8], 8);
    assert.equal(header[9], 6);
    return { width, height, raw: zlib.inflateSync(Buffer.concat(idat)) };
}

function registerChecks(sim) {
    const { ports } = sim;
    const wsUrl = (route) => `ws://127.0.0.1:${ports.http}${route}`;
    const wssUrl = (route) => `wss://localhost:${ports.https}${route}`;

    check('the ports line names http, https, httpsWrongHost and control', async () => {
        for (const name of ['http', 'https', 'httpsWrongHost', 'control']) {
            assert.ok(Number.isInteger(ports[name]) && ports[name] > 0, name);
        }
        const { status, json } = await control(ports, 'GET', '/health');
        assert.equal(status, 200);
        assert.equal(json.ok, true);
        assert.equal(json.http, ports.http);
    });

    check('files: the update list and every file it names are served byte for byte', async () => {
        const list = fs.readFileSync(path.join(filesDir, 'updatelist.txt'));
        const reply = await request(ports.http, '/files/updatelist.txt');
        assert.equal(reply.status, 200);
        assert.match(reply.headers['content-type'], /^text\/plain/);
        assert.deepEqual(reply.body, list);
        const names = list.toString('utf8').split(/\r?\n/).filter(Boolean).map((line) => line.split('\t')[1]);
        assert.ok(names.length >= 3);
        for (const name of names) {
            const file = await request(ports.http, `/files/${name}`);
            assert.equal(file.status, 200, name);
            assert.deepEqual(file.body, fs.readFileSync(path.join(filesDir, name)), name);
        }
        const png = await request(ports.http, '/files/pictures/swatch.png');
        assert.equal(png.headers['content-type'], 'image/png');
    });

    check('files: missing files, folders and paths leaving the folder give 404', async () => {
        for (const route of ['/files/missing.txt', '/files/notes', '/files/../simulator.js',
            '/files/%2e%2e/simulator.js', '/files/notes/%2e%2e/%2e%2e/package.json']) {
            const reply = await request(ports.http, route);
            assert.equal(reply.status, 404, route);
        }
    });

    check('https: the test CA verifies the server as localhost and as 127.0.0.1', async () => {
        for (const host of ['localhost', '127.0.0.1']) {
            const reply = await request(ports.https, '/files/updatelist.txt', { secure: true, host });
            assert.equal(reply.error, undefined, `${host}: ${reply.error}`);
            assert.equal(reply.status, 200);
        }
    });

    check('https: an unknown CA and a certificate for another host are refused', async () => {
        const untrusted = await request(ports.https, '/text', { secure: true, trust: null });
        assert.ok(untrusted.error, 'the system CAs must not trust the test server');
        const wrongHost = await request(ports.httpsWrongHost, '/text', { secure: true, host: '127.0.0.1',
            servername: 'localhost' });
        assert.equal(wrongHost.error?.code, 'ERR_TLS_CERT_ALTNAME_INVALID');
    });

    check('echo: a GET returns method, path, query and headers', async () => {
        const reply = await request(ports.http, '/echo/some/path?a=1&b=x%20y&a=2&constructor=c',
            { headers: { 'X-Test': 'seven' } });
        const echo = JSON.parse(reply.body);
        assert.equal(echo.method, 'GET');
        assert.equal(echo.path, '/echo/some/path');
        assert.equal(echo.rawQuery, 'a=1&b=x%20y&a=2&constructor=c');
        assert.deepEqual(echo.query, { a: ['1', '2'], b: 'x y', constructor: 'c' });
        assert.equal(echo.headers['x-test'], 'seven');
        assert.ok(echo.rawHeaders.some(([k, v]) => k === 'X-Test' && v === 'seven'));
        assert.equal(echo.bodyLength, 0);
    });

    check('echo: POST bodies come back as form fields, JSON and multipart parts', async () => {
        const form = JSON.parse((await request(ports.https, '/echo', { method: 'POST', secure: true,
            body: 'txid=AB_1&data=a%2Bb%3D%3D',
            headers: { 'Content-Type': 'application/x-www-form-urlencoded' } })).body);
        assert.equal(form.secure, true);
        assert.deepEqual(form.form, { txid: 'AB_1', data: 'a+b==' });
        const json = JSON.parse((await request(ports.http, '/echo', { method: 'POST',
            body: '{"n":[1,2],"s":"\\u53f0"}', headers: { 'Content-Type': 'application/json' } })).body);
        assert.deepEqual(json.json, { n: [1, 2], s: '\u53f0' });
        const binary = Buffer.from([0, 1, 2, 0xff, 0x0d, 0x0a, 0x2d, 0x2d]);
        const multipart = Buffer.concat([
            Buffer.from('--XyZ\r\nContent-Disposition: form-data; name="memo"\r\n\r\nhello\r\n'),
            Buffer.from('--XyZ\r\nContent-Disposition: form-data; name="file"; filename="a.bin"\r\n'),
            Buffer.from('Content-Type: application/octet-stream\r\n\r\n'), binary,
            Buffer.from('\r\n--XyZ--\r\n'),
        ]);
        const parts = JSON.parse((await request(ports.http, '/echo', { method: 'POST', body: multipart,
            headers: { 'Content-Type': 'multipart/form-data; boundary=XyZ' } })).body);
        assert.equal(parts.bodyLength, multipart.length);
        assert.equal(parts.parts.length, 2);
        assert.equal(parts.parts[0].name, 'memo');
        assert.equal(parts.parts[0].body, 'hello');
        assert.equal(parts.parts[1].filename, 'a.bin');
        assert.equal(parts.parts[1].contentType, 'application/octet-stream');
        assert.deepEqual(Buffer.from(parts.parts[1].bodyBase64, 'base64'), binary);
    });

    check('status: a path or _status gives that status; 204 has no body', async () => {
        assert.equal((await request(ports.http, '/status/404')).status, 404);
        assert.equal((await request(ports.http, '/status/500')).status, 500);
        assert.equal((await request(ports.http, '/text?_status=503')).status, 503);
        const empty = await request(ports.http, '/status/204');
        assert.equal(empty.status, 204);
        assert.equal(empty.body.length, 0);
        assert.equal((await request(ports.http, '/text?_status=abc')).status, 400);
    });

    check('slow: _delay holds the headers back, so a short client time-out fires', async () => {
        const slow = await request(ports.http, '/text?body=late&_delay=400');
        assert.ok(slow.headersAt >= 380, `headers after ${slow.headersAt} ms`);
        assert.equal(slow.body.toString(), 'late');
        const impatient = await request(ports.http, '/text?_delay=3000', { timeoutMs: 150 });
        assert.equal(impatient.error?.message, 'timed out');
    });

    check('slow: _trickle sends the body piece by piece', async () => {
        const reply = await request(ports.https, '/text?body=abcd&_trickle=150', { secure: true });
        assert.equal(reply.body.toString(), 'abcd');
        assert.ok(reply.elapsed >= 420, `took ${reply.elapsed} ms`);
        assert.ok(reply.pieces >= 3, `${reply.pieces} pieces`);
        const stalled = await request(ports.http, '/binary?size=100&_piece=10&_trickle=5000',
            { timeoutMs: 300 });
        assert.equal(stalled.error?.message, 'timed out');
    });

    check('truncated: Content-Length promises more than is sent, then the connection closes', async () => {
        for (const secure of [false, true]) {
            const port = secure ? ports.https : ports.http;
            const reply = await request(port, '/binary?size=1000&_truncate=100', { secure });
            assert.equal(reply.status, 200);
            assert.equal(reply.headers['content-length'], '1000');
            assert.ok(reply.error, 'the body must end early');
            assert.equal(reply.body.length, 100);
        }
    });

    check('gzip: _gzip sends Content-Encoding gzip that inflates to the reply', async () => {
        const text = 'gzip me '.repeat(50);
        const reply = await request(ports.http, `/text?body=${encodeURIComponent(text)}&_gzip=1`);
        assert.equal(reply.headers['content-encoding'], 'gzip');
        assert.equal(Number(reply.headers['content-length']), reply.body.length);
        assert.equal(zlib.gunzipSync(reply.body).toString(), text);
        const truncated = await request(ports.http, '/binary?size=5000&_gzip=1&_truncate=10');
        assert.ok(truncated.error);
        assert.equal(truncated.body.length, 10);
    });

    check('text, image and binary replies carry their MIME types and contents', async () => {
        const html = await request(ports.http, '/text?body=%3Cb%3Ex%3C%2Fb%3E&type=TEXT%2FHTML');
        assert.equal(html.headers['content-type'], 'TEXT/HTML');
        assert.equal(html.body.toString(), '<b>x</b>');
        const image = await request(ports.http, '/image?width=3&height=2&alpha=128');
        assert.equal(image.headers['content-type'], 'image/png');
        const png = decodePng(image.body);
        assert.deepEqual([png.width, png.height], [3, 2]);
        for (let y = 0; y < 2; ++y) {
            assert.equal(png.raw[y * 13], 0, 'filter none');
            for (let x = 0; x < 3; ++x) {
                const at = y * 13 + 1 + x * 4;
                assert.deepEqual([...png.raw.subarray(at, at + 4)],
                    [(x * 40) & 255, (y * 60) & 255, ((x + y) * 20 + 100) & 255, 128], `pixel ${x},${y}`);
            }
        }
        const binary = await request(ports.http, '/binary?size=300');
        assert.equal(binary.headers['content-type'], 'application/octet-stream');
        assert.equal(binary.body.length, 300);
        assert.ok(binary.body.every((b, i) => b === ((i * 7 + 3) & 255)));
        const typed = await request(ports.http, '/binary?size=3&fill=9&_type=application%2Fjson');
        assert.equal(typed.headers['content-type'], 'application/json');
        assert.deepEqual([...typed.body], [9, 9, 9]);
        assert.equal((await request(ports.http, '/image?width=0')).status, 400);
    });

    check('image: a path below /image gives a smooth article picture, the same for the same path', async () => {
        const { pictureKind } = require('./lib/pictures');
        // One file name in two folders, an inline picture, a thumbnail, a research picture, an article's.
        const paths = ['2026/11/chart.png', '2026/12/chart.png', 'inline/chart.png', 'thumb/C102-0001.png',
            'research/20240722081671/1.png', 'C101/C101-0005.png'];
        assert.equal(new Set(paths.map(pictureKind)).size, 3, 'a chart, candles and a landscape among them');
        const bodies = [];
        for (const route of paths) {
            const reply = await request(ports.http, `/image/${route}?width=160&height=90`);
            assert.equal(reply.status, 200, route);
            assert.equal(reply.headers['content-type'], 'image/png');
            const png = decodePng(reply.body);
            assert.deepEqual([png.width, png.height], [160, 90], route);
            const stride = 160 * 4 + 1;
            const colours = new Set();
            let jumps = 0;
            for (let y = 0; y < 90; ++y) {
                for (let x = 0; x < 160; ++x) {
                    const at = y * stride + 1 + x * 4;
                    const pixel = [...png.raw.subarray(at, at + 4)];
                    assert.equal(pixel[3], 255, `${route} opaque at ${x},${y}`);
                    colours.add(pixel.join(','));
                    if (x > 0) {
                        const left = png.raw.subarray(at - 4, at - 1);
                        if (pixel.slice(0, 3).reduce((sum, value, i) => sum + Math.abs(value - left[i]), 0) >= 48) ++jumps;
                    }
                }
            }
            // A picture, not the test pattern (every neighbour 60 apart) nor a flat plate.
            assert.ok(colours.size >= 8, `${route}: ${colours.size} colours`);
            assert.ok(jumps < 160 * 90 * 0.25, `${route}: ${jumps} sharp steps`);
            bodies.push(reply.body);
        }
        assert.deepEqual((await request(ports.http, `/image/${paths[0]}?width=160&height=90`)).body, bodies[0]);
        assert.notDeepEqual(bodies[0], bodies[1], 'one file name in two folders');
        const faint = decodePng((await request(ports.http, '/image/a/b.png?width=4&height=2&alpha=128')).body);
        for (let i = 0; i < 2; ++i) for (let x = 0; x < 4; ++x) assert.equal(faint.raw[i * 17 + 1 + x * 4 + 3], 128);
        // An independent reader agrees, where one is installed.
        const identify = childProcess.spawnSync('identify', ['-format', '%m %wx%h', '-'], { input: bodies[0] });
        if (!identify.error) assert.equal(identify.stdout.toString(), 'PNG 160x90');
    });

    check('audio: the tone WAV holds its frequency steps and answers byte ranges', async () => {
        const whole = await request(ports.http, '/audio/tone.wav?freq=441&step=441&seconds=2&rate=44100&channels=1');
        assert.equal(whole.status, 200);
        assert.equal(whole.headers['accept-ranges'], 'bytes');
        assert.equal(whole.body.length, 44 + 2 * 44100 * 2);
        assert.equal(whole.body.toString('ascii', 8, 16), 'WAVEfmt ');
        // 441 Hz repeats every 100 samples in second 0, 882 Hz every 50 in second 1.
        const at = (n) => whole.body.readInt16LE(44 + 2 * n);
        assert.ok(Math.abs(at(25) - 16384) <= 2, `quarter period ${at(25)}`);
        assert.ok(Math.abs(at(44100 + 12) - at(44100 + 62)) <= 40, 'second 1 has half the period');
        const part = await request(ports.http, '/audio/tone.wav?freq=441&step=441&seconds=2&rate=44100&channels=1',
            { headers: { Range: 'bytes=1000-1999' } });
        assert.equal(part.status, 206);
        assert.equal(part.headers['content-range'], `bytes 1000-1999/${whole.body.length}`);
        assert.deepEqual(part.body, whole.body.subarray(1000, 2000));
        const tail = await request(ports.http, '/audio/tone.wav?freq=441&step=441&seconds=2&rate=44100&channels=1',
            { headers: { Range: 'bytes=-10' } });
        assert.deepEqual(tail.body, whole.body.subarray(whole.body.length - 10));
        const beyond = await request(ports.http, '/audio/tone.wav?freq=441&step=441&seconds=2&rate=44100&channels=1',
            { headers: { Range: `bytes=${whole.body.length}-` } });
        assert.equal(beyond.status, 416);
        assert.equal((await request(ports.http, '/audio/tone.wav?channels=3')).status, 400);
    });

    check('ws: CONNECT with the token gets CONNECTED 1.1 with the heart-beat header', async () => {
        const peer = await Peer.open(wsUrl('/nyrel2-realtime/portfolio/websocket'));
        const frame = await peer.connect(TOKEN);
        assert.equal(frame.headers.version, '1.1');
        assert.equal(frame.headers['heart-beat'], '10000,10000');
        peer.end();
    });

    const subscribeRoundTrip = async (url, pathPrefix) => {
        const peer = await Peer.open(url);
        await peer.connect(TOKEN);
        peer.send(stompText('SUBSCRIBE', { id: 'sub-2330', destination: '/topic/quote.2330' }));
        const published = await control(ports, 'POST', '/publish', { destination: '/topic/quote.2330',
            body: '{"content":"{}"}', headers: { extra: 'x' }, path: pathPrefix, waitMs: 5000 });
        assert.deepEqual(published.json, { delivered: 1 });
        const message = await peer.frame();
        assert.equal(message.command, 'MESSAGE');
        assert.equal(message.headers.subscription, 'sub-2330');
        assert.equal(message.headers.destination, '/topic/quote.2330');
        assert.match(message.headers['message-id'], /.+/);
        assert.match(message.headers['content-type'], /^application\/json/);
        assert.equal(message.headers.extra, 'x');
        assert.equal(message.body, '{"content":"{}"}');
        peer.send(stompText('UNSUBSCRIBE', { id: 'sub-2330', receipt: 'r1' }));
        const receipt = await peer.frame();
        assert.equal(receipt.command, 'RECEIPT');
        assert.equal(receipt.headers['receipt-id'], 'r1');
        const after = await control(ports, 'POST', '/publish', { destination: '/topic/quote.2330', body: 'x',
            path: pathPrefix });
        assert.deepEqual(after.json, { delivered: 0 });
        peer.end();
    };

    check('stomp over ws: SUBSCRIBE, publish, MESSAGE with its headers, UNSUBSCRIBE', async () => {
        await subscribeRoundTrip(wsUrl('/plain/nyrel2-realtime/portfolio/websocket'), '/plain/');
    });

    check('stomp over wss: the same over TLS with the test CA', async () => {
        await subscribeRoundTrip(wssUrl('/secure/nyrel2-taifex/portfolio/websocket'), '/secure/');
    });

    check('stomp: split frames, several frames in one message, heart-beat newlines and SEND', async () => {
        const peer = await Peer.open(wsUrl('/split'));
        peer.send('CONN');
        peer.send('ECT\naccept-version:1.1\nBearer:');
        peer.send(`${TOKEN}\n\n`);
        peer.send('\0');
        assert.equal((await peer.frame()).command, 'CONNECTED');
        peer.send('\n' + stompText('SUBSCRIBE', { id: 'a', destination: '/t/a' }) + '\r\n\n'
            + stompText('SUBSCRIBE', { id: 'b', destination: '/t/b' }) + '\n');
        peer.send(stompText('SEND', { destination: '/t/b', 'content-length': '5' }, 'hello'));
        const message = await peer.frame();
        assert.equal(message.command, 'MESSAGE');
        assert.equal(message.headers.subscription, 'b');
        assert.equal(message.body, 'hello');
        assert.deepEqual((await control(ports, 'POST', '/publish', { destination: '/t/a', body: '1' })).json,
            { delivered: 1 });
        assert.equal((await peer.frame()).headers.subscription, 'a');
        peer.end();
    });

    check('ws: pings are answered with pongs and counted in the report', async () => {
        const peer = await Peer.open(wsUrl('/ping-check'));
        const pong = withTimeout(new Promise((resolve) => peer.ws.once('pong', resolve)), STEP_TIMEOUT_MS,
            'pong');
        peer.ws.ping(Buffer.from('abc\0'));
        assert.equal((await pong).toString(), 'abc\0');
        const { json } = await control(ports, 'GET', '/clients?path=/ping-check');
        assert.equal(json.clients[0].pings, 1);
        peer.end();
    });

    check('ws: server pings come back as pongs; the handshake can be delayed or refused', async () => {
        const peer = await Peer.open(wsUrl('/server-ping'));
        const pinged = await control(ports, 'POST', '/ping', { payload: 'abc', path: '/server-ping' });
        assert.deepEqual(pinged.json, { pinged: 1 });
        let pongs = [];
        for (let i = 0; i < 50 && pongs.length === 0; ++i) {
            pongs = (await control(ports, 'GET', '/clients?path=/server-ping')).json.clients[0].pongs;
            if (pongs.length === 0) await sleep(20);
        }
        assert.deepEqual(pongs, ['abc']);
        peer.end();
        const started = Date.now();
        (await Peer.open(wsUrl('/late?_delay=300'))).end();
        assert.ok(Date.now() - started >= 280);
        await assert.rejects(Peer.open(wsUrl('/feed?_status=200')), /Unexpected server response: 200/);
        await assert.rejects(Peer.open(wsUrl('/feed?_badAccept=1')), /Invalid Sec-WebSocket-Accept/);
    });

    check('ws: messages go out unmasked as text frames, or split into continuation frames', async () => {
        const peer = await RawPeer.open(ports.http, '/raw/feed');
        peer.sendText(stompText('CONNECT', { 'accept-version': '1.1,1.0', Bearer: TOKEN }));
        const connected = await peer.frame();
        assert.deepEqual([connected.fin, connected.opcode, connected.masked], [true, 1, false]);
        assert.equal(parseFrame(connected.payload.toString()).command, 'CONNECTED');
        peer.sendText(stompText('SUBSCRIBE', { id: 'sub-1', destination: '/raw/topic' }));
        const body = '{"content":"' + 'q'.repeat(200) + '"}';
        await control(ports, 'POST', '/publish', { destination: '/raw/topic', body, fragments: 3,
            waitMs: 5000, path: '/raw/' });
        const frames = [await peer.frame(), await peer.frame(), await peer.frame()];
        assert.deepEqual(frames.map((f) => [f.fin, f.opcode, f.masked]),
            [[false, 1, false], [false, 0, false], [true, 0, false]]);
        const message = parseFrame(Buffer.concat(frames.map((f) => f.payload)).toString());
        assert.equal(message.body, body);
        peer.end();
    });

    check('stomp: a wrong or missing token gets ERROR and the connection closes', async () => {
        for (const headers of [{ 'accept-version': '1.1', Bearer: 'wrong' }, { 'accept-version': '1.1' }]) {
            const peer = await Peer.open(wsUrl('/token-check'));
            peer.send(stompText('CONNECT', headers));
            const frame = await peer.frame();
            assert.equal(frame.command, 'ERROR');
            assert.equal(frame.headers.message, 'invalid token');
            await peer.waitClosed();
        }
    });

    check('stomp: malformed frames get ERROR and a close; the simulator lives on', async () => {
        const connect = stompText('CONNECT', { 'accept-version': '1.1', Bearer: TOKEN });
        const cases = [
            ['', 'SUBSCRIBE\nid:1\ndestination:/x\n\n\0'],
            [connect, 'SUBSCRIBE\nno colon here\n\n\0'],
            [connect, 'FLY\n\n\0'],
            [connect, 'SUBSCRIBE\nid:1\n\n\0'],
            [connect, 'SUBSCRIBE\nid:1\ndestination:/a\\tb\n\n\0'],
            [connect, 'SEND\ndestination:/x\ncontent-length:2\n\nabc\0'],
            [connect, 'SUBSCRIBE\0'],
            [connect, connect],
            ['CONNECT\naccept-version:1.0\n\n\0', ''],
        ];
        for (const [first, bad] of cases) {
            const peer = await Peer.open(wsUrl('/malformed'));
            if (first === connect) await peer.connect(TOKEN);
            else peer.send(first);
            if (bad) peer.send(bad);
            const frame = await peer.frame();
            assert.equal(frame.command, 'ERROR', JSON.stringify(bad));
            await peer.waitClosed();
        }
        const big = await Peer.open(wsUrl('/malformed'), { maxPayload: 0 });
        await big.connect(TOKEN);
        const chunk = 'x'.repeat(512 * 1024);
        big.send(`SEND\ndestination:/x\n\n${chunk}`);
        big.send(chunk);
        big.send(chunk);
        assert.equal((await big.frame()).command, 'ERROR');
        await big.waitClosed();
        const { json } = await control(ports, 'GET', '/health');
        assert.equal(json.ok, true);
    });

    check('stomp: random bytes end in ERROR or a close, never in a stopped simulator', async () => {
        let seed = 20240506;
        const random = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
        const pieces = ['SUBSCRIBE\n', 'id:', 'destination:', '\n', '\0', ':', '\\', 'content-length:4\n',
            'x'];
        for (let round = 0; round < 20; ++round) {
            const peer = await Peer.open(wsUrl('/garbage'));
            await peer.connect(TOKEN);
            for (let message = 0; message < 5; ++message) {
                const parts = [];
                for (let i = 0; i < 12; ++i) {
                    parts.push(random() < 0.8 ? Buffer.from(pieces[Math.floor(random() * pieces.length)])
                        : Buffer.from([Math.floor(random() * 256)]));
                }
                if (peer.ws.readyState !== WebSocket.OPEN) break;
                peer.ws.send(Buffer.concat(parts), { binary: true });
            }
            peer.end();
        }
        assert.equal((await control(ports, 'GET', '/health')).json.ok, true);
        const { json } = await control(ports, 'GET', '/clients?path=/garbage');
        assert.equal(json.clients.length, 20);
    });

    check('clients: the report holds the path, the upgrade headers and the frames', async () => {
        const peer = await Peer.open(wsUrl('/report/feed?x=1'), { headers: { 'X-Probe': 'p1' } });
        await peer.connect(TOKEN);
        peer.send(stompText('SUBSCRIBE', { id: 'sub-1', destination: '/topic/one', receipt: 'r' }));
        await peer.frame();
        const { json } = await control(ports, 'GET', '/clients?path=/report/');
        assert.equal(json.clients.length, 1);
        const client = json.clients[0];
        assert.equal(client.path, '/report/feed?x=1');
        assert.equal(client.secure, false);
        assert.equal(client.open, true);
        assert.equal(client.headers['x-probe'], 'p1');
        assert.equal(client.headers.upgrade, 'websocket');
        assert.deepEqual(client.frames.map((f) => f.command), ['CONNECT', 'SUBSCRIBE']);
        assert.equal(client.frames[0].headers.Bearer, TOKEN);
        assert.deepEqual(client.frames[1].headerList,
            [['id', 'sub-1'], ['destination', '/topic/one'], ['receipt', 'r']]);
        assert.deepEqual(client.subscriptions, { 'sub-1': '/topic/one' });
        peer.end();
    });

    check('clients: the report keeps the last MESSAGE frames sent to each client', async () => {
        const peer = await Peer.open(wsUrl('/sent-log/feed'));
        await peer.connect(TOKEN);
        peer.send(stompText('SUBSCRIBE', { id: 'sub-9', destination: '/topic/sent' }));
        for (const body of ['one', 'two', 'three']) {
            const { json } = await control(ports, 'POST', '/publish', { destination: '/topic/sent', body,
                path: '/sent-log/', waitMs: 5000 });
            assert.equal(json.delivered, 1);
            assert.equal((await peer.frame()).body, body);
        }
        const client = (await control(ports, 'GET', '/clients?path=/sent-log/')).json.clients[0];
        assert.equal(client.messagesSent, 3);
        assert.deepEqual(client.messages.map((m) => [m.subscription, m.destination, m.body]),
            [['sub-9', '/topic/sent', 'one'], ['sub-9', '/topic/sent', 'two'], ['sub-9', '/topic/sent', 'three']]);
        assert.equal(new Set(client.messages.map((m) => m.messageId)).size, 3);
        await control(ports, 'POST', '/reset', { path: '/sent-log/' });
        const emptied = (await control(ports, 'GET', '/clients?path=/sent-log/')).json.clients[0];
        assert.deepEqual([emptied.messages, emptied.messagesSent], [[], 0]);
        peer.end();
    });

    check('stomp: the market feeds also take the data API token of their scope until it expires', async () => {
        const scope = `/feed-token-${process.pid}/`;
        const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
            headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
            body: 'appId=12345678901234567&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' });
        assert.equal(auth.status, 200);
        const token = JSON.parse(auth.body.toString()).token;
        const tryConnect = async (route) => {
            const peer = await Peer.open(wssUrl(route));
            peer.send(stompText('CONNECT', { 'accept-version': '1.1', Bearer: token }));
            const { command } = await peer.frame();
            peer.end();
            return command;
        };
        assert.equal(await tryConnect(`${scope}nyrel2-realtime/portfolio/websocket`), 'CONNECTED');
        assert.equal(await tryConnect(`${scope}nyrel2-taifex/portfolio/websocket?x=1`), 'CONNECTED');
        assert.equal(await tryConnect(`/another${scope}nyrel2-realtime/portfolio/websocket`), 'ERROR');
        assert.equal(await tryConnect(`${scope}FinancialDrexoWebSocket/chat/websocket`), 'ERROR');
        await control(ports, 'POST', '/service/expire', { path: scope });
        assert.equal(await tryConnect(`${scope}nyrel2-realtime/portfolio/websocket`), 'ERROR');
        await control(ports, 'POST', '/service/reset', { path: scope });
    });

    check('hold: upgrades on the path wait before their answer and are counted while they wait', async () => {
        await control(ports, 'POST', '/hold', { ms: 1500, path: '/held/' });
        const started = Date.now();
        const opening = Peer.open(wsUrl('/held/feed'));
        let held = 0;
        for (let i = 0; i < 100 && held === 0; ++i) {
            held = (await control(ports, 'GET', '/clients?path=/held/')).json.held;
            if (held === 0) await sleep(5);
        }
        assert.equal(held, 1);
        const peer = await opening;
        assert.ok(Date.now() - started >= 1450);
        assert.equal((await control(ports, 'GET', '/clients?path=/held/')).json.held, 0);
        peer.end();
        const elsewhere = Date.now();
        (await Peer.open(wsUrl('/not-held/feed'))).end();
        assert.ok(Date.now() - elsewhere < 1450, 'other paths are not held');
        await control(ports, 'POST', '/hold', { ms: 0, path: '/held/' });
        const after = Date.now();
        (await Peer.open(wsUrl('/held/feed'))).end();
        assert.ok(Date.now() - after < 1450, 'ms 0 ends the hold');
    });

    check('drop: every connection ends, or with a path only those on it; mode close sends 1001', async () => {
        const a = await Peer.open(wsUrl('/drop/a'));
        const b = await Peer.open(wssUrl('/drop/b'));
        const other = await Peer.open(wsUrl('/elsewhere'));
        const dropped = await control(ports, 'POST', '/drop', { path: '/drop/a', mode: 'close' });
        assert.equal(dropped.json.dropped, 1);
        assert.equal(await a.waitClosed(), 1001);
        assert.equal(b.closeCode, null);
        const { json } = await control(ports, 'POST', '/drop', {});
        assert.ok(json.dropped >= 2);
        assert.equal(await b.waitClosed(), 1006);
        assert.equal(await other.waitClosed(), 1006);
    });

    check('refuse: new connections fail during the window and succeed after it', async () => {
        await control(ports, 'POST', '/refuse', { ms: 600 });
        const refused = await request(ports.http, '/text');
        assert.ok(refused.error);
        await assert.rejects(Peer.open(wssUrl('/refused')));
        await sleep(700);
        assert.equal((await request(ports.http, '/text')).status, 200);
        await control(ports, 'POST', '/refuse', { ms: 600, path: '/only-here' });
        await assert.rejects(Peer.open(wsUrl('/only-here/feed')));
        const elsewhere = await Peer.open(wsUrl('/not-here'));
        elsewhere.end();
        await control(ports, 'POST', '/refuse', { ms: 0 });
        (await Peer.open(wsUrl('/only-here/feed'))).end();
    });

    check('stomp heart-beat: negotiated both ways, sent as end of lines, a client silent past it closed', async () => {
        const peer = await Peer.open(wsUrl('/heart-beat/negotiated?_heartBeat=50,50'));
        peer.send(stompText('CONNECT', { 'accept-version': '1.1', Bearer: TOKEN, 'heart-beat': '100,100' }));
        assert.equal((await peer.frame()).headers['heart-beat'], '50,50');
        assert.equal((await peer.next(2000)).text, '\n', 'the server beats at max(50, 100) ms');
        for (let i = 0; i < 6; ++i) {
            peer.send('\n');
            await sleep(80);
        }
        assert.equal(peer.closeCode, null, 'a client that keeps its beat stays');
        await peer.waitClosed(3000);
        const { json } = await control(ports, 'GET', '/clients?path=/heart-beat/negotiated');
        assert.deepEqual(json.clients[0].heartBeat, { send: 100, expect: 100 });
        assert.equal(json.clients[0].heartBeats, 6);
        assert.equal(json.clients[0].idleClosed, true);
    });

    check('stomp idle: without negotiated heart-beats a silent connection is closed after its limit', async () => {
        const silent = await Peer.open(wsUrl('/heart-beat/none?_idleMs=300'));
        await silent.connect(TOKEN);
        const started = Date.now();
        silent.ws.ping('not counted');
        await silent.waitClosed(3000);
        assert.ok(Date.now() - started >= 250, 'not before the limit');
        const { json } = await control(ports, 'GET', '/clients?path=/heart-beat/none');
        assert.deepEqual(json.clients[0].heartBeat, { send: 0, expect: 0 });
        assert.equal(json.clients[0].idleClosed, true);
    });

    check('feeds: snapshot with inflatable details on SUBSCRIBE, ticks, and a request answered to its sender', async () => {
        // After the close the day has traded long enough for a full history.
        await control(ports, 'POST', '/clock', { time: '2026-11-30 14:00:00' });
        await control(ports, 'POST', '/feeds', { path: '/feeds-check/', snapshots: true });
        const peer = await Peer.open(wsUrl('/feeds-check/feed'));
        await peer.connect(TOKEN);
        peer.send(stompText('SUBSCRIBE', { id: 'q', destination: '/topic/quote.2330' }));
        const snapshot = await peer.frame();
        assert.equal(snapshot.headers.subscription, 'q');
        const content = JSON.parse(JSON.parse(snapshot.body).content);
        assert.equal(content.match.split(',').length, 7);
        const rows = JSON.parse(zlib.inflateSync(Buffer.from(content.details, 'base64')).toString('utf8'));
        assert.equal(rows.length, 20);
        assert.deepEqual(rows[rows.length - 1], content.match.split(','));
        assert.deepEqual((await control(ports, 'POST', '/feeds/tick', { path: '/feeds-check/' })).json,
            { delivered: 1 });
        const update = JSON.parse(JSON.parse((await peer.frame()).body).content);
        assert.equal(update.seq, content.seq + 1);
        assert.equal(update.details, undefined);

        peer.send(stompText('SUBSCRIBE', { id: 'h', destination: '/topic/matchHistory' }));
        peer.send(stompText('SEND', { destination: '/app/matchHistory' },
            '{"type":"t","symbol":"2330","start":2,"count":5}'));
        const answer = await peer.frame();
        assert.equal(answer.headers.subscription, 'h');
        const page = JSON.parse(JSON.parse(answer.body).content);
        assert.equal(page.symbol, '2330');
        assert.equal(page.match.length, 5);
        assert.equal(page.match[0].split(',')[7], '3', 'the page starts after two trades');
        await control(ports, 'POST', '/feeds', { path: '/feeds-check/' });
        await control(ports, 'POST', '/clock', { time: '' });
        peer.end();
    });

    check('feeds: the index and index-futures days follow the clock from their previous closes', async () => {
        await control(ports, 'POST', '/clock', { time: '2026-11-30 10:15:07' });
        await control(ports, 'POST', '/feeds', { path: '/feeds-day/', snapshots: true });
        try {
            const peer = await Peer.open(wsUrl('/feeds-day/feed'));
            await peer.connect(TOKEN);
            const topics = ['/topic/securitiesIndex.1', '/topic/securitiesIndex.101', '/topic/taiex', '/topic/tpex',
                '/topic/securitiesIndex.9999', '/topic/futures.TXF', '/topic/futures.main', '/topic/futures.FLAT'];
            topics.forEach((destination, i) => peer.send(stompText('SUBSCRIBE', { id: `s${i}`, destination })));
            const first = new Map();
            for (let i = 0; i < topics.length; ++i) {
                const frame = await peer.frame();
                first.set(frame.headers.destination, JSON.parse(JSON.parse(frame.body).content));
            }
            // Indices: rows every 20 s from 09:00:00 up to the clock, the latest one the "data" row.
            for (const [destination, close] of [['/topic/securitiesIndex.1', '22817.35'],
                ['/topic/securitiesIndex.101', '251.42']]) {
                const content = first.get(destination);
                assert.equal(content.previousClose, close, destination);
                const rows = JSON.parse(zlib.inflateSync(Buffer.from(content.details, 'base64')).toString());
                assert.equal(rows[0][0], '20261130090000');
                assert.equal(rows[rows.length - 1][0], '20261130101500');
                assert.equal(rows.length, (75 * 60) / 20 + 1);
                const data = content.data.split(',');
                assert.deepEqual([data[4], data[0], data[5]], [rows[rows.length - 1][0], rows[rows.length - 1][1], close]);
                const values = rows.map((row) => Number(row[1]));
                assert.equal(Number(content.high), Math.max(...values));
                assert.equal(Number(content.low), Math.min(...values));
                assert.ok(Math.abs(Number(content.open) / Number(close) - 1) < 0.01, 'opens near the previous close');
            }
            // The list topics: the heavy stocks that rose lift the index and those that fell pull it down, each
            // point signed as its stock's change (the up list's last unsigned), the largest first, with their
            // price and change.
            for (const destination of ['/topic/taiex', '/topic/tpex']) {
                const { upList, downList } = first.get(destination);
                assert.ok(upList.length + downList.length > 5 && upList.length + downList.length <= 10);
                assert.ok(upList.slice(0, -1).every((item) => /^\+[0-9]+\.[0-9]{2}$/.test(item.point) && item.symbol && item.name));
                if (upList.length) assert.match(upList[upList.length - 1].point, /^[0-9]+\.[0-9]{2}$/);
                assert.ok(downList.every((item) => /^-[0-9]+\.[0-9]{2}$/.test(item.point)));
                assert.ok(upList.every((item) => Number(item.upDown) > 0) && downList.every((item) => Number(item.upDown) < 0),
                    'a point has its stock\'s sign');
                for (const list of [upList, downList]) {
                    const sizes = list.map((item) => Math.abs(Number(item.point)));
                    assert.deepEqual(sizes, [...sizes].sort((a, b) => b - a), 'the largest first');
                }
                assert.ok([...upList, ...downList].every((item) => /^[0-9]+\.[0-9]{2}$/.test(item.price) &&
                    /^[+-]?[0-9]+\.[0-9]{2}$/.test(item.upDown) && /^[+-]?[0-9]+\.[0-9]{2}%$/.test(item.upDownPercentage)));
            }
            const noClose = first.get('/topic/securitiesIndex.9999');
            assert.equal(noClose.previousClose, undefined);
            assert.equal(noClose.data.split(',')[5], '0.00');
            // The future: bars from 08:45 up to the clock's minute; the quote is the newest bar's close.
            const bars = first.get('/topic/futures.main');
            assert.ok(Array.isArray(bars));
            assert.deepEqual([bars[0].hhmm, bars[bars.length - 1].hhmm, bars.length], ['0845', '1015', 91]);
            const quote = first.get('/topic/futures.TXF');
            const match = quote.match.split(',');
            assert.equal(match.length, 9);
            assert.equal(Number(match[0]), bars[bars.length - 1].close);
            assert.equal(match[4], '20261130101500');
            assert.equal(quote.bullBearRefPx.split(',')[2], '22850.00');
            assert.equal(quote.dayHighLow, `${Math.max(...bars.map((b) => b.high)).toFixed(2)},${
                Math.min(...bars.map((b) => b.low)).toFixed(2)}`);
            const [high, low] = first.get('/topic/futures.FLAT').dayHighLow.split(',');
            assert.equal(high, low);
            // An update publishes the next row and the next bar.
            await control(ports, 'POST', '/feeds/tick', { path: '/feeds-day/' });
            const next = new Map();
            for (let i = 0; i < topics.length; ++i) {
                const frame = await peer.frame();
                next.set(frame.headers.destination, JSON.parse(JSON.parse(frame.body).content));
            }
            assert.equal(next.get('/topic/securitiesIndex.1').data.split(',')[4], '20261130101520');
            assert.deepEqual(next.get('/topic/futures.main').map((bar) => bar.hhmm), ['1016']);
            // Before the futures open on a trading day, and on a holiday: the whole trading day before.
            for (const [time, date] of [['2026-11-30 08:30', '20261127'], ['2026-12-25 11:00', '20261224']]) {
                await control(ports, 'POST', '/clock', { time });
                peer.send(stompText('SUBSCRIBE', { id: 's6', destination: '/topic/futures.main' }));
                const day = JSON.parse(JSON.parse((await peer.frame()).body).content);
                assert.deepEqual([day[0].date, day[0].hhmm, day[day.length - 1].hhmm, day.length],
                    [date, '0845', '1344', 300], time);
            }
            peer.end();
        } finally {
            await control(ports, 'POST', '/feeds', { path: '/feeds-day/' });
            await control(ports, 'POST', '/clock', { time: '' });
        }
    });

    check('feeds: a preset stock\'s quote topic starts at its seeded quote and trades within its limits', async () => {
        await control(ports, 'POST', '/clock', { time: '2026-11-30 10:30:00' });
        await control(ports, 'POST', '/feeds', { path: '/feeds-model/', snapshots: true });
        try {
            const peer = await Peer.open(wsUrl('/feeds-model/feed'));
            await peer.connect(TOKEN);
            const topics = ['2454', '2603', '1314'];
            for (const symbol of topics) {
                peer.send(stompText('SUBSCRIBE', { id: symbol, destination: `/topic/quote.${symbol}` }));
            }
            const first = new Map();
            for (let i = 0; i < topics.length; ++i) {
                const frame = await peer.frame();
                first.set(frame.headers.subscription, JSON.parse(JSON.parse(frame.body).content));
            }
            const sent = await request(ports.https, '/feeds-model/nyrel2-api/auth', { secure: true, method: 'POST',
                body: 'appId=12345678901234567&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a',
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            const { token } = JSON.parse(sent.body.toString());
            const reply = await request(ports.https, '/feeds-model/nyrel2-api/api/stock/match', { secure: true,
                method: 'POST', body: JSON.stringify({ symbols: topics }),
                headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
            const rest = new Map(JSON.parse(reply.body.toString()).data.map((m) => [m.symbol, m]));
            for (const symbol of topics) {
                const content = first.get(symbol);
                for (const key of ['match', 'bullBearRefPx', 'dayHighLow', 'exchange']) {
                    assert.equal(content[key], rest.get(symbol)[key], `${symbol} ${key}`);
                }
            }
            const rows = JSON.parse(zlib.inflateSync(Buffer.from(first.get('2454').details, 'base64')).toString());
            assert.deepEqual(rows[rows.length - 1], first.get('2454').match.split(','));
            assert.ok(rows.every((row, i) => i === 0 || row[4] > rows[i - 1][4]), 'history in time order');
            await control(ports, 'POST', '/feeds/tick', { path: '/feeds-model/', rounds: 30 });
            const last = new Map();
            for (let i = 0; i < 30 * topics.length; ++i) {
                const frame = await peer.frame();
                last.set(frame.headers.subscription, JSON.parse(JSON.parse(frame.body).content));
            }
            const [up, down] = first.get('2454').bullBearRefPx.split(',').map(Number);
            const price = Number(last.get('2454').match.split(',')[0]);
            assert.ok(price <= up && price >= down, `${price} within ${down}..${up}`);
            assert.equal(last.get('2603').match.split(',')[0], first.get('2603').bullBearRefPx.split(',')[0]);
            assert.equal(last.get('1314').match, undefined, 'a suspended stock does not trade');
            peer.end();
        } finally {
            await control(ports, 'POST', '/feeds', { path: '/feeds-model/' });
            await control(ports, 'POST', '/clock', { time: '' });
        }
    });

    check('reset: the report forgets closed connections and empties open ones', async () => {
        const open = await Peer.open(wsUrl('/reset/open'));
        await open.connect(TOKEN);
        const closing = await Peer.open(wsUrl('/reset/closed'));
        closing.ws.close();
        await closing.waitClosed();
        await control(ports, 'POST', '/reset', { path: '/reset/' });
        const { json } = await control(ports, 'GET', '/clients?path=/reset/');
        assert.equal(json.clients.length, 1);
        assert.equal(json.clients[0].path, '/reset/open');
        assert.deepEqual(json.clients[0].frames, []);
        open.end();
    });

    check('control: bad requests get 400 and unknown endpoints 404', async () => {
        assert.equal((await control(ports, 'POST', '/publish', { body: 'no destination' })).status, 400);
        assert.equal((await control(ports, 'POST', '/refuse', { ms: -1 })).status, 400);
        assert.equal((await control(ports, 'POST', '/hold', {})).status, 400);
        assert.equal((await control(ports, 'POST', '/drop', { mode: 'bounce' })).status, 400);
        assert.equal((await control(ports, 'GET', '/nothing')).status, 404);
        const broken = await request(ports.control, '/publish', { method: 'POST', body: '{not json' });
        assert.equal(broken.status, 400);
    });
}

function registerLifecycleChecks() {
    check('options: --heart-beat sets CONNECTED; --exit-on-stdin-close stops when stdin closes', async () => {
        const { child, ports } = await spawnSimulator(['--heart-beat', '4000,6000', '--exit-on-stdin-close']);
        try {
            const peer = await Peer.open(`ws://127.0.0.1:${ports.http}/hb`);
            assert.equal((await peer.connect(TOKEN)).headers['heart-beat'], '4000,6000');
            child.stdin.end();
            assert.equal(await exited(child, 5000), 0);
            await peer.waitClosed();
        } finally {
            child.kill('SIGKILL');
        }
    });

    check('SIGTERM stops the simulator and removes its ports file', async () => {
        const portsFile = path.join(stateDir, `selftest-ports-${process.pid}.json`);
        const { child, ports } = await spawnSimulator(['--ports-file', portsFile]);
        try {
            assert.deepEqual(JSON.parse(fs.readFileSync(portsFile, 'utf8')), ports);
            child.kill('SIGTERM');
            assert.equal(await exited(child, 5000), 0);
            assert.equal(fs.existsSync(portsFile), false);
        } finally {
            child.kill('SIGKILL');
            fs.rmSync(portsFile, { force: true });
        }
    });
}

function registerFixtureChecks() {
    check('fixture simulator: health, https with ca.pem, STOMP over ws and wss', async () => {
        const ports = JSON.parse(fs.readFileSync(path.join(stateDir, 'ports.json'), 'utf8'));
        assert.equal((await control(ports, 'GET', '/health')).json.ok, true);
        const list = await request(ports.https, '/files/updatelist.txt', { secure: true, host: 'localhost' });
        assert.equal(list.status, 200);
        const prefix = `/selftest-${process.pid}`;
        const urls = [`ws://127.0.0.1:${ports.http}${prefix}/a`, `wss://localhost:${ports.https}${prefix}/b`];
        for (const url of urls) {
            const peer = await Peer.open(url);
            await peer.connect(fixtureToken);
            peer.send(stompText('SUBSCRIBE', { id: 's', destination: `${prefix}/topic` }));
            const { json } = await control(ports, 'POST', '/publish', { destination: `${prefix}/topic`,
                body: 'b', path: prefix, waitMs: 5000 });
            assert.equal(json.delivered, 1);
            assert.equal((await peer.frame()).body, 'b');
            peer.end();
        }
    });
}

// ---------------------------------------------------------------- running

async function main() {
    const watchdog = setTimeout(() => {
        process.stdout.write(`selftest: not finished within ${WHOLE_RUN_TIMEOUT_MS} ms\n`);
        process.exit(1);
    }, WHOLE_RUN_TIMEOUT_MS);
    const sim = await spawnSimulator();
    registerFixtureChecks();
    registerChecks(sim);
    require('./selftest-services').register({ check, request, control, sim, spawnSimulator, exited });
    require('./selftest-quotes').register({ check, request, control, sim });
    require('./selftest-detail').register({ check, request, control, sim });
    require('./selftest-strategy').register({ check, request, control, sim, Peer, stompText });
    require('./selftest-compareBonds').register({ check, request, control, sim, Peer, stompText, token: TOKEN });
    require('./selftest-brannic').register({ check, request, control, sim });
    require('./selftest-tickBrowser').register({ check, request, control, sim, Peer, stompText, token: TOKEN });
    require('./selftest-brokerdaily').register({ check, request, sim });
    require('./selftest-brokerTop15').register({ check, request, control, sim });
    require('./selftest-financial').register({ check, request, control, sim });
    require('./selftest-model').register({ check, request, control, sim, spawnSimulator, exited, ca, Peer, stompText,
        token: TOKEN });
    require('./selftest-rankings').register({check, request, sim});
    require('./selftest-trading').register({ check, request, sim, Peer, stompText, token: TOKEN });
    registerLifecycleChecks();
    let passed = 0;
    let failed = 0;
    // MT_SELFTEST_ONLY=text runs only the checks whose names hold the text (while working on one part).
    const only = process.env.MT_SELFTEST_ONLY ?? '';
    for (const { name, body } of checks.filter((c) => c.name.includes(only))) {
        const running = body();
        try {
            await withTimeout(running, CHECK_TIMEOUT_MS, name);
            ++passed;
            process.stdout.write(`ok - ${name}\n`);
        } catch (error) {
            ++failed;
            const detail = String(error.stack || error).split('\n').join('\n  ');
            process.stdout.write(`not ok - ${name}\n  ${detail}\n`);
            // A check that timed out is still running: its clean-up (a pinned clock given back, say) must
            // not land in the middle of the next check.
            await withTimeout(running, CHECK_TIMEOUT_MS, `${name} (finishing)`).catch(() => {});
        }
    }
    sim.child.kill('SIGTERM');
    await exited(sim.child, 5000).catch(() => sim.child.kill('SIGKILL'));
    clearTimeout(watchdog);
    process.stdout.write(`${passed} passed, ${failed} failed\n`);
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
    process.stdout.write(`selftest: ${error.stack || error}\n`);
    process.exit(1);
});
