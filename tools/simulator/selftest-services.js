// Self-test of the simulated web services: the envelope against OpenSSL and Python, sign-in end to end, the
// bearer calls and every failure switch. Loaded by selftest.js, which passes its helpers in.
'use strict';

const assert = require('assert/strict');
const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const memberAccount = require('./lib/memberAccount');

const CODE_LOGIN = 'ZRK_O_01';
const ACCOUNT = '0912345678';
const PASSWORD = 'Sim-pass-2468';
const PRODUCT = '30450000000000000012';
const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };
const VECTORS_FILE = path.join(__dirname, '..', '..', 'tests', 'datacenter', 'fixtures', 'envelope-vectors.json');
const STOCK_FILE = path.join(__dirname, '..', '..', 'media', 'stock.txt');

// ---------------------------------------------------------------- an independent client side of the envelope

// Written here from the envelope's rules, not taken from lib/envelope.js, so a fault there shows.
function material(code) {
    const hex = crypto.createHash('sha256').update(code).digest('hex');
    return { key: Buffer.from(hex.slice(0, 16)), iv: Buffer.from(hex.slice(-16)), suffix: hex.slice(0, 32) };
}

function seal(code, params) {
    const { key, iv, suffix } = material(code);
    const summed = Object.values(params).join('') + suffix;
    const inner = JSON.stringify({ ...params, checksum: crypto.createHash('md5').update(summed).digest('hex') });
    const cipher = crypto.createCipheriv('aes-128-cbc', key, iv);
    const bytes = Buffer.concat([cipher.update(inner), cipher.final()]);
    return `txid=${code}&data=${bytes.toString('base64url')}`;
}

function open(code, text) {
    const { key, iv } = material(code);
    const decipher = crypto.createDecipheriv('aes-128-cbc', key, iv);
    return JSON.parse(Buffer.concat([decipher.update(Buffer.from(text, 'base64url')), decipher.final()])
        .toString('utf8'));
}

function run(program, args, input) {
    return childProcess.spawnSync(program, args, { input, maxBuffer: 16 * 1024 * 1024 });
}

// OpenSSL's AES-128-CBC; null when it refuses (bad padding, partial block).
function openssl(mode, key, iv, bytes) {
    const result = run('openssl', ['enc', mode, '-aes-128-cbc', '-K', Buffer.from(key, 'latin1').toString('hex'),
        '-iv', Buffer.from(iv, 'latin1').toString('hex')], bytes);
    if (result.error) throw result.error;
    return result.status === 0 ? result.stdout : null;
}

