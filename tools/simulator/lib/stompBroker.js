// STOMP 1.1 broker over WebSocket connections: sessions, subscriptions, delivery, heart-beats and the record
// of what each client sent and was sent.
'use strict';

const { StompReader, StompError, formatFrame, headerValue } = require('./stompFrame');

const MAX_RECORDS = 256; // connections kept in the report; the oldest closed ones go first
const MAX_FRAMES_PER_RECORD = 1000;
const MAX_RECORDED_BODY = 64 * 1024;
const MAX_PONGS = 100;
const MAX_MESSAGES_PER_RECORD = 200; // the last MESSAGE frames sent to a client
// A client silent for this many negotiated intervals is dropped: the margin a receiver allows for a loaded sender.
const HEARTBEAT_GRACE = 3;

// Every byte of a heart-beat message is an end of line.
function onlyEndOfLines(bytes) {
    if (bytes.length === 0) return false;
    for (const byte of bytes) if (byte !== 0x0a && byte !== 0x0d) return false;
    return true;
}

function parseHeartBeat(text) {
    const match = /^\s*([0-9]{1,9})\s*,\s*([0-9]{1,9})\s*$/.exec(text ?? '');
    return match ? [Number(match[1]), Number(match[2])] : null;
}

// The upgrade's query shapes a connection's heart-beat: _heartBeat=x,y what CONNECTED announces, _idleMs the
// silence allowed without negotiated heart-beats, _silent=1 announces heart-beats but never sends one.
function connectionSettings(url, options) {
    const query = url.indexOf('?');
    const params = new URLSearchParams(query >= 0 ? url.slice(query + 1) : '');
    const idle = Number(params.get('_idleMs'));
    return {
        heartBeat: parseHeartBeat(params.get('_heartBeat')) ?? parseHeartBeat(options.heartBeat) ?? [0, 0],
        idleMs: Number.isInteger(idle) && idle > 0 ? idle : options.idleTimeoutMs ?? 60000,
        silent: params.get('_silent') === '1',
    };
}

class Session {
    constructor(broker, ws, request, secure, id) {
        this.broker = broker;
        this.ws = ws;
        this.id = id;
        this.reader = new StompReader();
        this.connected = false;
        this.subscriptions = new Map(); // id -> destination
        this.settings = connectionSettings(request.url ?? '', broker.options);
        this.lastHeard = performance.now();
        this.expectMs = 0; // the negotiated client interval; 0 uses the idle limit
        this.heartBeatTimer = null;
        this.idleTimer = null;
        this.record = {
            id,
            path: request.url,
            secure,
            open: true,
            closeCode: null,
            connected: false,
            headers: { ...request.headers },
            rawHeaders: pairs(request.rawHeaders),
            pings: 0,
            pongs: [],
            heartBeats: 0,
            heartBeat: null, // once connected: { send, expect } in ms, as negotiated
            idleClosed: false,
            frames: [],
            framesDropped: 0,
            messages: [],
            messagesSent: 0,
            subscriptions: Object.create(null),
        };
    }

    matches(pathPrefix) {
        return !pathPrefix || this.record.path.startsWith(pathPrefix);
    }

    // Like a standard broker, anything the client sends shows it is alive; WebSocket pings do not.
    startIdleWatch() {
        let confirming = false;
        const check = () => {
            if (this.ws.readyState !== this.ws.OPEN) return;
            const limit = this.expectMs > 0 ? this.expectMs * HEARTBEAT_GRACE : this.settings.idleMs;
            const silent = performance.now() - this.lastHeard;
            if (silent >= limit && !confirming) {
                // Timers run before reads: after a stall of this process what the client sent meanwhile still
                // waits to be read, so silence counts only once the reads of this turn have run.
                confirming = true;
                this.idleConfirm = setImmediate(check);
                return;
            }
            confirming = false;
            if (silent >= limit) {
                this.record.idleClosed = true;
                this.broker.log(`stomp connection ${this.id}: silent for ${Math.round(silent)} ms, closed`);
                this.ws.close(1001, 'no heart-beat');
                return;
            }
            this.idleTimer = setTimeout(check, Math.max(5, Math.min(limit - silent + 1, 1000)));
        };
        this.idleTimer = setTimeout(check, Math.max(5, Math.min(this.settings.idleMs, 1000)));
    }

