// The HTTP(S) side of the simulator: files, echo, generated replies and the reply modifiers that make a
// reply slow, truncated, gzip-encoded or of another status or type.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { describeRequest } = require('./echo');
const { makeBmp, makeGif } = require('./bitmapImages');
const { makePng } = require('./png');
const { makePicture } = require('./pictures');
const social = require('./social');
const { toneReply } = require('./audio');

const MAX_REQUEST_BODY = 16 * 1024 * 1024;
const MAX_GENERATED_BODY = 64 * 1024 * 1024;
const MAX_FILE = 64 * 1024 * 1024;

const MIME_TYPES = {
    '.txt': 'text/plain; charset=utf-8',
    '.html': 'text/html; charset=utf-8',
    '.xml': 'text/xml; charset=utf-8',
    '.json': 'application/json',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.jpeg': 'image/jpeg',
    '.webp': 'image/webp',
    '.gif': 'image/gif',
};

class BadRequest extends Error {}

// An integer query parameter within [min, max]; absent gives the fallback.
function intParam(params, name, min, max, fallback) {
    const text = params.get(name);
    if (text === null) return fallback;
    if (!/^-?[0-9]{1,12}$/.test(text)) throw new BadRequest(`${name} must be an integer`);
    const value = Number(text);
    if (value < min || value > max) throw new BadRequest(`${name} must lie between ${min} and ${max}`);
    return value;
}

// Parameters starting with "_" shape the reply of any route, so they never clash with a client's own.
function readModifiers(params) {
    return {
        status: intParam(params, '_status', 200, 599, undefined),
        type: params.get('_type') ?? undefined,
        delay: intParam(params, '_delay', 0, 300000, 0),
        trickle: intParam(params, '_trickle', 0, 60000, 0),
        piece: intParam(params, '_piece', 1, 65536, 1),
        truncate: intParam(params, '_truncate', 0, MAX_GENERATED_BODY, undefined),
        gzip: params.get('_gzip') === '1' || params.get('_gzip') === 'true',
    };
}

// The request target as a URL, or null. Joined as text, so "//a/b" stays a path instead of naming a host.
function parseTarget(target) {
    if (typeof target !== 'string' || !target.startsWith('/')) return null;
    try {
        return new URL(`http://simulator${target}`);
    } catch {
        return null;
    }
}

function textReply(status, text, type = 'text/plain; charset=utf-8') {
    return { status, headers: { 'Content-Type': type }, body: Buffer.from(text, 'utf8') };
}

class HttpService {
    // services: the web services of the terminal (lib/services.js), or null.
    constructor(options, gate, log, services = null) {
        this.filesRoot = path.resolve(options.files);
        this.gate = gate;
        this.log = log;
        this.services = services;
    }

    // The 'request' handler of the http and https servers.
    handle(req, res, secure) {
        if (this.gate.refuses(req.url)) {
            req.socket.destroy();
            return;
        }
        const chunks = [];
        let size = 0;
        let tooLarge = false;
        req.on('data', (data) => {
            size += data.length;
            if (size > MAX_REQUEST_BODY) tooLarge = true;
            else chunks.push(data);
        });
        req.on('error', () => {});
        req.on('end', () => {
            if (tooLarge) {
                this.write(req, res, textReply(413, 'request body too large\n'), {});
                return;
            }
            this.route(req, res, Buffer.concat(chunks), secure);
        });
    }

    route(req, res, body, secure) {
        let url;
        let modifiers;
        let reply;
        try {
            url = parseTarget(req.url);
            if (!url) throw new BadRequest('bad request target');
            modifiers = readModifiers(url.searchParams);
            reply = this.reply(req, url, body, secure);
            // A service's failure switches shape the reply like the query's modifiers, and win over them.
            if (reply.modifiers) modifiers = { ...modifiers, ...reply.modifiers };
        } catch (error) {
            const known = error instanceof BadRequest;
            if (!known) this.log(`error while answering ${req.url}: ${error.stack}`);
            const text = `${known ? error.message : 'internal error'}\n`;
            this.write(req, res, textReply(known ? 400 : 500, text), {});
            return;
        }
        const status = modifiers.status || reply.status;
        this.log(`${secure ? 'https' : 'http'} ${req.method} ${req.url} -> ${status}`);
        this.write(req, res, reply, modifiers);
    }

