// The data API's financial statements of the preset stocks and ETFs, one seeded company per symbol and all
// from one model so that they agree: monthly revenue sums to the quarter's revenue, the quarter's figures to the
// four-quarter sums, the dividends follow the earnings, and every date follows the simulator's clock (the
// newest quarter is the one due by today, the newest revenue month the one due by the 10th).
//
// Datasets: performance (BU25-15026a, 94 columns, newest quarter first), four-quarter sums (BU1-10038a, 32),
// season dividends (BU1-10011a, 33), ETF dividends (BU1-10028a, 8), monthly revenue (BU25-15027a, 7), capital
// expenditure (BU25-15031a, 2) and basic data (BU25-14681a, 30). Amounts are in thousands of NT$.
//
// Fixtures, each a stock of the preset table:
// - 2317 lacks one revenue month (seven months back) and one quarter (the fifth back);
// - 6488 reports a share capital, a share count, revenue and a book value of 0;
// - 2881 has an empty basic-data list.
// Symbols outside the stock table keep the column-numbered rows of lib/dataApiCompany.js.
'use strict';

const clock = require('./marketClock');
const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

const GAPS = '2317';
const ZEROS = '6488';
const NO_BASIC_DATA = '2881';
const FIXTURES = { gaps: GAPS, zeros: ZEROS, noBasicData: NO_BASIC_DATA };
const YEARS = 10;
const DATASETS = {
    'BU25-15026a': performance, 'BU1-10038a': performanceSums, 'BU1-10011a': seasonDividends,
    'BU1-10028a': etfDividends, 'BU25-15027a': monthlyRevenue, 'BU25-15031a': capitalExpenditure,
    'BU25-14681a': basicData,
};

const two = (n) => String(n).padStart(2, '0');
const money = (v) => String(Math.round(v));
const ratio = (v) => v.toFixed(2);

function today() {
    const t = clock.taipei();
    return t.year * 10000 + t.month * 100 + t.day;
}

// The (year, quarter) whose statements are due by the date YYYYMMDD.
function latestQuarter(date) {
    const year = Math.floor(date / 10000);
    const md = date % 10000;
    if (md <= 331) return [year - 1, 3];
    if (md <= 515) return [year - 1, 4];
    if (md <= 814) return [year, 1];
    if (md <= 1114) return [year, 2];
    return [year, 3];
}

// The newest month whose revenue is out by today: last month from the 10th on, else the month before.
function latestMonth(date) {
    const day = date % 100;
    let index = Math.floor(date / 10000) * 12 + (Math.floor(date / 100) % 100) - 1 - (day >= 10 ? 1 : 2);
    return [Math.floor(index / 12), (index % 12) + 1];
}

// The seeded company of a symbol: its monthly revenue from the oldest month on, and the level of its margins,
// share count and book value. Built once per symbol and day.
const companies = new Map();
function company(symbol) {
    const date = today();
    const key = `${symbol}/${date}`;
    if (companies.has(key)) return companies.get(key);
    const random = generator(`financial/${symbol}`);
    const [lastYear, lastMonth] = latestMonth(date);
    const months = YEARS * 12 + 12;
    const first = lastYear * 12 + lastMonth - 1 - (months - 1);
    const level = 2e5 + random() * 4e7;  // a month's revenue, thousands
    const trend = 0.02 + random() * 0.15;  // a year
    const revenue = [];
    for (let i = 0; i < months; ++i) {
        const index = first + i;
        const month = (index % 12) + 1;
        const season = 1 + 0.08 * Math.sin((month / 12) * 2 * Math.PI);
        revenue.push({ year: Math.floor(index / 12), month,
            amount: level * Math.pow(1 + trend, i / 12) * season * (0.93 + random() * 0.14) });
    }
    const etf = Object.hasOwn(stockQuotes.ETFS, symbol);
    const shares = Math.round(5e4 + random() * 3e6) * 10;  // thousands of shares
    const price = stockQuotes.dayBars(symbol, 1)[0]?.close ?? 50;
    const c = { symbol, etf, revenue, first, shares, price, gross: 0.2 + random() * 0.35,
        overhead: 0.05 + random() * 0.08, book: 12 + random() * 60, payout: 0.4 + random() * 0.4, date };
    companies.clear();
    companies.set(key, c);
    return c;
}