    stopTimers() {
        clearTimeout(this.idleTimer);
        clearImmediate(this.idleConfirm);
        clearInterval(this.heartBeatTimer);
    }

    onData(data) {
        if (this.ws.readyState !== this.ws.OPEN) return;
        this.lastHeard = performance.now();
        const bytes = Buffer.isBuffer(data) ? data : Buffer.concat(data);
        if (onlyEndOfLines(bytes)) ++this.record.heartBeats;
        let frames;
        try {
            frames = this.reader.push(bytes);
        } catch (error) {
            if (!(error instanceof StompError)) throw error;
            this.fail('malformed frame', error.message);
            return;
        }
        for (const frame of frames) {
            if (this.ws.readyState !== this.ws.OPEN) return;
            this.remember(frame);
            this.handle(frame);
        }
    }

    remember(frame) {
        const list = this.record.frames;
        if (list.length >= MAX_FRAMES_PER_RECORD) {
            ++this.record.framesDropped;
            return;
        }
        const headers = Object.create(null);
        for (const [key, value] of frame.headerList) if (!(key in headers)) headers[key] = value;
        list.push({
            command: frame.command,
            headers,
            headerList: frame.headerList,
            body: frame.body.subarray(0, MAX_RECORDED_BODY).toString('utf8'),
        });
    }

    handle(frame) {
        const { command, headerList } = frame;
        if (command === 'CONNECT' || command === 'STOMP') {
            this.onConnect(headerList);
            return;
        }
        if (!this.connected) {
            this.fail('not connected', `${command} before CONNECT`);
            return;
        }
        switch (command) {
        case 'SUBSCRIBE': {
            const id = headerValue(headerList, 'id');
            const destination = headerValue(headerList, 'destination');
            if (!id || !destination) {
                this.fail('malformed frame', 'SUBSCRIBE needs the headers id and destination');
                return;
            }
            // A repeated id replaces the earlier subscription: feed clients re-subscribe with the same id.
            this.subscriptions.set(id, destination);
            this.record.subscriptions[id] = destination;
            this.broker.noteSubscription();
            this.sendReceipt(headerList);
            this.broker.feeds?.onSubscribe(this, id, destination);
            return;
        }
        case 'UNSUBSCRIBE': {
            const id = headerValue(headerList, 'id');
            if (!id) {
                this.fail('malformed frame', 'UNSUBSCRIBE needs the header id');
                return;
            }
            this.subscriptions.delete(id);
            delete this.record.subscriptions[id];
            break;
        }
        case 'SEND': {
            const destination = headerValue(headerList, 'destination');
            if (!destination) {
                this.fail('malformed frame', 'SEND needs the header destination');
                return;
            }
            // A feed's request channel answers the sender alone; anything else goes to the subscribers.
            if (this.broker.feeds?.onSend(this, destination, frame.body.toString('utf8'))) break;
            const type = headerValue(headerList, 'content-type');
            const headers = type === undefined ? {} : { 'content-type': type };
            this.broker.publish(destination, frame.body.toString('utf8'), headers);
            break;
        }
        case 'DISCONNECT':
            this.sendReceipt(headerList);
            this.ws.close(1000, 'disconnect');
            return;
        default: // ACK, NACK, BEGIN, COMMIT, ABORT: recorded, nothing to do without acknowledgement modes
            break;
        }
        this.sendReceipt(headerList);
    }

