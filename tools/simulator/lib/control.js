// The control interface, JSON over HTTP on its own port: publish, ping, drop, refuse, hold, clients, reset, health,
// the live feeds and the switches of the web services.
'use strict';

const { parseTarget } = require('./httpService');
const { ServiceError } = require('./services');
const { MAX_RATE: MAX_FEED_RATE, MAX_ROUNDS: MAX_FEED_ROUNDS } = require('./feeds');
const marketClock = require('./marketClock');
const { SENTIMENT_FIXTURES, sentimentBody } = require('./drexoTopics');

const MAX_CONTROL_BODY = 1024 * 1024;
const MAX_WAIT_MS = 10000;
const MAX_REFUSE_MS = 600000;
const MAX_HOLD_MS = 300000;
const MAX_HOLDS = 256; // the oldest goes first, so stray prefixes cannot grow the map for ever

class ControlError extends Error {
    constructor(status, message) {
        super(message);
        this.status = status;
    }
}

function sendJson(res, status, value) {
    const body = Buffer.from(JSON.stringify(value));
    res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': String(body.length) });
    res.end(body);
}

function readJson(req) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        let size = 0;
        req.on('data', (data) => {
            size += data.length;
            if (size <= MAX_CONTROL_BODY) chunks.push(data);
        });
        req.on('error', reject);
        req.on('end', () => {
            if (size > MAX_CONTROL_BODY) {
                reject(new ControlError(413, 'request body too large'));
                return;
            }
            const text = Buffer.concat(chunks).toString('utf8').trim();
            if (text === '') {
                resolve({});
                return;
            }
            try {
                const value = JSON.parse(text);
                if (value === null || typeof value !== 'object' || Array.isArray(value)) {
                    throw new Error('not an object');
                }
                resolve(value);
            } catch (error) {
                reject(new ControlError(400, `the body is not a JSON object: ${error.message}`));
            }
        });
    });
}

function optionalString(body, key) {
    const value = body[key];
    if (value === undefined || value === null) return '';
    if (typeof value !== 'string') throw new ControlError(400, `"${key}" must be a text`);
    return value;
}

function boundedNumber(body, key, max, fallback) {
    const value = body[key];
    if (value === undefined) return fallback;
    if (!Number.isInteger(value) || value < 0 || value > max) {
        throw new ControlError(400, `"${key}" must be an integer from 0 to ${max}`);
    }
    return value;
}

class Control {
    // service: { broker, gate, ports(), dropSockets(mode, path), services }
    constructor(service) {
        this.service = service;
    }

    handle(req, res) {
        this.dispatch(req, res).catch((error) => {
            const status = error instanceof ControlError ? error.status : 500;
            if (!res.headersSent) sendJson(res, status, { error: error.message });
        });
    }

