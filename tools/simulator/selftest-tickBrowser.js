// Checks of the tick browser's fixtures over real sockets: the warrants of 2317 with quote characters in
// their codes, the stock match answering those codes as JSON strings, and the stock futures priced from their
// stocks (snapshot and feed alike) while an index future keeps its own level. Run by selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };

function register({ check, request, control, sim, Peer, stompText, token: feedToken }) {
    const { ports } = sim;
    const scope = `/tickbrowser-${process.pid}/`;
    let token = null;

    const api = async (route, body) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            token = JSON.parse(auth.body.toString()).token;
        }
        const reply = await request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true,
            method: body === undefined ? 'GET' : 'POST', body: body === undefined ? undefined : JSON.stringify(body),
            headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };

    check('tick browser: the warrants of 2317 carry quote characters and the match answers each code', async () => {
        const { data } = await api('api/warrant/iss/symbol/2317');
        const codes = data.map((w) => w.coid);
        assert.ok(codes.includes('2317"C1') && codes.includes('2317\\C3') && codes.includes('2317"P1'), codes.join(' '));
        assert.equal(data.filter((w) => w.wartp_type === '認購').length, 3);
        assert.equal(data.filter((w) => w.wartp_type === '認售').length, 2);
        // Another stock's warrants stay those of the shared lists.
        assert.equal((await api('api/warrant/iss/symbol/2330')).data.length, 3);
        const matches = (await api('api/stock/match', { symbols: codes })).data;
        assert.deepEqual(matches.map((m) => m.symbol), codes);
        assert.ok(matches.every((m) => m.match.split(',').length === 7));
    });

    check(
        'stock futures: priced from their stocks within their own limits, the spread against the stock',
        async () => {
            await control(ports, 'POST', '/clock', {time: '2026-11-30 10:30:00'});
            await control(ports, 'POST', '/feeds', {path: scope, snapshots: true});
            try {
                const codes = ['CDF', 'CZF', 'GXF', 'DHF', 'CAF'];
                const stocks = {CDF: '2330', CZF: '2603', GXF: '2609', DHF: '2317', CAF: '1303'};
                const matches = new Map((await api('api/stock/match', {symbols: Object.values(stocks)}))
                                            .data.map((m) => [m.symbol, m]));
                const snapshots = new Map((await api('api/futures/stockFuturesMatch', {codes}))
                                              .data.map((item) => [item.symbol, item]));
                const peer = await Peer.open(`ws://127.0.0.1:${ports.http}${scope}feed`);
                await peer.connect(feedToken);
                for (const code of [...codes, 'TX']) {
                    peer.send(stompText('SUBSCRIBE', {id: code, destination: `/topic/futures.${code}`}));
                }
                const live = new Map();
                for (let i = 0; i <= codes.length; ++i) {
                    const frame = await peer.frame();
                    live.set(frame.headers.subscription, JSON.parse(JSON.parse(frame.body).content));
                }
                peer.end();
                for (const code of codes) {
                    const stock = matches.get(stocks[code]);
                    const stockPrice = Number(stock.price);
                    const stockReference = Number(stock.bullBearRefPx.split(',')[2]);
                    for (const [form, quote] of [
                             ['snapshot', snapshots.get(code)], ['feed', live.get(code)]]) {
                        const what = `${code} ${form}`;
                        const price = Number(quote.match.split(',')[0]);
                        // The feed's reference is the future's own (yesterday's settlement), a little off the
                        // stock's; the snapshot of GXF has none.
                        const refText = quote.bullBearRefPx ?? live.get(code).bullBearRefPx;
                        assert.equal(Boolean(quote.bullBearRefPx), form === 'feed' || code !== 'GXF', what);
                        const [up, down, reference] = refText.split(',').map(Number);
                        assert.ok(
                            Math.abs(reference - stockReference) <= stockReference * 0.0075,
                            `${what}: ${reference}`);
                        assert.ok(price <= up && price >= down, `${what}: ${price} within ${down}..${up}`);
                        assert.ok(
                            Math.abs(price - reference) <= reference * 0.1 + 1e-9,
                            `${what}: ${price} ${reference}`);
                        // A basis of about a percent at most, and the spread is that basis, not the change.
                        assert.ok(
                            Math.abs(price - stockPrice) <= stockPrice * 0.0125,
                            `${what}: ${price} on ${stockPrice}`);
                        if (form === 'snapshot') {
                            assert.equal(Number(quote.spread), Number((price - stockPrice).toFixed(2)), what);
                            assert.equal(
                                quote.spreadRatio, ((price - stockPrice) * 100 / stockPrice).toFixed(2),
                                what);
                        }
                    }
                    // The feed and the snapshot quote the same reference and limits.
                    if (code !== 'GXF')
                        assert.equal(live.get(code).bullBearRefPx, snapshots.get(code).bullBearRefPx, code);
                }
                // 2603 is locked at limit up: its future stands at (or just under) its own limit, not past
                // +10 %.
                const [czfUp] = snapshots.get('CZF').bullBearRefPx.split(',').map(Number);
                assert.ok(Number(snapshots.get('CZF').match.split(',')[0]) <= czfUp);
                assert.ok(
                    Number(live.get('TX').match.split(',')[0]) > 5000, 'the index future keeps its level');
            } finally {
                await control(ports, 'POST', '/feeds', {path: scope});
                await control(ports, 'POST', '/clock', {time: ''});
            }
        });
}

module.exports = { register };