    onConnect(headerList) {
        if (this.connected) {
            this.fail('already connected', 'a second CONNECT on one connection');
            return;
        }
        const versions = headerValue(headerList, 'accept-version');
        if (versions !== undefined && !versions.split(',').map((v) => v.trim()).includes('1.1')) {
            this.fail('unsupported protocol version', 'Supported protocol versions are 1.1');
            return;
        }
        const { tokens, acceptsToken } = this.broker.options;
        if (tokens.length > 0) {
            const token = headerValue(headerList, 'Bearer');
            if (!((token !== undefined && tokens.includes(token)) || acceptsToken?.(this.record.path ?? '', token))) {
                this.fail('invalid token', token === undefined ? 'the Bearer header is missing'
                    : 'the Bearer token is not accepted');
                return;
            }
        }
        this.connected = true;
        this.record.connected = true;
        // STOMP 1.1 negotiation: each way runs at the larger of the two offers, or not at all when either
        // side offers 0.
        const [sx, sy] = this.settings.heartBeat;
        const [cx, cy] = parseHeartBeat(headerValue(headerList, 'heart-beat')) ?? [0, 0];
        const send = sx > 0 && cy > 0 ? Math.max(sx, cy) : 0;
        this.expectMs = cx > 0 && sy > 0 ? Math.max(cx, sy) : 0;
        this.record.heartBeat = { send, expect: this.expectMs };
        this.send(formatFrame('CONNECTED', [['version', '1.1'], ['heart-beat', `${sx},${sy}`]]));
        if (send > 0 && !this.settings.silent) {
            this.heartBeatTimer = setInterval(() => {
                if (this.ws.readyState === this.ws.OPEN) this.ws.send('\n');
            }, send);
        }
    }

    sendReceipt(headerList) {
        const receipt = headerValue(headerList, 'receipt');
        if (receipt !== undefined) this.send(formatFrame('RECEIPT', [['receipt-id', receipt]]));
    }

    deliver(destination, body, headers, fragments) {
        let count = 0;
        for (const [id, subscribed] of this.subscriptions) {
            if (subscribed !== destination) continue;
            this.deliverTo(id, destination, body, headers, fragments);
            ++count;
        }
        return count;
    }

    // One MESSAGE to one subscription, kept in the record's list of the last ones sent.
    deliverTo(id, destination, body, headers = {}, fragments = 1) {
        if (this.ws.readyState !== this.ws.OPEN) return;
        const messageId = this.broker.nextMessageId();
        const list = [
            ['subscription', id],
            ['message-id', messageId],
            ['destination', destination],
            ['content-type', 'application/json;charset=UTF-8'],
        ];
        for (const [key, value] of Object.entries(headers)) {
            const index = list.findIndex(([k]) => k === key);
            if (index >= 0) list[index] = [key, String(value)];
            else list.push([key, String(value)]);
        }
        this.send(formatFrame('MESSAGE', list, body), fragments);
        const sent = this.record.messages;
        if (sent.length >= MAX_MESSAGES_PER_RECORD) sent.shift();
        sent.push({ subscription: id, destination, messageId,
            body: Buffer.from(body, 'utf8').subarray(0, MAX_RECORDED_BODY).toString('utf8') });
        ++this.record.messagesSent;
    }

    // STOMP says the server closes the connection after an ERROR frame.
    fail(message, detail) {
        this.broker.log(`stomp connection ${this.id}: ${message}: ${detail}`);
        this.send(formatFrame('ERROR', [['message', message], ['content-type', 'text/plain']], detail));
        this.ws.close(1002, message.slice(0, 100));
    }

    // With fragments > 1 the text goes out as a text frame followed by continuation frames.
    send(text, fragments = 1) {
        if (this.ws.readyState !== this.ws.OPEN) return;
        const bytes = Buffer.from(text, 'utf8');
        const count = Math.max(1, Math.min(fragments, bytes.length));
        const size = Math.ceil(bytes.length / count);
        for (let offset = 0; ; offset += size) {
            const last = offset + size >= bytes.length;
            this.ws.send(bytes.subarray(offset, offset + size), { binary: false, fin: last });
            if (last) break;
        }
    }
}

class StompBroker {
    constructor(options, log) {
        // { tokens: [...], acceptsToken(path, token): another token CONNECT may carry, heartBeat: "x,y",
        // idleTimeoutMs }
        this.options = options;
        this.log = log;
        this.feeds = null; // the live feeds' content (lib/feeds.js), set by the simulator
        this.sessions = new Set();
        this.records = [];
        this.nextSession = 1;
        this.messageCounter = 0;
        this.subscriptionWaiters = new Set();
    }