    async dispatch(req, res) {
        const url = parseTarget(req.url);
        if (!url) throw new ControlError(400, 'bad request target');
        const route = `${req.method} ${url.pathname}`;
        const { broker, gate } = this.service;
        switch (route) {
        case 'GET /health':
            sendJson(res, 200, { ok: true, ...this.service.ports() });
            return;
        case 'GET /clients': {
            const path = url.searchParams.get('path') ?? '';
            sendJson(res, 200, { clients: broker.report(path), held: gate.heldCount(path) });
            return;
        }
        case 'POST /publish': {
            const body = await readJson(req);
            const destination = optionalString(body, 'destination');
            if (destination === '') throw new ControlError(400, '"destination" is required');
            let text = body.body ?? '';
            if (typeof text !== 'string') text = JSON.stringify(text);
            const headers = body.headers ?? {};
            if (typeof headers !== 'object' || Array.isArray(headers)) {
                throw new ControlError(400, '"headers" must be an object');
            }
            const path = optionalString(body, 'path');
            const waitMs = boundedNumber(body, 'waitMs', MAX_WAIT_MS, 0);
            const fragments = boundedNumber(body, 'fragments', 64, 1) || 1;
            if (waitMs > 0) await broker.waitForSubscriber(destination, path, waitMs);
            sendJson(res, 200, { delivered: broker.publish(destination, text, headers, path, fragments) });
            return;
        }
        case 'GET /clock':
            sendJson(res, 200, marketClock.state());
            return;
        case 'POST /clock': {
            // The simulator's UTC+8 clock: "time" pins it ("" gives back the machine's), "running" lets it run on.
            const body = await readJson(req);
            if (body.running !== undefined && typeof body.running !== 'boolean') {
                throw new ControlError(400, '"running" must be true or false');
            }
            const state = marketClock.set(optionalString(body, 'time'), body.running === true);
            if (!state) throw new ControlError(400, '"time" must be "YYYY-MM-DD HH:MM[:SS]" (UTC+8) or empty');
            sendJson(res, 200, state);
            return;
        }
        case 'POST /feeds': {
            const body = await readJson(req);
            const rate = boundedNumber(body, 'rate', MAX_FEED_RATE, 0);
            if (body.snapshots !== undefined && typeof body.snapshots !== 'boolean') {
                throw new ControlError(400, '"snapshots" must be true or false');
            }
            sendJson(res, 200, broker.feeds.configure(optionalString(body, 'path'),
                { snapshots: body.snapshots === true, rate }));
            return;
        }
        case 'POST /feeds/tick': {
            const body = await readJson(req);
            const rounds = boundedNumber(body, 'rounds', MAX_FEED_ROUNDS, 1);
            sendJson(res, 200, { delivered: broker.feeds.tick(optionalString(body, 'path'), rounds) });
            return;
        }
        case 'POST /feeds/sentiment': {
            // The sentiment topic's body for the connections under the path: a named fixture, or a down share
            // (the up share its complement); "" goes back to the seeded body.
            const body = await readJson(req);
            const path = optionalString(body, 'path');
            const fixture = optionalString(body, 'fixture');
            let text = '';
            if (body.downShare !== undefined) {
                if (typeof body.downShare !== 'number' || !Number.isFinite(body.downShare)) {
                    throw new ControlError(400, '"downShare" must be a number');
                }
                text = sentimentBody(Math.round((100 - body.downShare) * 10) / 10, body.downShare);
            } else if (fixture !== '') {
                if (!Object.hasOwn(SENTIMENT_FIXTURES, fixture)) {
                    throw new ControlError(400, `"fixture" must be one of ${Object.keys(SENTIMENT_FIXTURES).join(', ')}`);
                }
                text = SENTIMENT_FIXTURES[fixture];
            }
            const delivered = broker.feeds.setSentimentFixture(path, text);
            sendJson(res, 200, { path, body: text, delivered });
            return;
        }
        case 'POST /ping': {
            const body = await readJson(req);
            const payload = optionalString(body, 'payload');
            if (Buffer.byteLength(payload) > 125) {
                throw new ControlError(400, '"payload" is limited to 125 bytes');
            }
            sendJson(res, 200, { pinged: broker.ping(payload, optionalString(body, 'path')) });
            return;
        }
        case 'POST /drop': {
            const body = await readJson(req);
            const mode = optionalString(body, 'mode') || 'reset';
            if (mode !== 'reset' && mode !== 'close') {
                throw new ControlError(400, '"mode" must be reset or close');
            }
            sendJson(res, 200, { dropped: this.service.dropSockets(mode, optionalString(body, 'path')) });
            return;
        }
        case 'POST /refuse': {
            const body = await readJson(req);
            const ms = boundedNumber(body, 'ms', MAX_REFUSE_MS, undefined);
            if (ms === undefined) throw new ControlError(400, '"ms" is required');
            gate.refuse(ms, optionalString(body, 'path'));
            sendJson(res, 200, { refusingMs: ms });
            return;
        }
        case 'POST /hold': {
            const body = await readJson(req);
            const ms = boundedNumber(body, 'ms', MAX_HOLD_MS, undefined);
            if (ms === undefined) throw new ControlError(400, '"ms" is required');
            gate.hold(ms, optionalString(body, 'path'));
            sendJson(res, 200, { holdingMs: ms });
            return;
        }
        case 'POST /reset': {
            const body = await readJson(req);
            broker.reset(optionalString(body, 'path'));
            sendJson(res, 200, { ok: true });
            return;
        }
        case 'POST /service/rule': {
            const body = await readJson(req);
            try {
                sendJson(res, 200, { rule: this.service.services.addRule(body) });
            } catch (error) {
                if (error instanceof ServiceError) throw new ControlError(400, error.message);
                throw error;
            }
            return;
        }
        case 'POST /service/expire': {
            const body = await readJson(req);
            const expired = this.service.services.expire(optionalString(body, 'path'),
                optionalString(body, 'family'));
            sendJson(res, 200, { expired });
            return;
        }
        case 'POST /service/groups': {
            // The scope's watch-group saves fail with "saveFailure" ("" or "0" ends it).
            const body = await readJson(req);
            const scope = optionalString(body, 'path');
            if (!scope.startsWith('/') || !scope.endsWith('/')) {
                throw new ControlError(400, '"path" must be a scope such as "/prefix/"');
            }
            const result = this.service.services.setGroupSaveFailure(scope, optionalString(body, 'saveFailure'));
            if (result === null) throw new ControlError(400, '"saveFailure" must be a result code, "0" or ""');
            sendJson(res, 200, { path: scope, saveFailure: result });
            return;
        }
        case 'POST /service/bonds': {
            // The scope's bond list gains bonds expiring this second and a second ago ("expiring": true) and the
            // convertible-bond table's bonds ("table": true; left as it was without the member).
            const body = await readJson(req);
            const scope = optionalString(body, 'path');
            if (!scope.startsWith('/') || !scope.endsWith('/')) {
                throw new ControlError(400, '"path" must be a scope such as "/prefix/"');
            }
            const services = this.service.services;
            const reply = { path: scope, expiring: services.setExpiringBonds(scope, body.expiring === true) };
            if (body.table !== undefined) reply.table = services.setConvertibleTable(scope, body.table === true);
            // The Hollin bond tables' fixtures (lib/brannicBonds.js); left as they were without the member.
            if (body.brannic !== undefined) reply.brannic = services.setBrannicBonds(scope, body.brannic === true);
            sendJson(res, 200, reply);
            return;
        }
        case 'POST /service/market': {
            // The scope answers from the market model alone: no stock carries a test's fixture figures.
            const body = await readJson(req);
            const scope = optionalString(body, 'path');
            if (!scope.startsWith('/') || !scope.endsWith('/')) {
                throw new ControlError(400, '"path" must be a scope such as "/prefix/"');
            }
            sendJson(res, 200, {path: scope, on: this.service.services.setMarket(scope, body.on === true)});
            return;
        }
        case 'POST /service/marketChips': {
            // The scope's futures chips (BU1-10012a) and market institutional series (BU1-10003a) follow the
            // index's trading days ("on": true), not the readers' fixture rows.
            const body = await readJson(req);
            const scope = optionalString(body, 'path');
            if (!scope.startsWith('/') || !scope.endsWith('/')) {
                throw new ControlError(400, '"path" must be a scope such as "/prefix/"');
            }
            sendJson(
                res, 200, {path: scope, on: this.service.services.setMarketChips(scope, body.on === true)});
            return;
        }
        case 'POST /service/branches': {
            // The scope's broker ids reply lists the whole branch table ("all": true), not the readers' five.
            const body = await readJson(req);
            const scope = optionalString(body, 'path');
            if (!scope.startsWith('/') || !scope.endsWith('/')) {
                throw new ControlError(400, '"path" must be a scope such as "/prefix/"');
            }
            sendJson(res, 200, { path: scope, all: this.service.services.setAllBranches(scope, body.all === true) });
            return;
        }
        case 'POST /service/reset': {
            const body = await readJson(req);
            this.service.services.reset(optionalString(body, 'path'));
            sendJson(res, 200, { ok: true });
            return;
        }
        case 'GET /service/requests':
            sendJson(res, 200, { requests: this.service.services.report(url.searchParams.get('path') ?? '') });
            return;
        default:
            throw new ControlError(404, `no control endpoint ${route}`);
        }
    }
}

