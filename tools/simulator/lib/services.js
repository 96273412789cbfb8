// The terminal's web services played on loopback: the member service and the other data transfer endpoints,
// the bearer-token authorisation calls and the data calls made after sign-in, with switches for failures.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const dataApiKLine = require('./dataApiKLine');
const dataApiReference = require('./dataApiReference');
const compareBonds = require('./compareBonds');
const dataApiLists = require('./dataApiLists');
const brannicBonds = require('./brannicBonds');
const dataApiCompany = require('./dataApiCompany');
const financialReports = require('./financialReports');
const dataApiTrades = require('./dataApiTrades');
const dataApiMinuteBars = require('./dataApiMinuteBars');
const indexUnits = require('./indexUnits');
const dataApiNews = require('./dataApiNews');
const dataApiSector = require('./dataApiSector');
const dataApiRankings = require('./dataApiRankings');
const dataApiListing = require('./dataApiListing');
const envelope = require('./envelope');
const information = require('./information');
const memberAccount = require('./memberAccount');
const strategy = require('./strategy');
const trading = require('./trading');
const watchGroups = require('./watchGroups');
const memberMail = require('./memberMail');
const marketClock = require('./marketClock');
const stockQuotes = require('./stockQuotes');
const tickBrowser = require('./tickBrowser');

const MAX_RULES = 1000;
const MAX_RECORDS = 1000; // per log: a busy test elsewhere cannot push another test's requests out
const MAX_LOGS = 2000;
const MAX_SCOPES = 10000;
const MAX_LOGGED_JSON = 64 * 1024;

// The fixed test account every scope starts with.
const TEST_ACCOUNT = {
    account: '0912345678',
    pwd: 'Sim-pass-2468',
    memberId: 'M10024680',
    broker_account: '9A95-0012468',
    broker: '9A95',
    nickname: '模擬會員',
    email: 'member@example.com',
    mobile: '0912345678',
};
// The second account every scope starts with: the same member data, the watch-group fixtures of
// lib/watchGroups.js in place of the six starting groups.
const GROUP_FIXTURE_ACCOUNT = { ...TEST_ACCOUNT, account: watchGroups.FIXTURE_ACCOUNT, memberId: 'M10000050',
    mobile: watchGroups.FIXTURE_ACCOUNT, nickname: '群組會員', email: 'groups@example.com' };
const VERIFY_CODE = '246810';
const SERVICE_VERSION = { currentVersion: '1.10.0.2', updateVersion: '1.10.0.2' };

