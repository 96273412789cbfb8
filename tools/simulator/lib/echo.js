// The echo reply: what the client sent, as JSON, with form, JSON and multipart bodies taken apart.
'use strict';

const MAX_PARTS = 1000;

// Maps keyed by what a client sent have no prototype, so keys like "constructor" are plain keys.
function queryObject(searchParams) {
    const out = Object.create(null);
    for (const [key, value] of searchParams) {
        if (!(key in out)) out[key] = value;
        else if (Array.isArray(out[key])) out[key].push(value);
        else out[key] = [out[key], value];
    }
    return out;
}

function headerParameter(headerValue, name) {
    const match = new RegExp(`;\\s*${name}=("([^"]*)"|[^;\\s]*)`, 'i').exec(headerValue || '');
    if (!match) return undefined;
    return match[2] !== undefined ? match[2] : match[1];
}

// RFC 7578 body: parts between "--boundary" lines, each with its own header block.
function parseMultipart(body, boundary) {
    const delimiter = Buffer.from(`--${boundary}`);
    const parts = [];
    let pos = body.indexOf(delimiter);
    if (pos < 0) throw new Error('no boundary line in the body');
    for (;;) {
        pos += delimiter.length;
        if (body.subarray(pos, pos + 2).toString() === '--') return parts;
        if (body.subarray(pos, pos + 2).toString() !== '\r\n') {
            throw new Error('boundary line not ended by CRLF');
        }
        pos += 2;
        const headerEnd = body.indexOf('\r\n\r\n', pos);
        if (headerEnd < 0) throw new Error('part headers not ended');
        const headers = Object.create(null);
        for (const line of body.toString('utf8', pos, headerEnd).split('\r\n')) {
            const colon = line.indexOf(':');
            if (colon <= 0) throw new Error(`malformed part header "${line.slice(0, 80)}"`);
            headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
        }
        const contentStart = headerEnd + 4;
        const next = body.indexOf(Buffer.concat([Buffer.from('\r\n'), delimiter]), contentStart);
        if (next < 0) throw new Error('part not closed by a boundary line');
        const content = body.subarray(contentStart, next);
        const disposition = headers['content-disposition'] || '';
        const part = {
            name: headerParameter(disposition, 'name'),
            headers,
            contentType: headers['content-type'],
            length: content.length,
            body: content.toString('utf8'),
            bodyBase64: content.toString('base64'),
        };
        const filename = headerParameter(disposition, 'filename');
        if (filename !== undefined) part.filename = filename;
        parts.push(part);
        if (parts.length > MAX_PARTS) throw new Error('too many parts');
        pos = next + 2;
    }
}

function describeRequest(req, url, body, secure) {
    const rawHeaders = [];
    for (let i = 0; i + 1 < req.rawHeaders.length; i += 2) {
        rawHeaders.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
    }
    const question = req.url.indexOf('?');
    const out = {
        method: req.method,
        path: url.pathname,
        rawQuery: question >= 0 ? req.url.slice(question + 1) : '',
        query: queryObject(url.searchParams),
        secure,
        headers: { ...req.headers },
        rawHeaders,
        bodyLength: body.length,
        body: body.toString('utf8'),
        bodyBase64: body.toString('base64'),
    };
    const type = (req.headers['content-type'] || '').toLowerCase();
    if (type.startsWith('application/x-www-form-urlencoded')) {
        out.form = queryObject(new URLSearchParams(body.toString('utf8')));
    } else if (type.startsWith('application/json')) {
        try {
            out.json = JSON.parse(body.toString('utf8'));
        } catch (error) {
            out.jsonError = error.message;
        }
    } else if (type.startsWith('multipart/')) {
        const boundary = headerParameter(req.headers['content-type'], 'boundary');
        try {
            if (!boundary) throw new Error('no boundary parameter');
            out.parts = parseMultipart(body, boundary);
        } catch (error) {
            out.partsError = error.message;
        }
    }
    return out;
}

module.exports = { describeRequest };
