// Checks of the seeded stock market over real sockets: every preset stock's quote agrees with its minute, day,
// week and month bars, the quote fixtures, and the control call that sets the simulator's clock. Run by
// selftest.js on its private simulator (the clock is the whole simulator's).
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };
const STOCK_FILE = path.join(__dirname, '..', '..', 'media', 'stock.txt');
// A Monday of the seeded calendar at 10:30 in Taipei, and the trading day before it.
const MONDAY_1030 = '2026-11-30 10:30:00';
const FRIDAY = '20261127';

// The exchange's tick at a price; ETFs ("0050", "00632R") trade in 0.01 below 50 and 0.05 above.
function tickOf(price, etf) {
    if (etf) return price < 50 ? 0.01 : 0.05;
    return price < 10 ? 0.01 : price < 50 ? 0.05 : price < 100 ? 0.1 : price < 500 ? 0.5 : price < 1000 ? 1 : 5;
}

function onGrid(price, etf) {
    const steps = price / tickOf(price, etf);
    return Math.abs(steps - Math.round(steps)) < 1e-6;
}

function register({ check, request, control, sim }) {
    const { ports } = sim;
    const scope = `/quotes-${process.pid}/`;
    let token = null;

    const data = async (route, body) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(),
                headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
            token = JSON.parse(auth.body.toString()).token;
        }
        const headers = { Authorization: `Bearer ${token}` };
        if (body !== undefined) headers['Content-Type'] = 'application/json';
        const reply = await request(ports.https, `${scope}nyrel2-api/${route}`, { secure: true, headers,
            method: body === undefined ? 'GET' : 'POST', body: body === undefined ? undefined : JSON.stringify(body) });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };
    const pinClock = async (time) => {
        const { status, json } = await control(ports, 'POST', '/clock', { time });
        assert.equal(status, 200, JSON.stringify(json));
        return json;
    };
    const presets = () => fs.readFileSync(STOCK_FILE, 'utf8').split(/\r?\n/).slice(1).filter(Boolean)
        .map((line) => line.split('\t')[2]);

    check('clock: pinned, running on, refused when unreadable, back to the machine; the trading day follows', async () => {
        try {
            assert.deepEqual(await pinClock('2026-11-28 10:00'), { time: '2026-11-28 10:00:00', pinned: true,
                running: false });
            assert.deepEqual(await data('api/isTradingDay'), { isTradingDay: '0', date: '2026-11-28' });
            await pinClock(MONDAY_1030);
            assert.deepEqual(await data('api/isTradingDay'), { isTradingDay: '1', date: '2026-11-30' });
            await pinClock('2026-12-25 10:00');
            assert.deepEqual(await data('api/isTradingDay'), { isTradingDay: '0', date: '2026-12-25' });
            await pinClock(MONDAY_1030);
            assert.equal((await control(ports, 'GET', '/clock')).json.time, MONDAY_1030);
            for (const bad of [{ time: '2026-13-01 10:00' }, { time: 'soon' }, { time: MONDAY_1030, running: 1 }]) {
                assert.equal((await control(ports, 'POST', '/clock', bad)).status, 400, JSON.stringify(bad));
            }
            const running = await control(ports, 'POST', '/clock', { time: '2026-11-30 23:59:59', running: true });
            assert.equal(running.json.running, true);
            await new Promise((resolve) => setTimeout(resolve, 1100));
            assert.match((await control(ports, 'GET', '/clock')).json.time, /^2026-12-01 00:00:0[0-9]$/);
        } finally {
            const back = await pinClock('');
            assert.equal(back.pinned, false);
        }
    });

    check('quotes: every preset stock agrees with its minute bars and its day bars end at the reference', async () => {
        await pinClock(MONDAY_1030);
        try {
            const symbols = presets();
            const matches = new Map((await data('api/stock/match', { symbols })).data.map((m) => [m.symbol, m]));
            const mks = new Map((await data('api/stock/mks', { symbols })).data.map((m) => [m.symbol, m.mks]));
            const quotes = new Map((await data('api/stock/quote', { symbols })).data.map((q) => [q.symbol, q]));
            for (const symbol of symbols) {
                const quote = matches.get(symbol);
                assert.ok(quote, symbol);
                // The fixtures without a price limit and listed today are checked on their own below.
                const ownCheck = symbol === '6770' || symbol === '8150';
                const days = (await data(`api/data/BU1-10001a/${symbol}/5`)).Data;
                assert.equal(days.length, ownCheck ? days.length : 5, symbol);
                assert.equal(days[days.length - 1][0], ownCheck ? days[days.length - 1][0] : FRIDAY, symbol);
                const reference = ownCheck ? Number(quote.bullBearRefPx.split(',')[2]) : Number(days[days.length - 1][6]);
                if (symbol !== '3481' && !ownCheck) {
                    const [up, down, ref] = quote.bullBearRefPx.split(',').map(Number);
                    assert.equal(ref, reference, `${symbol}: the last day bar closes at the reference`);
                    assert.ok(up > ref && ref > down, `${symbol}: ${quote.bullBearRefPx}`);
                    assert.ok(up <= ref * 1.1 + 1e-9 && down >= ref * 0.9 - 1e-9, `${symbol}: limits within 10 %`);
                }
                if (symbol === '1314') continue;
                const [price, , total, open, stamp] = quote.match.split(',');
                const bars = mks.get(symbol);
                assert.equal(bars.length, 90, symbol);
                assert.equal(bars[89].close, price, `${symbol}: the minute bars end at the last price`);
                assert.equal(bars[0].open, open, symbol);
                assert.equal(stamp, '20261130103000', symbol);
                assert.equal(Number(total), bars.reduce((sum, bar) => sum + Number(bar.volume), 0), symbol);
                // 3661 trades before its day range is set.
                if (symbol === '3661') {
                    assert.equal(quote.dayHighLow, undefined, symbol);
                    assert.ok(Number(price) > 100, `${symbol}: ${price} above 100`);
                } else {
                    const [high, low] = quote.dayHighLow.split(',').map(Number);
                    assert.equal(high, Math.max(...bars.map((bar) => Number(bar.high))), symbol);
                    assert.equal(low, Math.min(...bars.map((bar) => Number(bar.low))), symbol);
                }
                assert.ok(onGrid(Number(price), false), `${symbol}: ${price} on the tick grid`);
                assert.deepEqual(await data(`api/stock/mk/${symbol}`), bars, symbol);
                assert.equal(quotes.get(symbol).price, price, symbol);
                assert.equal(quotes.get(symbol).spreadType, Number(price) > reference ? '1'
                    : Number(price) < reference ? '0' : '2', symbol);
            }
            // The selected stock's day: its 1-minute history is the same bars, and its large trades are minutes of
            // those bars with one minute of the day before and one at 08:59 (each served a minute early).
            for (const symbol of ['2317', '3661']) {
                assert.deepEqual((await data(`api/stock/mkHistory/1/${symbol}`)).data, mks.get(symbol), symbol);
                const large = (await data(`api/realtime/largeTradingPower/${symbol}`))['大單'];
                assert.deepEqual(large.slice(0, 2).map((m) => `${m.date}${m.hhmm}`), ['202611271259', '202611300858']);
                // One record a minute, each stamped with the minute before its bar's.
                const times = ['0900', ...mks.get(symbol).map((bar) => bar.hhmm)];
                assert.deepEqual(large.slice(2).map((m) => `${m.date}${m.hhmm}`),
                    times.slice(0, -1).map((hhmm) => `20261130${hhmm}`), symbol);
                // Its trades of the day, one history page, add up to the quote's volume.
                const trades = await data(`api/stock/matchDetailsTag/${symbol}`);
                const traded = trades.reduce((sum, item) => sum + Number(item.split(',')[1]), 0);
                assert.equal(traded, Number(matches.get(symbol).match.split(',')[2]), symbol);
            }
        } finally {
            await pinClock('');
        }
    });

    check('K-lines: the quotes\' day is the newest day, week and month bar once its session has closed', async () => {
        const bar = (row, layout) => ({ date: row[layout.date], open: Number(row[layout.open]),
            high: Number(row[layout.open + 1]), low: Number(row[layout.open + 2]), close: Number(row[layout.open + 3]),
            volume: Number(row[layout.volume]) });
        const DAY = { date: 0, open: 3, volume: 7 };
        const WEEK = { date: 0, open: 3, volume: 7 };
        const MONTH = { date: 1, open: 4, volume: 8 };
        // Monday 30 November 2026; the quotes' day, and whether its session has closed.
        const cases = [
            ['2026-11-30 13:29:00', '20261130', false],
            ['2026-11-30 13:30:00', '20261130', true],
            ['2026-11-30 20:00:00', '20261130', true],
            ['2026-12-01 08:30:00', '20261130', true],  // before the next session the quotes show the day before
            ['2026-11-28 10:00:00', FRIDAY, true],  // a Saturday
        ];
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        try {
            for (const [time, quotesDay, closed] of cases) {
                await pinClock(time);
                const at = (what) => `${time} ${what}`;
                // 3481 quotes without a reference elsewhere; in the market it has one like every stock.
                const symbols = ['2317', '2603', '0050', '1314', '3481'];
                const matches = (await data('api/stock/match', { symbols })).data;
                for (const [k, symbol] of symbols.entries()) {
                    const quote = matches[k];
                    const reference = Number(quote.bullBearRefPx.split(',')[2]);
                    const days = (await data(`api/data/BU1-10001a/${symbol}/30`)).Data.map((row) => bar(row, DAY));
                    const newest = days[days.length - 1];
                    // The suspended stock did not trade that day: its K-line ends the day before, at its reference.
                    if (closed && symbol !== '1314') {
                        const [price, , total, open] = quote.match.split(',').map(Number);
                        const [high, low] = quote.dayHighLow.split(',').map(Number);
                        assert.deepEqual(newest, { date: quotesDay, open, high, low, close: price, volume: total },
                            at(`${symbol}: the closed day is the quote's`));
                        assert.equal(days[days.length - 2].close, reference, at(`${symbol}: the day before at the reference`));
                    } else {
                        assert.ok(newest.date < quotesDay, at(`${symbol}: ${newest.date} before the quotes' day`));
                        assert.equal(newest.close, reference, at(`${symbol}: the day before at the reference`));
                    }
                    assert.equal(days.length, 30, at(symbol));
                    assert.equal(new Set(days.map((day) => day.date)).size, 30, at(`${symbol}: one bar a day`));
                    // The newest week and month hold the newest day and sum the volumes of their days.
                    const weeks = (await data(`api/data/BU1-12181a/${symbol}/4`)).Data.map((row) => bar(row, WEEK));
                    const months = (await data(`api/data/BU1-12179a/${symbol}/2`)).Data.map((row) => bar(row, MONTH));
                    const monday = (date) => {
                        const d = new Date(Date.UTC(Number(date.slice(0, 4)), Number(date.slice(4, 6)) - 1, Number(date.slice(6))));
                        return d.getTime() - ((d.getUTCDay() + 6) % 7) * 86400000;
                    };
                    for (const [period, bars, same] of [['week', weeks, (d) => monday(d) === monday(newest.date)],
                        ['month', months, (d) => d.slice(0, 6) === newest.date.slice(0, 6)]]) {
                        const last = bars[bars.length - 1];
                        const its = days.filter((day) => same(day.date));
                        assert.equal(last.date, newest.date, at(`${symbol} ${period} dated by its newest day`));
                        assert.equal(last.close, newest.close, at(`${symbol} ${period} close`));
                        assert.equal(last.high, Math.max(...its.map((day) => day.high)), at(`${symbol} ${period} high`));
                        if (period === 'week') {
                            assert.equal(last.volume, its.reduce((sum, day) => sum + day.volume, 0), at(`${symbol} week volume`));
                        }
                    }
                }
                // The indices likewise, closing the day at their level, and the index futures with the listed one.
                let listedNewest = '';
                for (const [code, previousClose] of [['IX0001', 22817.35], ['IX0043', 251.42]]) {
                    const level = Number((await data('api/stock/quote', { symbols: [code] })).data[0].price);
                    const days = (await data(`api/data/BU1-10001a/${code}/5`)).Data.map((row) => bar(row, DAY));
                    const newest = days[days.length - 1];
                    assert.equal(days.length, 5, at(code));
                    if (closed) {
                        assert.equal(newest.date, quotesDay, at(`${code} the closed day`));
                        assert.ok(Math.abs(newest.close - level) < 0.011, at(`${code} closes at ${level}: ${newest.close}`));
                        assert.equal(days[3].close, previousClose, at(`${code} the day before`));
                    } else {
                        assert.ok(newest.date < quotesDay, at(`${code} before the quotes' day`));
                        assert.equal(newest.close, previousClose, at(`${code} the day before`));
                    }
                    const weeks = (await data(`api/data/BU1-12181a/${code}/2`)).Data;
                    assert.equal(weeks[weeks.length - 1][0], newest.date, at(`${code} week`));
                    if (code === 'IX0001') listedNewest = newest.date;
                }
                const futures = (await data('api/data/BU25-304988a/TXF/5')).Data;
                assert.equal(futures[futures.length - 1][0], listedNewest, at('the futures end on the index\'s newest day'));
            }
        } finally {
            await pinClock('');
            await control(ports, 'POST', '/service/market', { path: scope, on: false });
        }
    });

    check('quotes: fixtures at limit up, suspended, without bullBearRefPx, and the ETFs 0050 and 00632R', async () => {
        await pinClock(MONDAY_1030);
        try {
            const symbols = ['2603', '1314', '3481', '0050', '00632R'];
            const [locked, suspended, noReference, etf, inverse] = (await data('api/stock/match', { symbols })).data;
            const limitUp = locked.bullBearRefPx.split(',')[0];
            assert.equal(locked.match.split(',')[0], limitUp);
            const lockedBars = (await data('api/stock/mks', { symbols: ['2603'] })).data[0].mks;
            assert.ok(lockedBars.every((bar) => bar.open === limitUp && bar.low === limitUp), 'locked all day');
            assert.equal(suspended.match, undefined);
            assert.equal(suspended.dayHighLow, undefined);
            assert.match(suspended.bullBearRefPx, /^[0-9.]+,[0-9.]+,[0-9.]+$/);
            assert.deepEqual((await data('api/stock/mk/1314')), []);
            assert.equal(noReference.bullBearRefPx, undefined);
            assert.equal(noReference.match.split(',').length, 7);
            assert.equal(etf.bullBearRefPx.split(',')[2], '190.15');
            assert.equal(inverse.bullBearRefPx.split(',')[2], '3.51');
            assert.ok(onGrid(Number(etf.match.split(',')[0]), true) && onGrid(Number(inverse.match.split(',')[0]), true));
            const [quote] = (await data('api/stock/quote', { symbols: ['0050'] })).data;
            assert.equal(quote.stockName, '元大台灣50');
        } finally {
            await pinClock('');
        }
    });

    check('intraday fixtures: no price limit, listed today, 999 days, three bids, the auctions, bid a tick below', async () => {
        for (const [time, minutes] of [[MONDAY_1030, 90], ['2026-11-30 13:45:00', 270]]) {
            await pinClock(time);
            try {
                const [free, listed] = (await data('api/stock/match', { symbols: ['6770', '8150'] })).data;
                const [up, down, reference] = free.bullBearRefPx.split(',').map(Number);
                assert.deepEqual([up, down], [9999.95, 0.01]);
                const [high] = free.dayHighLow.split(',').map(Number);
                assert.ok(high > reference * 1.1, `${time}: 6770 leaves the 10 % band (${high} on ${reference})`);

                // 8150: its whole daily history is today's bar, whatever count is asked.
                const [price, , total, open] = listed.match.split(',');
                for (const count of [1, 999]) {
                    const days = (await data(`api/data/BU1-10001a/8150/${count}`)).Data;
                    assert.equal(days.length, 1, `${count}`);
                    assert.deepEqual([days[0][0], days[0][3], days[0][6], days[0][7]], ['20261130', open, price, total]);
                }
                // Once the session has closed the day is the K-line's newest.
                for (const symbol of ['2317', '2603', '0050']) {
                    const days = (await data(`api/data/BU1-10001a/${symbol}/999`)).Data;
                    assert.equal(days.length, 999, symbol);
                    assert.equal(days[998][0], minutes === 270 ? '20261130' : FRIDAY, symbol);
                }

                // The scripted day opens with the auction at 09:00:30 and, once over, closes with one at 13:30:00;
                // every trade is at the ask with the bid a tick below, or at limit up with no ask.
                const [quote] = (await data('api/stock/match', { symbols: ['2317'] })).data;
                const trades = (await data('api/stock/matchDetailsTag/2317')).map((item) => item.split(','));
                assert.equal(trades[0][4], '20261130090030000');
                assert.equal(trades[trades.length - 1][4].slice(8, 14) === '133000', minutes === 270, time);
                assert.equal(trades.filter((t) => t[4].slice(8, 14) === '133000').length, minutes === 270 ? 1 : 0);
                for (const [p, , , , , bid, ask] of trades) {
                    assert.equal(ask, p);
                    assert.equal(Number(bid), Number((Number(p) - tickOf(Number(p) - 1e-6, false)).toFixed(2)), p);
                }
                assert.equal(trades[trades.length - 1][0], quote.match.split(',')[0]);
                const locked = (await data('api/stock/matchDetailsTag/2603')).map((item) => item.split(','));
                assert.ok(locked.every(([p, , , , , bid, ask]) => bid === p && ask === '0.00'));
            } finally {
                await pinClock('');
            }
        }
        const { Feeds } = require('./lib/feeds');
        const feeds = new Feeds({ sessions: [] });
        const depth = JSON.parse(JSON.parse(feeds.nextBody('/topic/fivePrice.2317', true)).content);
        const bids = depth.depthBuy.split(',');
        const asks = depth.depthSell.split(',');
        assert.ok(bids.slice(0, 6).every((cell) => Number(cell) > 0), depth.depthBuy);
        assert.deepEqual(bids.slice(6), ['0', '0', '0', '0']);
        assert.ok(asks.every((cell) => Number(cell) > 0), depth.depthSell);
    });

    check('quotes: the bull/bear topic of a stock carries its signal', async () => {
        const { Feeds } = require('./lib/feeds');
        const feeds = new Feeds({ sessions: [] });
        const signal = JSON.parse(feeds.nextBody('/topic/cowbear.2317', true));
        assert.equal(signal.symbol, '2317');
        assert.match(signal.icon, /^[012]$/);
        assert.match(signal.datetime, /^[0-9]{12}$/);
        assert.equal(signal.current_match, signal.icon === '0' ? 'N' : 'Y');
        assert.equal(feeds.nextBody('/topic/cowbearish', true), null);
    });

    check('analysis topics: kama, score, warnings and the awkward signal bodies', async () => {
        const { Feeds } = require('./lib/feeds');
        const feeds = new Feeds({ sessions: [] });
        assert.match(feeds.nextBody('/topic/kama.2330', true), /^[0-9]+\.[0-9]{2},(up|down)$/);
        assert.match(feeds.nextBody('/topic/scoringTable.2330', true), /^[0-9]+$/);
        // The Kama screen's series: an object under "kamas" or a bare array led by a short time, one item a
        // minute of the stock's bars, values as strings and numbers; the newest score is the score topic's.
        const series = (symbol) => {
            const body = JSON.parse(feeds.nextBody(`/topic/kamaSeries.${symbol}`, true));
            return Array.isArray(body) ? body : body.kamas;
        };
        const stockQuotes = require('./lib/stockQuotes');
        for (const symbol of ['2330', '2317', '2603']) {
            const items = series(symbol).filter((item) => item.time.length === 12);
            assert.deepEqual(items.map((item) => item.time), stockQuotes.model(symbol).bars.map((bar) => bar.date + bar.hhmm));
            assert.equal(String(items[items.length - 1].scoringTable), feeds.nextBody(`/topic/scoringTable.${symbol}`, true));
            assert.ok(items.some((item) => typeof item.kama === 'string') && items.some((item) => typeof item.kama === 'number'));
        }
        assert.ok(Array.isArray(JSON.parse(feeds.nextBody('/topic/kamaSeries.2317', true))));
        assert.equal(series('2317')[0].time.length, 10);
        assert.ok(!Array.isArray(JSON.parse(feeds.nextBody('/topic/kamaSeries.2330', true))));
        assert.deepEqual(series('1314'), []);
        assert.match(feeds.nextBody('/topic/kamaStatus.2330', true), /^Kama [0-9]+\.[0-9]{2} (多方|空方)$/);
        for (let k = 1; k <= 8; k++) {
            const list = JSON.parse(feeds.nextBody(`/topic/warning0${k}`, true)).stocks;
            assert.ok(Array.isArray(list));
        }
        assert.throws(() => JSON.parse(feeds.nextBody('/topic/warning09', true)));
        assert.equal(feeds.nextBody('/topic/warning10', true), null);
        const wrapped = feeds.nextBody('/topic/cowbear.1101', true);
        assert.ok(wrapped.indexOf('{"content":"') > 0);
        assert.deepEqual(JSON.parse(feeds.nextBody('/topic/cowbear.1216', true)).types, [{ id: '' }]);
        assert.deepEqual(JSON.parse(feeds.nextBody('/topic/cowbear.2882', true)).types, [{ id: '10' }, { id: '20' }]);
        assert.throws(() => JSON.parse(feeds.nextBody('/topic/cowbear.2891', true)));
    });

    check('bars: week and month bars end the trading day before, closing at the reference; counts agree', async () => {
        await pinClock(MONDAY_1030);
        try {
            const reference = Number((await data('api/stock/match', { symbols: ['2330'] })).data[0]
                .bullBearRefPx.split(',')[2]);
            const week = (await data('api/data/BU1-12181a/2330/10')).Data;
            const month = (await data('api/data/BU1-12179a/2330/4')).Data;
            assert.equal(week.length, 10);
            assert.equal(month.length, 4);
            // The week layout keeps its date in cell 0 and close in 6; the month layout shifts them by one.
            assert.deepEqual([week[9][0], Number(week[9][6])], [FRIDAY, reference]);
            assert.deepEqual([month[3][0], month[3][1], Number(month[3][7])], ['2330', FRIDAY, reference]);
            assert.ok(week.every((row, i) => i === 0 || row[0] > week[i - 1][0]), 'oldest first');
            const five = (await data('api/data/BU1-10001a/2330/5')).Data;
            const twenty = (await data('api/data/BU1-10001a/2330/20')).Data;
            assert.deepEqual(twenty.slice(15), five);
            // The readers' fixture of three rows keeps its fixed shape.
            assert.equal((await data('api/data/BU1-10001a/2330/3')).Data[2][0], '20261130');
        } finally {
            await pinClock('');
        }
    });
}

module.exports = { register };
