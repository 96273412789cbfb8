// Self-test of what the strategy pages read: the Marrowin and Tarvik lists of the pages' codes, the Drexo pools
// and energy-surge log, the quote reply's day figures, the Drexo feed's list topics with their timetable and the
// sentiment fixtures, the role feeds' tokens and the sign-in under each role's product. Loaded by selftest.js,
// which passes its helpers in; the checks pin the clock of its private simulator and give it back.
'use strict';

const assert = require('assert/strict');
const { seal, open } = require('./selftest-services');

const ACCOUNT = '0912345678';
const PASSWORD = 'Sim-pass-2468';
const APPS = {
    MarrowinApi: 'appId=W2019041500312&appSecret=7e3c9a15f2d8b4060c1e7a9f3b5d2c48',
    tarvikApi: 'appId=W2020011000587&appSecret=3b7f1d5e9a2c4086e8f0a2c4b6d81e35',
    'nyrel2-api': 'appId=20190415000000731&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a',
};
// The role product ids the terminal signs in with (roles 0, 1, 2 and 6).
const ROLE_PRODUCTS = { 0: '20190415000000000001', 1: 'D01', 2: '20200110000000000002', 6: 'S06' };
// A Wednesday at 10:00: the quotes' day is 2026-12-09 with its first hour traded; the four trading days before it.
const PINNED = '2026-12-09 10:00';
const DAYS = ['20261209', '20261208', '20261207', '20261204', '20261203'];
const MARROWIN_CODES = ['P101', 'P201', 'M301', 'S101', 'S201', 'M302', 'A101', 'A102', 'A103', 'A104', 'B201',
    'B202', 'B203'];
const FORM = { 'Content-Type': 'application/x-www-form-urlencoded' };

