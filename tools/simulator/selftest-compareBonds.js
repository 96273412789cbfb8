// Self-test of what the comparison page reads: the fundamentals of a list of stocks (known stocks only, one
// column per stock the same in every list, the close matching the stock's quote reference, a negative PEG and a
// negative capital expenditure), the report links of a list, web addresses and the two that are not, and the
// bond list's issue terms and the expiring bonds of a switched scope, and the quote fixtures of the Tarvik rows. Loaded by
// selftest.js, which passes its helpers in.
'use strict';

const assert = require('assert/strict');
const { seal } = require('./selftest-services');

const FORM = { 'Content-Type': 'application/x-www-form-urlencoded' };
const DATA_APP = 'appId=20190415000000731&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a';
const KEYS = ['EPS', 'YoY_data', 'YoY_month', 'YoY_year', 'gross_margin', 'operating_profit_ratio', 'income_margin',
    'PER', 'PB', 'PEG', 'close_price', 'yield1', 'yield5', 'net_profit_after_tax', 'ROE', 'ROA',
    'contract_liabilities', 'capital_expenditures', 'equity', 'receivables_turnover_ratio', 'inventory_turnover'];

function register({ check, request, control, sim, Peer, stompText, token: feedToken }) {
    const { ports } = sim;
    let scopeCount = 0;
    const newScope = (name) => `/cmp-${process.pid}-${++scopeCount}-${name}/`;
    const skelvar = async (scope, code, stockNo) => {
        const params = { deviceToken: '', deviceUUID: 'selftest', deviceType: 'W', memberToken: 'mt-selftest', stockNo };
        const reply = await request(ports.https, `${scope}SkelvarApi/dataTransNoAes.do`,
            { secure: true, method: 'POST', body: seal(code, params), headers: FORM });
        assert.equal(reply.status, 200, reply.body.toString());
        const inner = JSON.parse(JSON.parse(reply.body.toString()).response_data);
        assert.equal(inner.result, '0', JSON.stringify(inner));
        return inner;
    };

    check('compare: a list gets the figures of its known stocks, each stock the same in every list', async () => {
        const scope = newScope('figures');
        const { stocks } = await skelvar(scope, 'KSV_O_91', '2330,9999,2303,2317');
        assert.deepEqual(stocks.map((s) => s.stockNo), ['2330', '2303', '2317']);
        assert.equal(stocks[0].stockName, '台積電');
        for (const stock of stocks) {
            for (const key of KEYS) assert.ok(Number.isFinite(Number(stock[key])), `${stock.stockNo} ${key}`);
            assert.ok(Number(stock.capital_expenditures) < 0, 'an outflow');
            // P/E is the close over the earnings.
            assert.ok(Math.abs(Number(stock.PER) - Number(stock.close_price) / Number(stock.EPS)) < 0.01);
        }
        assert.ok(Number(stocks[1].PEG) < 0, 'falling earnings give a negative PEG');
        assert.ok(Number(stocks[0].PEG) > 0);
        const again = await skelvar(scope, 'KSV_O_91', '2317,2330');
        assert.deepEqual(again.stocks, [stocks[2], stocks[0]]);
        // A single number keeps the plain fixture.
        const single = await skelvar(scope, 'KSV_O_91', '2454');
        assert.equal(single.stocks[0].stockName, '比較');
        await control(ports, 'POST', '/service/reset', { path: scope });
    });

    check('compare: report links of a list, a javascript: link and one starting with "-"', async () => {
        const scope = newScope('links');
        const cases = [
            ['2330,2317', /^https:\/\/reports\.example\.com\/compare\/2330-2317\.pdf$/],
            ['1101,2330', /^javascript:/],
            ['1102,2330', /^-/],
        ];
        for (const [list, wanted] of cases) assert.match((await skelvar(scope, 'KSV_O_93', list)).url, wanted, list);
        await control(ports, 'POST', '/service/reset', { path: scope });
    });

    check('compare: the quote reply gives 9910 299 lots, 9921 300 and 9941 no close; others are untouched', async () => {
        const scope = newScope('tarvik');
        const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
            body: DATA_APP, headers: FORM });
        const token = JSON.parse(auth.body.toString()).token;
        const reply = await request(ports.https, `${scope}nyrel2-api/api/stock/quote`, { secure: true, method: 'POST',
            body: JSON.stringify({ symbols: ['9910', '9921', '9941', '2330'] }),
            headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
        assert.equal(reply.status, 200, reply.body.toString());
        const quotes = new Map(JSON.parse(reply.body.toString()).data.map((q) => [q.symbol, q]));
        assert.equal(quotes.get('9910').volume, '299');
        assert.equal(quotes.get('9921').volume, '300');
        assert.equal(quotes.get('9941').close, undefined);
        assert.ok(Number(quotes.get('9941').price) > 0);
        assert.ok(Number(quotes.get('2330').volume) > 0 && quotes.get('2330').close !== undefined);
        await control(ports, 'POST', '/service/reset', { path: scope });
    });

    check('bonds: every bond of the list has issue terms in order: approval, filing, effective, bidding, listing', async () => {
        const scope = newScope('terms');
        const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
            body: DATA_APP, headers: FORM });
        const token = JSON.parse(auth.body.toString()).token;
        await control(ports, 'POST', '/clock', { time: '2026-12-09 10:00' });
        try {
            await control(ports, 'POST', '/service/bonds', { path: scope, table: true, brannic: true });
            const reply = await request(ports.https, `${scope}nyrel2-api/api/data/BU1-10037b`, { secure: true,
                headers: { Authorization: `Bearer ${token}` } });
            const rows = JSON.parse(reply.body.toString()).Data.filter((row) => row.length === 34);
            assert.ok(rows.length > 30, `${rows.length}`);
            for (const row of rows) {
                const days = [10, 15, 16, 17, 18].map((cell) => row[cell]);
                assert.deepEqual([...days].sort(), days, `${row[0]}: ${days}`);
                // A bond not listed yet lists after its bidding.
                const listing = row[19] === '' ? '2026/12/19' : row[19].slice(0, 10);
                assert.ok(days[4] < listing, `${row[0]}: bidding ${days[4]}, listing ${listing}`);
                assert.ok(['100.00', '101.00'].includes(row[8]), `${row[0]}: issue price ${row[8]}`);
                // The conversion premium in per cent over the stock's price, as the bond table keeps it.
                assert.ok(Number(row[11]) >= 1 && Number(row[11]) <= 5, `${row[0]}: premium ${row[11]}`);
                assert.ok(Number(row[13]) > 0 && Number(row[13]) <= 100, `${row[0]}: outstanding ${row[13]}`);
            }
            // The plain bonds are in their bidding and convert at their premium over the stock's reference.
            const tsmc = rows.find((row) => row[0] === '23301');
            assert.deepEqual([tsmc[19], tsmc[13]], ['', '100.00']);
            const quoted = await request(ports.https, `${scope}nyrel2-api/api/stock/quote`, { secure: true,
                method: 'POST', body: JSON.stringify({ symbols: ['2330'] }),
                headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
            const [quote] = JSON.parse(quoted.body.toString()).data;
            const reference = Number(quote.price) + (quote.spreadType === '0' ? 1 : -1) * Number(quote.pxSpread);
            assert.equal(tsmc[12], (reference * (1 + Number(tsmc[11]) / 100)).toFixed(2), 'conversion at the premium');
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    check('compare: the bond list of a switched scope ends with bonds expiring this second and a second ago', async () => {
        const scope = newScope('bonds');
        const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
            body: DATA_APP, headers: FORM });
        const token = JSON.parse(auth.body.toString()).token;
        const bonds = async () => {
            const reply = await request(ports.https, `${scope}nyrel2-api/api/data/BU1-10037b`, { secure: true,
                headers: { Authorization: `Bearer ${token}` } });
            assert.equal(reply.status, 200, reply.body.toString());
            return JSON.parse(reply.body.toString()).Data;
        };
        // The plain rows' dates follow the clock, so they are read at the pinned time too.
        await control(ports, 'POST', '/clock', { time: '2026-12-09 10:00' });
        try {
            const plain = await bonds();
            await control(ports, 'POST', '/service/bonds', { path: scope, expiring: true });
            const rows = await bonds();
            assert.deepEqual(rows.slice(0, plain.length), plain);
            assert.deepEqual(rows.slice(plain.length).map((row) => [row[0], row[1], row[21], row.length]), [
                ['23172', '2317', '2026/12/09 10:00:00', 34], ['23173', '2317', '2026/12/09 09:59:59', 34],
                ['23174', '2317', '2027/12/09 10:00:00', 34]]);
            await control(ports, 'POST', '/service/bonds', { path: scope, expiring: false });
            assert.deepEqual(await bonds(), plain);
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    check('compare: the bond list of a table scope ends with its bonds: CJK names, one expired, one without a conversion price, one not listed', async () => {
        const scope = newScope('table');
        const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
            body: DATA_APP, headers: FORM });
        const token = JSON.parse(auth.body.toString()).token;
        const bonds = async () => {
            const reply = await request(ports.https, `${scope}nyrel2-api/api/data/BU1-10037b`, { secure: true,
                headers: { Authorization: `Bearer ${token}` } });
            assert.equal(reply.status, 200, reply.body.toString());
            return JSON.parse(reply.body.toString()).Data;
        };
        // The plain rows' dates follow the clock, so they are read at the pinned time too.
        await control(ports, 'POST', '/clock', { time: '2026-12-09 10:00' });
        try {
            const plain = await bonds();
            const switched = await control(ports, 'POST', '/service/bonds', { path: scope, table: true });
            assert.equal(switched.json.table, true);
            const rows = (await bonds()).slice(plain.length);
            assert.equal(rows.length, 24);
            const byId = new Map(rows.map((row) => [row[0], row]));
            assert.equal(byId.get('23305')[3], '台積電五');
            assert.equal(byId.get('23035')[21], '2026/12/08 10:00:00');
            assert.equal(byId.get('24125')[12], '0');
            assert.equal(byId.get('28865')[19], '');
            assert.ok(rows.every((row) => row.length === 34 && /[^\x00-\x7f]/.test(row[3])));
            await control(ports, 'POST', '/service/bonds', { path: scope, table: false });
            assert.deepEqual(await bonds(), plain);
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    // The bond panels' data (lib/bondPanels.js): a data-API token of a scope and a GET of one of its paths.
    const dataGet = async (scope, route, token) => request(ports.https, `${scope}nyrel2-api/${route}`,
        { secure: true, headers: { Authorization: `Bearer ${token}` } });
    const dataToken = async (scope) => JSON.parse((await request(ports.https, `${scope}nyrel2-api/auth`,
        { secure: true, method: 'POST', body: DATA_APP, headers: FORM })).body.toString()).token;
    const rowsOf = async (scope, route, token) => {
        const reply = await dataGet(scope, route, token);
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(reply.body.toString()).Data;
    };

    check('bond panels: a bond\'s days are its stock\'s from its listing on, less the day it did not trade', async () => {
        const scope = newScope('bonddays');
        await control(ports, 'POST', '/clock', { time: '2026-12-09 11:00' });
        try {
            const token = await dataToken(scope);
            const stock = await rowsOf(scope, 'api/data/BU1-10001a/2317/999', token);
            const bond = await rowsOf(scope, 'api/data/BU1-10001a/23171/999', token);
            assert.equal(stock.length, 999);
            assert.equal(bond.length, 239, 'listed 240 days ago, one day without a trade');
            const stockDates = stock.map((row) => row[0]);
            const bondDates = bond.map((row) => row[0]);
            assert.deepEqual(bondDates, stockDates.slice(-240).filter((date, i) => i !== 237));
            assert.equal(bondDates[bondDates.length - 1], '20261208', 'the day before the quotes\' day');
            for (const row of bond) {
                const [open, high, low, close] = row.slice(3, 7).map(Number);
                assert.ok(row.length === 55 && low <= Math.min(open, close) && high >= Math.max(open, close), row[0]);
                assert.ok(low >= 98 && high < 200 && Number(row[7]) > 0, row[0]);
                assert.ok(Math.abs(close * 20 - Math.round(close * 20)) < 1e-6, `${row[0]} on the 0.05 grid`);
            }
            // The same day reads the same whatever count asks; the fixture count keeps the readers' rows.
            assert.deepEqual(await rowsOf(scope, 'api/data/BU1-10001a/23171/20', token), bond.slice(-19));
            assert.equal((await rowsOf(scope, 'api/data/BU1-10001a/23171/3', token)).length, 3);
            // A code whose first four digits are no stock of the table is no bond.
            const other = await rowsOf(scope, 'api/data/BU1-10001a/65331/999', token);
            assert.equal(other.length, 999);
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    check('bond panels: 6905 has 5 day K-lines and 5 institutional rows on the same days, whatever the count', async () => {
        const scope = newScope('five');
        try {
            const token = await dataToken(scope);
            const days = (await rowsOf(scope, 'api/data/BU1-10001a/6905/999', token)).map((row) => row[0]);
            assert.equal(days.length, 5);
            assert.deepEqual((await rowsOf(scope, 'api/data/BU1-10002a/6905/999', token)).map((row) => row[0]), days);
            assert.equal((await rowsOf(scope, 'api/data/BU1-10001a/6905/60', token)).length, 5);
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    check('bond panels: a bond\'s quote topic trades about its newest day on the 0.05 grid', async () => {
        const scope = newScope('bondquote');
        await control(ports, 'POST', '/clock', { time: '2026-12-09 11:00' });
        await control(ports, 'POST', '/feeds', { path: scope, snapshots: true });
        try {
            const token = await dataToken(scope);
            const days = await rowsOf(scope, 'api/data/BU1-10001a/23171/999', token);
            const newestClose = Number(days[days.length - 1][6]);
            const peer = await Peer.open(`ws://127.0.0.1:${ports.http}${scope}feed`);
            await peer.connect(feedToken);
            peer.send(stompText('SUBSCRIBE', { id: 'sub-23171', destination: '/topic/quote.23171' }));
            const frame = await peer.frame();
            peer.end();
            assert.equal(frame.headers.subscription, 'sub-23171');
            const quote = JSON.parse(JSON.parse(frame.body).content);
            const [price, , total, open, time] = quote.match.split(',');
            const [up, down, reference] = quote.bullBearRefPx.split(',').map(Number);
            const [high, low] = quote.dayHighLow.split(',').map(Number);
            assert.equal(reference, newestClose, 'the reference is the newest day\'s close');
            assert.ok(down < reference && reference < up);
            assert.ok(Number(price) >= low && Number(price) <= high && low >= down && high <= up, quote.match);
            assert.ok(Number(open) > 0 && Number(total) > 0);
            assert.match(time, /^20261209(09|10|11)[0-5][0-9][0-5][0-9]$/);
            assert.ok(Math.abs(Number(price) * 20 - Math.round(Number(price) * 20)) < 1e-6, price);
            assert.equal(quote.tradingSession, 0);
        } finally {
            await control(ports, 'POST', '/feeds', { path: scope, snapshots: false });
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });

    check('bond panels: an expired Orvath token gets 401 on the bond logic, and the renewed one the logic', async () => {
        const scope = newScope('orvath');
        const ORVATH_APP = 'appId=1234567890123&appSecret=q7m2x9k4w1z8v3n6p0r5t2y7u4s9j1h6';
        const orvathToken = async () => JSON.parse((await request(ports.https, `${scope}OrvathApi/auth`,
            { secure: true, method: 'POST', body: ORVATH_APP, headers: FORM })).body.toString()).token;
        const logic = (token) => request(ports.https, `${scope}OrvathApi/api/logic/23301`,
            { secure: true, method: 'POST', body: '', headers: { ...FORM, Authorization: `Bearer ${token}` } });
        try {
            const first = await orvathToken();
            assert.equal((await logic(first)).status, 200);
            const expired = await control(ports, 'POST', '/service/expire', { path: scope, family: 'OrvathApi' });
            assert.equal(expired.json.expired, 1);
            assert.equal((await logic(first)).status, 401);
            const renewed = await orvathToken();
            assert.notEqual(renewed, first);
            const reply = await logic(renewed);
            assert.equal(reply.status, 200);
            assert.equal(JSON.parse(reply.body.toString())['可轉債代號'], '23301');
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
        }
    });
}

module.exports = { register };