// Application credentials of the token calls: the secret is fixed, the id has a fixed form.
const CREDENTIALS = {
    'nyrel2-api': { id: /^[0-9]{17}$/, secret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' },
    MarrowinApi: { id: /^W[0-9]{13}$/, secret: '7e3c9a15f2d8b4060c1e7a9f3b5d2c48' },
    tarvikApi: { id: /^W[0-9]{13}$/, secret: '3b7f1d5e9a2c4086e8f0a2c4b6d81e35' },
    OrvathApi: { id: /^[0-9]{13}$/, secret: 'q7m2x9k4w1z8v3n6p0r5t2y7u4s9j1h6' },
    HollinApi: { id: /^[0-9]{13}$/, secret: '9d5b1f7c3a0e8264f6b2d8a4c0e61f3b' },
    trade: { id: /^[0-9a-f]{32}$/, secret: 'Zr4Tq8Wm2Yx6Vn0Bk3Hs7Jd1Lf5Gp9Ce' },
};

// Path segments that start a service; what stands before one is the caller's scope.
const FAMILIES = {
    CorvaniApi: { kind: 'trans', enciphered: true, endpoints: ['dataTrans.do'], codePrefix: 'ZRK_O_' },
    TessivoOSApi: { kind: 'trans', enciphered: true, endpoints: ['dataTrans.do'], codePrefix: 'TBO_O_' },
    FinancialDrexoApi: { kind: 'trans', enciphered: false, endpoints: ['dataTransNoAes.do'], codePrefix: 'DKF_O_' },
    VeldranApi: { kind: 'trans', enciphered: false, endpoints: ['dataTransNoAes.do'], codePrefix: 'Ostrel_O_' },
    SkelvarApi: { kind: 'trans', enciphered: false, endpoints: ['dataTransNoAes.do', 'stringTransNoAes.do'],
        codePrefix: 'KSV_O_' },
    'nyrel2-api': { kind: 'bearer' },
    MarrowinApi: { kind: 'bearer' },
    tarvikApi: { kind: 'bearer' },
    OrvathApi: { kind: 'bearer' },
    HollinApi: { kind: 'bearer' },
    trade: { kind: 'bearer' },
};

// The WebSocket path segments of the feeds that present a service's token instead of the simulator's: the
// market-data feeds the data API's, the Tarvik alert feed the Tarvik service's. The Drexo alert feed is the
// Drexo member's, who has no service token: its CONNECT carries none.
const FEED_TOKEN_FAMILIES = { 'nyrel2-realtime': 'nyrel2-api', 'nyrel2-taifex': 'nyrel2-api', tarvikWebSocket: 'tarvikApi' };
const TOKENLESS_FEED_SEGMENTS = new Set(['FinancialDrexoWebSocket']);

const RESULTS = {
    ok: ['0', '成功'],
    badParameter: ['1000', '參數錯誤'],
    // The terminal shows a refusal as the text of its result's id: sign-in refusals keep clear of its own input
    // messages (1001 to 1028).
    noAccount: ['1064', '帳號不存在'],
    wrongPassword: ['1067', '帳號或密碼錯誤'],
    accountTaken: ['1003', '此帳號已註冊'],
    passwordsDiffer: ['1004', '兩次輸入的密碼不一致'],
    badMemberToken: ['1005', '會員憑證已失效，請重新登入'],
    badVerifyCode: ['1006', '驗證碼錯誤'],
    badChecksum: ['1009', '檢查碼錯誤'],
    unknownCode: ['1099', '不支援的交易代碼'],
};

class ServiceError extends Error {}

// Today in Taipei (UTC+8) as { year, month, day, weekday }.
// Today in Taipei on the simulator's clock (lib/marketClock.js).
function taipeiToday(now = marketClock.now()) {
    const t = new Date(now + 8 * 3600 * 1000);
    return { year: t.getUTCFullYear(), month: t.getUTCMonth() + 1, day: t.getUTCDate(), weekday: t.getUTCDay() };
}

function formatDate({ year, month, day }, separator) {
    const two = (n) => String(n).padStart(2, '0');
    return `${year}${separator}${two(month)}${separator}${two(day)}`;
}

// Rows of the stock table from the resource table (tab-separated, a header line), in the reply's column
// order: number, name, industry code and name, classification code and name, shares, common stock, market,
// update date, group, concepts.
function loadStockRows(file) {
    let text;
    try {
        text = fs.readFileSync(file, 'utf8');
    } catch {
        return null;
    }
    const lines = text.replace(/^\uFEFF/, '').split(/\r?\n/).filter((line) => line.trim() !== '');
    if (lines.length < 2) return null;
    const header = lines[0].split('\t');
    const column = (name) => header.indexOf(name);
    const wanted = ['StockNo', 'Name', 'IndustryCode', 'IndustryName', 'ClassifyCode', 'Classification',
        'NumberOfShares', 'CommonStock', 'Class', 'UpdateTime', 'GroupName', 'Concepts'];
    const indexes = wanted.map(column);
    if (indexes[0] < 0 || indexes[1] < 0) return null;
    const rows = [];
    for (const line of lines.slice(1)) {
        const cells = line.split('\t');
        const row = indexes.map((i) => (i >= 0 ? (cells[i] ?? '').trim() : ''));
        if (/^[0-9A-Z]{4,6}$/.test(row[0])) rows.push(row);
    }
    return rows.length > 0 ? rows : null;
}

const FALLBACK_STOCKS = [
    ['2330', '台積電', '24', '半導體業', '2401', '晶圓代工', '25932733', '259327330', 'TWSE', '', '台積電集團',
        'AI,CoWoS'],
    ['2317', '鴻海', '31', '其他電子業', '3101', '電子代工', '13862999', '138629990', 'TWSE', '', '鴻海集團',
        'AI伺服器'],
    ['2454', '聯發科', '24', '半導體業', '2402', 'IC設計', '1601000', '16010000', 'TWSE', '', '', '手機晶片'],
    ['2881', '富邦金', '17', '金融保險業', '1701', '金控', '13680000', '136800000', 'TWSE', '', '富邦集團',
        '金融'],
    ['6488', '環球晶', '24', '半導體業', '2403', '矽晶圓', '478000', '4780000', 'OTC', '', '中美晶集團',
        '矽晶圓'],
];

// A rule's fields, checked when it is added.
function readRule(body) {
    const rule = { path: '', times: -1 };
    const texts = ['path', 'txid', 'route', 'message', 'envelope', 'body'];
    for (const key of texts) {
        if (body[key] === undefined || body[key] === null) continue;
        if (typeof body[key] !== 'string') throw new ServiceError(`"${key}" must be a text`);
        rule[key] = body[key];
    }
    const integers = { status: [200, 599], delayMs: [0, 300000], truncate: [0, 64 * 1024 * 1024],
        times: [1, 1000000] };
    for (const [key, [min, max]] of Object.entries(integers)) {
        if (body[key] === undefined) continue;
        if (!Number.isInteger(body[key]) || body[key] < min || body[key] > max) {
            throw new ServiceError(`"${key}" must be an integer from ${min} to ${max}`);
        }
        rule[key] = body[key];
    }
    if (body.result !== undefined) rule.result = body.result; // any JSON value; null leaves "result" out
    if (body.override !== undefined) {
        if (body.override === null || typeof body.override !== 'object' || Array.isArray(body.override)) {
            throw new ServiceError('"override" must be an object');
        }
        rule.override = body.override;
    }
    const envelopes = ['missing', 'garbage', 'badPadding', 'plain', 'quoted', 'notJson'];
    if (rule.envelope !== undefined && !envelopes.includes(rule.envelope)) {
        throw new ServiceError(`"envelope" must be one of ${envelopes.join(', ')}`);
    }
    const known = new Set([...texts, ...Object.keys(integers), 'result', 'override']);
    for (const key of Object.keys(body)) {
        if (!known.has(key)) throw new ServiceError(`unknown rule field "${key}"`);
    }
    return rule;
}

function mergeOverride(object, override) {
    if (!override) return object;
    for (const [key, value] of Object.entries(override)) {
        if (value === null) delete object[key];
        else object[key] = value;
    }
    return object;
}

function jsonReply(status, value) {
    return { status, headers: { 'Content-Type': 'application/json; charset=utf-8' },
        body: Buffer.from(JSON.stringify(value), 'utf8') };
}

function textReply(status, text) {
    return { status, headers: { 'Content-Type': 'text/plain; charset=utf-8' }, body: Buffer.from(text, 'utf8') };
}

class Services {
    constructor({ stockFile, log }) {
        this.log = log;
        this.stockRows = loadStockRows(stockFile) ?? FALLBACK_STOCKS;
        // The quotes and bars of every stock of the table (number, name, market, industry, shares, group).
        stockQuotes.setPresetStocks(this.stockRows.map((row) => [row[0], row[1], row[8], row[3], row[6], row[10]]));
        this.rules = [];
        this.logs = new Map(); // first path segment -> the requests logged under it, oldest first
        this.logged = 0; // sequence of every logged request, so a report across logs keeps arrival order
        this.scopes = new Map(); // scope path -> { accounts, memberTokens, tokens: family -> Set }
        this.publisher = null; // (destination, body, scope path): the live feeds' delivery, set by the simulator
    }

    // The services tell the live feeds of the caller's scope what happened (the account topic of simulated
    // trading) through this.
    setPublisher(publisher) {
        this.publisher = publisher;
    }

    // Splits a path into scope, family and the rest; null when no service segment occurs.
    static locate(pathname) {
        const segments = pathname.split('/');
        for (let i = 1; i < segments.length; ++i) {
            if (!Object.hasOwn(FAMILIES, segments[i])) continue;
            return { scope: `${segments.slice(0, i).join('/')}/`, family: segments[i],
                rest: segments.slice(i + 1).join('/') };
        }
        return null;
    }

    scope(name) {
        let scope = this.scopes.get(name);
        if (!scope) {
            // Every new prefix makes a scope; the oldest go first so stray paths cannot grow the map for ever.
            if (this.scopes.size >= MAX_SCOPES) this.scopes.delete(this.scopes.keys().next().value);
            scope = { accounts: new Map([[TEST_ACCOUNT.account, { ...TEST_ACCOUNT }],
                [GROUP_FIXTURE_ACCOUNT.account, { ...GROUP_FIXTURE_ACCOUNT }]]), memberTokens: new Map(),
                tokens: new Map() };
            this.scopes.set(name, scope);
        }
        return scope;
    }

    // ---------------------------------------------------------------- control

    addRule(body) {
        const rule = readRule(body);
        if (this.rules.length >= MAX_RULES) throw new ServiceError('too many rules');
        this.rules.push(rule);
        return rule;
    }

    // Forgets the rules, tokens, registered accounts and records under the prefix.
    reset(prefix) {
        this.rules = this.rules.filter((rule) => !rule.path.startsWith(prefix));
        for (const [key, records] of [...this.logs]) {
            const kept = records.filter((record) => !record.path.startsWith(prefix));
            if (kept.length) this.logs.set(key, kept);
            else this.logs.delete(key);
        }
        for (const name of [...this.scopes.keys()]) if (name.startsWith(prefix)) this.scopes.delete(name);
    }

    // The watch-group save switch of one scope (lib/watchGroups.js); null for a result it does not take.
    setGroupSaveFailure(scopeName, result) {
        return watchGroups.setSaveFailure(this.scope(scopeName), result);
    }

    // The expiring bonds of the bond list, on or off for one scope (lib/compareBonds.js).
    setExpiringBonds(scopeName, on) {
        this.scope(scopeName).expiringBonds = on;
        return on;
    }

    // The convertible-bond table's bonds in the bond list, on or off for one scope (lib/compareBonds.js).
    setConvertibleTable(scopeName, on) {
        this.scope(scopeName).convertibleTable = on;
        return on;
    }

    // The Hollin bond tables' bonds, table and treasury shares, on or off for one scope (lib/brannicBonds.js).
    setBrannicBonds(scopeName, on) {
        this.scope(scopeName).brannic = on;
        return on;
    }

    // The market alone, without the fixtures tests pin on some stocks, on or off for one scope: what
    // `make run` shows (the root scope with --market-fixtures) and what the self-test checks the model on.
    setMarket(scopeName, on) {
        this.scope(scopeName).market = on;
        return on;
    }

    // The market's futures chips and institutional series in place of the readers' fixture rows, on or off
    // for one scope (lib/dataApiCompany.js).
    setMarketChips(scopeName, on) {
        this.scope(scopeName).marketChips = on;
        return on;
    }

    // The whole branch table in the broker ids reply, on or off for one scope (lib/dataApiCompany.js).
    setAllBranches(scopeName, on) {
        this.scope(scopeName).allBranches = on;
        return on;
    }

    // Whether a feed connection's path (the scope before its feed segment) lies in a scope of the market.
    isMarketFeed(target) {
        const segments = String(target ?? '').split('?')[0].split('/');
        const at = segments.findIndex((segment, i) => i > 0 && (Object.hasOwn(FEED_TOKEN_FAMILIES, segment)
            || TOKENLESS_FEED_SEGMENTS.has(segment)));
        if (at < 0) return false;
        return this.scopes.get(`${segments.slice(0, at).join('/')}/`)?.market === true;
    }

    // Every bearer token issued under the prefix (one family, or all) stops being accepted.
    expire(prefix, family) {
        let count = 0;
        for (const [name, scope] of this.scopes) {
            if (!name.startsWith(prefix)) continue;
            for (const [key, tokens] of scope.tokens) {
                if (family && key !== family) continue;
                count += tokens.size;
                tokens.clear();
            }
        }
        return count;
    }

    report(prefix) {
        const found = [];
        for (const records of this.logs.values())
            for (const record of records) if (record.path.startsWith(prefix)) found.push(record);
        return found.sort((a, b) => a.seq - b.seq).map(({ seq, ...record }) => record);
    }

    // Keeps a request in the log of its first path segment (a test's scope), each log and the number of logs
    // bounded; the oldest go first.
    remember(record) {
        const key = record.path.split('/', 2).join('/');
        let records = this.logs.get(key);
        if (!records) {
            if (this.logs.size >= MAX_LOGS) this.logs.delete(this.logs.keys().next().value);
            records = [];
            this.logs.set(key, records);
        }
        if (records.length >= MAX_RECORDS) records.shift();
        record.seq = ++this.logged;
        records.push(record);
    }

    // The market-data feeds take the bearer token the data API issued in the connection's scope (the path
    // before the feed's segment), the Tarvik feed the Tarvik service's, as long as it has not expired; the Drexo
    // feed takes a CONNECT without a token (`token` undefined), never a wrong one.
    acceptsFeedToken(target, token) {
        const segments = target.split('?')[0].split('/');
        if (token === undefined) return segments.some((segment, i) => i > 0 && TOKENLESS_FEED_SEGMENTS.has(segment));
        const at = segments.findIndex((segment, i) => i > 0 && Object.hasOwn(FEED_TOKEN_FAMILIES, segment));
        if (at < 0) return false;
        const scope = this.scopes.get(`${segments.slice(0, at).join('/')}/`);
        return scope?.tokens.get(FEED_TOKEN_FAMILIES[segments[at]])?.has(token) ?? false;
    }

    // ---------------------------------------------------------------- requests

    // The reply of a service path as { status, headers, body, modifiers }, or null when the path is none.
    handle(req, url, body, secure) {
        const logScope = memberMail.updateLogScope(url.pathname);
        if (logScope !== null) return this.updateLog(req, url, secure);
        const place = Services.locate(url.pathname);
        if (!place) return null;
        const record = { path: url.pathname, family: place.family, method: req.method, secure,
            query: url.search, headers: { ...req.headers }, body: body.toString('utf8').slice(0, MAX_LOGGED_JSON) };
        this.remember(record);
        // Secrets and tokens travel only over TLS.
        if (!secure) {
            record.status = 403;
            return textReply(403, 'https required\n');
        }
        const family = FAMILIES[place.family];
        const reply = family.kind === 'trans'
            ? this.dataTrans(req, url, body, place, family, record)
            : this.bearer(req, url, body, place, record);
        record.status = reply.modifiers?.status ?? reply.status;
        return reply;
    }

    // The member service's update log under a scope, logged and shaped by rules (route "files/updatelist.txt").
    updateLog(req, url, secure) {
        const record = { path: url.pathname, family: 'files', method: req.method, secure, query: url.search,
            headers: { ...req.headers }, body: '' };
        this.remember(record);
        const rule = this.takeRule(url.pathname, 'files/updatelist.txt', undefined);
        const reply = req.method === 'GET' ? memberMail.updateLogReply() : textReply(405, 'GET required\n');
        const shaped = Services.shape(rule, reply);
        record.status = shaped.modifiers?.status ?? shaped.status;
        return shaped;
    }

    // The first rule for this request, counted; rules with a txid match only data transfer requests.
    takeRule(pathname, rest, txid) {
        const index = this.rules.findIndex((rule) => pathname.startsWith(rule.path)
            && (rule.txid === undefined || rule.txid === txid)
            && (rule.route === undefined || rest.includes(rule.route)));
        if (index < 0) return null;
        const rule = this.rules[index];
        if (rule.times > 0 && --rule.times === 0) this.rules.splice(index, 1);
        return rule;
    }

    // A rule's transport shaping, and whether it answers in place of the service.
    static shape(rule, reply) {
        if (!rule) return reply;
        if (rule.body !== undefined) reply = textReply(reply.status, rule.body);
        reply.modifiers = {};
        if (rule.status !== undefined) reply.modifiers.status = rule.status;
        if (rule.delayMs !== undefined) reply.modifiers.delay = rule.delayMs;
        if (rule.truncate !== undefined) reply.modifiers.truncate = rule.truncate;
        return reply;
    }

    static replaces(rule) {
        return rule && (rule.status !== undefined || rule.body !== undefined || rule.result !== undefined);
    }

    dataTrans(req, url, body, place, family, record) {
        const form = new URLSearchParams(body.toString('utf8'));
        const txid = form.get('txid') ?? '';
        record.txid = txid;
        const rule = this.takeRule(url.pathname, place.rest, txid);
        if (req.method !== 'POST') return Services.shape(rule, textReply(405, 'POST required\n'));
        if (!family.endpoints.includes(place.rest)) return Services.shape(rule, textReply(404, 'not found\n'));
        const read = envelope.readRequestBody(form);
        record.json = read.json?.slice(0, MAX_LOGGED_JSON);
        if (read.fields) {
            record.params = Object.entries(read.fields);
            record.checksumOk = envelope.checksumMatches(txid, read.fields);
        }
        if (read.error) {
            record.error = read.error;
            return Services.shape(rule, textReply(400, `${read.error}\n`));
        }
        let inner;
        if (Services.replaces(rule)) {
            inner = {};
            if (rule.result !== null) inner.result = rule.result ?? '0';
            inner.message = rule.message ?? '';
        } else if ((inner = strategy.dataTrans(place.family, txid, read.fields, this.scope(place.scope),
            (extra) => ({ ...this.result(RESULTS.ok), ...extra }), (name) => this.result(RESULTS[name])))
            !== undefined) {
            // the strategy families' own answer, checksum and key order checked per code
        } else if (place.rest === 'stringTransNoAes.do') {
            inner = { result: '0', message: '', Data: [] };
        } else if (!txid.startsWith(family.codePrefix)) {
            inner = this.result(RESULTS.unknownCode);
        } else if (family.enciphered && !record.checksumOk) {
            // The services sum every parameter; the NoAes ones accept unsummed values, so only these check.
            inner = this.result(RESULTS.badChecksum);
        } else if (place.family === 'CorvaniApi') {
            // Pictures and pages the member replies name are served by this simulator, at the address asked.
            this.requestOrigin = `${req.socket?.encrypted ? 'https' : 'http'}://${req.headers.host ?? '127.0.0.1'}`;
            inner = this.member(txid, read.fields, this.scope(place.scope));
        } else if (place.family === 'TessivoOSApi') {
            inner = trading.backOffice(txid, this.context(read.fields, this.scope(place.scope)),
                (destination, body) => this.publisher?.(destination, body, place.scope))
                ?? this.result(RESULTS.unknownCode);
        } else {
            inner = { ...this.result(RESULTS.ok), Data: [] };
        }
        if (rule?.message !== undefined) inner.message = rule.message;
        mergeOverride(inner, rule?.override);
        record.result = inner.result;
        const innerText = JSON.stringify(inner);
        let outer;
        const mode = rule?.envelope;
        if (place.rest === 'stringTransNoAes.do') {
            outer = innerText;
        } else if (mode === 'missing') {
            outer = JSON.stringify({ result: inner.result });
        } else if (mode === 'garbage') {
            outer = JSON.stringify({ response_data: 'not*base64url!' });
        } else if (mode === 'badPadding') {
            // Whole blocks whose last byte deciphers to 0x11, which no PKCS#7 padding can end with.
            const plain = Buffer.alloc(32, 0x11);
            plain.write('{"result":"0"}', 'utf8');
            const { key, iv } = envelope.cipherMaterial(txid);
            const cipher = crypto.createCipheriv('aes-128-cbc', key, iv).setAutoPadding(false);
            const bytes = Buffer.concat([cipher.update(plain), cipher.final()]);
            outer = JSON.stringify({ response_data: envelope.base64UrlEncode(bytes) });
        } else if (mode === 'notJson') {
            outer = JSON.stringify({ response_data: family.enciphered
                ? envelope.encipherReply(txid, '{"result":') : '{"result":' });
        } else if (family.enciphered && mode !== 'plain') {
            outer = JSON.stringify({ response_data: envelope.encipherReply(txid, innerText) });
        } else {
            outer = JSON.stringify({ response_data: innerText });
        }
        // The NoAes services may send the whole reply as one quoted JSON text.
        if (mode === 'quoted') outer = JSON.stringify(outer);
        return Services.shape(rule, { status: 200, headers: { 'Content-Type': 'application/json; charset=utf-8' },
            body: Buffer.from(outer, 'utf8') });
    }

    result([code, message]) {
        return { result: code, message };
    }

    static memberFields(account, memberToken) {
        return { memberId: account.memberId, memberToken, broker_account: account.broker_account,
            broker: account.broker, account: account.account, nickname: account.nickname, email: account.email,
            push_status: account.push_status ?? 1 };
    }

    // The member service's request codes.
    member(txid, fields, scope) {
        const text = (key) => (typeof fields[key] === 'string' ? fields[key] : '');
        const need = (...keys) => keys.every((key) => text(key) !== '');
        const byToken = () => {
            const accountName = scope.memberTokens.get(text('memberToken'));
            return accountName === undefined ? null : scope.accounts.get(accountName);
        };
        switch (txid) {
        case 'ZRK_O_01': { // login
            if (!need('account', 'pwd', 'productId')) return this.result(RESULTS.badParameter);
            const account = scope.accounts.get(text('account'));
            if (!account) return this.result(RESULTS.noAccount);
            if (account.pwd !== text('pwd')) return this.result(RESULTS.wrongPassword);
            const memberToken = `mt-${crypto.randomBytes(12).toString('hex')}`;
            scope.memberTokens.set(memberToken, account.account);
            return { ...this.result(RESULTS.ok), ...Services.memberFields(account, memberToken) };
        }
        case 'ZRK_O_06': { // member information
            if (!need('memberToken', 'productId')) return this.result(RESULTS.badParameter);
            const account = byToken();
            if (!account) return this.result(RESULTS.badMemberToken);
            return { ...this.result(RESULTS.ok), ...Services.memberFields(account, text('memberToken')) };
        }
        case 'ZRK_O_07': { // push status
            if (!need('memberToken', 'pushStatus', 'productId')) return this.result(RESULTS.badParameter);
            const account = byToken();
            if (!account) return this.result(RESULTS.badMemberToken);
            account.push_status = text('pushStatus') === '1' ? 1 : 0;
            return this.result(RESULTS.ok);
        }
        case 'ZRK_O_10': // version information
            if (!need('productId')) return this.result(RESULTS.badParameter);
            return { ...this.result(RESULTS.ok), ...SERVICE_VERSION };
        case 'ZRK_O_28': // device registration
            return this.result(need('mobile', 'deviceType', 'deviceUUID') ? RESULTS.ok : RESULTS.badParameter);
        default: {
            const ctx = this.context(fields, scope);
            return memberAccount.handle(txid, ctx) ?? information.handle(txid, ctx)
                ?? watchGroups.handle(txid, ctx) ?? memberMail.handle(txid, ctx)
                ?? this.result(RESULTS.unknownCode);
        }
        }
    }

    // What the request families of lib/information.js, lib/watchGroups.js and lib/trading.js read a request
    // with: its texts, the account of its member token (null when none), the scope and the result makers.
    context(fields, scope) {
        const text = (key) => (typeof fields[key] === 'string' ? fields[key] : '');
        const accountName = scope.memberTokens.get(text('memberToken'));
        return {
            text,
            need: (...keys) => keys.every((key) => text(key) !== ''),
            account: accountName === undefined ? null : scope.accounts.get(accountName) ?? null,
            scope,
            origin: this.requestOrigin,
            ok: (extra) => ({ ...this.result(RESULTS.ok), ...extra }),
            fail: (name) => this.result(RESULTS[name]),
        };
    }

    // The bearer families: "auth" hands out a token for the application credentials; every other path needs
    // a token of the same family and scope.
    bearer(req, url, body, place, record) {
        const rule = this.takeRule(url.pathname, place.rest, undefined);
        const scope = this.scope(place.scope);
        let tokens = scope.tokens.get(place.family);
        if (!tokens) scope.tokens.set(place.family, tokens = new Set());
        const answer = (status, value) => Services.shape(rule, Services.replaces(rule) ? jsonReply(status, value)
            : jsonReply(status, mergeOverride(value, rule?.override)));
        if (place.rest === 'auth') {
            if (req.method !== 'POST') return answer(405, { message: 'POST required' });
            const credentials = Services.readCredentials(req, body);
            record.appId = credentials.appId;
            const wanted = CREDENTIALS[place.family];
            if (!wanted.id.test(credentials.appId ?? '') || credentials.appSecret !== wanted.secret) {
                return answer(401, { message: 'invalid application credentials' });
            }
            if (Services.replaces(rule)) return answer(200, {});
            const token = `${place.family.toLowerCase()}-${crypto.randomBytes(16).toString('hex')}`;
            tokens.add(token);
            return answer(200, { token, expiresIn: 86400 });
        }
        const authorization = req.headers.authorization ?? '';
        record.authorization = authorization;
        const bearerMatch = /^Bearer (.+)$/.exec(authorization);
        if (!bearerMatch || !tokens.has(bearerMatch[1])) return answer(401, { message: 'token expired or invalid' });
        if (Services.replaces(rule)) return answer(200, {});
        if (place.family === 'nyrel2-api') return answer(200, this.dataApi(req, place.rest, body, scope));
        if (place.family === 'trade') {
            const state = trading.tradeService(place.rest, body, scope);
            return answer(state.status, state.value);
        }
        const strategyValue = strategy.bearer(place.family, place.rest, body, scope, url.searchParams);
        if (strategyValue !== undefined) return answer(200, strategyValue);
        return answer(200, { data: [] });
    }

    static readCredentials(req, body) {
        const text = body.toString('utf8');
        if (/json/i.test(req.headers['content-type'] ?? '')) {
            try {
                const value = JSON.parse(text);
                return { appId: String(value?.appId ?? ''), appSecret: String(value?.appSecret ?? '') };
            } catch {
                return {};
            }
        }
        const form = new URLSearchParams(text);
        return { appId: form.get('appId') ?? '', appSecret: form.get('appSecret') ?? '' };
    }

    // The data API after sign-in: the trading day, the stock table; other datasets are empty tables.
    dataApi(req, rest, body = Buffer.alloc(0), scope = undefined) {
        const today = taipeiToday();
        // Some paths are written with a slash after the base's own ("nyrel2-api//api/..."): the same dataset.
        rest = rest.replace(/^\/+/, '');
        // The dataset families of lib/dataApi*.js; each answers undefined for a path that is not its own.
        // The rankings first: their NYRELS strategy lists sit under the K-line family's strategy-pool path.
        for (const family of [dataApiRankings, dataApiKLine, dataApiReference, tickBrowser, dataApiLists, dataApiTrades,
            indexUnits, dataApiMinuteBars, financialReports, brannicBonds, dataApiCompany, dataApiSector, dataApiNews,
            dataApiListing]) {
            let value;
            try {
                value = family.handle(rest, body.toString('utf8'), req.method, req.url, scope);
            } catch (error) {
                if (error instanceof URIError) return { message: 'bad path key' };
                throw error;
            }
            if (value !== undefined) return rest === 'api/data/BU1-10037b' ? compareBonds.bondList(value, scope) : value;
        }
        if (rest === 'api/isTradingDay') {
            // Weekdays trade; weekends and the calendar's holidays do not.
            const trading = marketClock.isTradingDay(today);
            return { isTradingDay: trading ? '1' : '0', date: formatDate(today, '-') };
        }
        if (rest === 'api/data/BU25-14693b') {
            const date = formatDate(today, '/');
            return { Data: this.stockRows.map((row) => {
                const copy = [...row];
                if (copy[9] === '') copy[9] = date;
                return copy;
            }) };
        }
        return { Data: [] };
    }
}

module.exports = { Services, ServiceError, TEST_ACCOUNT, VERIFY_CODE, SERVICE_VERSION, CREDENTIALS,
    taipeiToday, loadStockRows };