// The statement figures of each quarter, newest first, from the latest due today back YEARS years.
function quarters(c) {
    const [year, quarter] = latestQuarter(c.date);
    const out = [];
    const byMonth = new Map(c.revenue.map((m) => [m.year * 12 + m.month - 1, m.amount]));
    for (let back = 0; back < YEARS * 4; ++back) {
        const index = year * 4 + quarter - 1 - back;
        const y = Math.floor(index / 4);
        const q = (index % 4) + 1;
        let revenue = 0;
        for (let m = 0; m < 3; ++m) revenue += byMonth.get(y * 12 + (q - 1) * 3 + m) ?? 0;
        if (revenue === 0) break;
        const random = generator(`financial/${c.symbol}/${y}${q}`);
        const gross = revenue * (c.gross + (random() - 0.5) * 0.04);
        const operating = gross - revenue * (c.overhead + random() * 0.02);
        const pretax = operating + revenue * 0.01;
        const net = pretax * 0.85;
        out.push({ key: `${y}0${q}`, year: y, quarter: q, revenue, gross, operating, pretax, net,
            eps: net / c.shares, book: c.book * (1 + (YEARS * 4 - back) * 0.01), random });
    }
    return out;
}

// --- Performance ---

function performanceRow(c, quarter, all, index) {
    const cells = new Array(94).fill('0');
    const { revenue, gross, operating, pretax, net, random } = quarter;
    const zeros = c.symbol === ZEROS;
    const yearAgo = all[index + 4];
    const ytd = all.slice(index).filter((q) => q.year === quarter.year).reduce((s, q) => s + q.eps, 0);
    cells[0] = quarter.key;
    cells[3] = money(revenue * 6);
    cells[8] = money(revenue * (0.05 + random() * 0.1));
    cells[9] = ratio(ytd);
    cells[10] = ratio(quarter.eps);
    cells[12] = ratio(zeros ? 0 : quarter.book);
    cells[13] = money(zeros ? 0 : revenue);
    cells[14] = money(zeros ? 0 : revenue);
    cells[15] = money(gross);
    cells[16] = money(operating);
    cells[17] = money(pretax);
    cells[18] = money(net * 1.3);
    cells[19] = money(-net * 0.8);
    cells[20] = money(-net * 0.3);
    cells[21] = money(net * 0.5);
    cells[22] = ratio(yearAgo ? (revenue / yearAgo.revenue - 1) * 100 : 0);
    cells[23] = ratio((net * 4) / (quarter.book * c.shares) * 100);
    cells[25] = ratio((gross / revenue) * 100);
    cells[26] = ratio((operating / revenue) * 100);
    cells[27] = ratio((pretax / revenue) * 100);
    cells[28] = ratio((net / revenue) * 100);
    cells[29] = ratio(30 + random() * 20);
    cells[30] = ratio(150 + random() * 100);
    cells[31] = ratio(100 + random() * 100);
    cells[33] = money(zeros ? 0 : c.shares * 10);
    cells[38] = money(revenue * (0.25 + random() * 0.1));
    cells[39] = money(revenue * (0.35 + random() * 0.1));
    cells[40] = money(revenue * 0.05);
    cells[41] = ratio(0.5 + random() * 0.7);
    cells[43] = money(revenue * 0.02);
    cells[44] = money(revenue * 0.01);
    cells[45] = money(net);
    cells[46] = ratio(2 + random() * 12);
    cells[47] = money(net);
    cells[48] = money(revenue * 0.95);
    cells[54] = money(revenue * 0.03);
    cells[91] = money(revenue * 0.01);
    return cells;
}

function shownQuarters(c) {
    const all = quarters(c);
    // The gap fixture lacks its fifth quarter back.
    return c.symbol === GAPS ? all.filter((_, i) => i !== 4) : all;
}

function performance(c) {
    const all = quarters(c);
    return all.map((q, i) => performanceRow(c, q, all, i)).filter((_, i) => c.symbol !== GAPS || i !== 4);
}

function performanceSums(c) {
    const all = quarters(c);
    const zeros = c.symbol === ZEROS;
    const out = [];
    for (let i = 0; i + 3 < all.length; ++i) {
        const window = all.slice(i, i + 4);
        const sum = (field) => window.reduce((s, q) => s + q[field], 0);
        const cells = new Array(32).fill('0');
        cells[0] = all[i].key;
        cells[2] = money(zeros ? 0 : sum('revenue'));
        cells[3] = money(sum('gross'));
        cells[4] = money(sum('operating'));
        cells[5] = money(sum('pretax'));
        cells[6] = money(sum('net'));
        cells[12] = money(zeros ? 0 : c.shares);
        cells[14] = money(sum('net'));
        out.push(cells);
    }
    return out;
}

// --- Monthly revenue ---

function monthlyRevenue(c) {
    const rows = [];
    const zeros = c.symbol === ZEROS;
    const months = c.revenue;
    for (let i = months.length - 1; i >= 12; --i) {
        const m = months[i];
        const yearAgo = months[i - 12];
        const previous = months[i - 1];
        let ytd = 0;
        let ytdAgo = 0;
        for (let k = i; k >= 0 && months[k].year === m.year; --k) {
            ytd += months[k].amount;
            ytdAgo += months[k - 12]?.amount ?? 0;
        }
        const amount = zeros ? 0 : m.amount;
        rows.push([`${m.year}${two(m.month)}`, money(amount), money(zeros ? 0 : ytd),
            ratio((m.amount / previous.amount - 1) * 100), ratio((ytd / ytdAgo - 1) * 100),
            ratio((m.amount / yearAgo.amount - 1) * 100), money(zeros ? 0 : yearAgo.amount)]);
    }
    // The gap fixture lacks its seventh month back.
    return c.symbol === GAPS ? rows.filter((_, i) => i !== 7) : rows;
}

