// Self-test of the market model on a scope switched to the market alone (POST /service/market, what the root
// scope of `make run` is): for every stock of the table the identities a reader checks one page against another
// must hold. Loaded by selftest.js, which passes its helpers in.
//
// Fundamentals: quarters without a gap, each income statement and balance sheet holding together (gross profit =
// revenue - cost, tax never turning a profit into more, EPS = net income / shares, assets = liabilities + equity,
// quick ratio <= current ratio), months without a gap that sum to their quarters with the growth their amounts
// give, four-quarter sums of the quarters, and one EPS and P/E (= the close of the K-line's newest day / the
// trailing EPS) on the valuation list, the comparison page and a screening list; no EPS or P/E on an ETF. A
// company's capital the stock table's shares at NT$10 in its statements and basic data, its industry and peers the
// table's; the report columns (free cash flow the operating flow less the year's capital spending, net cash flow
// the three flows and the change in cash, tangible value within book value, turnover and returns) and the
// comparison page's growth, PEG and monthly growth those of the statements; dividends ex and paid on trading
// days at the reference the close before and the dividend give; an inverse fund holding no stock; 0050 moving
// with its holdings, today and on its days, and the inverse fund the other way.
// Flows: the institutional rows' three-institution total the sum of its parts, the margin change the balances'
// change, the main-force figures (margin change, dealers, foreign, trusts) those of the same day in whole lots,
// short balances a small part of margin balances; the period rankings and the trade sides sums of those daily
// rows, each on its side.
// Breadth and lists: every bucket member's change in the bucket's range and the counts their numbers, no
// reference price of 0, industries rising in the long ranking and falling in the short one (none in both) with
// their own members, main sectors by the sign of their net flow (their members' flows summed) and of their change, each side of a summary over days its own industries with their members' days summed, news rows whole and dated on trading days, the largest
// holders' percents their lots over the shares and under 100 in all, without fixture texts, a fund's compositions
// the stocks of its holdings, warrants priced
// under their stocks and moving with them (a call their way, a put the other), a stock's signals dated on its
// trading days at its own closes (the trading day's at its minutes' closes). A stock's estimated volume from its
// own lots and minutes; its minute histories, the scripted stocks' too, on its own days, their EMA by its price.
// Volumes: a stock's closed day within the range of its 20 days before, its minutes and quote adding up to it; the
// listed market's turnover its members' and of a real day's size; each institution and the main force buying on some
// of 20 days and selling on others.
// Indices: the live rows, minute bars and K-lines of the listed and over-the-counter index the stocks' market value
// over that at the references times the previous close, each contribution the previous close times the stock's
// weight times its change; the rise/fall trend line ending at the buckets' counts. A stock's Tarvik signals at its
// minute closes and its icons on its rising and falling days, its Drexo surges at its rising closes and its
// induction series on its days; the index futures' K-lines the index's bars on its days, ending on its closed day; a
// closed day's index bar the first, highest, lowest and last of its minutes.
// Live stocks: a quote topic's snapshot the trade reply's quote, its updates the trade history's next trades and
// nothing while the clock stands, ending at the trade reply; the minute-bar topics the minute-bar replies; the buy
// and sell counts adding up to the volume, the large orders lots within them, the net funds their difference.
// Bonds: one maturity, conversion price and five-day volume per bond on the Hollin table and the bond list, days
// to maturity from the clock's day within the bond's life, no negative counts, volumes summed from the bond's
// days, the close its newest day's, the parity from its stock's close of that day, no bond of an ETF, its days from its
// listing day on, no day nor trade of a bond not listed yet; the stage lists naming those bonds with the same terms and lot counts that are never
// negative.
'use strict';

const assert = require('assert/strict');
const https = require('https');
const zlib = require('zlib');
const { seal } = require('./selftest-services');
const calendar = require('./lib/marketClock');

const DATA_APP = { appId: '12345678901234567', appSecret: '5f1a7c03e9b2d4f6a0c8e1b3d5f7092a' };
const FORM = { 'Content-Type': 'application/x-www-form-urlencoded' };
const ETFS = ['0050', '00632R'];

// The quarter key before "yyyy0q" and the month key before "yyyymm".
function previousQuarter(key) {
    const y = Number(key.slice(0, 4));
    const q = Number(key.slice(4));
    return q === 1 ? `${y - 1}04` : `${y}0${q - 1}`;
}
function previousMonth(key) {
    const y = Number(key.slice(0, 4));
    const m = Number(key.slice(4));
    return m === 1 ? `${y - 1}12` : `${y}${String(m - 1).padStart(2, '0')}`;
}

// Within `tolerance` of each other relative to the larger, or within `slack` (amounts are whole thousands,
// ratios two decimals).
function near(a, b, tolerance, what, slack = 2) {
    assert.ok(Math.abs(a - b) <= tolerance * Math.max(1, Math.abs(a), Math.abs(b)) || Math.abs(a - b) <= slack,
        `${what}: ${a} against ${b}`);
}

// One stock's statements checked against one another; returns its trailing EPS as the sums give it.
function checkStatements(symbol, quarters, months, sums) {
    const where = (text) => `${symbol} ${text}`;
    assert.ok(quarters.length >= 8, where('has two years of quarters'));
    for (let i = 0; i < quarters.length; ++i) {
        const q = quarters[i];
        const c = (k) => Number(q[k]);
        const at = (text) => where(`${q[0]} ${text}`);
        if (i > 0) assert.equal(q[0], previousQuarter(quarters[i - 1][0]), at('follows the quarter before'));
        near(c(14), c(13) - c(48), 1e-9, at('gross profit = revenue - cost'));
        assert.ok(c(14) < c(13), at('gross profit below revenue'));
        assert.ok(c(15) <= c(14), at('operating profit within gross profit'));
        if (c(16) > 0) assert.ok(c(17) <= c(16), at('net income within pre-tax income'));
        near(c(47), c(17), 1e-9, at('net income to the parent'));
        const shares = c(33) / 10;
        assert.ok(shares > 0, at('shares'));
        assert.ok(Math.abs(c(10) - c(17) / shares) <= 0.006, at(`EPS ${q[10]} = net income / shares`));
        near(c(1), c(5) + c(45), 1e-9, at('assets = liabilities + equity'));
        near(c(3), c(1), 1e-9, at('liabilities and equity total the assets'));
        assert.ok(c(4) <= c(1) && c(34) <= c(5), at('current parts within the totals'));
        assert.ok(Number(q[31]) <= Number(q[30]), at(`quick ratio ${q[31]} <= current ratio ${q[30]}`));
        near(Number(q[30]), (c(4) / c(34)) * 100, 0.001, at('current ratio'), 0.006);
        // The cash flow statement: the operating, investing and financing flows add up to the change in the cash
        // since the quarter before.
        const before = quarters[i + 1];
        if (before && before[0] === previousQuarter(q[0])) {
            assert.equal(c(18) + c(19) + c(20), c(35) - Number(before[35]), at('cash flows add up to the cash\'s change'));
        }
        // The year to date's comprehensive income (84) and net income (85): the net income that of the year's
        // quarters so far, the quarter's other comprehensive income (the two's difference less the quarter
        // before's) a small part of its net income.
        const toDate = quarters.slice(i, i + Number(q[0].slice(4)));
        if (toDate.every((x, k) => k === 0 || x[0] === previousQuarter(toDate[k - 1][0])) && toDate.at(-1)[0].endsWith('01')) {
            near(c(85), toDate.reduce((sum, x) => sum + Number(x[17]), 0), 1e-9, at('net income to date'), toDate.length);
            const other = c(84) - c(85) - (toDate.length > 1 ? Number(toDate[1][84]) - Number(toDate[1][85]) : 0);
            assert.ok(c(85) !== 0 && Math.abs(other) <= Math.abs(c(17)) * 0.05 + 2, at(`other comprehensive income ${other}`));
        }
    }
    for (let i = 1; i < months.length; ++i) {
        assert.equal(months[i][0], previousMonth(months[i - 1][0]), where(`no month missing before ${months[i - 1][0]}`));
    }
    // Column 3 is the month-on-month growth, 5 the year-on-year growth over the same month a year earlier (6), 2
    // the year-to-date revenue and 4 its growth over the same months a year earlier.
    const byMonth = new Map(months.map((row) => [row[0], Number(row[1])]));
    const yearToDate = (key) => {
        const months = Array.from({ length: Number(key.slice(4)) }, (_, m) => `${key.slice(0, 4)}${String(m + 1).padStart(2, '0')}`);
        return months.every((k) => byMonth.has(k)) ? months.reduce((sum, k) => sum + byMonth.get(k), 0) : null;
    };
    for (const row of months) {
        const before = byMonth.get(previousMonth(row[0]));
        if (before) near(Number(row[3]), (Number(row[1]) / before - 1) * 100, 0.002, where(`${row[0]} month growth`), 0.006);
        near(Number(row[5]), (Number(row[1]) / Number(row[6]) - 1) * 100, 0.002, where(`${row[0]} year growth`), 0.006);
        const yearAgo = `${Number(row[0].slice(0, 4)) - 1}${row[0].slice(4)}`;
        if (byMonth.has(yearAgo)) near(Number(row[6]), byMonth.get(yearAgo), 1e-9, where(`${row[0]} a year earlier`));
        const [ytd, ytdAgo] = [yearToDate(row[0]), yearToDate(yearAgo)];
        // Each month is rounded to whole thousands on its own: up to half a thousand a month apart.
        if (ytd !== null) near(Number(row[2]), ytd, 1e-9, where(`${row[0]} year to date`), Number(row[0].slice(4)));
        if (ytd !== null && ytdAgo !== null) {
            near(Number(row[4]), (ytd / ytdAgo - 1) * 100, 0.002, where(`${row[0]} year-to-date growth`), 0.006);
        }
    }
    for (const q of quarters) {
        const y = q[0].slice(0, 4);
        const first = (Number(q[0].slice(4)) - 1) * 3 + 1;
        const keys = [0, 1, 2].map((k) => `${y}${String(first + k).padStart(2, '0')}`);
        if (!keys.every((k) => byMonth.has(k))) continue;
        near(Number(q[13]), keys.reduce((s, k) => s + byMonth.get(k), 0), 1e-9, where(`${q[0]} sums its months`));
    }
    assert.equal(sums[0][0], quarters[0][0], where('the sums end on the newest quarter'));
    for (let i = 0; i < Math.min(sums.length, quarters.length - 3); ++i) {
        const window = quarters.slice(i, i + 4);
        near(Number(sums[i][2]), window.reduce((s, q) => s + Number(q[13]), 0), 1e-9, where(`${sums[i][0]} revenue sum`));
        near(Number(sums[i][14]), window.reduce((s, q) => s + Number(q[47]), 0), 1e-9, where(`${sums[i][0]} net sum`));
    }
    return Number(sums[0][14]) / Number(sums[0][12]);
}

// One request over a kept-alive connection (these checks send thousands): {status, body}. The server closes a
// connection left idle for its keep-alive time; a request sent on it in that moment fails unanswered and goes
// again once on a new connection (every request here only reads).
function keptRequest(agent, ca, port, pathText, options = {}, again = true) {
    const { method = 'GET', headers = {}, body } = options;
    return new Promise((resolve, reject) => {
        let answered = false;
        const req = https.request({ host: '127.0.0.1', port, path: pathText, method, headers, ca, agent }, (res) => {
            answered = true;
            const chunks = [];
            res.on('data', (chunk) => chunks.push(chunk));
            res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks) }));
            res.on('error', reject);
        });
        req.on('error', (error) => {
            if (again && !answered && req.reusedSocket && (error.code === 'ECONNRESET' || error.code === 'EPIPE'))
                resolve(keptRequest(agent, ca, port, pathText, options, false));
            else
                reject(error);
        });
        req.setTimeout(30000, () => req.destroy(new Error(`${pathText}: no answer`)));
        if (body !== undefined) req.write(body);
        req.end();
    });
}

