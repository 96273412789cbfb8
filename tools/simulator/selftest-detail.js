// Checks of the K-line detail page's stocks over real sockets: the short listings' day counts, the suspended day
// and the limit-locked stretch, a week across New Year as one bar, and the calendar's two ex-right days in one
// month beside an event kind the terminal does not name; the minute histories of every period and the sell/buy
// minutes made from the stock's seeded day, ending at its live quote. Run by selftest.js.
'use strict';

const assert = require('assert/strict');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };
// The wide day rows: date in 0, open, high, low, close in 3 to 6, volume in 7.
const DATE = 0;
const OPEN = 3;
const VOLUME = 7;

function register({ check, request, control, sim }) {
    const { ports } = sim;
    const scope = `/detail-${process.pid}/`;
    let token = null;

    const signIn = async () => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            token = JSON.parse(auth.body.toString()).token;
        }
    };
    const data = async (route) => {
        await signIn();
        const reply = await request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true,
            headers: { Authorization: `Bearer ${token}` } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString()).Data;
    };
    const flat = (row) => new Set(row.slice(OPEN, OPEN + 4)).size === 1;
    const api = async (route, body) => {
        await signIn();
        const reply = await request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true,
            method: body === undefined ? 'GET' : 'POST', body: body === undefined ? undefined : JSON.stringify(body),
            headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };
    const pinClock = async (time) => {
        const { status, json } = await control(ports, 'POST', '/clock', { time });
        assert.equal(status, 200, JSON.stringify(json));
    };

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

    check(
        'detail minutes: the history of every period ends with the live day merged, ending at the quote; flow each minute',
        async () => {
            // 10:23: a 5-minute bar and the hour bar still forming; 13:30: the day's last bars.
            for (const [time, minutes] of [['2026-11-30 10:23:00', 83], ['2026-11-30 13:45:00', 270]]) {
                await pinClock(time);
                try {
                    for (const symbol of ['2330', '2454']) {
                        const [match] = (await api('api/stock/match', {symbols: [symbol]})).data;
                        const [price, , total] = match.match.split(',');
                        const ones = (await api(`api/stock/mkHistory/1/${symbol}`)).data;
                        assert.equal(ones.length, minutes, symbol);
                        assert.equal(
                            ones[ones.length - 1].close, price, `${symbol}: the newest bar is the quote`);
                        for (const period of [3, 5, 15, 30, 60]) {
                            // Weeks of earlier days come first (selftest-strategy.js checks them against the
                            // day bars).
                            const all = (await api(`api/stock/mkHistory/${period}/${symbol}`)).data;
                            const bars = all.filter((bar) => bar.date === '20261130');
                            const label = `${symbol} ${period} at ${time}`;
                            assert.equal(all.length > bars.length, period !== 3, label);
                            assert.equal(bars.length, Math.ceil(minutes / period), label);
                            assert.equal(bars[bars.length - 1].close, price, label);
                            assert.equal(bars[0].open, ones[0].open, label);
                            assert.equal(
                                bars.reduce((sum, bar) => sum + Number(bar.volume), 0), Number(total), label);
                            // Labelled by the end of the period; only bars under an hour stop at 13:30.
                            const ends = bars.map(
                                (bar) => Number(bar.hhmm.slice(0, 2)) * 60 + Number(bar.hhmm.slice(2)));
                            ends.forEach(
                                (end, g) => assert.equal(
                                    end,
                                    540 + (period < 60 ? Math.min((g + 1) * period, 270) : (g + 1) * period),
                                    `${label} bar ${g}`));
                            const high = Math.max(...ones.slice(0, period).map((bar) => Number(bar.high)));
                            assert.equal(Number(bars[0].high), high, label);
                        }
                        const flow = (await api(
                                          'api/velquor/sellBuyMinutes',
                                          {dateFrom: '20261130', dateTo: '20261130', symbol}))
                                         .data;
                        assert.equal(flow.length, minutes, symbol);
                        assert.deepEqual(
                            [flow[0].hhmm, flow[flow.length - 1].hhmm],
                            ['0900', ones[ones.length - 2]?.hhmm ?? '0900'], symbol);
                        // The net in dollars: whole lots of the minute at its close.
                        flow.forEach((minute, k) => {
                            const lots = Number(minute.買賣超) / (Number(ones[k].close) * 1000);
                            assert.ok(
                                Math.abs(lots - Math.round(lots)) < 1e-6 &&
                                    Math.abs(lots) <= Number(ones[k].volume) &&
                                    Math.abs(Number(minute.漲跌幅)) <= 100,
                                `${symbol} ${minute.hhmm}`);
                        });
                    }
                } finally {
                    await pinClock('');
                }
            }
        });

    check('detail stocks: two ex-right days in one month and a kind without a name', async () => {
        const rows = await data('api/data/BU1-10036a/DTFIX/999');
        const kinds = rows.map((row) => `${row[0].slice(0, 7)} ${row[3]}`);
        assert.equal(kinds.filter((kind) => kind === '2026/11 除權').length, 2);
        assert.ok(kinds.includes('2026/11 減資'));
        for (const kind of ['除息', '股東會', '法說會', '現金增資', '分割'])
            assert.equal(kinds.filter((k) => k === `2026/11 ${kind}`).length, 1, kind);
    });
}

module.exports = { register };