// --- Dividends ---

// The ex-date of the distribution out of quarter (y, q) earnings: five and a half months after its end.
function exDate(y, q) {
    const index = y * 12 + q * 3 - 1 + 6;
    return `${Math.floor(index / 12)}${two((index % 12) + 1)}16`;
}

function payDate(ex) {
    const y = Number(ex.slice(0, 4));
    const m = Number(ex.slice(4, 6));
    return m === 12 ? `${y + 1}0110` : `${y}${two(m + 1)}10`;
}

// Days the price took to close the gap: unknown ("null") within three weeks of the ex-date, else a seeded
// count that now and then passes 240 (the gap never closed).
function daysToClose(c, ex, random) {
    const now = today();
    if (Number(ex) > now) return '';
    const exMs = Date.UTC(Number(ex.slice(0, 4)), Number(ex.slice(4, 6)) - 1, Number(ex.slice(6, 8)));
    const nowMs = Date.UTC(Math.floor(now / 10000), Math.floor(now / 100) % 100 - 1, now % 100);
    const elapsed = Math.round((nowMs - exMs) / 86400000);
    if (elapsed < 21) return 'null';
    const days = random() < 0.1 ? 241 + Math.floor(random() * 200) : 1 + Math.floor(random() * 60);
    return String(Math.min(days, elapsed));
}

function seasonDividends(c) {
    const all = shownQuarters(c);
    const years = [...new Set(all.map((q) => q.year))];
    const now = today();
    return years.map((year) => {
        const cells = new Array(33).fill('');
        cells[0] = String(year);
        for (const q of all.filter((x) => x.year === year)) {
            const base = 8 * (q.quarter - 1) + 1;
            // An ETF pays twice a year, out of the first and third quarters.
            if (c.etf && q.quarter % 2 === 0) continue;
            const ex = exDate(q.year, q.quarter);
            // Not announced yet more than two months ahead.
            if (Number(ex) > now + 200) continue;
            const random = generator(`dividend/${c.symbol}/${q.key}`);
            const cash = c.etf ? 1 + random() * 2 : Math.max(0, q.eps * c.payout);
            cells[base] = q.key;
            cells[base + 1] = ex;
            cells[base + 2] = payDate(ex);
            cells[base + 3] = cash.toFixed(2);
            cells[base + 4] = q.quarter === 4 && year % 3 === 0 && !c.etf ? '0.50' : '0';
            cells[base + 5] = (c.price * (0.75 + random() * 0.25)).toFixed(2);
            cells[base + 6] = daysToClose(c, ex, random);
            cells[base + 7] = '0';
        }
        return cells;
    });
}

function etfDividends(c) {
    if (!c.etf) return [];
    const rows = [];
    for (const season of seasonDividends(c)) {
        for (const base of [17, 1]) {
            if (!season[base + 1]) continue;
            const label = `${season[0]}${base === 1 ? 'H1' : 'H2'}`;
            rows.push([label, season[base + 1], '', season[base + 2], season[base + 3], '0', season[base + 5],
                season[base + 6]]);
        }
    }
    return rows;
}

// --- Capital expenditure and basic data ---

function capitalExpenditure(c) {
    const years = [...new Set(c.revenue.map((m) => m.year))].reverse();
    return years.slice(0, 20).map((year) => {
        const revenue = c.revenue.filter((m) => m.year === year).reduce((s, m) => s + m.amount, 0);
        return [String(year), money(-revenue * (0.2 + generator(`capex/${c.symbol}/${year}`)() * 0.2))];
    });
}

function basicData(c) {
    if (c.symbol === NO_BASIC_DATA) return [];
    const years = [...new Set(c.revenue.map((m) => m.year))].reverse();
    return years.map((year) => {
        const cells = new Array(30).fill('');
        cells[0] = String(year);
        cells[4] = c.symbol;
        cells[24] = '10';
        return cells;
    });
}

// The reply of a financial path for a stock of the table or an ETF; undefined for any other path or symbol.
function handle(rest) {
    const match = /^api\/data\/([A-Z0-9]+-[0-9]+a)\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (!match || !DATASETS[match[1]]) return undefined;
    const symbol = decodeURIComponent(match[2]);
    if (!stockQuotes.isKnown(symbol)) return undefined;
    const rows = DATASETS[match[1]](company(symbol));
    const count = Number(match[3]);
    return { Data: count >= 0 ? rows.slice(0, count) : rows };
}

module.exports = { handle, latestQuarter, latestMonth, FIXTURES, DATASETS };
