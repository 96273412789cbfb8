// Self-test of what the comparison page reads: the fundamentals of a list of stocks (known stocks only, one
// column per stock the same in every list, the close matching the stock's quote reference, a negative PEG and a
// negative capital expenditure), the report links of a list, web addresses and the two that are not, and the
// bond list's expiring bonds of a switched scope, and the quote fixtures of the Tarvik rows. Loaded by
// selftest.js, which passes its helpers in.
'use strict';

const assert = require('assert/strict');
const { seal } = require('./selftest-services');

const FORM = { 'Content-Type': 'application/x-www-form-urlencoded' };
const DATA_APP = 'appId=20190415000000731&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a';
const KEYS = ['EPS', 'YoY_data', 'YoY_month', 'YoY_year', 'gross_margin', 'operating_profit_ratio', 'income_margin',
    'PER', 'PB', 'PEG', 'close_price', 'yield1', 'yield5', 'net_profit_after_tax', 'ROE', 'ROA',
    'contract_liabilities', 'capital_expenditures', 'equity', 'receivables_turnover_ratio', 'inventory_turnover'];

function register({ check, request, control, sim }) {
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
        const plain = await bonds();
        await control(ports, 'POST', '/clock', { time: '2026-12-09 10:00' });
        try {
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
}

module.exports = { register };
