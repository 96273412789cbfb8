// Checks of the tick browser's fixtures over real sockets: the warrants of 2317 with quote characters in their
// codes, the stock match answering those codes as JSON strings, and a stock future's feed quote starting where
// its stock stands while an index future keeps its own level. Run by selftest.js.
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

    check('tick browser: a stock future\'s feed quote starts at its stock, an index future at its own level', async () => {
        await control(ports, 'POST', '/clock', { time: '2026-11-30 10:30:00' });
        await control(ports, 'POST', '/feeds', { path: scope, snapshots: true });
        try {
            const stock = (await api('api/stock/match', { symbols: ['2330'] })).data[0];
            const [, , reference] = stock.bullBearRefPx.split(',').map(Number);
            const peer = await Peer.open(`ws://127.0.0.1:${ports.http}${scope}feed`);
            await peer.connect(feedToken);
            peer.send(stompText('SUBSCRIBE', { id: 'cdf', destination: '/topic/futures.CDF' }));
            peer.send(stompText('SUBSCRIBE', { id: 'tx', destination: '/topic/futures.TX' }));
            const quotes = new Map();
            for (let i = 0; i < 2; ++i) {
                const frame = await peer.frame();
                quotes.set(frame.headers.subscription, JSON.parse(JSON.parse(frame.body).content));
            }
            const cdf = quotes.get('cdf');
            assert.equal(Number(cdf.bullBearRefPx.split(',')[2]), reference);
            const price = Number(cdf.match.split(',')[0]);
            assert.ok(Math.abs(price - reference) <= reference * 0.1, `${price} about ${reference}`);
            assert.equal(Number(cdf.spreadRatio).toFixed(2), ((price - reference) * 100 / reference).toFixed(2));
            assert.ok(Number(quotes.get('tx').match.split(',')[0]) > 5000, 'the index future keeps its level');
            peer.end();
        } finally {
            await control(ports, 'POST', '/feeds', { path: scope });
            await control(ports, 'POST', '/clock', { time: '' });
        }
    });
}

module.exports = { register };