// While a refusal window is open, new connections (or, with a path, requests and upgrades on that path)
// are cut without a reply. A new window replaces the previous one. Apart from that, WebSocket upgrades on
// a path can be held back for a while before their answer (a hold per path, so tests side by side keep
// theirs apart); the gate knows which are waiting.
class Gate {
    constructor() {
        this.until = 0;
        this.pathPrefix = '';
        this.holds = new Map(); // path prefix -> ms
        this.held = new Map(); // request target -> upgrades of it waiting
    }

    // Upgrades on the path prefix wait `ms` before their answer from now on (0 ends it); replaces the hold of
    // the same prefix.
    hold(ms, pathPrefix) {
        if (ms > 0 && !this.holds.has(pathPrefix) && this.holds.size >= MAX_HOLDS) {
            this.holds.delete(this.holds.keys().next().value);
        }
        if (ms > 0) this.holds.set(pathPrefix, ms);
        else this.holds.delete(pathPrefix);
    }

    // The longest hold whose prefix the target starts with.
    holdFor(url) {
        let ms = 0;
        for (const [prefix, hold] of this.holds) if (url.startsWith(prefix)) ms = Math.max(ms, hold);
        return ms;
    }

    // Counts one upgrade of the target as waiting; the returned function ends the wait (once).
    holding(url) {
        this.held.set(url, (this.held.get(url) ?? 0) + 1);
        let released = false;
        return () => {
            if (released) return;
            released = true;
            const left = this.held.get(url) - 1;
            if (left > 0) this.held.set(url, left);
            else this.held.delete(url);
        };
    }

    heldCount(pathPrefix) {
        let count = 0;
        for (const [url, waiting] of this.held) if (url.startsWith(pathPrefix)) count += waiting;
        return count;
    }

    refuse(ms, pathPrefix) {
        this.until = performance.now() + ms;
        this.pathPrefix = pathPrefix;
    }

    refusesConnection() {
        return this.pathPrefix === '' && performance.now() < this.until;
    }

    refuses(url) {
        return performance.now() < this.until && url.startsWith(this.pathPrefix);
    }
}

module.exports = { Control, Gate };
