// Checks of the chips figures over real sockets: the top-15 brokers of a period (ranked, in the terminal's
// broker table, at prices of the stock's candles, more sellers than buyers over one day), a picked range, the
// readers' fixture for other date forms, and the institutional and indicator rows on the candles' dates with
// the institutional fixture, summed into the week and month bars. Run by selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };
const DATE = 0;
const CLOSE = 6;
const VOLUME = 7;

function register({ check, request, control, sim }) {
    const { ports } = sim;
    const scope = `/chips-${process.pid}/`;

    const tokens = new Map();
    const getIn = async (where, route) => {
        if (!tokens.has(where)) {
            const auth = await request(ports.https, `${where}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            tokens.set(where, JSON.parse(auth.body.toString()).token);
        }
        const reply = await request(ports.https, `${where}nyrel2-api/${route}`, { secure: true,
            headers: { Authorization: `Bearer ${tokens.get(where)}` } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };
    const get = (route) => getIn(scope, route);
    const codes = () => new Set(require('./lib/brokerTop15').brokerTable().map((b) => b.code));

    check('chips: the top-15 brokers of each day count are ranked, known and priced like the candles', async () => {
        const candles = (await get('api/data/BU1-10001a/2330/999')).Data;
        const known = codes();
        for (const days of [1, 2, 3, 4, 5, 10, 20, 60, 100]) {
            const reply = await get(`api/broker/buysellTop15/2330?days=${days}`);
            const { buyTop15: buy, sellTop15: sell } = reply;
            assert.equal(buy.length, days === 1 ? 12 : 15, `${days} buyers`);
            assert.equal(sell.length, 15, `${days} sellers`);
            const period = candles.slice(candles.length - days);
            const low = Math.min(...period.map((row) => Number(row[CLOSE]))) * 0.98;
            const high = Math.max(...period.map((row) => Number(row[CLOSE]))) * 1.02;
            const traded = period.reduce((sum, row) => sum + Number(row[VOLUME]), 0) * 1000;
            const ids = new Set();
            for (const [rows, sign] of [[buy, 1], [sell, -1]]) {
                rows.forEach((row, i) => {
                    assert.ok(known.has(row.broker_id), row.broker_id);
                    ids.add(row.broker_id);
                    const total = Number(row.total);
                    assert.equal(total, Number(row.buy_volume) - Number(row.sell_volume));
                    assert.ok(total * sign > 0, `${days} ${row.broker_id} ${total}`);
                    if (i > 0) assert.ok(Math.abs(total) <= Math.abs(Number(rows[i - 1].total)), `${days} rank ${i}`);
                    assert.equal(Number(row.buy_volume) % 1000, 0);
                    assert.ok(Number(row.buy_volume) + Number(row.sell_volume) < traded);
                    for (const price of [row.buy_avg_price, row.sell_avg_price])
                        assert.ok(Number(price) >= low && Number(price) <= high, `${days} ${price}`);
                });
            }
            assert.equal(ids.size, buy.length + sell.length, 'a broker on one side only');
        }
        // A day count the service keeps no list for answers empty lists.
        assert.deepEqual(await get('api/broker/buysellTop15/2330?days=7'), { buyTop15: [], sellTop15: [] });
    });

    check('chips: a picked range of candle dates, and the readers\' fixture for other date forms', async () => {
        const candles = (await get('api/data/BU1-10001a/2317/999')).Data;
        const start = candles[candles.length - 8][DATE];
        const end = candles[candles.length - 3][DATE];
        const reply = await get(`api/broker/buysellTop15/2317?days=0&startDate=${start}&endDate=${end}`);
        assert.equal(reply.buyTop15.length, 15);
        assert.equal(reply.buyTop15[0].date, end);
        const other = await get('api/broker/buysellTop15/2317?days=0&startDate=2026%2F01%2F02&endDate=2026%2F02%2F03');
        assert.equal(other.buyTop15[0].broker_id, '23172026/01/02~2026/02/03B1');
    });

    check('chips: institutional and indicator rows follow the candles, with their fixtures', async () => {
        const candles = (await get('api/data/BU1-10001a/2317/999')).Data;
        const institutional = (await get('api/data/BU1-10002a/2317/999')).Data;
        assert.deepEqual(institutional.map((row) => row[DATE]), candles.map((row) => row[DATE]));
        institutional.forEach((row, i) => {
            for (const [lots, amount] of [[5, 8], [12, 15], [19, 22]])
                assert.ok(Math.abs(Number(row[amount]) - Number(row[lots]) * Number(candles[i][CLOSE])) < 0.1, row[DATE]);
            assert.ok(Number(row[32]) < Number(row[37]));
        });
        // 2317's newest 20 days have no investment-trust figures; earlier days have some.
        assert.ok(institutional.slice(-20).every((row) => row[12] === '0' && Number(row[15]) === 0));
        assert.ok(institutional.slice(0, -20).some((row) => row[12] !== '0'));
        // The margin columns: the changes are the balances' differences, the limits left fall as they rise, and
        // a shorter series gives the same days the same figures.
        institutional.slice(1).forEach((row, i) => {
            const before = institutional[i];
            assert.equal(Number(row[27]), Number(row[37]) - Number(before[37]), row[DATE]);
            assert.equal(Number(row[29]), Number(row[32]) - Number(before[32]), row[DATE]);
            assert.equal(Number(row[30]) + Number(row[37]), Number(before[30]) + Number(before[37]), row[DATE]);
            assert.equal(Number(row[39]) + Number(row[32]), Number(before[39]) + Number(before[32]), row[DATE]);
            assert.ok(Number(row[30]) > 0 && Number(row[39]) > 0, row[DATE]);
        });
        const recent = (await get('api/data/BU1-10002a/2317/5')).Data;
        assert.deepEqual(recent, institutional.slice(-5));

        // A week's and a month's nets (sum, foreign, trusts, dealers after the date) are the sums of its days'.
        for (const [dataset, date] of [['BU1-12181a', 0], ['BU1-12179a', 1]]) {
            const bars = (await get(`api/data/${dataset}/2317/999`)).Data;
            let compared = 0;
            bars.forEach((bar, i) => {
                if (i === 0 || bars[i - 1][date] < institutional[0][DATE]) return; // days before the daily rows
                const days = institutional.filter((row) => row[DATE] > bars[i - 1][date] && row[DATE] <= bar[date]);
                const sums = [35, 5, 12, 19].map((column) => days.reduce((sum, row) => sum + Number(row[column]), 0));
                assert.deepEqual(bar.slice(date + 22, date + 26).map(Number), sums, `${dataset} ${bar[date]}`);
                ++compared;
            });
            assert.ok(compared > 10, dataset);
        }

        // Indicator rows on the candles' dates, with a figure in every chips column.
        const indicators = (await get('api/data/BU1-12189a/2317/999')).Data;
        const candleDates = new Set(candles.map((row) => row[DATE]));
        assert.ok(indicators.length > 0);
        assert.ok(indicators.every((row) => row.length === 33 && candleDates.has(row[DATE])));
        const { SUMMARY_COLUMNS } = require('./lib/brokerTop15');
        for (const row of indicators.slice(-5)) {
            for (const column of SUMMARY_COLUMNS.flat())
                assert.ok(Number.isFinite(Number(row[column])), `${row[DATE]} column ${column}`);
        }
    });

    check('chips: the trusts\' gap is 2317\'s alone and leaves every other figure as the market scope has it', async () => {
        const market = `/chips-market-${process.pid}/`;
        assert.equal((await control(ports, 'POST', '/service/market', { path: market, on: true })).status, 200);
        try {
            for (const symbol of ['2317', '2330', '2454']) {
                const [test, model] = await Promise.all([scope, market].map(
                    async (where) => (await getIn(where, `api/data/BU1-10002a/${symbol}/60`)).Data));
                assert.deepEqual(test.map((row) => row[DATE]), model.map((row) => row[DATE]), symbol);
                const gap = symbol === '2317' ? 20 : 0;
                test.forEach((row, i) => {
                    const at = `${symbol} ${row[DATE]}`;
                    // Foreign, dealers, margin and short: lots, amounts, balances and their changes.
                    for (const column of [5, 8, 19, 22, 27, 29, 30, 32, 37, 39])
                        assert.equal(row[column], model[i][column], `${at} column ${column}`);
                    const blank = i >= test.length - gap;
                    for (const column of [12, 15])
                        assert.equal(row[column], blank ? (column === 12 ? '0' : '0.0') : model[i][column], at);
                });
                assert.ok(model.slice(-20).some((row) => row[12] !== '0'), `${symbol}'s trusts trade in the market`);
            }
        } finally {
            await control(ports, 'POST', '/service/market', { path: market, on: false });
        }
    });
}

module.exports = { register };