function register({ check, request, control, sim, spawnSimulator, exited }) {
    const { ports } = sim;
    let scopeCount = 0;
    const newScope = (name) => `/svc-${process.pid}-${++scopeCount}-${name}/`;
    const form = { 'Content-Type': 'application/x-www-form-urlencoded' };

    const post = (route, body, headers = form) => request(ports.https, route, { secure: true, method: 'POST', body,
        headers });
    // A member request and its deciphered inner reply.
    const member = async (scope, code, params) => {
        const reply = await post(`${scope}CorvaniApi/dataTrans.do`, seal(code, params));
        assert.equal(reply.status, 200, reply.body.toString());
        return open(code, JSON.parse(reply.body.toString()).response_data);
    };
    const login = (scope, account = ACCOUNT, pwd = PASSWORD) => member(scope, CODE_LOGIN,
        { account, pwd, productId: PRODUCT, deviceType: 'M', deviceToken: '', deviceUUID: 'selftest' });
    const dataToken = async (scope) => {
        const reply = await post(`${scope}nyrel2-api/auth`, new URLSearchParams(DATA_APP).toString());
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString()).token;
    };
    const getData = (scope, route, token) => request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true,
        headers: token === undefined ? {} : { Authorization: `Bearer ${token}` } });
    const rule = async (body) => {
        const { status, json } = await control(ports, 'POST', '/service/rule', body);
        assert.equal(status, 200, JSON.stringify(json));
    };

    check('envelope vectors: the committed file is what the generator writes now', async () => {
        const { makeVectors } = require('./make-envelope-vectors');
        assert.deepEqual(JSON.parse(fs.readFileSync(VECTORS_FILE, 'utf8')), makeVectors());
    });

    check('envelope vectors: Python agrees on digest, key, vector, checksum, JSON text and Base64', async () => {
        const script = String.raw`
import base64, hashlib, json, sys
v = json.load(open(sys.argv[1], encoding='utf-8'))
def esc(s):
    for a in '\\"/\b\f\n\r\t':
        s = s.replace(a, '\\' + {'\b': 'b', '\f': 'f', '\n': 'n', '\r': 'r', '\t': 't'}.get(a, a))
    return s
for r in v['requests']:
    d = hashlib.sha256(r['code'].encode()).hexdigest()
    assert d == r['digest'] and d[:16] == r['key'] and d[-16:] == r['iv'] and d[:32] == r['checksumSuffix'], r['name']
    triples = [t for t in r['triples'] if len(t) == 3]
    text = ''.join(t[1] for t in triples if t[2] == '1') + d[:32]
    assert text == r['checksumText'], r['name']
    assert hashlib.md5(text.encode()).hexdigest() == r['checksum'], r['name']
    def value(val):
        return val if not r['quoteAll'] and val.startswith('[') else '"' + esc(val) + '"'
    body = ''.join('"%s":%s,' % (k, value(val)) for k, val, f in triples)
    assert r['json'] == '{' + body + '"checksum":"' + r['checksum'] + '"}', r['name']
    json.loads(r['json'])
    assert not set('+/=') & set(r['data']), r['name']
    raw = base64.urlsafe_b64decode(r['data'] + '=' * (-len(r['data']) % 4))
    assert raw.hex() == r['cipherHex'] and len(raw) == (len(r['json'].encode()) // 16 + 1) * 16, r['name']
    assert r['form'] == 'txid=' + r['code'] + '&data=' + r['data']
for c in v['ciphers']:
    raw = base64.urlsafe_b64decode(c['base64Url'] + '=' * (-len(c['base64Url']) % 4))
    assert raw.hex() == c['cipherHex'] and len(raw) == (len(c['plain']) // 16 + 1) * 16
print('ok')
`;
        const result = run('python3', ['-c', script, VECTORS_FILE]);
        assert.equal(result.status, 0, result.stderr.toString());
        assert.equal(result.stdout.toString().trim(), 'ok');
    });

    check('envelope vectors: openssl enc -aes-128-cbc enciphers and deciphers every vector alike', async () => {
        const vectors = JSON.parse(fs.readFileSync(VECTORS_FILE, 'utf8'));
        for (const r of vectors.requests) {
            assert.equal(openssl('-e', r.key, r.iv, Buffer.from(r.json)).toString('hex'), r.cipherHex, r.name);
            assert.equal(openssl('-d', r.key, r.iv, Buffer.from(r.cipherHex, 'hex')).toString(), r.json, r.name);
        }
        for (const c of vectors.ciphers) {
            const { key, iv } = material(c.code);
            assert.equal(openssl('-e', key, iv, Buffer.from(c.plain)).toString('hex'), c.cipherHex);
        }
        for (const r of vectors.replies) {
            const { key, iv } = material(r.code);
            const bytes = Buffer.from(JSON.parse(r.body).response_data, 'base64url');
            assert.equal(openssl('-d', key, iv, bytes).toString(), r.inner, r.name);
        }
        // The broken envelopes that still decode as Base64 must be refused by OpenSSL as well.
        for (const r of vectors.brokenReplies) {
            const data = JSON.parse(r.body).response_data;
            if (data === undefined || data === '' || !/^[A-Za-z0-9_-]*$/.test(data)) continue;
            const { key, iv } = material(r.code);
            assert.equal(openssl('-d', key, iv, Buffer.from(data, 'base64url')), null, r.name);
        }
    });

    check('member: sign-in end to end: login, member information, data token, trading day, stock table', async () => {
        const scope = newScope('signin');
        const signedIn = await login(scope);
        assert.equal(signedIn.result, '0');
        assert.equal(signedIn.account, ACCOUNT);
        assert.match(signedIn.memberToken, /^mt-[0-9a-f]{24}$/);
        for (const key of ['memberId', 'broker_account', 'broker', 'nickname', 'email']) {
            assert.equal(typeof signedIn[key], 'string', key);
        }
        assert.equal(signedIn.push_status, 1);
        const info = await member(scope, 'ZRK_O_06', { memberToken: signedIn.memberToken, productId: PRODUCT,
            deviceType: 'M', deviceToken: '', deviceUUID: 'selftest' });
        assert.equal(info.result, '0');
        assert.equal(info.memberToken, signedIn.memberToken);

        assert.equal((await getData(scope, 'api/isTradingDay')).status, 401);
        const token = await dataToken(scope);
        const day = JSON.parse((await getData(scope, 'api/isTradingDay', token)).body.toString());
        const taipei = new Date(Date.now() + 8 * 3600 * 1000);
        const weekday = taipei.getUTCDay();
        // Around midnight in Taipei the day may turn between the reply and this line; then compare with the date.
        if (day.date === taipei.toISOString().slice(0, 10)) {
            const holiday = require('./lib/marketClock').HOLIDAYS.has(day.date);
            assert.equal(day.isTradingDay, weekday === 0 || weekday === 6 || holiday ? '0' : '1');
        }
        const table = JSON.parse((await getData(scope, 'api/data/BU25-14693b', token)).body.toString());
        const codes = fs.readFileSync(STOCK_FILE, 'utf8').split(/\r?\n/).slice(1).filter(Boolean)
            .map((line) => line.split('\t')[2]);
        assert.deepEqual(table.Data.map((row) => row[0]), codes);
        const tsmc = table.Data.find((row) => row[0] === '2330');
        assert.equal(tsmc.length, 12);
        assert.equal(tsmc[1], '台積電');
        assert.match(tsmc[6], /^[0-9]+$/);
        assert.match(tsmc[7], /^[0-9]+$/);
        const other = JSON.parse((await getData(scope, 'api/data/BU25-99999b', token)).body.toString());
        assert.deepEqual(other, { Data: [] });
        const listing = JSON.parse((await getData(scope, 'api/data/BU25-15023b', token)).body.toString());
        assert.deepEqual(listing.Data.find((row) => row[0] === '5347'), ['5347', '世界', '20261130', '2', '0']);
    });

    check('member: the first report of the daily course links a page of its title over its text', async () => {
        const scope = newScope('daily');
        const signedIn = await login(scope);
        const reply = await member(scope, 'ZRK_O_75', { memberToken: signedIn.memberToken,
            groupCourseId: '20240722081671' });
        assert.equal(reply.result, '0');
        const first = reply.researchList[0];
        const link = new URL(first.link);
        const page = await request(ports.https, `${link.pathname}${link.search}`, { secure: true });
        assert.equal(page.status, 200);
        assert.match(page.headers['content-type'], /^text\/html; charset=utf-8/);
        const html = page.body.toString('utf8');
        assert.ok(html.includes(`<h1>${first.title}</h1>`), html);
        assert.ok((html.match(/<p>[^<]{20,}<\/p>/g) ?? []).length >= 2, html);
    });

    check('member: the watch groups start with 3, 4, 2, 0, 1 and 40 stocks, the forty with the quote fixtures', async () => {
        const scope = newScope('groups');
        const signedIn = await login(scope);
        const reply = await member(scope, 'ZRK_O_25', { memberToken: signedIn.memberToken, productId: PRODUCT });
        assert.equal(reply.result, '0');
        assert.deepEqual(reply.groupList.map((group) => group.stockList.length), [3, 4, 2, 0, 1, 40]);
        const forty = reply.groupList[5].stockList;
        assert.deepEqual(forty.slice(0, 5).map((stock) => stock.stock_no), ['2603', '1314', '3481', '0050', '00632R']);
        assert.equal(new Set(forty.map((stock) => stock.stock_no)).size, 40);
        assert.deepEqual(forty.map((stock) => stock.sort), forty.map((_, i) => String(i + 1)));
    });

    check('member: a saved pool comes back with the next group list, the awkward name whole; the save switch refuses', async () => {
        const scope = newScope('groupsave');
        const signedIn = await login(scope);
        const groups = async () => (await member(scope, 'ZRK_O_23',
            { memberToken: signedIn.memberToken, productId: PRODUCT })).groupList;
        const start = await groups();
        assert.equal(start[2].name, '觀察 "名單" \\ 二\n行');
        const save = (pool) => member(scope, 'ZRK_O_27',
            { memberToken: signedIn.memberToken, productId: PRODUCT, jsonData: JSON.stringify(pool) });
        const pool = [
            { name: start[2].name, stockList: [{ stock_no: '3008', sort: '1' }], sort: '1' },
            { name: '新 "組"', stockList: [{ stock_no: '2330', sort: '2' }, { stock_no: '2317', sort: '1' }], sort: '2' },
        ];
        assert.equal((await save(pool)).result, '0');
        const saved = await groups();
        assert.deepEqual(saved.map((group) => [group.name, group.stockList.map((stock) => stock.stock_no)]),
            [[start[2].name, ['3008']], ['新 "組"', ['2317', '2330']]]);
        assert.equal(saved[0].id, start[2].id);

        const setSwitch = (saveFailure, path = scope) => control(ports, 'POST', '/service/groups', { path, saveFailure });
        assert.deepEqual((await setSwitch('9001')).json, { path: scope, saveFailure: '9001' });
        assert.equal((await save([{ name: 'X', stockList: [], sort: '1' }])).result, '9001');
        assert.deepEqual(await groups(), saved);
        for (const [value, path] of [['abc', scope], ['-1', scope], ['1', 'no-scope']]) {
            assert.equal((await setSwitch(value, path)).status, 400);
        }
        assert.deepEqual((await setSwitch('0')).json, { path: scope, saveFailure: '' });
        assert.equal((await save([{ name: 'X', stockList: [], sort: '1' }])).result, '0');
        assert.deepEqual((await groups()).map((group) => group.name), ['X']);
    });

    check('member: the group fixture account serves its awkward groups; a save lacking a field or not JSON is refused', async () => {
        const scope = newScope('groupfixtures');
        const signedIn = await login(scope, '0912000050');
        assert.equal(signedIn.result, '0');
        const groups = async () => (await member(scope, 'ZRK_O_23',
            { memberToken: signedIn.memberToken, productId: PRODUCT })).groupList;
        const start = await groups();
        assert.deepEqual(start.map((group) => [group.name, group.stockList.length, group.removed ?? '']), [
            ['長名 "引號" \\ 反斜線', 2, ''], ['換\n行', 1, ''], ['五十檔', 50, ''], ['四十九檔', 49, ''],
            ['未知股號', 3, ''], ['已刪除', 1, '1'], ['六十檔', 60, '']
        ]);
        assert.equal(new Set(start[2].stockList.map((stock) => stock.stock_no)).size, 50);
        assert.equal(new Set(start[6].stockList.map((stock) => stock.stock_no)).size, 60);
        assert.deepEqual(start[4].stockList.map((stock) => stock.stock_no), ['2330', '9999', '2317']);
        const save = (jsonData) => member(scope, 'ZRK_O_27',
            { memberToken: signedIn.memberToken, productId: PRODUCT, jsonData });
        for (const refused of ['[{"name":', '{"pool":[]}', '[{"name":"A","sort":"1"}]', '[{"name":"A","stockList":[]}]',
            '[{"stockList":[],"sort":"1"}]', '[{"name":"A","stockList":[{"stock_no":"2330"}],"sort":"1"}]',
            '[{"name":"A","stockList":[{"sort":"1"}],"sort":"1"}]']) {
            assert.equal((await save(refused)).result, '1000', refused);
        }
        assert.deepEqual(await groups(), start);
    });

    check('member: wrong password, unknown account, bad checksum and a stale member token fail', async () => {
        const scope = newScope('fail');
        assert.equal((await login(scope, ACCOUNT, 'wrong')).result, '1067');
        assert.equal((await login(scope, '0900000000')).result, '1064');
        assert.equal((await login(scope, ACCOUNT, '')).result, '1000');
        const info = await member(scope, 'ZRK_O_06', { memberToken: 'mt-never-issued', productId: PRODUCT });
        assert.equal(info.result, '1005');
        // A checksum over other values than those sent.
        const { key, iv } = material(CODE_LOGIN);
        const inner = JSON.stringify({ account: ACCOUNT, pwd: PASSWORD, productId: PRODUCT, checksum: '0'.repeat(32) });
        const cipher = crypto.createCipheriv('aes-128-cbc', key, iv);
        const data = Buffer.concat([cipher.update(inner), cipher.final()]).toString('base64url');
        const reply = await post(`${scope}CorvaniApi/dataTrans.do`, `txid=${CODE_LOGIN}&data=${data}`);
        assert.equal(open(CODE_LOGIN, JSON.parse(reply.body.toString()).response_data).result, '1009');
        // An envelope that does not decipher, and one without txid, are refused outright.
        assert.equal((await post(`${scope}CorvaniApi/dataTrans.do`, `txid=${CODE_LOGIN}&data=AAAA`)).status, 400);
        assert.equal((await post(`${scope}CorvaniApi/dataTrans.do`, 'data=AAAA')).status, 400);
        const { json } = await control(ports, 'GET', `/service/requests?path=${encodeURIComponent(scope)}`);
        const first = json.requests[0];
        assert.equal(first.txid, CODE_LOGIN);
        assert.deepEqual(first.params.map(([name]) => name),
            ['account', 'pwd', 'productId', 'deviceType', 'deviceToken', 'deviceUUID', 'checksum']);
        assert.equal(first.checksumOk, true);
        assert.equal(json.requests[4].checksumOk, false);
    });

    check('member: registration, account check, password change and the other codes', async () => {
        const scope = newScope('account');
        const seal6 = (code, params) => member(scope, code, params);
        assert.equal((await seal6('ZRK_O_03', { account: ACCOUNT, productId: PRODUCT })).result, '1061');
        assert.equal((await seal6('ZRK_O_03', { account: '0922000111', productId: PRODUCT })).result, '0');
        assert.equal((await seal6('ZRK_O_05', { mobile: '0922000111', type: '1' })).result, '0');
        const register = { account: '0922000111', mobile: '0922000111', pwd1: 'p1', pwd2: 'p1', code: '000000',
            name: 'test', productId: PRODUCT };
        assert.equal((await seal6('ZRK_O_04', register)).result, '1063');
        assert.equal((await seal6('ZRK_O_04', { ...register, code: '246810', mobile: '0922' })).result, '1062');
        assert.equal((await seal6('ZRK_O_04', { ...register, code: '246810', pwd2: 'p9' })).result, '1065');
        assert.equal((await seal6('ZRK_O_05', { mobile: '12345', type: '1' })).result, '1062');
        assert.equal((await seal6('ZRK_O_04', { ...register, code: '246810' })).result, '0');
        const fresh = await login(scope, '0922000111', 'p1');
        assert.equal(fresh.result, '0');
        assert.equal(fresh.push_status, 0);
        const token = fresh.memberToken;
        assert.equal((await seal6('ZRK_O_07', { memberToken: token, pushStatus: '2', productId: PRODUCT })).result,
            '0');
        assert.equal((await seal6('ZRK_O_08', { memberToken: token, pwd1: 'p2', pwd2: 'p2', productId: PRODUCT }))
            .result, '0');
        assert.equal((await login(scope, '0922000111', 'p1')).result, '1067');
        assert.equal((await login(scope, '0922000111', 'p2')).result, '0');
        assert.equal((await seal6('ZRK_O_09', { account: '0933', productId: PRODUCT })).result, '1064');
        // A reset issues a new password of letters and digits: the old one no longer signs in.
        assert.equal((await seal6('ZRK_O_09', { account: '0922000111', productId: PRODUCT })).result, '0');
        assert.equal((await login(scope, '0922000111', 'p2')).result, '1067');
        const issued = memberAccount.resetPassword('0922000111');
        assert.match(issued, /^[A-Za-z0-9]{8,}$/);
        assert.equal((await login(scope, '0922000111', issued)).result, '0');
        const version = await seal6('ZRK_O_10', { productId: 'S01' });
        assert.deepEqual([version.currentVersion, version.updateVersion], ['1.10.0.2', '1.10.0.2']);
        assert.equal((await seal6('ZRK_O_28', { mobile: '09', deviceType: 'I', deviceUUID: 'u' })).result, '0');
        assert.equal((await seal6('ZRK_O_99', { productId: PRODUCT })).result, '1099');
        // Another scope still has only the fixed account.
        assert.equal((await login(newScope('other'), '0922000111', issued)).result, '1064');
    });

    check('member: feedback mail from members and signed-out writers; the update log beside the files', async () => {
        const scope = newScope('mail');
        const token = (await login(scope)).memberToken;
        const mail = (params) => member(scope, 'ZRK_O_22', { productId: PRODUCT, type: '1', content: 'text',
            ...params });
        assert.equal((await mail({ memberToken: token, receiver: '' })).result, '0');  // the member's own address
        assert.equal((await mail({ memberToken: '', receiver: 'reader@example.com', subject: '主旨' })).result, '0');
        assert.equal((await mail({ memberToken: '', receiver: '' })).result, '1021');
        assert.equal((await mail({ memberToken: '', receiver: 'not an address' })).result, '1021');
        assert.equal((await mail({ memberToken: 'mt-never-issued', receiver: 'reader@example.com' })).result, '1005');
        assert.equal((await mail({ receiver: 'reader@example.com', subject: '意'.repeat(21) })).result, '1022');
        assert.equal((await mail({ receiver: 'reader@example.com', subject: '意'.repeat(20) })).result, '0');
        assert.equal((await mail({ receiver: 'reader@example.com', content: 'x'.repeat(4001) })).result, '1023');
        assert.equal((await mail({ receiver: 'reader@example.com', subject: 'cut \ufffd' })).result, '1024');
        assert.equal((await mail({ receiver: 'reader@example.com', type: 'one' })).result, '1000');
        const log = await request(ports.https, `${scope}files/updatelist.txt`, { secure: true });
        assert.equal(log.status, 200);
        const entries = JSON.parse(log.body.toString());
        assert.ok(Array.isArray(entries) && entries.every((e) => typeof e.Version === 'string'));
        // The unscoped folder stays the resource updater's tab-separated list.
        const files = await request(ports.https, '/files/updatelist.txt', { secure: true });
        assert.match(files.body.toString(), /^1\.0\.0\tnotes\//);
    });

    check('switches: results 912 and 943 with a message, once, and a result left out or not a number', async () => {
        const scope = newScope('results');
        await rule({ path: scope, txid: 'ZRK_O_06', result: '912', message: '系統維護中', times: 1 });
        await rule({ path: scope, txid: CODE_LOGIN, result: 943, message: 'm943', times: 1 });
        const info = { memberToken: 'x', productId: PRODUCT };
        assert.deepEqual(await member(scope, 'ZRK_O_06', info), { result: '912', message: '系統維護中' });
        assert.equal((await member(scope, 'ZRK_O_06', info)).result, '1005');
        assert.deepEqual(await login(scope), { result: 943, message: 'm943' });
        assert.equal((await login(scope)).result, '0');
        await rule({ path: scope, txid: CODE_LOGIN, result: null, times: 1 });
        await rule({ path: scope, txid: CODE_LOGIN, result: 'zero', times: 1 });
        assert.deepEqual(await login(scope), { message: '' });
        assert.equal((await login(scope)).result, 'zero');
        // override: a login reply without a member token, or with an empty one.
        await rule({ path: scope, txid: CODE_LOGIN, override: { memberToken: null }, times: 1 });
        await rule({ path: scope, txid: CODE_LOGIN, override: { memberToken: '' }, times: 1 });
        const without = await login(scope);
        assert.equal(without.result, '0');
        assert.equal('memberToken' in without, false);
        assert.equal((await login(scope)).memberToken, '');
    });

    check('switches: 911 and the quoted and plain forms of the NoAes services', async () => {
        const scope = newScope('noaes');
        const body = seal('KSV_O_12', { deviceToken: '', deviceUUID: 'u', deviceType: 'M' });
        let reply = await post(`${scope}SkelvarApi/dataTransNoAes.do`, body);
        assert.deepEqual(JSON.parse(JSON.parse(reply.body.toString()).response_data),
            { result: '0', message: '成功', Data: [] });
        await rule({ path: scope, result: '911', message: 'm911', envelope: 'quoted', times: 1 });
        reply = await post(`${scope}FinancialDrexoApi/dataTransNoAes.do`, seal('DKF_O_03', { a: '1' }));
        const outer = JSON.parse(JSON.parse(reply.body.toString()));
        assert.deepEqual(JSON.parse(outer.response_data), { result: '911', message: 'm911' });
        reply = await post(`${scope}SkelvarApi/stringTransNoAes.do`, seal('KSV_O_40', {}));
        assert.deepEqual(JSON.parse(reply.body.toString()), { result: '0', message: '', Data: [] });
    });

    check('switches: broken envelopes: missing, not Base64, bad padding, not JSON inside', async () => {
        const scope = newScope('broken');
        const route = `${scope}CorvaniApi/dataTrans.do`;
        const sealed = seal(CODE_LOGIN, { account: ACCOUNT, pwd: PASSWORD, productId: PRODUCT });
        const bodyOf = async (mode) => {
            await rule({ path: scope, envelope: mode, times: 1 });
            return JSON.parse((await post(route, sealed)).body.toString());
        };
        assert.equal('response_data' in await bodyOf('missing'), false);
        const garbage = (await bodyOf('garbage')).response_data;
        assert.doesNotMatch(garbage, /^[A-Za-z0-9_-]*$/);
        const { key, iv } = material(CODE_LOGIN);
        const padded = Buffer.from((await bodyOf('badPadding')).response_data, 'base64url');
        assert.equal(padded.length % 16, 0);
        assert.equal(openssl('-d', key.toString('latin1'), iv.toString('latin1'), padded), null);
        assert.throws(() => open(CODE_LOGIN, padded.toString('base64url')), /bad decrypt/);
        const notJson = (await bodyOf('notJson')).response_data;
        assert.throws(() => open(CODE_LOGIN, notJson), SyntaxError);
        const plain = (await bodyOf('plain')).response_data;
        assert.equal(JSON.parse(plain).result, '0');
    });

    check('switches: status, delay and truncation shape service replies; times counts down', async () => {
        const scope = newScope('transport');
        await rule({ path: scope, route: 'api/isTradingDay', status: 503, times: 2 });
        await rule({ path: scope, route: 'auth', delayMs: 400, times: 1 });
        const started = Date.now();
        const token = await dataToken(scope);
        assert.ok(Date.now() - started >= 380, 'the delay was not applied');
        assert.equal((await getData(scope, 'api/isTradingDay', token)).status, 503);
        assert.equal((await getData(scope, 'api/isTradingDay', token)).status, 503);
        assert.equal((await getData(scope, 'api/isTradingDay', token)).status, 200);
        assert.equal((await getData(scope, 'api/isTradingDay?_status=502', token)).status, 502);
        await rule({ path: scope, route: 'BU25-14693b', truncate: 20, times: 1 });
        const cut = await getData(scope, 'api/data/BU25-14693b', token);
        assert.ok(cut.error || cut.body.length === 20, 'the body was not cut');
        assert.ok(Number(cut.headers?.['content-length'] ?? 21) > 20);
        await rule({ path: scope, txid: CODE_LOGIN, status: 500, body: 'down', times: 1 });
        const failed = await post(`${scope}CorvaniApi/dataTrans.do`,
            seal(CODE_LOGIN, { account: ACCOUNT, pwd: PASSWORD, productId: PRODUCT }));
        assert.deepEqual([failed.status, failed.body.toString()], [500, 'down']);
        assert.equal((await control(ports, 'POST', '/service/rule', { status: 99 })).status, 400);
        assert.equal((await control(ports, 'POST', '/service/rule', { envelope: 'odd' })).status, 400);
        assert.equal((await control(ports, 'POST', '/service/rule', { colour: 'red' })).status, 400);
    });

    check('tokens: expiry gives 401 once until a new token; scopes and families do not share tokens', async () => {
        const scope = newScope('tokens');
        const token = await dataToken(scope);
        assert.equal((await getData(scope, 'api/isTradingDay', token)).status, 200);
        assert.equal((await getData(newScope('elsewhere'), 'api/isTradingDay', token)).status, 401);
        const tarvik = await post(`${scope}tarvikApi/api/x`, '{}', { 'Content-Type': 'application/json',
            Authorization: `Bearer ${token}` });
        assert.equal(tarvik.status, 401);
        const { json } = await control(ports, 'POST', '/service/expire', { path: scope });
        assert.equal(json.expired, 1);
        assert.equal((await getData(scope, 'api/isTradingDay', token)).status, 401);
        const renewed = await dataToken(scope);
        assert.notEqual(renewed, token);
        assert.equal((await getData(scope, 'api/isTradingDay', renewed)).status, 200);
        // Wrong credentials, a GET to auth, and the trade service's JSON form.
        const wrong = await post(`${scope}nyrel2-api/auth`, 'appId=12345678901234567&appSecret=nope');
        assert.equal(wrong.status, 401);
        assert.equal((await getData(scope, 'auth')).status, 405);
        const trade = await post(`${scope}trade/auth`, JSON.stringify({ appId: 'ab'.repeat(16),
            appSecret: 'Zr4Tq8Wm2Yx6Vn0Bk3Hs7Jd1Lf5Gp9Ce' }), { 'Content-Type': 'application/json' });
        assert.equal(trade.status, 200);
        assert.match(JSON.parse(trade.body.toString()).token, /^trade-/);
    });

    check('services: plain HTTP is refused; reset forgets the rules of a scope', async () => {
        const scope = newScope('plain');
        const reply = await request(ports.http, `${scope}nyrel2-api/auth`, { method: 'POST',
            body: new URLSearchParams(DATA_APP).toString(), headers: form });
        assert.equal(reply.status, 403);
        await rule({ path: scope, route: 'auth', status: 502 });
        assert.equal((await post(`${scope}nyrel2-api/auth`, new URLSearchParams(DATA_APP).toString())).status, 502);
        await control(ports, 'POST', '/service/reset', { path: scope });
        await dataToken(scope);
        assert.equal((await control(ports, 'GET', `/service/requests?path=${encodeURIComponent(scope)}`))
            .json.requests.length, 1);
    });

    check('services: each scope keeps its own request log, whatever other scopes send', async () => {
        const scope = newScope('kept');
        const busy = newScope('busy');
        await dataToken(scope);
        // More requests elsewhere than one log keeps.
        for (let batch = 0; batch < 11; ++batch)
            await Promise.all(Array.from({ length: 100 },
                () => request(ports.http, `${busy}nyrel2-api/auth`, { method: 'POST', body: '', headers: form })));
        const kept = (await control(ports, 'GET', `/service/requests?path=${encodeURIComponent(scope)}`)).json;
        assert.equal(kept.requests.length, 1);
        assert.ok(kept.requests[0].path.endsWith('nyrel2-api/auth'));
        assert.equal(kept.requests[0].seq, undefined);
        const flooded = (await control(ports, 'GET', `/service/requests?path=${encodeURIComponent(busy)}`)).json;
        assert.equal(flooded.requests.length, 1000);
    });

    check('options: --fixed-ports listens on the documented ports, or says why it cannot', async () => {
        const { FIXED_PORTS } = require('./lib/options');
        assert.deepEqual(FIXED_PORTS,
            { http: 47080, https: 47443, httpsWrongHost: 47444, httpsWrongIp: 47445, control: 47090 });
        let started;
        try {
            started = await spawnSimulator(['--fixed-ports'], { quiet: true });
        } catch (error) {
            // Another simulator (make run) may hold them; then the start must fail loudly, not pick others.
            assert.match(String(error.stderr ?? error.message), /cannot listen.*EADDRINUSE/s);
            return;
        }
        try {
            assert.deepEqual(started.ports, FIXED_PORTS);
            assert.equal((await control(started.ports, 'GET', '/health')).json.https, 47443);
        } finally {
            started.child.kill('SIGTERM');
            await exited(started.child, 5000).catch(() => started.child.kill('SIGKILL'));
        }
    });
}

module.exports = { register, seal, open };