function register({ check, request, control, sim, spawnSimulator, exited, ca, Peer, stompText, token: feedToken }) {
    let { ports } = sim;
    let scope = `/model-${process.pid}/`;
    let token = null;
    const agent = new https.Agent({ keepAlive: true, maxSockets: 12 });
    const data = async (route, method = 'GET', body = undefined) => {
        if (!token) {
            const auth = await request(ports.https, `${scope}nyrel2-api/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams(DATA_APP).toString(), headers: FORM });
            token = JSON.parse(auth.body.toString()).token;
        }
        const reply = await keptRequest(agent, ca, ports.https, `${scope}nyrel2-api/api/${route}`, { method,
            body: body === undefined ? undefined : JSON.stringify(body),
            headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
        assert.equal(reply.status, 200, reply.body.toString());
        const value = JSON.parse(reply.body.toString());
        return value.Data ?? value.data ?? value;
    };
    const skelvar = async (code, stockNo) => {
        const params = { deviceToken: '', deviceUUID: 'selftest', deviceType: 'W', memberToken: 'mt-selftest' };
        if (stockNo !== undefined) params.stockNo = stockNo;
        const reply = await request(ports.https, `${scope}SkelvarApi/dataTransNoAes.do`,
            { secure: true, method: 'POST', body: seal(code, params), headers: FORM });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(JSON.parse(reply.body.toString()).response_data);
    };
    const drexo = async (code, stockNo) => {
        const params = { deviceToken: '', deviceUUID: 'selftest', deviceType: 'W', memberToken: 'mt-selftest', stockNo };
        const reply = await request(ports.https, `${scope}FinancialDrexoApi/dataTransNoAes.do`,
            { secure: true, method: 'POST', body: seal(code, params), headers: FORM });
        assert.equal(reply.status, 200, reply.body.toString());
        return JSON.parse(JSON.parse(reply.body.toString()).response_data);
    };
    // Runs `work` over the items, a few at a time.
    const each = async (items, work) => {
        for (let i = 0; i < items.length; i += 12) await Promise.all(items.slice(i, i + 12).map(work));
    };

    check('model: every stock\'s statements hold together and its EPS and P/E are the same on every page', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        try {
            const table = (await data('data/BU25-14693b')).map((row) => row[0]);
            const valuations = new Map((await data('data/BU1-10009b')).map((row) => [row[0], row]));
            assert.deepEqual([...valuations.keys()].sort(), [...new Set([...table, ...ETFS])].sort(),
                'the valuation list names every stock of the table and the ETFs');
            for (const etf of ETFS) {
                const row = valuations.get(etf);
                assert.deepEqual([row[3], row[6]], ['0.00', '0.00'], `${etf} has no P/E or EPS`);
                assert.deepEqual(await data(`data/BU25-15026a/${etf}/999`), [], `${etf} reports no earnings`);
            }
            const compared = new Map();
            for (let i = 0; i < table.length; i += 40) {
                const list = table.slice(i, i + 40).join(',');
                for (const item of (await skelvar('KSV_O_91', list)).stocks) compared.set(item.stockNo, item);
            }
            await each(table, async (symbol) => {
                const [quarters, months, sums] = await Promise.all([data(`data/BU25-15026a/${symbol}/999`),
                    data(`data/BU25-15027a/${symbol}/999`), data(`data/BU1-10038a/${symbol}/99`)]);
                const eps = checkStatements(symbol, quarters, months, sums);
                const row = valuations.get(symbol);
                assert.ok(Math.abs(Number(row[6]) - eps) <= 0.006, `${symbol} listed EPS ${row[6]}, statements ${eps}`);
                // The price: the comparison page's close, the K-line's newest (checked below).
                const reference = Number(compared.get(symbol)?.close_price);
                if (Number(row[6]) > 0) {
                    near(Number(row[3]), reference / Number(row[6]), 0.001, `${symbol} P/E = price / EPS`, 0.006);
                } else {
                    assert.equal(row[3], '0.00', `${symbol} without earnings has no P/E`);
                }
                const item = compared.get(symbol);
                assert.ok(item, `${symbol} on the comparison page`);
                assert.deepEqual([Number(item.EPS), Number(item.PER), item.close_price],
                    [Number(row[6]), Number(row[3]), reference.toFixed(2)], `${symbol} compared as listed`);
            });
            const screened = (await Promise.all(['2330', '2317'].map((stock) => skelvar('KSV_O_95', stock))))
                .flatMap((reply) => reply.stocks);
            assert.equal(screened.length, 2);
            for (const item of screened) {
                const row = valuations.get(item.stockNo);
                if ('PER' in item) assert.equal(Number(item.PER), Number(row[3]), `${item.stockNo} screened P/E`);
                if ('EPS' in item) assert.equal(Number(item.EPS), Number(row[6]), `${item.stockNo} screened EPS`);
            }
            const listed = (await skelvar('KSV_O_70')).stocks.find((item) => item.stockNo === '2317');
            assert.equal(Number(listed.EPS), Number(valuations.get('2317')[6]), '2317 listed EPS in the market');
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
        // The fixed lists are shared by every scope: the market's figures were its own copies.
        const fixed = (await skelvar('KSV_O_70')).stocks.find((item) => item.stockNo === '2317');
        assert.equal(fixed.EPS, '5.5', 'a test scope keeps its fixed EPS after a scope of the market');
    });

    // Runs `work` on the scope switched to the market, with the stock table (rows and a map by number), each
    // stock's replies of `routes` (by number) and the comparison page's items of every stock.
    const overMarket = async (routes, work) => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        try {
            const table = await data('data/BU25-14693b');
            const listed = new Map(table.map((row) => [row[0], row]));
            const compared = new Map();
            for (let i = 0; i < table.length; i += 40) {
                const list = table.slice(i, i + 40).map((row) => row[0]).join(',');
                for (const item of (await skelvar('KSV_O_91', list)).stocks) compared.set(item.stockNo, item);
            }
            await work({ table, listed, compared, each: (stock) => each(table.map((row) => row[0]), async (symbol) =>
                stock(symbol, await Promise.all(routes.map((route) => data(route.replace('%s', symbol)))))) });
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    };

    check('model: a company\'s capital, industry, peers and report columns are those of its statements', async () => {
        const routes = ['data/BU25-15026a/%s/999', 'data/BU25-14681a/%s/999', 'data/BU25-15031a/%s/20'];
        await overMarket(routes, async ({ table, listed, each: stocks }) => {
            const members = (industry) => table.filter((row) => row[3] === industry).length;
            await stocks((symbol, [quarters, basic, capex]) => {
                const where = (text) => `${symbol} ${text}`;
                const row = listed.get(symbol);
                // Capital: the stock table's shares at NT$10 a share, the statements' share capital and the
                // basic data's capital are one figure; the industry and group are the table's, the peers of it.
                assert.equal(Number(row[7]), Number(row[6]) * 10, where('table capital = shares x 10'));
                assert.equal(quarters[0][33], row[7], where('statements\' share capital'));
                assert.equal(basic[0][6], row[7], where('basic data capital'));
                assert.equal(basic[0][11], row[3], where('industry'));
                if (row[10]) assert.ok(basic[0][13].endsWith(row[10]), where(`group ${basic[0][13]}`));
                const peers = basic[0][19].split(',');
                assert.ok(peers.every((n) => listed.has(n) && n !== symbol), where(`peers ${basic[0][19]}`));
                if (members(row[3]) >= 3) {
                    assert.ok(peers.every((n) => listed.get(n)[3] === row[3]), where(`peers ${basic[0][19]} alike`));
                }
                // A year's capital spending is the yearly capital expenditure; the free cash flow (21) is the
                // operating flow (18) less that spending. The net cash flow (73) is the three flows (18 to 20)
                // together, the change in the cash (35) since the quarter before.
                const spent = new Map();
                quarters.forEach((q, i) => {
                    const c = (k) => Number(q[k]);
                    const at = (text) => where(`${q[0]} ${text}`);
                    assert.ok(c(21) <= c(18), at('free cash flow within the operating flow'));
                    assert.ok(c(19) <= c(21) - c(18) + 1, at('capital spending within the investing flow'));
                    assert.equal(c(73), c(18) + c(19) + c(20), at('net cash flow of the three flows'));
                    if (quarters[i + 1]) {
                        assert.equal(c(73), c(35) - Number(quarters[i + 1][35]), at('net cash flow = change in cash'));
                    }
                    const year = q[0].slice(0, 4);
                    spent.set(year, [(spent.get(year)?.[0] ?? 0) + c(21) - c(18), (spent.get(year)?.[1] ?? 0) + 1]);
                    // The non-current parts add up to the assets less the current ones, so the tangible net value
                    // per share (par x the assets less inventories and holdings over the capital) stays within the
                    // book value.
                    near(c(91) + c(43) + c(44) + c(40) + c(55), c(1) - c(4), 1e-9, at('non-current assets'), 5);
                    // The liabilities and equity together (2) are the two cells' sum; the current liabilities hold
                    // their borrowings, payables and debt due (66 to 68) and more besides.
                    assert.equal(c(2), c(5) + c(45), at('liabilities and equity'));
                    assert.ok([66, 67, 68].every((k) => c(k) > 0) && c(66) + c(67) + c(68) < c(34),
                        at(`current liabilities ${q[34]} over ${q[66]}, ${q[67]} and ${q[68]}`));
                    assert.ok(c(69) >= 0, at(`capital surplus ${q[69]}`));
                    // The finance page's fixed assets (77 and 81) are those of 40.
                    assert.ok(c(77) > 0 && c(81) > 0 && c(77) + c(81) === c(40), at(`fixed assets ${q[77]} + ${q[81]}`));
                    const tangible = (10 * (c(3) - c(38) - c(54) - c(39) - c(40) - c(43) - c(44) - c(91))) / c(33);
                    assert.ok(tangible > 0 && tangible <= c(12), at(`tangible value ${tangible} within book ${q[12]}`));
                    near(c(41), c(13) / c(1), 0.001, at('asset turnover'), 0.006);
                    near(c(46), (c(17) / c(1)) * 100, 0.001, at('return on assets'), 0.006);
                    near(c(23), (c(17) / c(45)) * 100, 0.001, at('return on equity'), 0.006);
                });
                for (const [year, amount] of capex) {
                    const [sum, count] = spent.get(year) ?? [0, 0];
                    if (count === 4 && Number(year) < Number(quarters[0][0].slice(0, 4))) {
                        near(sum, Number(amount), 1e-6, where(`${year} capital expenditure`), 4);
                    }
                }
            });
        });
    });

    check('model: the comparison page\'s growth and PEG are the statements\' growth, as the report pages\' are', async () => {
        const routes = ['data/BU25-15026a/%s/999', 'data/BU25-15027a/%s/999', 'data/BU25-15031a/%s/20'];
        await overMarket(routes, async ({ compared, each: stocks }) => {
            await stocks((symbol, [quarters, months, capex]) => {
                const where = (text) => `${symbol} ${text}`;
                // The four quarters of column 22 add up to the growth the revenue history shows; the comparison
                // page's growth and PEG (and the valuation pages' growth input) are that sum, its monthly growth
                // the newest month's, its contract figure and capital expenditure the newest ones.
                const growth = quarters.slice(0, 4).reduce((sum, q) => sum + Number(q[22]), 0);
                const revenue = (from) => quarters.slice(from, from + 4).reduce((sum, q) => sum + Number(q[13]), 0);
                near(growth, (revenue(0) / revenue(4) - 1) * 100, 0, where('four quarters\' growth'), 1.5);
                const item = compared.get(symbol);
                assert.equal(Number(item.YoY_data), Number(growth.toFixed(2)), where('compared growth'));
                const [per, grown] = [Number(item.PER), Number(item.YoY_data)];
                assert.equal(Number(item.PEG), grown ? Number((per / grown).toFixed(2)) : 0, where('compared PEG'));
                assert.deepEqual([Number(item.YoY_month), Number(item.YoY_year)], [Number(months[0][5]),
                    Number(months[0][4])], where('compared monthly growth'));
                assert.deepEqual([item.contract_liabilities, item.capital_expenditures], [quarters[0][8], capex[0][1]],
                    where('compared contract figure and capital expenditure'));
            });
        });
    });

    check('model: a test scope\'s fixed calendars date their events on trading days', async () => {
        // Every date that reads (the undated and short rows are the readers' fixtures) in the market calendar, a
        // stock's keyed calendar and 2454's own.
        const calendars = [['D7-14600b/', 2], ['D7-14600b/2330', 2], ['BU1-10036a/2454/999', 0]];
        for (const [route, column] of calendars) {
            for (const row of await data(`data/${route}`)) {
                const m = /^([0-9]{4})\/([0-9]{2})\/([0-9]{2})$/.exec(row[column] ?? '');
                if (!m) continue;
                assert.ok(calendar.isTradingDate(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]))),
                    `${route} ${row.join(',')}: a trading day`);
            }
        }
    });

    check('model: dividends go ex on trading days at the market\'s reference price, as the calendars show', async () => {
        const tick = (price) => (price < 10 ? 0.01 : price < 50 ? 0.05 : price < 100 ? 0.1 : price < 500 ? 0.5
            : price < 1000 ? 1 : 5);
        const day = (date) => Date.parse(`${date.slice(0, 4)}-${date.slice(4, 6)}-${date.slice(6)}T00:00:00Z`);
        const routes = ['data/BU1-10011a/%s/99', 'data/BU1-10001a/%s/999', 'data/D7-14600b/%s'];
        await overMarket(routes, async ({ each: stocks }) => {
            const ymd = (text) => text.replace(/\//g, '');
            // The market calendar's rows are of the kinds the market-wide calendar knows, so that a page lists them.
            const kinds = ['休市', '財報', '股東會', '除權息', '法說會', '新股上市'];
            const rows = await data('data/D7-14600b/');
            assert.ok(rows.length > 0, 'the market calendar has distributions around the day');
            for (const row of rows) {
                assert.ok(calendar.isTradingDate(day(ymd(row[2]))), `market calendar ${row.join(',')}: trading day`);
                assert.ok(kinds.includes(row[3]), `market calendar ${row.join(',')}: a kind the market calendar knows`);
            }
            await stocks((symbol, [dividends, days, events]) => {
                // The stock's calendar marks its distributions on their ex-dates, with their cash.
                const cash = new Map(dividends.flatMap((d) => [2, 10, 18, 26].filter((k) => d[k])
                    .map((k) => [d[k], Number(d[k + 2])])));
                assert.ok(events.length > 0, `${symbol} has dividend events`);
                for (const event of events) {
                    assert.ok(cash.has(ymd(event[0])), `${symbol} event ${event.join(',')} on an ex-date`);
                    const paid = cash.get(ymd(event[0]));
                    if (paid > 0) assert.ok(event[5].includes(paid.toFixed(2)), `${symbol} event ${event.join(',')}`);
                }
                // The reference price is the close before the ex-date less the cash, over one plus the new shares
                // per share, on the tick grid; the ex-date and the pay date are trading days.
                const closes = days.map((d) => [d[0].replace(/[^0-9]/g, ''), Number(d[6])]);
                for (const d of dividends) {
                    for (const base of [1, 9, 17, 25]) {
                        const ex = d[base + 1];
                        if (!ex) continue;
                        const at = (text) => `${symbol} ${d[base]} ${text}`;
                        for (const date of [ex, d[base + 2]]) {
                            assert.ok(calendar.isTradingDate(day(date)), at(`${date} a trading day`));
                        }
                        const before = closes.filter(([date]) => date < ex);
                        if (before.length === 0 || before.length === closes.length) continue;
                        const close = before[before.length - 1][1];
                        const expected = (close - Number(d[base + 3])) / (1 + Number(d[base + 4]) / 10);
                        const reference = Number(d[base + 5]);
                        assert.ok(Math.abs(reference - expected) <= tick(expected) / 2 + 1e-6,
                            at(`reference ${reference} from the close ${close} before ${ex}: ${expected}`));
                    }
                }
            });
        });
    });

    check('model: an inverse fund holds futures and cash, its composition no stock, and no stock counts it among its '
        + 'holders', async () => {
        await overMarket([], async ({ listed }) => {
            const inverse = await data('data/BU1-10010a/00632R/1');
            assert.ok(inverse.length > 0 && inverse.every((h) => !listed.has(h[2])), 'the inverse fund holds no stock');
            assert.deepEqual(await data('sc/etf/equity/00632R'), [{ sort: '1', list: [] }],
                'the inverse fund\'s composition lists no stock');
            near(inverse.reduce((sum, h) => sum + Number(h[7]), 0), 100, 0, 'the inverse fund\'s parts', 0.011);
            assert.ok((await data('data/BU1-10032a/2330/99')).every((f) => f[1] !== '元大台灣50反1'),
                'no stock is held by the inverse fund');
        });
    });

    check('model: a stock\'s price-volume sums hold the volume of its earlier days, on their prices', async () => {
        await overMarket([], async () => {
            for (const symbol of ['2330', '2317', '0050']) {
                const minutes = await data(`stock/mkHistory/5/${symbol}`);
                const quotesDay = minutes[minutes.length - 1].date;
                // The K-line's days before the quotes' day, newest last: date, ..., open 3, high 4, low 5, volume 7.
                const days = (await data(`data/BU1-10001a/${symbol}/300`))
                    .filter((row) => row[0].replace(/[^0-9]/g, '') < quotesDay);
                const sums = await data(`realtime/priceVolumeSum/${symbol}`);
                for (const [key, count] of [['pre2Sum', 2], ['pre9Sum', 9], ['pre59Sum', 59], ['pre239Sum', 239]]) {
                    const span = days.slice(-count);
                    const at = `${symbol} ${key}`;
                    const volume = sums[key].volume.reduce((sum, v) => sum + Number(v), 0);
                    assert.equal(volume, span.reduce((sum, row) => sum + Number(row[7]), 0), `${at}: the days' lots`);
                    assert.equal(sums[key].price.length, sums[key].volume.length, `${at}: a volume per price`);
                    const low = Math.min(...span.map((row) => Number(row[5])));
                    const high = Math.max(...span.map((row) => Number(row[4])));
                    assert.ok(sums[key].price.every((p) => Number(p) >= low && Number(p) <= high),
                        `${at}: prices within ${low} to ${high}`);
                    assert.equal(new Set(sums[key].price).size, sums[key].price.length, `${at}: each price once`);
                }
            }
        });
    });

    check('model: a fund\'s compositions list the stocks of its holdings', async () => {
        await overMarket([], async () => {
            for (const fund of ['0056', '0050', '00878']) {
                const held = (await data(`data/BU1-10010a/${fund}/1`)).map((h) => h[2]);
                const [newest, ...before] = await data(`sc/etf/equity/${fund}`);
                assert.ok(held.length > 0, `${fund} holds stocks`);
                assert.deepEqual(newest.list.map((s) => s.stock_code), held, `${fund}'s newest composition`);
                for (const composition of before) {
                    assert.ok(composition.sort < newest.sort, `${fund}'s compositions newest first`);
                    assert.ok(composition.list.every((s) => held.includes(s.stock_code)),
                        `${fund}'s composition ${composition.sort} within its holdings`);
                }
            }
        });
    });

    check('model: the main force buys on some of 20 days and sells on others, per stock and in all', async () => {
        const { SUMMARY_COLUMNS } = require('./lib/brokerTop15');
        const nets = SUMMARY_COLUMNS.map(([b]) => b);
        await overMarket(['data/BU1-12189a/%s/20'], async ({ each: stocks }) => {
            const market = new Map(); // date -> the stocks' nets summed, per day count
            await stocks((symbol, [rows]) => {
                // A stock listed lately has too few days to show both.
                const days = rows.map((row) => Number(row[5]));
                if (days.length >= 10 && days.some((net) => net !== 0)) {
                    assert.ok(days.some((net) => net > 0) && days.some((net) => net < 0),
                        `${symbol} main force both ways: ${days}`);
                }
                for (const row of rows) {
                    const sums = market.get(row[0]) ?? nets.map(() => 0);
                    nets.forEach((column, k) => { sums[k] += Number(row[column]); });
                    market.set(row[0], sums);
                }
            });
            nets.forEach((column, k) => {
                const sums = [...market.values()].map((day) => day[k]);
                assert.ok(sums.some((sum) => sum > 0) && sums.some((sum) => sum < 0),
                    `the market's main-force nets in column ${column} both ways: ${sums}`);
            });
        });
    });

    check('model: a P/E is the K-line\'s newest close over the EPS, while the session trades and once it has closed', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        const symbols = ['2330', '2317', '2454', '2603', '1314', '0050'];
        try {
            // A Monday while it trades, after its close, and the next morning before the open.
            for (const [time, closed] of [['2026-12-14 10:30:30', false], ['2026-12-14 14:00', true],
                ['2026-12-15 08:30', true]]) {
                const at = (what) => `${time} ${what}`;
                assert.equal((await control(ports, 'POST', '/clock', { time })).status, 200);
                const valuations = new Map((await data('data/BU1-10009b')).map((row) => [row[0], row]));
                const compared = new Map((await skelvar('KSV_O_91', symbols.join(','))).stocks
                    .map((item) => [item.stockNo, item]));
                const quotes = await data('stock/quote', 'POST', { symbols });
                for (const [k, symbol] of symbols.entries()) {
                    const days = await data(`data/BU1-10001a/${symbol}/5`);
                    const [date, close] = [days[days.length - 1][0], Number(days[days.length - 1][6])];
                    const q = quotes[k];
                    const reference = Number((Number(q.price) + (q.spreadType === '0' ? 1 : -1) * Number(q.pxSpread))
                        .toFixed(2));
                    // 1314 is suspended: no trade, its close stays the reference.
                    assert.equal(close, closed && symbol !== '1314' ? Number(q.price) : reference,
                        at(`${symbol} the newest close is the ${closed ? 'last price' : 'reference'}`));
                    const row = valuations.get(symbol);
                    assert.equal(row[2], valuations.get('2330')[2], at(`${symbol} one day for the list`));
                    if (symbol !== '1314') assert.equal(row[2], date, at(`${symbol} listed on the K-line's newest day`));
                    if (Number(row[6]) > 0) near(Number(row[3]), close / Number(row[6]), 0.001, at(`${symbol} P/E`), 0.006);
                    if (symbol === '0050') continue;
                    assert.deepEqual([compared.get(symbol).close_price, Number(compared.get(symbol).PER)],
                        [close.toFixed(2), Number(row[3])], at(`${symbol} compared at the same close`));
                }
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: institutional, main-force and margin figures agree by day; rankings sum the daily rows', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        try {
            const table = (await data('data/BU25-14693b')).map((row) => row[0]);
            const institutional = new Map();
            await each(table, async (symbol) => {
                const [rows, figures] = await Promise.all([data(`data/BU1-10002a/${symbol}/20`),
                    data(`data/BU1-12189a/${symbol}/20`)]);
                assert.ok(rows.length > 0, `${symbol} has institutional days`);
                assert.deepEqual(figures.map((r) => r[0]), rows.map((r) => r[0]), `${symbol} main-force days`);
                rows.forEach((row, i) => {
                    const at = `${symbol} ${row[0]}`;
                    const f = figures[i];
                    assert.equal(Number(row[35]), Number(row[5]) + Number(row[12]) + Number(row[19]), `${at} three total`);
                    if (i > 0) assert.equal(Number(row[27]), Number(row[37]) - Number(rows[i - 1][37]), `${at} margin change`);
                    // Flows in lots are whole lots, the main-force page's foreign and trusts as the institutional rows'.
                    for (const [cell, column, what] of [[f[3], row[27], 'margin'], [f[4], row[19], 'dealers'],
                        [f[6], row[5], 'foreign'], [f[8], row[12], 'trusts']]) {
                        assert.match(cell, /^-?[0-9]+$/, `${at} main-force ${what} ${cell} in whole lots`);
                        assert.equal(Number(cell), Number(column), `${at} main-force ${what}`);
                    }
                    assert.ok(Number(row[32]) >= 0 && Number(row[37]) >= 0, `${at} balances`);
                    // Short selling is a small trade beside margin buying: a stock's short balance is a small part
                    // of its margin balance.
                    assert.ok(Number(row[32]) <= Number(row[37]) / 5, `${at} short ${row[32]} beside margin ${row[37]}`);
                });
                institutional.set(symbol, rows.slice().reverse());  // newest first
            });
            const period = await data('data/BU1-10004b');
            // The rankings reach back 60 days: the ranked stocks' longer rows.
            await each([...new Set(period.map((row) => row[0]))], async (symbol) => {
                institutional.set(symbol, (await data(`data/BU1-10002a/${symbol}/60`)).reverse());
            });
            assert.ok(period.length > 0 && period.every((row) => row.length === 7 && 'qfdt'.includes(row[6])),
                'only the four kinds, no short rows');
            // Kinds: q the foreign investors, f the trusts, d the dealers, t the three's total.
            const column = { q: 5, f: 12, d: 19 };
            for (const row of period) {
                const days = institutional.get(row[0]).slice(0, Number(row[5]));
                const sum = (kind) => days.reduce((s, r) => s + Number(r[column[kind]]), 0);
                const wanted = row[6] === 't' ? sum('q') + sum('f') + sum('d') : sum(row[6]);
                assert.equal(Number(row[3]), wanted, `${row.join(',')} sums its days`);
                assert.ok(row[4] === 'B' ? wanted > 0 : wanted < 0, `${row.join(',')} on its side`);
            }
            for (const [code, col] of [['NYRELS-10024b', 5], ['NYRELS-10025b', 12]]) {
                const sides = await data(`strategy/${code}`);
                assert.ok(sides.length > 0);
                for (const row of sides) {
                    const days = institutional.get(row[0]);
                    assert.equal(Number(row[4]), Number(days[0][col]), `${code} ${row[0]} net`);
                    assert.equal(Number(row[7]), days.slice(0, 5).reduce((s, r) => s + Number(r[col]), 0),
                        `${code} ${row[0]} five days`);
                    assert.ok(row[3] === 'B' ? Number(row[4]) > 0 : Number(row[4]) < 0, `${code} ${row[0]} side`);
                }
            }
        } finally {
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: the market\'s institutional figures are its listed stocks\' flows, one day the same on every page', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        // After the close of a Monday, so the newest day is the quotes' own.
        await control(ports, 'POST', '/clock', { time: '2026-12-14 14:00' });
        try {
            const codes = [['Y9999', 8], ['X9999', 15], ['Z9999', 22]];
            const series = new Map();
            for (const [code] of codes) {
                const rows = await data(`data/BU1-10003a/${code}/7`);
                assert.equal(rows[0][0], '20261214', `${code} newest day first`);
                assert.deepEqual((await data(`data/BU1-10003a/${code}/30`)).slice(0, 7), rows, `${code} whatever count`);
                rows.forEach((row) => assert.equal(Number(row[3]) - Number(row[4]), Number(row[5]), `${code} ${row[0]} net`));
                series.set(code, rows);
            }
            // Each day's net the listed stocks' amounts (lots x close, in thousands) summed, in millions.
            const table = await data('data/BU25-14693b');
            const sums = new Map(codes.map(([code]) => [code, new Map()]));
            await each(table.filter((row) => row[8] === 'TWSE').map((row) => row[0]), async (symbol) => {
                for (const row of await data(`data/BU1-10002a/${symbol}/7`)) {
                    for (const [code, column] of codes)
                        sums.get(code).set(row[0], (sums.get(code).get(row[0]) ?? 0) + Number(row[column]));
                }
            });
            for (const [code] of codes) {
                for (const row of series.get(code))
                    near(Number(row[5]), sums.get(code).get(row[0]) / 1000, 0, `${code} ${row[0]} the stocks' sum`, 1);
            }
            // The overview's figures: the categories of the newest day, their total, and the market's daily net.
            const overview = new Map((await data('data/BU1-10005b')).map((row) => [row[0], row]));
            let net = 0;
            for (const [code] of codes) {
                const [newest] = series.get(code);
                assert.deepEqual(overview.get(code).slice(3, 6).map(Number), newest.slice(3, 6).map(Number),
                    `${code} overview`);
                net += Number(newest[5]);
            }
            assert.equal(Number(overview.get('TT')[5]), net, 'the overview\'s total');
            const [daily] = await data('data/BU1-10002a/IX0001/1');
            assert.equal(daily[0], '20261214', 'the market\'s daily row of the same day');
            assert.equal(Number(daily[26]), Math.round(net / 100), 'the market\'s daily net in hundred millions');
            // The market induction's rows, in thousands.
            const induction = await data('data/BU1-10002a/Y9999/7');
            induction.forEach((row) => {
                for (const [code, column] of codes) {
                    const day = series.get(code).find((r) => r[0] === row[0]);
                    assert.equal(Number(row[column]), Number(day[5]) * 1000, `induction ${code} ${row[0]}`);
                }
            });
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: a stock\'s large orders and average volumes are one set whichever service a role asks', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
        try {
            for (const symbol of ['2330', '2317', '3661', '6116']) {
                // One role reads the large-trade path, the others the Tarvik one.
                assert.deepEqual(await data(`realtime/tarvik/sellBuyGroup/${symbol}`),
                    await data(`realtime/largeTradingPower/${symbol}`), `${symbol} large orders`);
                // The average volumes are the K-line's days', and the Drexo minute averages share out the 5-day one.
                const days = await data(`data/BU1-10001a/${symbol}/30`);
                const mean = (count) => Math.round(days.slice(-count).reduce((sum, d) => sum + Number(d[7]), 0) / count);
                const average = await data(`stock/lastAverageVolume/${symbol}`);
                assert.deepEqual([average.avgVolume5, average.avgVolume20, average.date],
                    [String(mean(5)), String(mean(20)), days[days.length - 1][0]], `${symbol} average volumes`);
                const minutes = (await drexo('DKF_O_126', symbol)).volumeAvg.split(',');
                assert.equal(minutes.length, 270, `${symbol} a minute average a minute`);
                const lots = minutes.reduce((sum, text) => sum + Number(text.split('_')[1]), 0);
                near(lots, mean(5), 0, `${symbol} minute averages add up to the 5-day average`, 0.05 * 270);
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: breadth buckets hold their members\' changes, industries rise or fall, no reference of 0, holders', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        // A standing clock: the buckets and the quotes they are checked against are of the same minute.
        await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
        try {
            const table = await data('data/BU25-14693b');
            const quotes = new Map((await data('stock/quote', 'POST', { symbols: table.map((row) => row[0]) }))
                .map((q) => [q.symbol, q]));
            // The change of a quote in per cent, signed.
            const rate = (q) => (q.spreadType === '0' ? -1 : 1) * Number(q.pxSpreadRate.replace('%', ''));
            for (const row of table) {
                const q = quotes.get(row[0]);
                assert.ok(q, `${row[0]} quoted`);
                if (Number(q.price) > 0) {
                    const reference = Number((Number(q.price) + (q.spreadType === '0' ? 1 : -1) * Number(q.pxSpread))
                        .toFixed(2));
                    assert.ok(reference > 0, `${row[0]} reference ${reference}`);
                }
            }
            // Each bucket's change in per cent, by size: from its own figure up to the next one's, that one left to
            // the next bucket (a stock down 2.00 % is in "-2", one down 1.99 % in "-1"); the sign is the label's.
            const sizes = { 8: [8, Infinity], 6: [6, 8], 4: [4, 6], 2: [2, 4], 1: [1, 2], 0: [0, 1] };
            const { labels, stocks } = await data('realtime/upDownList');
            const { counts } = await data('realtime/upDownCount');
            const bucketed = new Map();
            labels.forEach((label, i) => {
                assert.equal(Number(counts[i]), stocks[i].length, `${label} counts its members`);
                const [low, high] = sizes[label.slice(1)];
                for (const member of stocks[i]) {
                    const r = rate(quotes.get(member.symbol));
                    assert.ok(r !== 0 && (r < 0) === label.startsWith('-') && Math.abs(r) >= low && Math.abs(r) < high,
                        `${member.symbol} at ${r} % in ${label}`);
                    assert.equal(member.name, table.find((row) => row[0] === member.symbol)[1]);
                    assert.ok(!bucketed.has(member.symbol), `${member.symbol} in one bucket`);
                    bucketed.set(member.symbol, label);
                }
            });
            // And every stock that traded off its reference is in one of them.
            for (const row of table) {
                const q = quotes.get(row[0]);
                if (Number(q.volume) > 0 && rate(q) !== 0) assert.ok(bucketed.has(row[0]), `${row[0]} at ${rate(q)} % in a bucket`);
            }
            const industries = new Set(table.map((row) => row[3]));
            // The industries by their change (the industry page), the main sectors by their net money flow (the
            // overview's inflow and outflow lists): each on the side of its sign, none nil, none in both.
            for (const main of ['main', '']) {
                const long = (await data(`realtime/${main}${main ? 'S' : 's'}ectorLongRanking`)).map((i) => i);
                const short = await data(`realtime/${main}${main ? 'S' : 's'}ectorShortRanking`);
                const figure = (i) => (main ? parseFloat(i['成交值']) : Number(i['漲跌幅']));
                assert.ok(long.length > 0 && short.length > 0, `${main} rankings both ways`);
                assert.ok(long.every((i) => figure(i) > 0) && short.every((i) => figure(i) < 0),
                    `${main} rankings by sign: ${JSON.stringify([...long, ...short].map(figure))}`);
                assert.ok(!long.some((i) => short.some((j) => j.code === i.code)), 'no industry both ways');
                // A main sector's row shows its price change too (上漲家數): the rising side holds no falling one.
                if (main) {
                    assert.ok(long.every((i) => Number(i['上漲家數']) > 0) && short.every((i) => Number(i['上漲家數']) < 0),
                        `main sectors' changes by side: ${JSON.stringify([...long, ...short].map((i) => i['上漲家數']))}`);
                }
                for (const i of [...long, ...short]) {
                    assert.ok(industries.has(i.code), `${i.code} is an industry`);
                    const members = await data(`realtime/${main}${main ? 'S' : 's'}ectorStock/${encodeURIComponent(i.code)}`);
                    assert.ok(members.length > 0 && members.every((m) => table.find((row) => row[0] === m.symbol)[3] === i.code));
                    if (!main) continue;
                    // The sector's flow is its members' net funds, their minute flows summed; its ratio that flow
                    // over its turnover; its spread the members' changes weighted by their turnover.
                    let flow = 0;
                    let turnover = 0;
                    let weighted = 0;
                    for (const m of members) {
                        const minutes = await data('velquor/sellBuyMinutes', 'POST', { symbol: m.symbol });
                        flow += minutes.reduce((sum, minute) => sum + Number(minute['買賣超']), 0);
                        // The day's turnover from its minute bars, at the last price.
                        const [{ mks: bars }] = await data('stock/mks', 'POST', { symbols: [m.symbol] });
                        if (bars.length === 0) continue;
                        const last = Number(bars[bars.length - 1].close);
                        const traded = bars.reduce((sum, bar) => sum + Number(bar.volume), 0) * 1000 * last;
                        const q = quotes.get(m.symbol);
                        const reference = Number((Number(q.price) + (q.spreadType === '0' ? 1 : -1) * Number(q.pxSpread))
                        .toFixed(2));
                        turnover += traded;
                        weighted += traded * (last / reference - 1) * 100;
                    }
                    near(figure(i), flow / 1e8, 0, `${i.code} net flow`, 0.006);
                    near(Number(i['漲跌幅']), (flow / turnover) * 100, 1e-4, `${i.code} flow ratio`, 0.006);
                    near(Number(i['上漲家數']), weighted / turnover, 1e-4, `${i.code} change`, 0.006);
                }
            }
            for (const period of await data('realtime/mainSectorSummary')) {
                assert.ok(period.summary.every((i) => industries.has(i.code)), `${period.days} days: real industries`);
            }
            // Every news row has its source and a Taipei time on a trading day, newest first and none after the
            // clock; each row of a list is its own story. Before a session opens the newest rows are of the
            // quotes' day (the day before), not of the day to come.
            for (const [clock, newest] of [['2026-12-14 10:30:30', '2026-12-14T10:30'],
                ['2026-12-15 07:00:00', '2026-12-14T18:00']]) {
                await control(ports, 'POST', '/clock', { time: clock });
                for (const key of ['all', '2330']) {
                    const rows = await data(`news/${key}/40`);
                    assert.equal(rows.length, 40, `${key} news at ${clock}`);
                    assert.equal(rows[0][4].slice(0, 16), newest, `${key} newest news at ${clock}`);
                    rows.forEach((row, i) => {
                        assert.equal(row.length, 5, `${key} news row ${row.join(',')}`);
                        assert.ok(row[3] && /^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:00\+08:00$/.test(row[4]),
                            row.join(','));
                        assert.ok(calendar.isTradingDate(Date.parse(`${row[4].slice(0, 10)}T00:00:00Z`)),
                            `${row[4]} is a trading day`);
                        if (i > 0) assert.ok(row[4] < rows[i - 1][4], `${key} news ${row[4]} before the row above`);
                    });
                    assert.equal(new Set(rows.map((row) => row[1])).size, rows.length, `${key} news repeats a story`);
                }
            }
            await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
            // A stock's Marrowin signals are dated on its trading days at its own closes.
            const auth = await request(ports.https, `${scope}MarrowinApi/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams({ appId: 'W1234567890123', appSecret: '7e3c9a15f2d8b4060c1e7a9f3b5d2c48' })
                    .toString(), headers: FORM });
            const marrowin = JSON.parse(auth.body.toString()).token;
            for (const symbol of ['2317', '2603']) {
                const reply = await request(ports.https, `${scope}MarrowinApi/api/logic/history/${symbol}`,
                    { secure: true, headers: { Authorization: `Bearer ${marrowin}` } });
                const signals = JSON.parse(reply.body.toString()).data;
                const closes = new Map((await data(`data/BU1-10001a/${symbol}/30`)).map((d) => [d[0], d[6]]));
                // The quotes' day, while it trades, is no K-line day yet: its signals stand at their minutes' closes.
                const minutes = new Map((await data(`stock/mk/${symbol}`)).map((bar) => [`${bar.date}${bar.hhmm}`, bar.close]));
                assert.ok(signals.length > 0, `${symbol} has signals`);
                for (const signal of signals) {
                    const date = signal.datetime.slice(0, 8);
                    const price = closes.get(date) ?? minutes.get(signal.datetime);
                    assert.ok(price !== undefined, `${symbol} ${signal.datetime} is a trading day or minute`);
                    assert.equal(Number(signal.price), Number(price), `${symbol} ${signal.datetime}`);
                }
            }
            // A stock's Tarvik signals stand at its own minute closes, its Drexo surges at its own rising closes.
            const tarvikAuth = await request(ports.https, `${scope}tarvikApi/auth`, { secure: true, method: 'POST',
                body: new URLSearchParams({ appId: 'W1234567890123', appSecret: '3b7f1d5e9a2c4086e8f0a2c4b6d81e35' })
                    .toString(), headers: FORM });
            const tarvik = JSON.parse(tarvikAuth.body.toString()).token;
            let surged = 0;
            for (const symbol of ['2317', '2603']) {
                const minutes = new Map((await data(`stock/mk/${symbol}`)).map((bar) => [`${bar.date}${bar.hhmm}`, bar.close]));
                const days = new Map((await data(`data/BU1-10001a/${symbol}/12`)).map((d) => [d[0], Number(d[6])]));
                for (const route of [`api/strategy/history/${symbol}/901`, `api/cowbear/history/${symbol}`]) {
                    const reply = await request(ports.https, `${scope}tarvikApi/${route}`,
                        { secure: true, headers: { Authorization: `Bearer ${tarvik}` } });
                    for (const signal of JSON.parse(reply.body.toString()).data) {
                        assert.equal(signal.price, minutes.get(signal.datetime), `${route} ${signal.datetime}`);
                    }
                }
                const icons = await request(ports.https, `${scope}tarvikApi/api/cowbear/kline/${symbol}`,
                    { secure: true, headers: { Authorization: `Bearer ${tarvik}` } });
                const bars = new Map((await data(`data/BU1-10001a/${symbol}/30`)).map((d) => [d[0], d]));
                for (const icon of JSON.parse(icons.body.toString()).data) {
                    const bar = bars.get(icon.date);
                    assert.ok(bar, `${symbol} icon on ${icon.date}, one of its days`);
                    assert.equal(icon.icon, Number(bar[6]) > Number(bar[3]) ? '1' : '2', `${symbol} ${icon.date} icon`);
                }
                const surges = await drexo('DKF_O_98', symbol);
                surged += surges.stocks.length;
                const dates = [...days.keys()];
                for (const surge of surges.stocks) {
                    const date = surge.triggerTime.slice(0, 10).replace(/-/g, '');
                    const before = days.get(dates[dates.indexOf(date) - 1]);
                    assert.equal(Number(surge.triggerPrice), days.get(date), `${symbol} surge ${date} at its close`);
                    near(Number(surge.pxSpread), days.get(date) - before, 0, `${symbol} surge ${date} rise`, 0.006);
                    assert.ok(Number(surge.pxSpread) > 0, `${symbol} surge ${date} rose`);
                }
            }
            assert.ok(surged > 0, 'the surge logs have days');
            // The Drexo induction series of 2330 is dated on its own days, as every other stock's.
            const packed = Buffer.from((await drexo('DKF_O_129', '2330')).data, 'base64');
            const series = JSON.parse(zlib.unzipSync(packed).toString()).stocks;
            const dates = (await data('data/BU1-10001a/2330/40')).map((d) => d[0]);
            assert.deepEqual(series.map((item) => item.trading_date), dates, '2330 series on its days');
            // A warrant costs less than its stock and moves with it: a call the stock's way, a put the other, by its
            // own price's change; 2317's are plain ones, without the tick browser's quoted names.
            const states = new Set();
            for (const symbol of ['2330', '2454', '2603', '2317', '2881', '1101']) {
                const warrants = await data(`warrant/iss/symbol/${symbol}`);
                assert.ok(warrants.every((w) => /^[0-9]{6}$/.test(w.coid)), `${symbol} warrants without fixture codes`);
                const trades = await data('stock/match', 'POST', { symbols: [symbol, ...warrants.map((w) => w.coid)] });
                const stock = trades.find((t) => t.symbol === symbol);
                for (const w of warrants) {
                    const t = trades.find((x) => x.symbol === w.coid);
                    assert.ok(Number(t.price) > 0 && Number(t.price) < Number(stock.price), `${t.symbol} at ${t.price} under ${stock.price}`);
                    const sign = Math.sign(Number(stock.change)) * (w.wartp_type === '認售' ? -1 : 1);
                    assert.ok(Math.sign(Number(t.change)) === sign || Number(t.price) === 0.01,
                        `${t.symbol} (${w.wartp_type ?? 'no type'}) ${t.change} against ${symbol} ${stock.change}`);
                    const reference = Number(t.price) - Number(t.change);
                    assert.ok(reference > 0 && t.match.split(',')[0] === t.price, `${t.symbol} reference ${reference}`);
                    states.add(Math.sign(Number(t.change)));
                }
            }
            assert.ok(states.size > 1, 'the warrants do not all move one way');
            // The largest holders hold what their percents say of the company's shares, together under the whole.
            for (const symbol of ['2330', '2317', '2454', '6488']) {
                const shares = Number((await data(`data/BU1-10038a/${symbol}/1`))[0][12]);
                for (const code of ['BU1-10016a', 'BU1-10020a']) {
                    const holders = await data(`data/${code}/${symbol}/10`);
                    assert.equal(holders.length, 10, `${symbol} ${code}`);
                    let percent = 0;
                    for (const h of holders) {
                        assert.ok(Math.abs(Number(h[5]) - (Number(h[3]) / shares) * 100) < 0.006, `${symbol} ${h.join(',')}`);
                        assert.ok(!/^(first|second)|-[A-Z]$/.test(h[4]) && h[1] !== '1001', `${symbol} no fixture text`);
                        percent += Number(h[5]);
                    }
                    assert.ok(percent < 100, `${symbol} holders ${percent} %`);
                }
                // One holder's two months: the same holding, each month's own change.
                const [before, now] = await Promise.all(['BU1-10016a', 'BU1-10020a']
                    .map((code) => data(`data/${code}/${symbol}/10`)));
                assert.deepEqual(before.map((h) => h[3]), now.map((h) => h[3]), `${symbol} one holding in both`);
                assert.ok(before.some((h, i) => h[4] !== now[i][4]), `${symbol} the months' changes differ`);
                // The holders by size add up to the shares every week, none missing.
                const weeks = await data(`data/BU1-10013a/${symbol}/52`);
                assert.equal(weeks.length, 52, `${symbol} weeks`);
                for (const week of weeks) {
                    assert.equal(Number(week[4]), shares * 1000, `${symbol} ${week[0]} levels sum to the shares`);
                    let levels = 0;
                    for (let k = 0; k < 15; ++k) levels += Number(week[6 + 3 * k]);
                    assert.equal(levels, shares * 1000, `${symbol} ${week[0]} levels`);
                }
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: each side of a summary over days holds its own industries, their figures summed over the days', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        // In the session the K-line and the institutional rows end on the day before the quotes' day, as the
        // summaries' days do.
        await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
        try {
            const table = await data('data/BU25-14693b');
            for (const main of [true, false]) {
                const family = main ? 'mainSectorSummary' : 'sectorSummary';
                // A main sector's side is its net flow's (in, or out), an industry's its change's (up, or down).
                const figure = (i) => (main ? parseFloat(i['成交值']) : Number(i['漲跌幅']));
                const periods = new Map((await data(`realtime/${family}`)).map((p) => [p.days, p.summary]));
                for (const [days, summary] of periods) {
                    const at = (text) => `${family} ${days} days: ${text}`;
                    assert.ok(summary.every((i) => figure(i) !== 0), at('every industry on a side'));
                    assert.equal(new Set(summary.map((i) => i.code)).size, summary.length, at('no industry on both'));
                    // A main sector's change has its flow's sign, as on the one-day ranking.
                    if (main) {
                        assert.ok(summary.every((i) => Math.sign(Number(i['上漲家數'])) === Math.sign(figure(i))),
                            at(`changes by side: ${summary.map((i) => `${i.code} ${figure(i)} ${i['上漲家數']}`)}`));
                    }
                }
                // Over three days both sides, each led by the industry its members' days put first.
                const summary = periods.get('3');
                const rising = summary.filter((i) => figure(i) > 0);
                const falling = summary.filter((i) => figure(i) < 0);
                assert.ok(rising.length > 0 && falling.length > 0, `${family} 3 days both ways: ${summary.map(figure)}`);
                for (const i of [rising[0], falling[0]]) {
                    let turnover = 0;
                    let weighted = 0;
                    let rose = 0;
                    let flow = 0;
                    for (const [symbol] of table.filter((row) => row[3] === i.code)) {
                        const bars = await data(`data/BU1-10001a/${symbol}/4`);
                        if (bars.length < 2) continue;
                        const window = bars.slice(-Math.min(3, bars.length - 1));
                        const base = Number(bars[bars.length - window.length - 1][6]);
                        const traded = window.reduce((sum, bar) => sum + Number(bar[7]) * 1000 * Number(bar[6]), 0);
                        const rate = (Number(window[window.length - 1][6]) / base - 1) * 100;
                        turnover += traded;
                        weighted += traded * rate;
                        rose += rate > 0 ? 1 : 0;
                        // The institutions' amounts of the same days, in thousands.
                        const amounts = new Map((await data(`data/BU1-10002a/${symbol}/4`))
                            .map((row) => [row[0], (Number(row[8]) + Number(row[15]) + Number(row[22])) * 1000]));
                        flow += window.reduce((sum, bar) => sum + amounts.get(bar[0]), 0);
                    }
                    const change = weighted / turnover;
                    if (main) {
                        near(figure(i), flow / 1e8, 0, `${i.code} net flow over 3 days`, 0.006);
                        near(Number(i['上漲家數']), change, 1e-4, `${i.code} change over 3 days`, 0.006);
                    } else {
                        near(figure(i), change, 1e-4, `${i.code} change over 3 days`, 0.006);
                        near(parseFloat(i['成交值']), turnover / 1e8, 0, `${i.code} turnover over 3 days`, 0.06);
                        assert.equal(Number(i['上漲家數']), rose, `${i.code} members up over 3 days`);
                    }
                }
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: a stock\'s estimated volume is its own lots so far over the share of the session traded', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        const symbols = ['2330', '2317', '2454', '1101', '1314'];
        try {
            // Ninety minutes into a session, and once it has closed (the whole day's lots).
            for (const [time, minutes, hhmm] of [['2026-12-14 10:30:30', 90, '1030'], ['2026-12-14 14:00', 270, '1330']]) {
                assert.equal((await control(ports, 'POST', '/clock', { time })).status, 200);
                const quotes = new Map((await data('stock/quote', 'POST', { symbols })).map((q) => [q.symbol, q]));
                const estimates = await data('strategy/estimate/volume', 'POST', { symbols });
                assert.deepEqual(estimates.map((e) => e.symbol), symbols);
                for (const e of estimates) {
                    const at = `${time} ${e.symbol}`;
                    assert.match(e.volume, /^[0-9]+$/, `${at} estimate ${e.volume} in whole lots`);
                    const volume = Number(quotes.get(e.symbol).volume);
                    assert.equal(Number(e.volume), Math.round((volume * 270) / minutes), `${at} estimate from ${volume} lots`);
                    if (volume > 0) assert.equal(e.datetime, `20261214 ${hhmm}`, `${at} stamped at its latest minute`);
                }
                assert.equal(estimates.find((e) => e.symbol === '1314').volume, '0', 'a suspended stock is on course for none');
                assert.ok(new Set(estimates.map((e) => e.volume)).size >= symbols.length - 1, `${time} each its own`);
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: a stock\'s minute histories and their averages are of its own days, the scripted stocks\' too', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
        const auth = await request(ports.https, `${scope}tarvikApi/auth`, { secure: true, method: 'POST',
            body: new URLSearchParams({ appId: 'W1234567890123', appSecret: '3b7f1d5e9a2c4086e8f0a2c4b6d81e35' })
                .toString(), headers: FORM });
        const tarvik = JSON.parse(auth.body.toString()).token;
        try {
            for (const symbol of ['2317', '2603', '0050', '2330']) {
                const days = new Map((await data(`data/BU1-10001a/${symbol}/30`)).map((d) => [d[0], d]));
                const bars = await data(`stock/mkHistory/5/${symbol}`);
                const [quote] = await data('stock/quote', 'POST', { symbols: [symbol] });
                const byDate = new Map();
                for (const bar of bars) byDate.set(bar.date, [...(byDate.get(bar.date) ?? []), bar]);
                assert.ok(byDate.size > 3, `${symbol} minute history over days`);
                for (const [date, list] of byDate) {
                    const close = list[list.length - 1].close;
                    if (date === '20261214') {
                        assert.equal(close, quote.price, `${symbol} today's minutes end at the price`);
                        continue;
                    }
                    const day = days.get(date);
                    assert.ok(day, `${symbol} ${date} is one of its days`);
                    assert.deepEqual([list[0].open, close].map(Number), [day[3], day[6]].map(Number),
                        `${symbol} ${date} minutes open and close as its day`);
                }
                // The 5-minute EMA the Drexo and Tarvik charts draw is of those closes: near the price.
                const ema = await request(ports.https, `${scope}tarvikApi/api/ema/5mk/${symbol}`,
                    { secure: true, headers: { Authorization: `Bearer ${tarvik}` } });
                const line = JSON.parse(ema.body.toString()).data;
                assert.deepEqual(line.map((p) => `${p.date}${p.hhmm}`), bars.map((b) => `${b.date}${b.hhmm}`), `${symbol} EMA bars`);
                const newest = Number(line[line.length - 1].ema);
                assert.ok(Math.abs(newest / Number(quote.price) - 1) < 0.1, `${symbol} EMA ${newest} by price ${quote.price}`);
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: the indices follow their stocks on the live topics, the minute bars, the K-line and the contributions', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        // A moment of a session (a Monday), so the quotes and the index stand at the same minute.
        await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
        await control(ports, 'POST', '/feeds', { path: scope, snapshots: true });
        await control(ports, 'POST', '/service/marketChips', { path: scope, on: true });
        let peer = null;
        try {
            const table = await data('data/BU25-14693b');
            const quotes = new Map((await data('stock/quote', 'POST', { symbols: table.map((row) => row[0]) }))
                .map((q) => [q.symbol, q]));
            // An index's members: the stocks of its market with shares, but the one listed today (8150).
            const membersOf = (market) => table.filter((row) => row[8] === market && Number(row[6]) > 0 && row[0] !== '8150')
                .map((row) => {
                    const q = quotes.get(row[0]);
                    const price = Number(q.price);
                    const reference = price + (q.spreadType === '0' ? 1 : -1) * Number(q.pxSpread);
                    return { symbol: row[0], shares: Number(row[6]), price, reference };
                });
            const indices = [['TWSE', 'IX0001', '/topic/taiex', 22817.35], ['OTC', 'IX0043', '/topic/tpex', 251.42]];
            peer = await Peer.open(`ws://127.0.0.1:${ports.http}${scope}nyrel2-realtime/portfolio/websocket`);
            await peer.connect(feedToken);
            const topics = [...indices.map(([, , topic]) => topic), '/topic/securitiesIndex.mk1.001',
                '/topic/securitiesIndex.mk5.101'];
            topics.forEach((destination, i) => peer.send(stompText('SUBSCRIBE', { id: `i${i}`, destination })));
            const live = new Map();
            for (let i = 0; i < topics.length; ++i) {
                const frame = await peer.frame();
                live.set(frame.headers.destination, JSON.parse(JSON.parse(frame.body).content));
            }
            // An update stands at the clock, as the stocks' quotes do, instead of running on through the day.
            const ticked = await control(ports, 'POST', '/feeds/tick', { path: scope });
            assert.equal(ticked.json.delivered, topics.length);
            for (let i = 0; i < topics.length; ++i) {
                const frame = await peer.frame();
                const content = JSON.parse(JSON.parse(frame.body).content);
                const before = live.get(frame.headers.destination);
                if (content.data) assert.equal(content.data, before.data, `${frame.headers.destination} update`);
                else assert.deepEqual(content, before.slice(-1), `${frame.headers.destination} update`);
            }
            for (const [market, code, topic, previousClose] of indices) {
                const members = membersOf(market);
                const before = members.reduce((sum, m) => sum + m.shares * m.reference, 0);
                const level = (previousClose * members.reduce((sum, m) => sum + m.shares * m.price, 0)) / before;
                const content = live.get(topic);
                const row = content.data.split(',');
                near(Number(row[0]), level, 0, `${code} live level is its stocks'`, 0.011);
                assert.equal(content.previousClose, previousClose.toFixed(2), `${code} previous close`);
                const [quote] = await data('stock/quote', 'POST', { symbols: [code] });
                assert.equal(quote.price, row[0], `${code} quoted at the live level`);
                const bars = await data(`stock/mkHistory/1/${code}`);
                assert.equal(bars[bars.length - 1].close, row[0], `${code} minute bars end at the live level`);
                assert.equal(bars[bars.length - 1].hhmm, '1031', `${code} minute bars to the clock`);
                // The live volume is the lots its stocks traded: its closed minutes' are its members' last trades'
                // day volumes (the quotes stand at 10:30), and the running minute's share adds to them.
                const lots = (list) => list.reduce((sum, b) => sum + Number(b.volume), 0);
                const matches = await data('stock/match', 'POST', { symbols: members.map((m) => m.symbol) });
                assert.equal(lots(bars.slice(0, -1)), lots(matches), `${code} closed minutes' lots are its stocks'`);
                assert.equal(Number(row[1]), lots(bars), `${code} live volume is its minutes' lots`);
                const quoted = await data(`stock/mk/${code}`);
                assert.deepEqual(quoted.map((b) => b.close), bars.map((b) => b.close), `${code} one set of minute bars`);
                const barTopic = live.get(code === 'IX0001' ? '/topic/securitiesIndex.mk1.001' : '/topic/securitiesIndex.mk5.101');
                const fives = await data(`stock/mkHistory/${code === 'IX0001' ? 1 : 5}/${code}`);
                assert.deepEqual(barTopic, fives.slice(-5), `${code} minute-bar topic`);
                // Each contribution is the previous close x the stock's weight x its change, signed as its change;
                // every member that moved the index by a hundredth is listed, so the points add up to its change.
                const weight = new Map(members.map((m) => [m.symbol, (m.shares * m.reference) / before]));
                const listed = [...content.upList, ...content.downList];
                assert.ok(listed.length > 0, `${code} contributions`);
                for (const item of listed) {
                    const m = members.find((x) => x.symbol === item.symbol);
                    assert.ok(m, `${item.symbol} a member of ${code}`);
                    const point = previousClose * weight.get(item.symbol) * (m.price / m.reference - 1);
                    near(Number(item.point), point, 0, `${code} ${item.symbol} point`, 0.006);
                    assert.match(item.point, /^[+-][0-9]+\.[0-9]{2}$/, `${code} ${item.symbol} point signed`);
                    assert.equal(item.price, m.price.toFixed(2), `${item.symbol} contributes at its quote's price`);
                }
                const moved = members.filter((m) => Math.abs(previousClose * weight.get(m.symbol)
                    * (m.price / m.reference - 1)) >= 0.0051);
                for (const m of moved) assert.ok(listed.some((item) => item.symbol === m.symbol), `${m.symbol} listed`);
                const points = listed.reduce((sum, item) => sum + Number(item.point), 0);
                near(points, Number(row[0]) - previousClose, 0, `${code} points add up to the change`,
                    0.01 + 0.0051 * (members.length + 1));
                // The day K-line: the newest closing at the previous close, each close the stocks' closes weighed
                // alike. The stocks' days are asked for the over-the-counter index's 57 only: the listed index's
                // come from the same code, and its 236 stocks' would cost the self-test seconds.
                const days = await data(`data/BU1-10001a/${code}/30`);
                assert.equal(days.length, 30, `${code} days`);
                const stockDays = new Map();
                if (market === 'OTC') {
                    await each(members, async (m) => {
                        stockDays.set(m.symbol, await data(`data/BU1-10001a/${m.symbol}/30`));
                    });
                }
                days.forEach((day, i) => {
                    const at = `${code} ${day[0]}`;
                    if (stockDays.size > 0) {
                        const closes = members.reduce((sum, m) => {
                            const bar = stockDays.get(m.symbol)[i];
                            assert.equal(bar[0], day[0], `${at} ${m.symbol} on the index's day`);
                            return sum + m.shares * Number(bar[6]);
                        }, 0);
                        near(Number(day[6]), (previousClose * closes) / before, 0, `${at} close`, 0.011);
                    }
                    assert.ok(Number(day[4]) >= Math.max(Number(day[3]), Number(day[6])) - 0.005
                        && Number(day[5]) <= Math.min(Number(day[3]), Number(day[6])) + 0.005, `${at} range`);
                    if (i > 0) near(Number(day[8]), Number(day[6]) - Number(days[i - 1][6]), 0, `${at} change`, 0.011);
                });
                assert.equal(days[days.length - 1][6], previousClose.toFixed(2), `${code} closed the day before at the previous close`);
                const induction = await data(`data/BU1-10001a/${code === 'IX0001' ? 'Y9999' : 'OTC99'}/30`);
                assert.deepEqual(induction.map((d) => d.slice(3, 7)), days.map((d) => d.slice(3, 7)), `${code} induction code`);
                if (code !== 'IX0001') continue;
                // The series the market pages join with the index's K-line by date lie on its days.
                const dates = days.map((d) => d[0]);
                const newestFirst = [...dates].reverse();
                assert.deepEqual((await data('data/BU1-10012a/TXF/30')).map((r) => r[0]), newestFirst, 'futures chips days');
                assert.deepEqual((await data('data/BU1-10003a/Y9999/30')).map((r) => r[0]), newestFirst, 'institutional days');
                assert.deepEqual((await data('data/BU1-10002a/Y9999/30')).map((r) => r[0]), dates, 'induction institutional days');
                assert.deepEqual((await data('data/BU1-10002a/IX0001/30')).map((r) => r[0]), dates, 'market daily rows');
                const profile = (await data('data/BU1-10017a/IX0001/30')).map((r) => r[0]);
                assert.ok(profile.every((date) => dates.includes(date)) && profile.includes(dates[dates.length - 1]), 'net profile days');
                const surprise = (await skelvar('KSV_O_58')).Data.map((item) => item.trading_date);
                assert.deepEqual(surprise.slice(-30), dates, 'surprise index days');
                // The index futures' K-lines follow the index on its days, closing at the future's previous
                // settlement; the week and month bars end on its newest day too.
                const futures = await data('data/BU25-304988a/TXF/30');
                assert.deepEqual(futures.map((r) => r[0]), dates, 'futures K-line days');
                const basis = 22850 / previousClose;
                futures.forEach((row, i) => near(Number(row[7]), Number(days[i][6]) * basis, 0, `TXF ${row[0]} close`, 0.51));
                assert.equal(futures[futures.length - 1][7], '22850', 'TXF closed at its settlement');
                for (const dataset of ['BU25-304989a', 'BU25-304990a']) {
                    const rows = await data(`data/${dataset}/ZTXA/30`);
                    assert.ok(rows.length > 0 && rows.every((r) => r[0] <= dates[dates.length - 1]), `${dataset} dates`);
                    assert.equal(rows[rows.length - 1][0], dates[dates.length - 1], `${dataset} ends on the index's newest day`);
                    assert.equal(rows[rows.length - 1][8], '22850', `${dataset} closes at the settlement`);
                }
            }
            // The rise/fall trend line counts the buckets' members minute by minute: its newest points are the
            // counts, every point within the table.
            const { counts } = await data('realtime/upDownCount');
            const { labels, trend } = await data('realtime/upDownTrendline');
            labels.forEach((label, i) => {
                const points = trend[i];
                assert.equal(points.length, 90, `${label} a point a minute from 09:01`);
                assert.equal(points[points.length - 1].count, counts[i], `${label} ends at its count`);
            });
            for (let k = 0; k < 90; ++k) {
                const total = trend.reduce((sum, points) => sum + Number(points[k].count), 0);
                assert.ok(total <= table.length && trend.every((points) => points[k].time === trend[0][k].time),
                    `minute ${k}: ${total} stocks`);
            }
        } finally {
            peer?.end();
            await control(ports, 'POST', '/feeds', { path: scope, snapshots: false, rate: 0 });
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: an index\'s closed day on its K-line is the path of its minutes: first, highest, lowest, last; its '
        + 'volumes its stocks\' lots', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        // After the close of a Monday. The over-the-counter index only: the listed one is made the same way, and
        // its 236 stocks' closed day would cost the self-test most of a second.
        await control(ports, 'POST', '/clock', { time: '2026-12-14 14:00' });
        try {
            const minutes = await data('stock/mkHistory/1/IX0043');
            assert.equal(minutes.length, 270, 'a whole session of minutes');
            const days = await data('data/BU1-10001a/IX0043/2');
            const day = days[days.length - 1];
            assert.equal(day[0], '20261214', 'the K-line ends on the closed day');
            assert.deepEqual(day.slice(3, 7).map(Number), [Number(minutes[0].open),
                Math.max(...minutes.map((b) => Number(b.high))), Math.min(...minutes.map((b) => Number(b.low))),
                Number(minutes[minutes.length - 1].close)], 'open, high, low and close of the minutes');
            // One turnover, what the index's stocks traded: the minutes' (each its stocks' minute at their closes),
            // the closed day's and an earlier day's (each stock's lots at the middle of its day's prices) on the
            // K-line, in millions.
            const table = await data('data/BU25-14693b');
            const members = table.filter((row) => row[8] === 'OTC' && Number(row[6]) > 0 && row[0] !== '8150')
                .map((row) => row[0]);
            const traded = new Array(minutes.length).fill(0);
            let before = 0;
            // The index's volume (column 7) is its stocks' lots, of the closed day and of the day before.
            const lots = [0, 0];
            await each(members, async (symbol) => {
                (await data(`stock/mk/${symbol}`)).forEach((bar, k) => {
                    traded[k] += Number(bar.volume) * 1000 * Number(bar.close);
                    lots[1] += Number(bar.volume);
                });
                const [bar] = await data(`data/BU1-10001a/${symbol}/2`);
                before += Number(bar[7]) * 1000 * (bar.slice(3, 7).reduce((sum, price) => sum + Number(price), 0) / 4);
                lots[0] += Number(bar[7]);
            });
            assert.deepEqual(days.map((d) => Number(d[7])), lots, 'the volumes are the stocks\' lots');
            minutes.forEach((bar, k) => near(Number(bar.price), traded[k], 0, `minute ${bar.hhmm} turnover`, 1));
            const whole = traded.reduce((sum, value) => sum + value, 0);
            assert.equal(day[22], String(Math.round(whole / 1e6)), 'the closed day\'s turnover');
            assert.equal(day[31], day[22], 'the closed day\'s turnover, again');
            near(Number(days[0][22]), before / 1e6, 0, `${days[0][0]} turnover`, 0.5);
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: a day\'s volume is on the scale of its days before; the market\'s turnover and flows plausible',
        async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        // After the close of a Monday, so the K-line's newest day is the quotes' own.
        await control(ports, 'POST', '/clock', { time: '2026-12-14 14:00' });
        try {
            const table = await data('data/BU25-14693b');
            const quotes = new Map((await data('stock/quote', 'POST', { symbols: table.map((row) => row[0]) }))
                .map((q) => [q.symbol, q]));
            // The listed index's members, as the index counts them: shares, but not the stock listed that day.
            const members = new Set(table.filter((row) => row[8] === 'TWSE' && Number(row[6]) > 0 && row[0] !== '8150')
                .map((row) => row[0]));
            let traded = 0;
            await each(table.map((row) => row[0]).filter((symbol) => symbol !== '1314' && symbol !== '8150'),
                async (symbol) => {
                    const days = await data(`data/BU1-10001a/${symbol}/21`);
                    const day = days[days.length - 1];
                    assert.equal(day[0], '20261214', `${symbol} K-line ends on the closed day`);
                    const before = days.slice(0, -1).map((row) => Number(row[7]));
                    const volume = Number(day[7]);
                    const [fewest, most] = [Math.min(...before), Math.max(...before)];
                    assert.ok(volume >= fewest && volume <= most,
                        `${symbol} traded ${volume} lots, its 20 days before ${fewest} to ${most}`);
                    const minutes = await data(`stock/mk/${symbol}`);
                    assert.equal(minutes.reduce((sum, bar) => sum + Number(bar.volume), 0), volume,
                        `${symbol} minutes add up to the day`);
                    // 9910 and 9921 quote the fixed volumes the Tarvik rows' volume gate is tried on.
                    if (symbol !== '9910' && symbol !== '9921')
                        assert.equal(Number(quotes.get(symbol).volume), volume, `${symbol} quote's volume`);
                    if (members.has(symbol))
                        traded += minutes.reduce((sum, bar) => sum + Number(bar.volume) * 1000 * Number(bar.close), 0);
                });
            // The market's turnover what its members traded, and of a real day's size: a few thousand hundred
            // millions.
            const [, index] = await data('data/BU1-10001a/IX0001/2');
            assert.equal(index[0], '20261214');
            assert.equal(index[22], String(Math.round(traded / 1e6)), 'the market\'s turnover, its members\' sum');
            const hundredMillions = traded / 1e8;
            assert.ok(hundredMillions >= 1000 && hundredMillions <= 10000, `the market traded ${hundredMillions} 億`);
            // The institutions buy on some days and sell on others, the foreign investors' net the largest.
            for (const code of ['Y9999', 'X9999', 'Z9999']) {
                const nets = (await data(`data/BU1-10003a/${code}/20`)).map((row) => Number(row[5]));
                assert.equal(nets.length, 20);
                assert.ok(nets.some((net) => net > 0) && nets.some((net) => net < 0), `${code} nets ${nets}`);
                if (code === 'Y9999') {
                    const largest = Math.max(...nets.map(Math.abs));
                    assert.ok(largest < traded / 1e6 / 5, `foreign net ${largest} millions of ${traded / 1e6}`);
                }
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: a stock\'s live topics continue its day: the quote, trades and minute bars of the REST replies', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' });
        await control(ports, 'POST', '/feeds', { path: scope, snapshots: true });
        let peer = null;
        try {
            const stocks = ['2317', '2454'];
            const topics = [...stocks.flatMap((s) => [`/topic/quote.${s}`, `/topic/trade.${s}`]), '/topic/mk1.2317',
                '/topic/mk5.2454'];
            peer = await Peer.open(`ws://127.0.0.1:${ports.http}${scope}nyrel2-realtime/portfolio/websocket`);
            await peer.connect(feedToken);
            topics.forEach((destination, i) => peer.send(stompText('SUBSCRIBE', { id: `s${i}`, destination })));
            // The frames of `count` messages by destination, each content parsed.
            const receive = async (count) => {
                const out = new Map(topics.map((t) => [t, []]));
                for (let i = 0; i < count; ++i) {
                    const frame = await peer.frame();
                    out.get(frame.headers.destination).push(JSON.parse(JSON.parse(frame.body).content));
                }
                return out;
            };
            const snapshots = await receive(topics.length);
            // The snapshot is the trade reply's quote at the clock, its history the day's latest trades.
            const matched = new Map((await data('stock/match', 'POST', { symbols: stocks })).map((m) => [m.symbol, m]));
            for (const symbol of stocks) {
                const [quote] = snapshots.get(`/topic/quote.${symbol}`);
                const rest = matched.get(symbol);
                assert.deepEqual([quote.match, quote.bullBearRefPx, quote.dayHighLow],
                    [rest.match, rest.bullBearRefPx, rest.dayHighLow], `${symbol} snapshot is the quote reply's`);
                const rows = JSON.parse(zlib.inflateSync(Buffer.from(quote.details, 'base64')).toString());
                const newest = rows[rows.length - 1];
                assert.deepEqual([newest[0], newest[2]], [rest.price, rest.volume], `${symbol} history ends at the quote`);
            }
            assert.deepEqual(snapshots.get('/topic/mk1.2317')[0], (await data('stock/mkHistory/1/2317')).slice(-5),
                '2317 minute-bar snapshot');
            assert.deepEqual(snapshots.get('/topic/mk5.2454')[0], (await data('stock/mkHistory/5/2454')).slice(-5),
                '2454 five-minute snapshot');
            // While the clock stands in its minute nothing new traded: no message repeats a trade.
            assert.equal((await control(ports, 'POST', '/feeds/tick', { path: scope })).json.delivered, 0, 'a standing clock');
            // Two minutes on, the topics publish the trades of those minutes, the trade history's, one each, and
            // end where the REST replies then stand.
            await control(ports, 'POST', '/clock', { time: '2026-12-14 10:32:30' });
            const ticked = await control(ports, 'POST', '/feeds/tick', { path: scope });
            const updates = await receive(ticked.json.delivered);
            const now = new Map((await data('stock/match', 'POST', { symbols: stocks })).map((m) => [m.symbol, m]));
            for (const symbol of stocks) {
                const history = await data(`stock/matchDetailsTag/${symbol}`);
                const quotes = updates.get(`/topic/quote.${symbol}`);
                const trades = updates.get(`/topic/trade.${symbol}`);
                assert.ok(quotes.length >= 2 && quotes.length <= 6, `${symbol}: ${quotes.length} trades in two minutes`);
                const expected = history.slice(-quotes.length).map((item) => item.split(','));
                quotes.forEach((q, k) => {
                    const m = q.match.split(',');
                    const t = expected[k];
                    assert.deepEqual([m[0], m[1], m[2], m[4]], [t[0], t[1], t[2], t[4].slice(0, 14)],
                        `${symbol} live trade ${k} is the history's`);
                    assert.deepEqual(trades[k].match.split(',').slice(0, 3), m.slice(0, 3), `${symbol} trade topic ${k}`);
                });
                const last = quotes[quotes.length - 1];
                const rest = now.get(symbol);
                const [m, r] = [last.match.split(','), rest.match.split(',')];
                assert.deepEqual([m[0], m[2], m[3], last.dayHighLow, last.bullBearRefPx],
                    [r[0], r[2], r[3], rest.dayHighLow, rest.bullBearRefPx], `${symbol} live quote continues to the REST day`);
            }
            // The buy and sell counts are the day's lots, the large orders and the net funds lots and money of it:
            // each group's share of the lots, the flow's net in dollars at the minutes' closes.
            const counts = new Map((await data('stock/sellBuy', 'POST', { symbols: stocks })).map((c) => [c.symbol, c]));
            for (const symbol of stocks) {
                const { buy, sell } = counts.get(symbol);
                // The one-symbol path the lists refresh a row with answers the same counts.
                assert.deepEqual(await data(`stock/sellBuy/${symbol}`), { symbol, buy, sell }, `${symbol} one symbol's counts`);
                const volume = Number(now.get(symbol).volume);
                assert.equal(Number(buy) + Number(sell), volume, `${symbol} buy and sell counts add up to the volume`);
                const large = await data(`realtime/largeTradingPower/${symbol}`);
                const today = (group) => large[group].filter((m) => m.date === '20261214' && m.hhmm >= '0900');
                let bought = 0;
                for (const group of ['大單', '中單', '小單', '散戶']) {
                    bought += today(group).reduce((sum, m) => sum + Number(m.buy), 0);
                    assert.ok(today(group).every((m) => Number(m.sell) <= volume), `${symbol} ${group} sells lots`);
                }
                assert.ok(bought > 0 && bought <= volume, `${symbol} large orders buy ${bought} of ${volume} lots`);
                const newest = today('大單').slice(-1)[0];
                assert.ok(Number(newest.buy) <= Number(buy) && Number(newest.sell) <= Number(sell),
                    `${symbol} newest large order within the day's counts`);
                const bars = await data(`stock/mk/${symbol}`);
                const flow = await data('velquor/sellBuyMinutes', 'POST', { symbol, dateFrom: '20261214', dateTo: '20261214' });
                assert.deepEqual(today('大單').map((m) => m.hhmm), flow.map((m) => m.hhmm),
                    `${symbol} a large-order record for every minute of the net funds`);
                const net = flow.reduce((sum, m, k) => sum + Number(m.買賣超) / (Number(bars[k].close) * 1000), 0);
                assert.ok(Math.abs(Math.round(net) - (Number(buy) - Number(sell))) <= 1,
                    `${symbol} net funds ${net} lots, counts ${buy} - ${sell}`);
            }
            assert.deepEqual(updates.get('/topic/mk1.2317'), [(await data('stock/mkHistory/1/2317')).slice(-1)],
                '2317 minute-bar update');
            assert.deepEqual(updates.get('/topic/mk5.2454'), [(await data('stock/mkHistory/5/2454')).slice(-1)],
                '2454 five-minute update');
        } finally {
            peer?.end();
            await control(ports, 'POST', '/feeds', { path: scope, snapshots: false, rate: 0 });
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    check('model: a bond has one set of terms on every page, its figures from its days and its stock', async () => {
        const switched = await control(ports, 'POST', '/service/market', { path: scope, on: true });
        assert.equal(switched.status, 200, JSON.stringify(switched.json));
        try {
            // While the session trades and once it has closed (the bond's and its stock's days then end on it).
            for (const time of ['2026-12-14 10:30:30', '2026-12-14 14:00']) {
                assert.equal((await control(ports, 'POST', '/clock', { time })).status, 200);
                const auth = await request(ports.https, `${scope}HollinApi/auth`, { secure: true, method: 'POST',
                    body: new URLSearchParams({ appId: '1234567890123', appSecret: '9d5b1f7c3a0e8264f6b2d8a4c0e61f3b' })
                        .toString(), headers: FORM });
                const hollin = JSON.parse(auth.body.toString()).token;
                const overall = await request(ports.https, `${scope}HollinApi/api/logic/overall`, { secure: true,
                    headers: { Authorization: `Bearer ${hollin}` } });
                const bonds = JSON.parse(overall.body.toString()).data;
                const list = new Map((await data('data/BU1-10037b')).map((row) => [row[0], row]));
                const table = new Map((await data('data/BU25-14693b')).map((row) => [row[0], row]));
                assert.ok(bonds.length > 3);
                for (const row of list.values()) {
                    assert.ok(table.has(row[1]) && !ETFS.includes(row[1]), `${row[0]} is a bond of a listed stock`);
                    assert.equal(row.length, 34, row[0]);
                }
                const today = new Date(`${(await data('isTradingDay')).date ?? ''}T00:00:00Z`);
                for (const b of bonds) {
                    const id = b['可轉債代號'];
                    const at = (text) => `${id} ${text}`;
                    const row = list.get(id);
                    assert.ok(row, at('in the bond list'));
                    assert.equal(row[21], b['到期日期'].replace(/-/g, '/'), at('one maturity'));
                    assert.equal(row[12], b['參考價'], at('one conversion price'));
                    assert.equal(row[26], (Number(b['五日成交']) / 5).toFixed(2), at('the five-day average volume'));
                    const listed = new Date(`${b['主辦券商']}T00:00:00Z`);
                    const maturity = new Date(`${b['到期日期']}T00:00:00Z`);
                    for (const day of [listed, maturity, new Date(`${b['賣回日期']}T00:00:00Z`)]) {
                        assert.ok(calendar.isTradingDate(day.getTime()), at(`${day.toISOString()} is a trading day`));
                    }
                    const left = Number(b['剩餘天數']);
                    assert.equal(left, Math.round((maturity - today) / 86400000), at('days to maturity'));
                    // The bond pages show the listing-board date, else the packed date, as the expiry: the maturity.
                    const shown = b['掛牌日期'] ?? b['資料日期'].replace(/^([0-9]{4})([0-9]{2})([0-9]{2})$/, '$1-$2-$3');
                    assert.equal(shown, b['到期日期'], at('the expiry shown is the maturity'));
                    assert.ok(left >= 0 && left <= (maturity - listed) / 86400000, at('days within the life'));
                    for (const key of ['轉換張數', '轉換股數', '五日成交', '二十日成交']) assert.ok(Number(b[key]) >= 0, at(key));
                    const days = await data(`data/BU1-10001a/${id}/30`);
                    const volumes = days.map((d) => Number(d[7]));
                    assert.equal(Number(b['五日成交']), volumes.slice(-5).reduce((x, y) => x + y, 0), at('five days summed'));
                    assert.equal(Number(b['二十日成交']), volumes.slice(-20).reduce((x, y) => x + y, 0), at('twenty days'));
                    assert.ok(Number(b['二十日成交']) >= Number(b['五日成交']), at('twenty days hold the five'));
                    assert.equal(b['收盤價'], days[days.length - 1][6], at('close of its newest day'));
                    // Its five- and twenty-day changes are its closes', in per cent.
                    const closeBack = (back) => Number(days[days.length - 1 - back][6]);
                    for (const [key, back] of [['五日漲幅', 5], ['二十日漲幅', 20]]) {
                        assert.equal(b[key], ((closeBack(0) / closeBack(back) - 1) * 100).toFixed(2), at(key));
                    }
                    // Day by day the bond follows its stock: its premium over the larger of its parity and the floor
                    // of 98 moves less than a point from one traded day to the next.
                    const stockDays = await data(`data/BU1-10001a/${b['標的股代號']}/30`);
                    const closes = new Map(stockDays.map((d) => [d[0], Number(d[6])]));
                    const premiums = days.map((d) => Number(d[6])
                        - Math.max(98, (100 * closes.get(d[0])) / Number(b['參考價'])));
                    premiums.slice(1).forEach((premium, k) => assert.ok(Math.abs(premium - premiums[k]) < 0.9,
                        at(`premium ${premiums[k].toFixed(2)} on ${days[k][0]}, ${premium.toFixed(2)} the day after`)));
                    // The parity is from the stock's newest close, of the same day as the bond's close: the day
                    // before the quotes' day while the session trades, that day once it has closed.
                    assert.equal(stockDays[stockDays.length - 1][0], days[days.length - 1][0], at('one newest day'));
                    near(Number(b['轉換價值']), (100 * Number(stockDays[stockDays.length - 1][6])) / Number(b['參考價']),
                        0.0001, at('parity'), 0.006);
                }
                // A bond of the list not listed by the clock's day (no listing date, or a later one) has no day and no
                // trade; a listed one has days, none before its listing.
                const day = today.toISOString().slice(0, 10).replace(/-/g, '');
                let unlisted = 0;
                let newest = null;
                for (const row of list.values()) {
                    const listing = row[19].replace(/\//g, '');
                    const days = await data(`data/BU1-10001a/${row[0]}/30`);
                    const [trade] = await data('stock/match', 'POST', { symbols: [row[0]] });
                    // The trade names the limits and the reference that its change is taken against: the bond
                    // pages read a bond's change from its price and that reference.
                    const [up, down, reference] = (trade.bullBearRefPx ?? '').split(',').map(Number);
                    assert.ok(down < reference && reference < up, `${row[0]} limits ${trade.bullBearRefPx}`);
                    assert.equal(trade.change, (Number(trade.price) - reference).toFixed(2), `${row[0]} change`);
                    if (listing !== '' && listing <= day) {
                        assert.ok(days.length > 0 && days.every((d) => d[0] >= listing), `${row[0]} trades from ${listing}`);
                        if (!newest || listing > newest.listing) newest = { id: row[0], listing };
                    } else {
                        unlisted += 1;
                        assert.deepEqual([days.length, trade.volume], [0, '0'], `${row[0]} not listed: no day, no trade`);
                    }
                }
                assert.ok(unlisted > 0, 'the list has a bond in its bidding');
                // Asked for more days than it has traded, the bond listed last has fewer, the first its listing day.
                const all = await data(`data/BU1-10001a/${newest.id}/999`);
                assert.ok(all.length < 999 && all[0][0] === newest.listing,
                    `${newest.id} listed ${newest.listing}: ${all.length} days from ${all[0]?.[0]}`);
                // The stage lists name bonds of the table with their terms: the conversion price, parity and maturity
                // of the table, lot counts that are never negative, the outstanding within the issue and the share
                // converted the rest of it.
                const orvathAuth = await request(ports.https, `${scope}OrvathApi/auth`, { secure: true, method: 'POST',
                    body: new URLSearchParams({ appId: '1234567890123', appSecret: 'q7m2x9k4w1z8v3n6p0r5t2y7u4s9j1h6' })
                        .toString(), headers: FORM });
                const orvath = JSON.parse(orvathAuth.body.toString()).token;
                const byId = new Map(bonds.map((b) => [b['可轉債代號'], b]));
                for (const code of ['A101', 'A102', 'A103', 'A104', 'A105', 'A106', 'A107', 'A108', 'A109']) {
                    const reply = await request(ports.https, `${scope}OrvathApi/api/logic/strategy/${code}`, { secure: true,
                        headers: { Authorization: `Bearer ${orvath}` } });
                    const items = JSON.parse(reply.body.toString()).data;
                    assert.ok(items.length >= 2, `${code} lists bonds`);
                    for (const item of items) {
                        const at = (text) => `${code} ${item['可轉債代號']} ${text}`;
                        const b = byId.get(item['可轉債代號']);
                        assert.ok(b, at('is a bond of the table'));
                        assert.deepEqual([item['標的股代號'], item['可轉債名稱']], [b['標的股代號'], b['可轉債名稱']], at('its stock and name'));
                        assert.equal(item['漲跌'], b['參考價'], at('conversion price'));
                        assert.equal(item['轉換價值'], b['轉換價值'], at('parity'));
                        assert.deepEqual([item['上市日期'], item['主辦券商']], [b['到期日期'], b['主辦券商']], at('maturity and listing'));
                        const [traded, issued, left] = ['成交張數', '發行張數', '剩餘張數'].map((k) => Number(item[k]));
                        assert.ok(traded >= 0 && issued > 0 && left >= 0 && left <= issued, at(`counts ${traded} ${issued} ${left}`));
                        near(Number(item['轉換率']), (issued - left) / issued, 0, at('share converted'), 0.00006);
                        near(Number(item['溢價率']), (Number(b['收盤價']) / Number(b['轉換價值']) - 1) * 100, 0, at('premium'), 0.02);
                    }
                }
            }
        } finally {
            await control(ports, 'POST', '/clock', { time: '' });
            await control(ports, 'POST', '/service/reset', { path: scope });
            token = null;
        }
    });

    // On a simulator of its own whose clock stands just after holidays (the series then reach over them), on a
    // holiday (the quotes' day is then the trading day before) and before the session after the Lunar New Year.
    check('model: every date a scope of the market serves is a trading day of the market calendar', async () => {
        const started = await spawnSimulator(['--market-fixtures']);
        const saved = { ports, scope, token };
        ({ ports } = started);
        scope = '/';
        token = null;
        const dated = (text, what) => {
            const m = /^([0-9]{4})[-/]?([0-9]{2})[-/]?([0-9]{2})/.exec(String(text));
            assert.ok(m, `${what}: ${text} is a date`);
            assert.ok(calendar.isTradingDate(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]))),
                `${what}: ${text} is a trading day`);
        };
        try {
            // The quotes' day, and whether its session has closed (the K-line then ends on it).
            for (const [time, today, trading, quotesDay, closed] of [
                ['2026-10-27 10:00', '2026-10-27', '1', '20261027', false],
                ['2026-10-26 10:00', '2026-10-26', '0', '20261023', true],
                ['2026-02-23 08:30', '2026-02-23', '1', '20260211', true],
            ]) {
                const at = (what) => `${time} ${what}`;
                assert.equal((await control(ports, 'POST', '/clock', { time })).status, 200);
                assert.deepEqual(await data('isTradingDay'), { isTradingDay: trading, date: today }, at('trading day'));
                for (const symbol of ['2330', '2317', '0050', 'IX0001']) {
                    const days = await data(`data/BU1-10001a/${symbol}/999`);
                    assert.ok(days.length >= 240, at(`${symbol} day bars`));
                    days.forEach((row) => dated(row[0], at(`${symbol} day bar`)));
                    if (symbol === 'IX0001') {
                        // The index futures' K-lines end on the index's newest day, the quotes' day once it has
                        // closed, the day before it closing at the future's settlement.
                        const newest = days[days.length - 1][0];
                        if (closed) assert.equal(newest, quotesDay, at('index newest day'));
                        const futures = await data('data/BU25-304988a/TXF/8');
                        assert.deepEqual(futures.map((r) => r[0]), days.slice(-8).map((d) => d[0]), at('futures days'));
                        assert.equal(futures[futures.length - (closed ? 2 : 1)][7], '22850', at('futures settlement'));
                        for (const dataset of ['BU25-304989a', 'BU25-304990a']) {
                            const rows = await data(`data/${dataset}/ZTXA/2`);
                            assert.equal(rows[rows.length - 1][0], newest, at(`${dataset} ends on the index's day`));
                        }
                        continue;
                    }
                    const last = days[days.length - 1][0].replace(/[^0-9]/g, '');
                    if (closed) assert.equal(last, quotesDay, at(`${symbol} ends on the quotes' closed day`));
                    else assert.ok(last < quotesDay, at(`${symbol} ends before the quotes' day`));
                    for (const code of ['BU1-10002a', 'BU1-12189a', 'BU1-10021a']) {
                        (await data(`data/${code}/${symbol}/60`)).forEach((row) => dated(row[0], at(`${symbol} ${code}`)));
                    }
                    const minutes = await data(`stock/mkHistory/5/${symbol}`);
                    assert.ok(minutes.length > 0 && minutes[minutes.length - 1].date === quotesDay, at(`${symbol} minutes`));
                    minutes.forEach((bar) => dated(bar.date, at(`${symbol} 5-minute bar`)));
                    const newest = days[days.length - 1][0].replace(/[^0-9]/g, '');
                    for (const day of await data(`realtime/priceVolumeSum/${symbol}/${newest}/3`)) {
                        dated(day.date, at(`${symbol} price-volume day`));
                    }
                    // A buy-back's announcement, start and end; announced before the clock's day.
                    const buyBacks = await data(`data/BU1-10034a/${symbol}/999`);
                    assert.ok(buyBacks.length > 0, at(`${symbol} buy-backs`));
                    for (const row of buyBacks) {
                        [0, 6, 7].forEach((column) => dated(row[column], at(`${symbol} buy-back column ${column}`)));
                        assert.ok(row[0] < row[6] && row[6] < row[7] && row[0].replace(/\//g, '-') < today,
                            at(`${symbol} buy-back ${row}`));
                    }
                }
                for (const [code, symbol] of [['BU1-10012a', 'TXF'], ['BU1-10003a', 'Y9999']]) {
                    (await data(`data/${code}/${symbol}/250`)).forEach((row) => dated(row[0], at(code)));
                }
                for (const row of await data('news/all/40')) dated(row[4], at('news'));
                // A bond's board approval, filing, effective date and bidding (those it has).
                for (const row of await data('data/BU1-10037b')) {
                    [10, 15, 16, 17, 18].filter((k) => row[k]).forEach((k) => dated(row[k], at(`bond ${row[0]} column ${k}`)));
                }
            }
        } finally {
            ({ ports, scope, token } = saved);
            started.child.kill('SIGTERM');
            await exited(started.child, 5000).catch(() => started.child.kill('SIGKILL'));
        }
    });

    check('model: with --market-fixtures the root scope is the market\'s, whole and without fixtures', async () => {
        const started = await spawnSimulator(['--market-fixtures']);
        const saved = { ports, scope, token };
        ({ ports } = started);
        scope = '/';
        token = null;
        try {
            const table = (await data('data/BU25-14693b')).map((row) => row[0]);
            assert.equal((await data('data/BU1-10009b')).length, new Set([...table, ...ETFS]).size);
            const [quarters, months, sums] = await Promise.all([data('data/BU25-15026a/2317/999'),
                data('data/BU25-15027a/2317/999'), data('data/BU1-10038a/2317/99')]);
            checkStatements('2317', quarters, months, sums);
            const news = await data('news/all/5');
            assert.ok(news.every((row) => row.length === 5));
            // 2603 is not locked at limit up: its day ranges below the limit.
            assert.equal((await control(ports, 'POST', '/clock', { time: '2026-12-14 10:30:30' })).status, 200);
            const [stock] = await data('stock/match', 'POST', { symbols: ['2603'] });
            const [high, low] = stock.dayHighLow.split(',').map(Number);
            const limitUp = Number(stock.bullBearRefPx.split(',')[0]);
            assert.ok(high > low && Number(stock.price) < limitUp, `2603 trades: ${stock.dayHighLow} under ${limitUp}`);
            // The index fund follows its holdings: each holding's change of the day is its stock's, the fund's
            // change their weighted sum within a tick, the inverse fund's the same the other way; so do their days.
            const holdings = await data('data/BU1-10010a/0050/1');
            const quotes = new Map((await data('stock/match', 'POST',
                { symbols: [...holdings.map((h) => h[2]), ...ETFS] })).map((q) => [q.symbol, q]));
            const changeOf = (symbol) => {
                const q = quotes.get(symbol);
                return Number(q.change) * 100 / Number(q.bullBearRefPx.split(',')[2]);
            };
            let basket = 0;
            for (const h of holdings) {
                near(Number(h[8]), changeOf(h[2]), 0, `${h[2]}'s change in 0050's holdings`, 0.006);
                basket += (Number(h[7]) * changeOf(h[2])) / 100;
            }
            assert.ok(Math.abs(basket) > 0.05, `the holdings move: ${basket} %`);
            near(changeOf('0050'), basket, 0, '0050\'s change against its holdings\'', 0.05);
            near(changeOf('00632R'), -basket, 0, '00632R\'s change against 0050\'s holdings\'', 0.3);
            // The K-line's days before the quotes' day: date 0, close 6.
            const closes = async (symbol) => new Map((await data(`data/BU1-10001a/${symbol}/12`))
                .filter((row) => row[0].replace(/[^0-9]/g, '') < '20261214')
                .map((row) => [row[0], Number(row[6])]));
            const fund = await closes('0050');
            const inverse = await closes('00632R');
            const dates = [...fund.keys()].sort();
            const stocks = await Promise.all(holdings.map((h) => closes(h[2])));
            for (let i = 1; i < dates.length; ++i) {
                const [day, before] = [dates[i], dates[i - 1]];
                const expected = stocks.reduce((sum, series, k) =>
                    sum + (Number(holdings[k][7]) * (series.get(day) / series.get(before) - 1)), 0);
                near((fund.get(day) / fund.get(before) - 1) * 100, expected, 0, `0050 on ${day}`, 0.05);
                near((inverse.get(day) / inverse.get(before) - 1) * 100, -expected, 0, `00632R on ${day}`, 0.3);
            }
        } finally {
            ({ ports, scope, token } = saved);
            started.child.kill('SIGTERM');
            await exited(started.child, 5000).catch(() => started.child.kill('SIGKILL'));
        }
    });
}

module.exports = { register };
