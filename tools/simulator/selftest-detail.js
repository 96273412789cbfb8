// Checks of the K-line detail page's stocks over real sockets: the short listings' day counts, the suspended day
// and the limit-locked stretch, a week across New Year as one bar, and the calendar's two ex-right days in one
// month beside an event kind the terminal does not name. Run by selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };
// The wide day rows: date in 0, open, high, low, close in 3 to 6, volume in 7.
const DATE = 0;
const OPEN = 3;
const VOLUME = 7;

function register({ check, request, sim }) {
    const { ports } = sim;
    const scope = `/detail-${process.pid}/`;
    let token = null;

    const data = async (route) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            token = JSON.parse(auth.body.toString()).token;
        }
        const reply = await request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true,
            headers: { Authorization: `Bearer ${token}` } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString()).Data;
    };
    const flat = (row) => new Set(row.slice(OPEN, OPEN + 4)).size === 1;

    check('detail stocks: 30, 31 and 200 day records whatever the count asked', async () => {
        for (const [symbol, records] of [['DT30', 30], ['DT31', 31], ['DT200', 200]]) {
            assert.equal((await data(`api/data/BU1-10001a/${symbol}/999`)).length, records, symbol);
            assert.equal((await data(`api/data/BU1-10001a/${symbol}/20`)).length, 20, symbol);
        }
    });

    check('detail stocks: a suspended day and three days locked at the limit up', async () => {
        const rows = await data('api/data/BU1-10001a/DTFIX/999');
        const n = rows.length;
        const suspended = rows[n - 13];
        assert.equal(suspended[VOLUME], '0');
        assert.ok(flat(suspended));
        assert.equal(suspended[OPEN], rows[n - 14][OPEN + 3]);  // at the day before's close
        for (const back of [8, 7, 6]) {
            const row = rows[n - 1 - back];
            const previous = Number(rows[n - 2 - back][OPEN + 3]);
            assert.ok(flat(row), row[DATE]);
            assert.ok(Number(row[OPEN]) > previous * 1.09 && Number(row[OPEN]) <= previous * 1.1 + 1e-9, row[DATE]);
        }
        // The other days trade.
        assert.ok(rows.slice(n - 5).every((row) => !flat(row) && row[VOLUME] !== '0'));
    });

    check('detail stocks: the week of New Year 2026 is one bar dated its Friday', async () => {
        for (const symbol of ['2330', 'DTFIX']) {
            const dates = (await data(`api/data/BU1-12181a/${symbol}/999`)).map((row) => row[DATE]);
            const at = dates.indexOf('20260102');
            assert.ok(at > 0, symbol);
            assert.equal(dates[at - 1], '20251226', symbol);
        }
    });

    check('detail stocks: two ex-right days in one month and a kind without a name', async () => {
        const rows = await data('api/data/BU1-10036a/DTFIX/999');
        const kinds = rows.map((row) => `${row[0].slice(0, 7)} ${row[3]}`);
        assert.equal(kinds.filter((kind) => kind === '2026/11 除權').length, 2);
        assert.ok(kinds.includes('2026/11 減資'));
    });
}

module.exports = { register };