function register({ check, request, control, sim, Peer, stompText }) {
    const { ports } = sim;
    let scopeCount = 0;
    const newScope = (name) => `/strat-${process.pid}-${++scopeCount}-${name}/`;
    const post = (route, body, headers = FORM) => request(ports.https, route, { secure: true, method: 'POST', body,
        headers });
    const json = (reply) => {
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString());
    };
    const token = async (scope, family) => json(await post(`${scope}${family}/auth`, APPS[family])).token;
    const bearer = (scope, family, route, tokenText, body = '') => post(`${scope}${family}/${route}`, body,
        { 'Content-Type': 'application/json', Authorization: `Bearer ${tokenText}` });
    const withClock = async (time, body) => {
        await control(ports, 'POST', '/clock', { time });
        try {
            await body();
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
        }
    };
    // The data API's quotes of the symbols, by symbol.
    const quotes = async (scope, symbols) => {
        const data = await token(scope, 'nyrel2-api');
        const reply = json(await bearer(scope, 'nyrel2-api', 'api/stock/quote', data, JSON.stringify({ symbols })));
        return new Map(reply.data.map((item) => [item.symbol, item]));
    };
    const stockTable = async (scope) => {
        const data = await token(scope, 'nyrel2-api');
        const reply = await request(ports.https, `${scope}nyrel2-api/api/data/BU25-14693b`, { secure: true,
            headers: { Authorization: `Bearer ${data}` } });
        return new Set(json(reply).Data.map((row) => row[0]));
    };

    check('strategy: each Marrowin code lists its own stocks of the table; five days give more rows than one', async () => {
        await withClock(PINNED, async () => {
            const scope = newScope('marrowin');
            const tokenText = await token(scope, 'MarrowinApi');
            const table = await stockTable(scope);
            const seen = new Set();
            for (const code of MARROWIN_CODES) {
                const history = async (days) => json(await bearer(scope, 'MarrowinApi',
                    `api/logic/history/strategy/${code}?days=${days}`, tokenText)).data;
                const one = await history(1);
                const five = await history(5);
                assert.ok(one.length > 0 && five.length > one.length, `${code}: ${one.length} then ${five.length}`);
                for (const row of five) {
                    assert.equal(row.id, code);
                    assert.ok(table.has(row.symbol), `${code}: ${row.symbol} is in the stock table`);
                    assert.ok(DAYS.includes(row.datetime.slice(0, 8)), row.datetime);
                    assert.ok(row.datetime.slice(8) > '0900' && row.datetime.slice(8) <= '1330', row.datetime);
                }
                // One day is the quotes' day, up to the clock.
                assert.ok(one.every((row) => row.datetime.startsWith(DAYS[0]) && row.datetime.slice(8) <= '1000'));
                // The strategy's stocks are those of its newest day, at the quote's price.
                const stocks = json(await bearer(scope, 'MarrowinApi', `api/logic/strategy/${code}`, tokenText)).data;
                assert.deepEqual(stocks.map((row) => row.symbol), one.map((row) => row.symbol));
                const quoted = await quotes(scope, stocks.map((row) => row.symbol));
                for (const row of stocks) assert.equal(row.price, quoted.get(row.symbol).price, `${code} ${row.symbol}`);
                // The side of the code shows in the signs of the changes.
                const signs = new Set(five.map((row) => Math.sign(Number(row.change))));
                if (code.startsWith('P') || code.startsWith('A')) assert.deepEqual([...signs], [1], code);
                if (code.startsWith('S') || code.startsWith('B')) assert.deepEqual([...signs], [-1], code);
                seen.add(one.map((row) => row.symbol).join(','));
            }
            assert.equal(seen.size, MARROWIN_CODES.length, 'every code picks its own stocks');
            // Another code keeps the fixed fixture the data centre's tests read.
            const fixture = json(await bearer(scope, 'MarrowinApi', 'api/logic/strategy/S1', tokenText)).data;
            assert.deepEqual(fixture.map((row) => row.symbol), ['2330', '2317']);
            // An expired token gets 401 on the pages' paths until a new one is issued.
            await control(ports, 'POST', '/service/expire', { path: scope, family: 'MarrowinApi' });
            const route = 'api/logic/history/strategy/P101?days=5';
            assert.equal((await bearer(scope, 'MarrowinApi', route, tokenText)).status, 401);
            assert.equal((await bearer(scope, 'MarrowinApi', route, await token(scope, 'MarrowinApi'))).status, 200);
            await control(ports, 'POST', '/service/reset', { path: scope });
        });
    });

    check('strategy: a lately listed stock\'s Marrowin history grows during the session, newest first', async () => {
        const scope = newScope('marrowin-symbol');
        const tokenText = await token(scope, 'MarrowinApi');
        const history = async (symbol) => json(await bearer(scope, 'MarrowinApi', `api/logic/history/${symbol}`,
            tokenText)).data;
        const listed = {};
        for (const time of ['2026-12-09 09:10', '2026-12-09 12:00']) {
            await withClock(time, async () => {
                listed[time] = await history('6902');
            });
        }
        const [morning, noon] = [listed['2026-12-09 09:10'], listed['2026-12-09 12:00']];
        assert.ok(noon.length > morning.length, `${morning.length} then ${noon.length}`);
        for (const rows of [morning, noon]) {
            const keys = rows.map((row) => row.datetime);
            assert.deepEqual(keys, [...keys].sort().reverse(), 'newest first');
            for (const row of rows) {
                assert.equal(row.symbol, '6902');
                assert.ok(MARROWIN_CODES.includes(row.id), row.id);
                assert.ok(row.datetime.length === 12 && Number(row.price) > 0, JSON.stringify(row));
            }
            // Today's signals only up to the clock; one day's 14:00 summary among the earlier days'.
            assert.ok(rows.some((row) => row.datetime.endsWith('1400')));
        }
        assert.ok(morning.filter((row) => row.datetime.startsWith('20261209')).every((row) => row.datetime.slice(8) <= '0910'));
        // Other stocks keep the fixed fixture the data centre's tests read.
        assert.deepEqual((await history('2330')).map((row) => row.id), ['M1', 'M2']);
        await control(ports, 'POST', '/service/reset', { path: scope });
    });

    check('strategy: the induction stocks\' Marrowin high/low marks lie on their own K-line days, newest first', async () => {
        await withClock(PINNED, async () => {
            const scope = newScope('marrowin-marks');
            const tokenText = await token(scope, 'MarrowinApi');
            const data = await token(scope, 'nyrel2-api');
            const marks = async (symbol) => json(await bearer(scope, 'MarrowinApi', `api/logic/highLow/${symbol}`,
                tokenText)).datas.slice(2);
            const quoted = await quotes(scope, ['2454']);
            for (const [symbol, days] of [['2454', 999], ['6904', 4], ['6901', 30]]) {
                const kline = json(await request(ports.https, `${scope}nyrel2-api/api/data/BU1-10001a/${symbol}/999`,
                    { secure: true, headers: { Authorization: `Bearer ${data}` } })).Data;
                assert.equal(kline.length, days, symbol);
                const byDate = new Map(kline.map((row) => [row[0], row]));
                const rows = await marks(symbol);
                assert.deepEqual(rows.map((row) => row.type), ['H', 'L', 'X', 'H', 'H', 'L'], symbol);
                for (const row of rows) assert.ok(byDate.has(row.date), `${symbol} ${row.date}`);
                const dates = rows.map((row) => row.date);
                assert.deepEqual(dates, [...dates].sort().reverse(), 'newest first');
                const newest = kline[kline.length - 1];
                assert.equal(rows[0].date, newest[0]);
                assert.equal(rows[1].date, newest[0]);
                // The fourth mark's high is the stock's price: its quote's last, else its newest close.
                const price = symbol === '2454' ? Number(quoted.get('2454').price) : Number(newest[6]);
                assert.equal(Number(rows[3].high), Number(price.toFixed(2)), symbol);
                assert.ok(Number(rows[4].high) > price && Number(rows[5].low) < price, symbol);
            }
            // Other stocks keep the fixed fixture the data centre's tests read.
            assert.deepEqual((await marks('2330')).map((row) => row.type + row.date), ['H20261201', 'L20261202']);
        });
    });

    check('strategy: in a scope of the market a list row\'s high and low marks are its 20 days\' high and low', async () => {
        await withClock(PINNED, async () => {
            const scope = newScope('marrowin-match');
            await control(ports, 'POST', '/service/market', { path: scope, on: true });
            try {
                const tokenText = await token(scope, 'MarrowinApi');
                const data = await token(scope, 'nyrel2-api');
                const symbols = [...await stockTable(scope)].slice(0, 40);
                const items = json(await bearer(scope, 'MarrowinApi', 'api/logic/highLow/match', tokenText,
                    JSON.stringify({ symbols }))).data;
                assert.deepEqual(items.map((item) => item.symbol), symbols);
                const quoted = await quotes(scope, symbols);
                let above = 0;
                for (const item of items.slice(0, 5)) {
                    const kline = json(await request(ports.https, `${scope}nyrel2-api/api/data/BU1-10001a/${item.symbol}/21`,
                        { secure: true, headers: { Authorization: `Bearer ${data}` } })).Data.slice(0, -1);
                    assert.equal(Number(item.first.high), Math.max(...kline.map((row) => Number(row[4]))), item.symbol);
                    assert.equal(Number(item.second.low), Math.min(...kline.map((row) => Number(row[5]))), item.symbol);
                }
                for (const item of items) {
                    assert.deepEqual([Object.keys(item).length, item.first.type, item.second.type], [8, 'H', 'L']);
                    if (Number(quoted.get(item.symbol).price) > Number(item.first.high)) ++above;
                }
                // A mark is a break out of the range, not every row's.
                assert.ok(above < symbols.length / 2, `${above} of ${symbols.length} rows above their 20-day high`);
            } finally {
                await control(ports, 'POST', '/service/reset', { path: scope });
            }
        });
    });

    check('strategy: the Tarvik chains of the pages\' codes, the 23301 fixture, the empty match and the quotes', async () => {
        await withClock(PINNED, async () => {
            const scope = newScope('tarvik');
            const tokenText = await token(scope, 'tarvikApi');
            const table = await stockTable(scope);
            const tarvik = async (route, body) => json(await bearer(scope, 'tarvikApi', route, tokenText, body));
            const match = async (symbols) => (await bearer(scope, 'tarvikApi', 'api/cowbear/match', tokenText,
                JSON.stringify({ symbols }))).body.toString();

            // Signal strategies: today's list between 09:00 and the clock; 901's stocks attack, 902's do not.
            for (const code of ['901', '902']) {
                const list = (await tarvik(`api/strategy/historyToday/${code}`)).data;
                assert.ok(list.length > 0, code);
                assert.ok(list.every((row) => row.id === code && row.datetime.startsWith(DAYS[0])
                    && row.datetime.slice(8) <= '0959' && table.has(row.symbol)), code);
                const text = await match(list.map((row) => row.symbol));
                if (code === '902') {
                    assert.equal(text, '{"data":[]}');
                } else {
                    const items = JSON.parse(text).data;
                    assert.ok(items.length > 0);
                    for (const item of items) {
                        for (const key of ['attack_m', 'volume_p', 'volume', 'price', 'change_range']) {
                            assert.ok(Number.isFinite(Number(item[key])), `${item.symbol} ${key}`);
                        }
                    }
                    const quoted = await quotes(scope, items.map((item) => item.symbol));
                    for (const item of items) assert.equal(item.price, quoted.get(item.symbol).price);
                }
            }

            // Bull/bear types: today's stocks with their icons and nested signals, five days of history.
            const types = ['903', '904', '905', '906', '911', '912', '913', '914', '915', '916', '917'];
            const todayLists = new Set();
            for (const code of types) {
                for (const route of [`api/cowbear/typeAndHistory/${code}`, `api/cowbear/typeAllDayAndHistory/${code}`]) {
                    const items = (await tarvik(`${route}?down_m=0.1&up_m=0.1`)).data;
                    assert.ok(items.length > 0, route);
                    for (const item of items) {
                        assert.ok(item.icon === '0' || item.icon === code[0], `${route}: icon ${item.icon}`);
                        assert.equal(item.historys.symbol, item.symbol);
                        assert.equal(item.historys.id, code);
                    }
                    todayLists.add(items.map((item) => item.symbol).join(','));
                }
                const history = (await tarvik(`api/cowbear/history/type/${code}?down_m=0.1&up_m=0.1`)).data;
                assert.ok(history.length > 0 && history.every((row) => row.id === code
                    && DAYS.includes(row.datetime.slice(0, 8))), code);
            }
            assert.equal(todayLists.size, types.length, 'each type lists its own stocks (both paths alike)');
            const prefixed = (await tarvik('api/cowbear/typeAllDayAndHistory/906')).data.map((item) => item.symbol);
            assert.deepEqual(prefixed.slice(0, 2), ['23301', '2330']);

            // Joker strategies: today's stocks with icons; five days of history.
            for (const code of ['907', '908', '909', '910']) {
                const today = (await tarvik(`api/strategy/joker/historyToday/${code}`)).data;
                assert.ok(today.length > 0 && today.every((row) => row.id === code && 'icon' in row
                    && row.datetime.startsWith(DAYS[0])), code);
                const history = (await tarvik(`api/strategy/joker/history/${code}`)).data;
                assert.ok(history.length > today.length, code);
            }

            // Pools: stocks whose last signal is the pool's, two stocks without signals; the pool's history.
            for (const code of ['921', '922', '923', '924']) {
                const items = (await tarvik(`api/strategy/strategyLongShortList/${code}/7`)).data;
                const signalled = items.filter((item) => item.short_buysell_logs);
                assert.ok(signalled.length > 0, code);
                assert.equal(items.length - signalled.length, 2);
                for (const item of signalled) {
                    assert.deepEqual(item.long_matchs, item.short_buysell_logs);
                    assert.equal(item.short_buysell_logs.at(-1).id, code);
                    assert.equal(item.short_buysell_logs.at(-1).symbol, item.symbol);
                }
                const history = (await tarvik(`api/strategy/strategyLongShort/history/${code}`)).data;
                assert.ok(history.length > signalled.length && history.every((row) => row.id === code), code);
            }

            // The quote reply carries the day's figures the rows read, consistent with the price.
            const quoted = await quotes(scope, ['2330', '1314', '23301']);
            const q = quoted.get('2330');
            for (const key of ['avgPrice', 'open', 'high', 'low', 'close', 'volume']) assert.ok(key in q, key);
            assert.equal(q.close, q.price);
            assert.ok(Number(q.low) <= Number(q.close) && Number(q.close) <= Number(q.high));
            assert.ok(Number(q.volume) > 0);
            assert.equal(quoted.get('1314').volume, '0'); // suspended
            assert.ok(quoted.has('23301'));
            await control(ports, 'POST', '/service/reset', { path: scope });
        });
    });

    check(
        'strategy: a plain stock\'s Tarvik chart: weeks of minute bars inside its day bars, EMAs, signals, matches',
        async () => {
            await withClock(PINNED, async () => {
                const scope = newScope('tarvik-chart');
                const dataToken = await token(scope, 'nyrel2-api');
                const tarvikToken = await token(scope, 'tarvikApi');
                const get = async (route) => json(await request(
                    ports.https, `${scope}nyrel2-api/${route}`,
                    {secure: true, headers: {Authorization: `Bearer ${dataToken}`}}));
                const tarvik = async (route) => json(await bearer(scope, 'tarvikApi', route, tarvikToken));
                const dayRows = (await get('api/data/BU1-10001a/2330/20')).Data;
                const today = await get('api/stock/mk/2330');
                const onBar = (bars) => new Set(bars.map((bar) => `${bar.date}${bar.hhmm}`));

                // Each earlier day's minute bars open, close, range and add up as its day bar; today's end at
                // the clock. Bars shorter than an hour end by 13:30, the hour bars by 14:00.
                for (const [period, perDay, last] of [
                         [5, 54, '1330'], [15, 18, '1330'], [30, 9, '1330'], [60, 5, '1400']]) {
                    const bars = (await get(`api/stock/mkHistory/${period}/2330`)).data;
                    for (const row of dayRows) {
                        const day = bars.filter((bar) => bar.date === row[0]);
                        assert.equal(day.length, perDay, `${period}/${row[0]}`);
                        assert.deepEqual(
                            [
                                day[0].open,
                                String(Math.max(...day.map((bar) => Number(bar.high))).toFixed(2)),
                                String(Math.min(...day.map((bar) => Number(bar.low))).toFixed(2)),
                                day[perDay - 1].close,
                                String(day.reduce((sum, bar) => sum + Number(bar.volume), 0))
                            ],
                            [row[3], row[4], row[5], row[6], row[7]], `${period}/${row[0]}`);
                        assert.equal(day[perDay - 1].hhmm, last, `${period}/${row[0]}`);
                    }
                    const todays = bars.filter((bar) => bar.date === DAYS[0]);
                    assert.equal(bars.length, dayRows.length * perDay + todays.length, `${period}`);
                    assert.equal(todays.length, Math.ceil(60 / period), `${period}`);
                    assert.equal(todays[todays.length - 1].close, today[today.length - 1].close, `${period}`);
                }

                // The EMAs lie on the bars and the days they average; the daily one ends the day before.
                for (const [kind, period] of [['5mk', 5], ['30mk', 30]]) {
                    const bars = (await get(`api/stock/mkHistory/${period}/2330`)).data;
                    const emas = (await tarvik(`api/ema/${kind}/2330`)).data;
                    assert.deepEqual([...onBar(emas)], [...onBar(bars)], kind);
                    const low = Math.min(...bars.map((bar) => Number(bar.low)));
                    const high = Math.max(...bars.map((bar) => Number(bar.high)));
                    assert.ok(emas.every((e) => Number(e.ema) >= low && Number(e.ema) <= high), kind);
                }
                const daily = (await tarvik('api/ema/23/2330')).data;
                assert.equal(daily[daily.length - 1].date, DAYS[1]);

                // A day of signals up to the clock, at the closes of their minutes, two sharing the first
                // minute.
                const signals = (await tarvik('api/strategy/strategyLongShort/history/symbol/2330')).data;
                const closes = new Map(today.map((bar) => [`${bar.date}${bar.hhmm}`, bar.close]));
                assert.ok(signals.length >= 2);
                assert.equal(signals[0].datetime, signals[1].datetime);
                assert.notEqual(signals[0].id, signals[1].id);
                for (const signal of signals) {
                    assert.ok(/^(90[1-9]|910|101)$/.test(signal.id), signal.id);
                    assert.ok(
                        signal.datetime.startsWith(DAYS[0]) && signal.datetime.slice(8) <= '1000',
                        signal.datetime);
                    assert.equal(signal.price, closes.get(signal.datetime), signal.datetime);
                }

                // Long matches take turns between 903 and 904; short logs are confirmed but the newest; all
                // on bars.
                const matches = await tarvik('api/strategy/strategyLongShort/2330/5');
                const thirty = onBar((await get('api/stock/mkHistory/30/2330')).data);
                assert.deepEqual([...new Set(matches.long_matchs.map((m) => m.strategy_id))], ['903', '904']);
                const statuses = matches.short_buysell_logs.map((log) => log.status);
                assert.deepEqual([statuses.at(-1), ...new Set(statuses.slice(0, -1))], ['0', '1']);
                for (const item of [...matches.long_matchs, ...matches.short_buysell_logs]) {
                    assert.ok(thirty.has(`${item.date}${item.hhmm}`), JSON.stringify(item));
                }

                // 6116 ranges 9.95 to 10.10 across the tick step at 10.00, the same in its quote and its
                // bars.
                const [narrow] =
                    (await bearer(scope, 'nyrel2-api', 'api/stock/match', dataToken, JSON.stringify({
                         symbols: ['6116']
                     })).then(json))
                        .data;
                assert.equal(narrow.dayHighLow, '10.10,9.95');
                const prices = new Set((await get('api/stock/mk/6116'))
                                           .flatMap((bar) => [bar.open, bar.high, bar.low, bar.close]));
                const ladder = new Set(['9.95', '9.96', '9.97', '9.98', '9.99', '10.00', '10.05', '10.10']);
                assert.ok([...prices].every((price) => ladder.has(price)), [...prices].join());
                assert.ok(prices.has('10.10') && prices.has('9.95'));
                await control(ports, 'POST', '/service/reset', {path: scope});
            });
        });

    check('strategy: the Drexo pools of the day, the wrapped pool and the energy-surge log', async () => {
        await withClock(PINNED, async () => {
            const scope = newScope('drexo');
            const table = await stockTable(scope);
            const drexo = async (code) => {
                const params = { deviceToken: '', deviceUUID: 'selftest', deviceType: 'W', memberToken: 'mt-selftest' };
                const reply = json(await post(`${scope}FinancialDrexoApi/dataTransNoAes.do`, seal(code, params)));
                const inner = JSON.parse(reply.response_data);
                assert.equal(inner.result, '0', JSON.stringify(inner));
                return inner.stocks;
            };
            const pools = new Set();
            for (const code of ['DKF_O_61', 'DKF_O_62', 'DKF_O_63', 'DKF_O_64', 'DKF_O_71']) {
                const stocks = code === 'DKF_O_71' ? JSON.parse(await drexo(code)) : await drexo(code);
                assert.ok(stocks.length >= 8, code);
                assert.ok(stocks.every((stock, i) => table.has(stock.stockNo) && stock.sort === String(i + 1)), code);
                pools.add(stocks.map((stock) => stock.stockNo).join(','));
            }
            assert.equal(pools.size, 5, 'each pool its own stocks');
            assert.deepEqual(await drexo('DKF_O_118'), [{ symbol: '2454' }]);
            const surges = await drexo('DKF_O_99');
            assert.equal(surges.length, 3);
            for (const surge of surges) {
                assert.match(surge.triggerTime, /^2026\/12\/09 (09:[0-5][0-9]|10:00)$/);
                assert.ok(table.has(surge.stockNo) && Number(surge.triggerPrice) > 0);
            }
            await control(ports, 'POST', '/service/reset', { path: scope });
        });
    });

    // A STOMP client of the Drexo feed under a path of its own: connected, with the messages it received.
    const drexoFeed = async (path) => {
        const peer = await Peer.open(`wss://127.0.0.1:${ports.https}${path}FinancialDrexoWebSocket/chat/websocket`);
        peer.send(stompText('CONNECT', { 'accept-version': '1.1' }));
        assert.equal((await peer.frame()).command, 'CONNECTED');
        return peer;
    };
    const subscribe = async (peer, destination, id) => {
        peer.send(stompText('SUBSCRIBE', { id, destination }));
        const frame = await peer.frame();
        assert.equal(frame.command, 'MESSAGE');
        assert.equal(frame.headers.destination, destination);
        return frame.body;
    };

    check('drexo feed: every list topic answers a snapshot of its shape, newest first, on the quotes\' day', async () => {
        await withClock(PINNED, async () => {
            const path = `/drexo-shape-${process.pid}/`;
            await control(ports, 'POST', '/feeds', { path, snapshots: true, rate: 0 });
            const peer = await drexoFeed(path);
            const lists = [
                '/topic/longShortWarning', '/topic/poolFilter', '/topic/poolEmptyFilter',
                '/topic/strongAttack', '/topic/weakAttack', '/topic/bigBuy', '/topic/bigSell', '/topic/gapUp',
                '/topic/gapDown', '/topic/breakHigh', '/topic/rebot.1', '/topic/rebot.2', '/topic/rebot.3',
                '/topic/rebotEmpty.1', '/topic/rebotEmpty.2', '/topic/rebotEmpty.3'
            ];
            for (const [i, destination] of lists.entries()) {
                const stocks = JSON.parse(await subscribe(peer, destination, `sub-${i}`)).stocks;
                assert.ok(stocks.length > 0, destination);
                const times = stocks.map((row) => row.time);
                assert.deepEqual(times, [...times].sort().reverse(), `${destination} newest first`);
                for (const row of stocks) {
                    assert.match(row.time, /^2026\/12\/09 (09:[0-5][0-9]|10:00)$/, destination);
                    for (const key of ['stockNo', 'price', 'pxSpread', 'pxSpreadRate']) assert.ok(key in row, key);
                    if (destination.includes('Warning') || destination.includes('Filter')) {
                        assert.match(row.type, /^(long|short)(15|30|60|120)$/);
                        assert.equal(row.type.startsWith('long'), Number(row.pxSpread) > 0, destination);
                    } else {
                        assert.ok(row.data !== undefined, destination);
                    }
                }
                if (destination === '/topic/poolFilter') assert.ok(stocks.every((row) => row.type.startsWith('long')));
                if (destination === '/topic/poolEmptyFilter') {
                    assert.ok(stocks.every((row) => row.type.startsWith('short')));
                }
            }
            const kinds = new Set(JSON.parse(await subscribe(peer, '/topic/longShortWarning', 'again')).stocks
                .map((row) => row.type.replace(/[0-9]+$/, '')));
            assert.deepEqual([...kinds].sort(), ['long', 'short']);
            const energy = JSON.parse(await subscribe(peer, '/topic/volumeEnergyEarly', 'energy')).stocks;
            assert.ok(energy.length > 0 && energy.every((row) => /^[1-5]$/.test(row.power)));
            const content = JSON.parse(JSON.parse(await subscribe(peer, '/topic/sentiment/star', 'star')).content);
            assert.ok(content.down_p > 0 && content.up_p > 0);
            assert.ok(Math.abs(content.up_p + content.down_p - 100) < 1e-9);
            peer.end();
            await control(ports, 'POST', '/feeds', { path, snapshots: false, rate: 0 });
        });
    });

    check('drexo feed: the scout list\'s pool topics give a stock\'s signals with their direction and period', async () => {
        await withClock(PINNED, async () => {
            const path = `/drexo-scout-${process.pid}/`;
            await control(ports, 'POST', '/feeds', { path, snapshots: true, rate: 0 });
            const peer = await drexoFeed(path);
            const sides = { '/topic/poolHistoryDaily.2330': 'long', '/topic/poolEmptyHistoryDaily.2330': 'short' };
            for (const [i, [destination, word]] of Object.entries(sides).entries()) {
                const stocks = JSON.parse(await subscribe(peer, destination, `scout-${i}`)).stocks;
                assert.ok(stocks.length > 0, destination);
                for (const row of stocks) {
                    assert.match(row.type, new RegExp(`^${word}(15|30|60|120)$`), destination);
                    assert.match(row.time, /^[0-9]{4}\/[0-9]{2}\/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$/, destination);
                }
            }
            peer.end();
            await control(ports, 'POST', '/feeds', { path, snapshots: false, rate: 0 });
        });
    });

    check('drexo feed: the alert topics name the watch list\'s stocks at their own prices, newest first', async () => {
        await withClock(PINNED, async () => {
            const path = `/drexo-alerts-${process.pid}/`;
            await control(ports, 'POST', '/feeds', { path, snapshots: true, rate: 0 });
            const peer = await drexoFeed(path);
            const topics = ['/topic/volumeEnergy', '/topic/infantry', '/topic/infantryShort', '/topic/turnoverKama',
                '/topic/turnoverKamaShort', '/topic/dailyVE1', '/topic/dailyVE2'];
            for (const [i, destination] of topics.entries()) {
                const stocks = JSON.parse(await subscribe(peer, destination, `alert-${i}`)).stocks;
                for (const symbol of ['2330', '2317', '2454']) {
                    assert.ok(stocks.some((row) => row.stockNo === symbol), `${destination} ${symbol}`);
                }
                const times = stocks.map((row) => row.time);
                assert.deepEqual(times, [...times].sort().reverse(), `${destination} newest first`);
                for (const row of stocks) {
                    // Seconds too: the induction list cuts the time of day at characters 11 to 18.
                    assert.match(row.time, /^2026\/12\/09 (09:[0-5][0-9]|10:00):[0-5][0-9]$/, destination);
                    const change = Number(row.pxSpread);
                    assert.ok(Number.isFinite(Number(row.price)) && Number.isFinite(change), destination);
                    if (destination === '/topic/volumeEnergy') assert.ok(!('spreadType' in row));
                    else assert.equal(row.spreadType, change > 0 ? '1' : change < 0 ? '0' : '2', destination);
                }
            }
            peer.end();
            await control(ports, 'POST', '/feeds', { path, snapshots: false, rate: 0 });
        });
    });

    check('drexo feed: updates follow the clock\'s timetable in trading hours only; sentiment fixtures by control', async () => {
        const path = `/drexo-time-${process.pid}/`;
        await withClock('2026-12-09 10:00', async () => {
            await control(ports, 'POST', '/feeds', { path, snapshots: true, rate: 0 });
            const peer = await drexoFeed(path);
            const first = JSON.parse(await subscribe(peer, '/topic/strongAttack', 'strong')).stocks;
            await subscribe(peer, '/topic/sentiment/star', 'star');
            // Half an hour on, one round sends the grown list and the new sentiment; another round nothing new.
            await control(ports, 'POST', '/clock', { time: '2026-12-09 10:30' });
            const tick = async () => (await control(ports, 'POST', '/feeds/tick', { path })).json.delivered;
            assert.equal(await tick(), 2);
            const later = new Map();
            for (let i = 0; i < 2; ++i) {
                const frame = await peer.frame();
                later.set(frame.headers.destination, frame.body);
            }
            const grown = JSON.parse(later.get('/topic/strongAttack')).stocks;
            assert.ok(grown.length > first.length);
            assert.deepEqual(grown.slice(grown.length - first.length), first);
            assert.equal(await tick(), 0);
            // After the close and on a Saturday no update goes out.
            for (const time of ['2026-12-09 14:00', '2026-12-12 10:40']) {
                await control(ports, 'POST', '/clock', { time });
                assert.equal(await tick(), 0, time);
            }
            // The sentiment fixtures reach the subscriber at once and later snapshots under the path.
            const cases = [['body13', 13, null], ['body14', 14, null], ['down49.9', null, 49.9], ['down120', null, 120]];
            for (const [fixture, length, down] of cases) {
                const set = await control(ports, 'POST', '/feeds/sentiment', { path, fixture });
                assert.equal(set.json.delivered, 1, fixture);
                const body = (await peer.frame()).body;
                if (length !== null) assert.equal(body.length, length);
                if (down !== null) assert.equal(JSON.parse(JSON.parse(body).content).down_p, down);
                assert.equal(await subscribe(peer, '/topic/sentiment/star', 'star'), body);
            }
            const bad = await control(ports, 'POST', '/feeds/sentiment', { path, fixture: 'nope' });
            assert.equal(bad.status, 400);
            await control(ports, 'POST', '/feeds/sentiment', { path, fixture: '' });
            assert.ok(JSON.parse(await subscribe(peer, '/topic/sentiment/star', 'star')).content.includes('up_p'));
            peer.end();
            await control(ports, 'POST', '/feeds', { path, snapshots: false, rate: 0 });
        });
    });

    check('roles: the member signs in under each role\'s product; the role feeds take their own tokens', async () => {
        const scope = newScope('roles');
        for (const [role, productId] of Object.entries(ROLE_PRODUCTS)) {
            const reply = json(await post(`${scope}CorvaniApi/dataTrans.do`, seal('ZRK_O_01', { account: ACCOUNT,
                pwd: PASSWORD, productId, deviceType: 'W', deviceToken: '', deviceUUID: 'selftest' })));
            const inner = open('ZRK_O_01', reply.response_data);
            assert.equal(inner.result, '0', `role ${role}`);
            assert.match(inner.memberToken, /^mt-/);
        }
        const tarvikToken = await token(scope, 'tarvikApi');
        assert.match(await token(scope, 'MarrowinApi'), /^marrowinapi-[0-9a-f]{32}$/);
        assert.match(tarvikToken, /^tarvikapi-[0-9a-f]{32}$/);
        const connect = async (route, headers) => {
            const peer = await Peer.open(`wss://127.0.0.1:${ports.https}${scope}${route}`);
            peer.send(stompText('CONNECT', { 'accept-version': '1.1', ...headers }));
            const { command } = await peer.frame();
            peer.end();
            return command;
        };
        const cases = [
            ['tarvikWebSocket/portfolio/websocket/', { Bearer: tarvikToken }, 'CONNECTED'],
            ['tarvikWebSocket/portfolio/websocket/', {}, 'ERROR'],
            ['nyrel2-realtime/portfolio/websocket', { Bearer: tarvikToken }, 'ERROR'],
            ['FinancialDrexoWebSocket/chat/websocket', {}, 'CONNECTED'],
            ['FinancialDrexoWebSocket/chat/websocket', { Bearer: 'wrong' }, 'ERROR'],
        ];
        for (const [route, headers, wanted] of cases) assert.equal(await connect(route, headers), wanted, route);
        await control(ports, 'POST', '/service/reset', { path: scope });
    });

    check(
        'strategy: Skelvar tactics are kept per member, new ones named by the service, their values read back',
        async () => {
            const strategy = require('./lib/strategy');
            const envelope = require('./lib/envelope');
            const scope = {};
            // The fields as the client sends them, summed in the code's order (member id and condition
            // unsummed).
            const send = (txid, member, extra = {}) => {
                const fields = {deviceToken: 'dt', deviceUUID: 'du', deviceType: 'M', memberToken: 'mt'};
                if (member !== null)
                    fields.memberId = member;
                Object.assign(fields, extra);
                const summed = Object.entries(fields)
                                   .filter(([key]) => key !== 'memberId' && key !== 'condition')
                                   .map(([, value]) => value);
                fields.checksum = envelope.checksumOf(txid, summed).checksum;
                return strategy.dataTrans(
                    'SkelvarApi', txid, fields, scope, (reply) => ({result: '0', ...reply}),
                    () => ({result: '1009'}));
            };
            const condition = [{id: 'A02', val: '5'}, {id: 'B"1\\', val: 'x"y'}];
            assert.equal(
                send('KSV_O_61', 'm1', {tacticsId: '', tacticsName: '我的 "策略"', condition}).result, '0');
            assert.equal(
                send('KSV_O_61', 'm2', {tacticsId: '', tacticsName: 'other', condition: []}).result, '0');
            const mine = send('KSV_O_102', 'm1').tactics;
            assert.equal(mine.length, 1);
            assert.match(mine[0].id, /^T\d+$/);
            assert.equal(mine[0].title, '我的 "策略"');
            assert.deepEqual(
                mine[0].condition, [{id: 'A02', default_limit: '5'}, {id: 'B"1\\', default_limit: 'x"y'}]);
            const theirs = send('KSV_O_102', 'm2').tactics;
            assert.notEqual(theirs[0].id, mine[0].id);
            // A saved tactic's stocks narrow with its conditions; an unknown id keeps the plain answer.
            assert.equal(send('KSV_O_63', null, {tacticsId: mine[0].id}).stocks.length, 7);
            assert.equal(send('KSV_O_63', null, {tacticsId: theirs[0].id}).stocks.length, 9);
            assert.equal(send('KSV_O_63', null, {tacticsId: 'none'}).stocks[0].stockNo, '3008');
            assert.equal(send('KSV_O_62', 'm1', {tacticsId: mine[0].id}).result, '0');
            assert.deepEqual(send('KSV_O_102', 'm1').tactics, []);
            assert.equal(send('KSV_O_102', 'm2').tactics.length, 1);
            const catalogue = send('KSV_O_101', null).condition;
            assert.ok(
                catalogue.some((item) => item.title.includes('"')) &&
                catalogue.some((item) => item.title.includes('\\')));
        });

    check('strategy: Drexo combined tactics are kept per member, with their names as sent', async () => {
        const strategy = require('./lib/strategy');
        const envelope = require('./lib/envelope');
        const scope = {};
        const send = (txid, member, extra = {}) => {
            const fields =
                {deviceToken: 'dt', deviceUUID: 'du', deviceType: 'W', memberUid: member, ...extra};
            const summed = ['deviceToken', 'deviceUUID', 'deviceType', 'memberUid'].map((key) => fields[key]);
            fields.checksum = envelope.checksumOf(txid, summed).checksum;
            return strategy.dataTrans(
                'FinancialDrexoApi', txid, fields, scope, (reply) => ({result: '0', ...reply}),
                () => ({result: '1009'}));
        };
        // The test account's one tactic of two rankings; the group fixture account has none.
        assert.deepEqual(
            JSON.parse(send('DKF_O_137', 'M10024680').strategy).map((t) => t.tactics), ['301,304']);
        assert.deepEqual(JSON.parse(send('DKF_O_137', 'M10000050').strategy), []);
        const saved = [{uid: '1797211800', name: 'say "hi" \\ back', tactics: '201,301'}];
        assert.equal(send('DKF_O_138', 'M10000050', {strategy: saved}).result, '0');
        assert.deepEqual(JSON.parse(send('DKF_O_137', 'M10000050').strategy), saved);
        assert.deepEqual(JSON.parse(send('DKF_O_137', 'M10024680').strategy).map((t) => t.uid), ['u0']);
    });
}

module.exports = { register };
