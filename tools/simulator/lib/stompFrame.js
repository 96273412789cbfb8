// STOMP 1.1 frame reader (byte-exact, bounded) and writer.
'use strict';

const COMMANDS = new Set([
    'CONNECT', 'STOMP', 'SEND', 'SUBSCRIBE', 'UNSUBSCRIBE', 'ACK', 'NACK',
    'BEGIN', 'COMMIT', 'ABORT', 'DISCONNECT',
]);

const LF = 0x0a;
const CR = 0x0d;
const NUL = 0x00;

const DEFAULT_LIMITS = {
    maxFrameBytes: 1024 * 1024, // whole frame, headers and body
    maxHeaderBytes: 64 * 1024,
    maxHeaders: 256,
};

class StompError extends Error {}

// Frames other than CONNECT/CONNECTED escape ':', LF and '\' in header keys and values.
function unescapeHeader(text, command) {
    if (command === 'CONNECT' || command === 'STOMP' || text.indexOf('\\') < 0) {
        return text;
    }
    let out = '';
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (c !== '\\') {
            out += c;
            continue;
        }
        const next = text[++i];
        if (next === 'n') out += '\n';
        else if (next === 'c') out += ':';
        else if (next === '\\') out += '\\';
        else throw new StompError(`undefined escape sequence in header "${text}"`);
    }
    return out;
}

function escapeHeader(text) {
    return String(text).replace(/\\/g, '\\\\').replace(/\n/g, '\\n').replace(/:/g, '\\c');
}

// Accumulates the bytes of one connection and cuts them into frames. Heart-beat EOLs between frames are
// skipped. A malformed or oversized frame raises StompError; the caller answers ERROR and closes.
class StompReader {
    constructor(limits = {}) {
        this.limits = { ...DEFAULT_LIMITS, ...limits };
        this.buffer = Buffer.alloc(0);
    }

    // Returns the frames completed by this chunk: { command, headerList: [[key, value]...], body: Buffer }.
    push(chunk) {
        if (this.buffer.length + chunk.length > this.limits.maxFrameBytes * 2) {
            throw new StompError('frame too large');
        }
        this.buffer = this.buffer.length ? Buffer.concat([this.buffer, chunk]) : Buffer.from(chunk);
        const frames = [];
        for (;;) {
            this.skipHeartbeats();
            if (this.buffer.length === 0) break;
            const frame = this.readFrame();
            if (!frame) break;
            frames.push(frame);
        }
        return frames;
    }

    skipHeartbeats() {
        let i = 0;
        while (i < this.buffer.length) {
            if (this.buffer[i] === LF) ++i;
            else if (this.buffer[i] === CR && i + 1 < this.buffer.length && this.buffer[i + 1] === LF) i += 2;
            else break;
        }
        if (i > 0) this.buffer = this.buffer.subarray(i);
    }

    // One frame from the front of the buffer, or null while it is incomplete.
    readFrame() {
        const buf = this.buffer;
        const lines = [];
        let pos = 0;
        let headerEnd = -1;
        while (pos <= buf.length) {
            const lf = buf.indexOf(LF, pos);
            const nul = buf.indexOf(NUL, pos);
            if (nul >= 0 && (lf < 0 || nul < lf)) {
                throw new StompError(lines.length === 0 ? 'frame without a command line'
                    : 'frame ended inside its headers');
            }
            if (lf < 0) {
                if (buf.length > this.limits.maxHeaderBytes) throw new StompError('header block too large');
                return null;
            }
            let end = lf;
            if (end > pos && buf[end - 1] === CR) --end;
            const line = buf.toString('utf8', pos, end);
            pos = lf + 1;
            if (pos > this.limits.maxHeaderBytes) throw new StompError('header block too large');
            if (line.length === 0 && lines.length > 0) {
                headerEnd = pos;
                break;
            }
            lines.push(line);
            if (lines.length > this.limits.maxHeaders + 1) throw new StompError('too many headers');
        }
        const command = lines[0];
        if (!COMMANDS.has(command)) throw new StompError(`unknown command "${command.slice(0, 40)}"`);
        const headerList = [];
        for (const line of lines.slice(1)) {
            const colon = line.indexOf(':');
            if (colon <= 0) throw new StompError(`malformed header line "${line.slice(0, 80)}"`);
            headerList.push([unescapeHeader(line.slice(0, colon), command),
                unescapeHeader(line.slice(colon + 1), command)]);
        }
        const lengthHeader = headerList.find(([key]) => key === 'content-length');
        let bodyEnd;
        if (lengthHeader) {
            if (!/^[0-9]{1,10}$/.test(lengthHeader[1])) throw new StompError('bad content-length');
            const length = Number(lengthHeader[1]);
            if (headerEnd + length > this.limits.maxFrameBytes) throw new StompError('frame too large');
            if (buf.length < headerEnd + length + 1) return null;
            if (buf[headerEnd + length] !== NUL) {
                throw new StompError('frame body longer than its content-length');
            }
            bodyEnd = headerEnd + length;
        } else {
            bodyEnd = buf.indexOf(NUL, headerEnd);
            if (bodyEnd < 0) {
                if (buf.length > this.limits.maxFrameBytes) throw new StompError('frame too large');
                return null;
            }
        }
        if (bodyEnd > this.limits.maxFrameBytes) throw new StompError('frame too large');
        const body = Buffer.from(buf.subarray(headerEnd, bodyEnd));
        this.buffer = buf.subarray(bodyEnd + 1);
        return { command, headerList, body };
    }
}

// The first occurrence of a header wins, as STOMP 1.1 says for repeated headers.
function headerValue(headerList, key) {
    const found = headerList.find(([k]) => k === key);
    return found ? found[1] : undefined;
}

// Frame text with its NUL terminator. CONNECTED is written without escaping, as the protocol says.
function formatFrame(command, headerList, body = '') {
    const escape = command === 'CONNECTED' ? String : escapeHeader;
    let text = command + '\n';
    for (const [key, value] of headerList) text += `${escape(key)}:${escape(value)}\n`;
    return text + '\n' + body + '\0';
}

module.exports = { StompReader, StompError, formatFrame, headerValue, escapeHeader, unescapeHeader };