    // Called for every WebSocket connection accepted on any path.
    attach(ws, request, secure) {
        const session = new Session(this, ws, request, secure, this.nextSession++);
        this.sessions.add(session);
        this.keepRecord(session.record);
        ws.on('message', (data) => session.onData(data));
        session.startIdleWatch();
        ws.on('ping', () => { ++session.record.pings; });
        ws.on('pong', (data) => {
            if (session.record.pongs.length < MAX_PONGS) session.record.pongs.push(data.toString('utf8'));
        });
        ws.on('error', (error) => this.log(`websocket ${session.id}: ${error.message}`));
        // The code of the client's close frame: 1005 for one without a code, 1006 when none came.
        ws.on('close', (code) => {
            session.stopTimers();
            session.record.open = false;
            session.record.closeCode = code;
            this.sessions.delete(session);
        });
        this.log(`websocket ${session.id} opened on ${request.url}`);
    }

    keepRecord(record) {
        this.records.push(record);
        while (this.records.length > MAX_RECORDS) {
            const closed = this.records.findIndex((r) => !r.open);
            this.records.splice(closed >= 0 ? closed : 0, 1);
        }
    }

    nextMessageId() {
        return `msg-${++this.messageCounter}`;
    }

    publish(destination, body, headers = {}, pathPrefix = '', fragments = 1) {
        let delivered = 0;
        for (const session of this.sessions) {
            if (!session.connected || !session.matches(pathPrefix)) continue;
            delivered += session.deliver(destination, body, headers, fragments);
        }
        return delivered;
    }

    // WebSocket pings from the server; the pongs that come back are listed in the report.
    ping(payload, pathPrefix = '') {
        let count = 0;
        for (const session of this.sessions) {
            if (!session.matches(pathPrefix) || session.ws.readyState !== session.ws.OPEN) continue;
            session.ws.ping(Buffer.from(payload, 'utf8'));
            ++count;
        }
        return count;
    }

    hasSubscriber(destination, pathPrefix = '') {
        for (const session of this.sessions) {
            if (!session.connected || !session.matches(pathPrefix)) continue;
            for (const subscribed of session.subscriptions.values()) {
                if (subscribed === destination) return true;
            }
        }
        return false;
    }

    // Resolves true once the destination has a subscriber, false when the time runs out.
    waitForSubscriber(destination, pathPrefix, ms) {
        if (this.hasSubscriber(destination, pathPrefix)) return Promise.resolve(true);
        return new Promise((resolve) => {
            const waiter = {
                check: () => {
                    if (!this.hasSubscriber(destination, pathPrefix)) return;
                    clearTimeout(waiter.timer);
                    this.subscriptionWaiters.delete(waiter);
                    resolve(true);
                },
                timer: setTimeout(() => {
                    this.subscriptionWaiters.delete(waiter);
                    resolve(false);
                }, ms),
            };
            this.subscriptionWaiters.add(waiter);
        });
    }

    noteSubscription() {
        for (const waiter of [...this.subscriptionWaiters]) waiter.check();
    }

    // mode "reset" ends the sockets at once; "close" sends a WebSocket close frame first.
    drop(mode, pathPrefix = '') {
        let count = 0;
        for (const session of [...this.sessions]) {
            if (!session.matches(pathPrefix)) continue;
            if (mode === 'close') session.ws.close(1001, 'going away');
            else session.ws.terminate();
            ++count;
        }
        return count;
    }

    report(pathPrefix = '') {
        return this.records.filter((r) => !pathPrefix || r.path.startsWith(pathPrefix));
    }

    // Forgets closed connections and empties the frame lists of open ones.
    reset(pathPrefix = '') {
        const matches = (r) => !pathPrefix || r.path.startsWith(pathPrefix);
        this.records = this.records.filter((r) => r.open || !matches(r));
        for (const record of this.records) {
            if (!matches(record)) continue;
            record.frames = [];
            record.framesDropped = 0;
            record.messages = [];
            record.messagesSent = 0;
            record.pings = 0;
            record.pongs = [];
        }
    }
}

function pairs(raw) {
    const out = [];
    for (let i = 0; i + 1 < raw.length; i += 2) out.push([raw[i], raw[i + 1]]);
    return out;
}

module.exports = { StompBroker };
