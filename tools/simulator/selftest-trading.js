// Self-test of simulated trading over real sockets: the holdings count shares, and the account topic hears of
// each accepted order request (new, change by price, change by lots, cancel) and of its fills, in order and on
// the caller's scope only, while a refused request tells it nothing. Loaded by selftest.js.
'use strict';

const assert = require('assert/strict');
const crypto = require('crypto');

const ACCOUNT = '0912345678';
const PASSWORD = 'Sim-pass-2468';
const PRODUCT = '30450000000000000012';
const TOPIC = '/topic/account.9A95-0012468';

// The envelope's client side, written from its rules (as selftest-services.js does), so a fault there shows.
function material(code) {
    const hex = crypto.createHash('sha256').update(code).digest('hex');
    return { key: Buffer.from(hex.slice(0, 16)), iv: Buffer.from(hex.slice(-16)), suffix: hex.slice(0, 32) };
}

function seal(code, params) {
    const { key, iv, suffix } = material(code);
    const summed = Object.values(params).join('') + suffix;
    const inner = JSON.stringify({ ...params, checksum: crypto.createHash('md5').update(summed).digest('hex') });
    const cipher = crypto.createCipheriv('aes-128-cbc', key, iv);
    return `txid=${code}&data=${Buffer.concat([cipher.update(inner), cipher.final()]).toString('base64url')}`;
}

function open(code, text) {
    const { key, iv } = material(code);
    const decipher = crypto.createDecipheriv('aes-128-cbc', key, iv);
    return JSON.parse(Buffer.concat([decipher.update(Buffer.from(text, 'base64url')), decipher.final()])
        .toString('utf8'));
}