    reply(req, url, body, secure) {
        const route = url.pathname;
        const params = url.searchParams;
        if (route.startsWith('/files/')) return this.file(req, route.slice('/files/'.length));
        if (route === '/echo' || route.startsWith('/echo/')) {
            const echo = describeRequest(req, url, body, secure);
            return textReply(200, JSON.stringify(echo), 'application/json');
        }
        const page = social.handle(req, url, body, secure);
        if (page) return page;
        const service = this.services?.handle(req, url, body, secure);
        if (service) return service;
        const status = /^\/status\/([0-9]{3})$/.exec(route);
        if (status) {
            const code = Number(status[1]);
            if (code < 200) throw new BadRequest('status must lie between 200 and 599');
            return textReply(code, `status ${code}\n`);
        }
        if (route === '/text') {
            return textReply(200, params.get('body') ?? 'simulator text\n', params.get('type') ?? undefined);
        }
        // The bare route gives the test pattern; a path below it names an article's picture, the same one
        // for the same path, so clients can tell file names and folders apart.
        if (route === '/image' || route.startsWith('/image/')) {
            const width = intParam(params, 'width', 1, 1024, 4);
            const height = intParam(params, 'height', 1, 1024, 3);
            const alpha = intParam(params, 'alpha', 0, 255, 255);
            const format = params.get('format') ?? 'png';
            if (format === 'bmp' || format === 'gif') {
                const body = format === 'bmp' ? makeBmp(width, height) : makeGif(width, height);
                if (!body) throw new BadRequest('more than 256 colours for a GIF');
                return { status: 200, headers: { 'Content-Type': params.get('type') ?? `image/${format}` },
                    body };
            }
            if (format !== 'png') throw new BadRequest('format must be png, bmp or gif');
            const named = route.slice('/image/'.length);
            return { status: 200, headers: { 'Content-Type': params.get('type') ?? 'image/png' },
                body: named ? makePicture(width, height, named, alpha) : makePng(width, height, alpha) };
        }
        if (route === '/audio/tone.wav') return toneReply(req, params);
        if (route === '/binary') {
            const size = intParam(params, 'size', 0, MAX_GENERATED_BODY, 256);
            const fill = intParam(params, 'fill', 0, 255, undefined);
            const bytes = Buffer.alloc(size, fill ?? 0);
            if (fill === undefined) for (let i = 0; i < size; ++i) bytes[i] = (i * 7 + 3) & 0xff;
            const type = params.get('type') ?? 'application/octet-stream';
            return { status: 200, headers: { 'Content-Type': type }, body: bytes };
        }
        return textReply(404, 'not found\n');
    }

    file(req, relative) {
        if (req.method !== 'GET' && req.method !== 'HEAD') return textReply(405, 'method not allowed\n');
        let name;
        try {
            name = decodeURIComponent(relative);
        } catch {
            throw new BadRequest('bad percent-encoding in the path');
        }
        const full = path.resolve(this.filesRoot, name);
        if (name.includes('\0') || !full.startsWith(this.filesRoot + path.sep)) {
            return textReply(404, 'not found\n');
        }
        let stat;
        try {
            stat = fs.statSync(full);
        } catch {
            return textReply(404, 'not found\n');
        }
        if (!stat.isFile()) return textReply(404, 'not found\n');
        if (stat.size > MAX_FILE) return textReply(500, 'file too large\n');
        const type = MIME_TYPES[path.extname(full).toLowerCase()] ?? 'application/octet-stream';
        return { status: 200, headers: { 'Content-Type': type }, body: fs.readFileSync(full) };
    }

    // Sends a reply shaped by the modifiers; every timer stops when the client goes away.
    write(req, res, reply, modifiers) {
        const status = modifiers.status ?? reply.status;
        const headers = { ...reply.headers };
        if (modifiers.type !== undefined) headers['Content-Type'] = modifiers.type;
        let body = reply.body;
        if (modifiers.gzip) {
            body = zlib.gzipSync(body);
            headers['Content-Encoding'] = 'gzip';
        }
        const bodyless = status === 204 || status === 304;
        if (!bodyless) headers['Content-Length'] = String(body.length);
        if (bodyless || req.method === 'HEAD') body = Buffer.alloc(0);
        const truncated = modifiers.truncate !== undefined && modifiers.truncate < body.length;
        if (truncated) body = body.subarray(0, modifiers.truncate);

        let timer = null;
        let gone = false;
        res.on('close', () => {
            gone = true;
            clearTimeout(timer);
        });
        const finish = () => {
            if (truncated) res.write(Buffer.alloc(0), () => res.destroy());
            else res.end();
        };
        const sendPieces = (offset) => {
            if (gone) return;
            if (offset >= body.length) {
                finish();
                return;
            }
            const end = Math.min(body.length, offset + modifiers.piece);
            res.write(body.subarray(offset, end));
            timer = setTimeout(() => sendPieces(end), modifiers.trickle);
        };
        const start = () => {
            if (gone) return;
            res.writeHead(status, headers);
            if (modifiers.trickle > 0) {
                res.flushHeaders();
                sendPieces(0);
            } else if (truncated) {
                res.write(body, () => res.destroy());
            } else {
                res.end(body);
            }
        };
        if (modifiers.delay > 0) timer = setTimeout(start, modifiers.delay);
        else start();
    }
}

module.exports = { HttpService, parseTarget };
