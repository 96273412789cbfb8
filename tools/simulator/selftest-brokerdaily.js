// Checks over real sockets of one branch's daily rows and the main-force indicator rows, both dated by the
// stock's day K-lines (the missing days, the branch that never traded in a shown window, the busy stock whose
// nets pass 32 bits over 100 days, the readers' fixture branches, the day without an indicator row, the window
// without margin changes), and of the day rows' averages. Run by selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };

function register({ check, request, sim }) {
    const { ports } = sim;
    const scope = `/brokerdaily-${process.pid}/`;
    let token = null;

    const get = async (route) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            token = JSON.parse(auth.body.toString()).token;
        }
        const reply = await request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true,
            headers: { Authorization: `Bearer ${token}` } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };
    const candleDates = async (symbol) => (await get(`api/data/BU1-10001a/${symbol}/999`)).Data.map((row) => row[0]);
    const daily = async (symbol, broker) =>
        (await get(`api/broker/dailyByBroker/${symbol}?brokerId=${encodeURIComponent(broker)}`)).data;

    check('broker daily: a branch trades on some K-line days, newest first, nets as buy minus sell', async () => {
        const dates = await candleDates('2317');
        const rows = await daily('2317', '9809');
        assert.ok(rows.length > 100 && rows.length < 300, String(rows.length));
        const known = new Set(dates);
        assert.ok(rows.every((row) => known.has(row.date)), 'every row on a K-line day');
        assert.deepEqual(rows.map((row) => row.date), [...rows.map((row) => row.date)].sort().reverse());
        // Days missing between the rows of the newest 100 K-line days.
        const recent = new Set(dates.slice(-100));
        const traded = rows.filter((row) => recent.has(row.date)).length;
        assert.ok(traded > 30 && traded < 100, String(traded));
        for (const row of rows) {
            assert.equal(Number(row.total), Number(row.buy_volume) - Number(row.sell_volume), row.date);
            assert.equal(row.broker_name, '元大-南京');
        }
        assert.deepEqual(rows.slice(0, 3).map((row) => row.rownum), ['1', '2', '3']);
        // The broker page's key, the code, a blank and the name, asks for the same branch.
        assert.deepEqual(await daily('2317', '9809 元大-南京'), rows);
    });

    check('broker daily: the quiet branch, the busy stock, unknown branches and the readers\' fixture', async () => {
        const dates = await candleDates('2317');
        const quiet = await daily('2317', '9804');
        assert.ok(quiet.length > 0);
        assert.ok(quiet.every((row) => row.date < dates[dates.length - 150]), 'nothing in the newest 150 days');
        const busy = (await daily('2454', '9809')).slice(0, 100);
        const net = busy.reduce((sum, row) => sum + Number(row.total), 0);
        assert.ok(net > 2 ** 31, String(net));
        assert.ok(busy.every((row) => Number(row.buy_volume) < 2 ** 32 && Math.abs(Number(row.total)) < 2 ** 31));
        assert.deepEqual(await daily('2317', 'ZZZZ'), []);
        assert.deepEqual(await daily('NOPE', '9809'), []);
        const fixture = await daily('2330', '9800');
        assert.deepEqual(fixture.map((row) => row.broker_id), ['9800@23301', '9800@23302']);
    });

    check('day rows: columns 23 to 26 are the averages of 5, 10, 20 and 60 closes, whatever the count', async () => {
        const rows = (await get('api/data/BU1-10001a/2317/999')).Data;
        const closes = rows.map((row) => Number(row[6]));
        const n = rows.length;
        for (const [column, days] of [[23, 5], [24, 10], [25, 20], [26, 60]]) {
            const mean = closes.slice(n - days).reduce((sum, close) => sum + close, 0) / days;
            assert.ok(Math.abs(Number(rows[n - 1][column]) - mean) < 0.006, `column ${column}`);
        }
        const short = (await get('api/data/BU1-10001a/2317/30')).Data;
        assert.deepEqual(short[short.length - 1].slice(23, 27), rows[n - 1].slice(23, 27));
        const listed = (await get('api/data/BU1-10001a/DT30/999')).Data;
        assert.equal(listed[listed.length - 1][26], '0');
    });

    check('main-force figures: indicator rows on the K-line days, one day without, a window without margin', async () => {
        const dates = await candleDates('2317');
        const rows = (await get('api/data/BU1-12189a/2317/999')).Data;
        const rowDates = rows.map((row) => row[0]);
        assert.equal(rows.length, dates.length - 1);
        assert.ok(!rowDates.includes(dates[dates.length - 4]), 'the fourth newest day has no row');
        assert.deepEqual(rowDates, dates.filter((date) => date !== dates[dates.length - 4]));
        assert.ok(rows.every((row) => row.length >= 32));
        assert.ok(rows.some((row) => Number(row[3]) !== 0) && rows.every((row) => Number.isInteger(Number(row[6]))));
        const zero = (await get('api/data/BU1-12189a/2881/999')).Data;
        assert.ok(zero.slice(-60).every((row) => row[3] === '0'));
        assert.ok(zero.slice(0, -60).some((row) => row[3] !== '0'));
        // The readers' positional fixture stays for 2330.
        assert.equal((await get('api/data/BU1-12189a/2330/999')).Data.length, 3);
    });
}

module.exports = { register };