function register({ check, request, sim, Peer, stompText, token: feedToken }) {
    const { ports } = sim;
    let scopeCount = 0;
    const newScope = (name) => `/trading-${process.pid}-${++scopeCount}-${name}/`;

    const call = async (scope, family, code, params) => {
        const reply = await request(ports.https, `${scope}${family}/dataTrans.do`, { secure: true, method: 'POST',
            body: seal(code, params), headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
        assert.equal(reply.status, 200, reply.body.toString());
        return open(code, JSON.parse(reply.body.toString()).response_data);
    };
    const signIn = async (scope) => {
        const login = await call(scope, 'CorvaniApi', 'ZRK_O_01', { account: ACCOUNT, pwd: PASSWORD,
            productId: PRODUCT, deviceType: 'M', deviceToken: '', deviceUUID: 'selftest' });
        assert.equal(login.result, '0', JSON.stringify(login));
        assert.equal(`/topic/account.${login.broker_account}`, TOPIC);
        return login.memberToken;
    };
    const order = (scope, memberToken, fields) => call(scope, 'TessivoOSApi', 'TBO_O_09', { memberToken,
        fn: 'N', bs: 'B', ex: 'tse', ot: 'L', stock_code: '2317', px: '180', qty: '1', tif: 'R', tot: '0', oid: '',
        ...fields });
    const listen = async (scope) => {
        const peer = await Peer.open(`ws://127.0.0.1:${ports.http}${scope}FinancialDrexoWebSocket/chat/websocket`);
        await peer.connect(feedToken);
        peer.send(stompText('SUBSCRIBE', { id: 'sub-1', destination: TOPIC, receipt: 'r1' }));
        assert.equal((await peer.frame()).command, 'RECEIPT');
        return peer;
    };
    // The next account bodies of the peer, parsed.
    const bodies = async (peer, count) => {
        const got = [];
        while (got.length < count) {
            const frame = await peer.frame();
            if (frame.command !== 'MESSAGE') continue;
            assert.equal(frame.headers.destination, TOPIC);
            got.push(JSON.parse(frame.body));
        }
        return got;
    };

    check('trading: the holdings count shares in amt and the whole cost in amt_cost', async () => {
        const scope = newScope('positions');
        const memberToken = await signIn(scope);
        const { inventoryList } = await call(scope, 'TessivoOSApi', 'TBO_O_08', { memberToken });
        const tsmc = inventoryList.find((row) => row.stock_code === '2330');
        const honhai = inventoryList.find((row) => row.stock_code === '2317');
        assert.deepEqual([tsmc.amt, tsmc.amt_cost, tsmc.price], ['2,000', '1,900,000.00', '1005']);
        assert.deepEqual([honhai.amt, honhai.amt_cost], ['5,000', '851,000.00']);
    });

    check('trading: the account topic hears each accepted request and its fills, in order, in its scope', async () => {
        const scope = newScope('topic');
        const other = newScope('elsewhere');
        const memberToken = await signIn(scope);
        await signIn(other);
        const peer = await listen(scope);
        const stranger = await listen(other);
        try {
            // A buy below the quote waits: RN alone, with the reply's req and oid and the request's fields.
            const placed = await order(scope, memberToken, {});
            assert.equal(placed.result, '0', JSON.stringify(placed));
            const [accepted] = await bodies(peer, 1);
            assert.deepEqual(accepted, { fn: 'RN', err: '00', req: placed.req, oid: placed.oid, sym: '2317', bs: 'B',
                ex: 'tse', ot: 'L', tif: 'R', px: '180', qty: '1', tot: '0', act: '', time: accepted.time });

            // Changes as the edit dialog sends them: a new price with qty 0, lots taken off with px 0.
            const more = await order(scope, memberToken, { px: '181', qty: '5' });
            await bodies(peer, 1);
            const cases = [
                { fields: { fn: 'R', oid: more.oid, px: '181.5', qty: '0' }, act: 'P', px: '181.5', qty: '0' },
                { fields: { fn: 'R', oid: more.oid, px: '0', qty: '2' }, act: 'Q', px: '0', qty: '2' },
                { fields: { fn: 'C', oid: more.oid, px: '181.5', qty: '3' }, fn: 'RC', act: '', px: '181.5', qty: '3' },
            ];
            for (const { fields, fn = 'RR', act, px, qty } of cases) {
                const reply = await order(scope, memberToken, fields);
                assert.equal(reply.result, '0', JSON.stringify({ fields, reply }));
                const [body] = await bodies(peer, 1);
                assert.deepEqual([body.fn, body.req, body.oid, body.act, body.px, body.qty],
                    [fn, reply.req, more.oid, act, px, qty], JSON.stringify(fields));
            }

            // Refused requests publish nothing: lots beyond the open ones, nothing to change, a done order.
            const refused = [{ fn: 'R', oid: placed.oid, px: '0', qty: '2' }, { fn: 'R', oid: placed.oid, px: '180',
                qty: '0' }, { fn: 'R', oid: more.oid, px: '170', qty: '0' }, { qty: '0' }];
            for (const fields of refused) {
                assert.equal((await order(scope, memberToken, fields)).result, '1000', JSON.stringify(fields));
            }

            // A buy that crosses fills at once: RN, then its RF with the fill in lots at the quote.
            const crossing = await order(scope, memberToken, { px: '183', qty: '2' });
            const [first, fill] = await bodies(peer, 2);
            assert.deepEqual([first.fn, first.oid], ['RN', crossing.oid], 'nothing from the refused ones');
            assert.deepEqual([fill.fn, fill.err, fill.oid, fill.sym, fill.px, fill.qty], ['RF', '00', crossing.oid,
                '2317', '182.5', '2']);
            assert.match(fill.seq, /^F[0-9]{6}$/);
            // The holdings stay the day's opening ones: today's fills come with the orders.
            const { inventoryList } = await call(scope, 'TessivoOSApi', 'TBO_O_08', { memberToken });
            assert.equal(inventoryList.find((row) => row.stock_code === '2317').amt, '5,000');

            await assert.rejects(stranger.next(300), /no message arrived/, 'another scope hears nothing');
        } finally {
            peer.end();
            stranger.end();
        }
    });
}

module.exports = { register };
