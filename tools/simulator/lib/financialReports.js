// The data API's financial statements of the preset stocks and ETFs, one seeded company per symbol and all
// from one model so that they agree: monthly revenue sums to the quarter's revenue, the quarter's figures to the
// four-quarter sums, the dividends follow the earnings, and every date follows the simulator's clock (the
// newest quarter is the one due by today, the newest revenue month the one due by the 10th).
//
// Datasets: performance (BU25-15026a, 94 columns, newest quarter first), four-quarter sums (BU1-10038a, 32),
// season dividends (BU1-10011a, 33), ETF dividends (BU1-10028a, 8), monthly revenue (BU25-15027a, 7), capital
// expenditure (BU25-15031a, 2) and basic data (BU25-14681a, 30). Amounts are in thousands of NT$.
//
// Fixtures, each a stock of the preset table, served in a test's scope only (a scope of the market,
// POST /service/market, answers every stock's whole statements):
// - 2317 lacks one revenue month (seven months back) and one quarter (the fifth back);
// - 6488 reports a share capital, a share count, revenue, a book value and the turnover base (column 38) of 0;
// - 2881 has an empty basic-data list.
// Symbols outside the stock table keep the column-numbered rows of lib/dataApiCompany.js.
'use strict';

const clock = require('./marketClock');
const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

const GAPS = '2317';
const ZEROS = '6488';
const NO_BASIC_DATA = '2881';
// 2882 lacks three quarters in a row (the ninth to the eleventh back); 1101's par value was 1 until two years
// before the newest basic-data year, 10 since.
const LONG_GAP = '2882';
const LONG_GAP_QUARTERS = [8, 9, 10];
const PAR_CHANGE = '1101';
// Rule commentary cases: 2303's year before the newest pays nothing; 2454 and 3711 report only four and five
// quarters, the newest a first quarter (1301 only three, too few for any four-quarter figure); 2379 reports no
// capital expenditure.
const PAYS_NOTHING = '2303';
// The company whose business shrinks (in the market too): its earnings fall.
const FALLING_EARNINGS = '2303';
const SHORT_PERFORMANCE = { 2454: 4, 3711: 5, 1301: 3 };
const NO_CAPEX = '2379';
const FIXTURES = { gaps: GAPS, zeros: ZEROS, noBasicData: NO_BASIC_DATA, longGap: LONG_GAP, parChange: PAR_CHANGE,
    paysNothing: PAYS_NOTHING, shortPerformance: SHORT_PERFORMANCE, noCapex: NO_CAPEX };
const YEARS = 10;
const DATASETS = {
    'BU25-15026a': performance, 'BU1-10038a': performanceSums, 'BU1-10011a': seasonDividends,
    'BU1-10028a': etfDividends, 'BU25-15027a': monthlyRevenue, 'BU25-15031a': capitalExpenditure,
    'BU25-14681a': basicData,
};

// The datasets of a company's own earnings, which an ETF does not report in the market.
const STATEMENTS = ['BU25-15026a', 'BU1-10038a', 'BU25-15027a'];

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
    // A year's growth; 2303's business shrinks, so its earnings fall (a negative PEG on the comparison page).
    const trend = symbol === FALLING_EARNINGS ? -0.25 : 0.02 + random() * 0.15;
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
    const price = stockQuotes.model(symbol)?.reference ?? 50;  // the quote's reference, the day before's close
    const c = { symbol, etf, revenue, first, shares, price, gross: 0.2 + random() * 0.35,
        overhead: 0.05 + random() * 0.08, book: 12 + random() * 60, payout: 0.4 + random() * 0.4, date,
        leverage: 0.3 + random() * 1.2 };
    // The share count puts the stock's price at a plausible multiple of its last four quarters' earnings
    // (8 to 30 times), so the P/E every page derives from these statements is one a market would show.
    // A listed company's shares are the stock table's (its capital at NT$10 a share), and its business is scaled
    // to them; a company the table gives no shares sets its share count from its earnings instead.
    const multiple = 8 + random() * 22;
    const earned = quarters({ ...c, shares: 1 }).slice(0, 4).reduce((sum, q) => sum + q.net, 0);
    const listed = stockQuotes.presetTable().get(symbol)?.shares ?? 0;
    if (!etf && earned > 0 && price > 0 && listed > 0) {
        const scale = (listed * (price / multiple)) / earned;
        for (const m of revenue) m.amount *= scale;
        c.shares = listed;
    } else if (!etf && earned > 0 && price > 0) {
        c.shares = Math.max(1000, Math.round(earned / (price / multiple)));
    }
    if (companies.size >= 1000) companies.clear();
    companies.set(key, c);
    return c;
}

// The statements of each quarter, newest first, from the latest due today back YEARS years: one income
// statement (revenue, cost, gross profit, expenses, operating profit, non-operating items, pre-tax profit, tax,
// net income, EPS = net income / shares) and one balance sheet (assets = liabilities + equity, current assets
// made of cash, receivables, inventories and other items, quick assets within the current assets).
function quarters(c) {
    // A company's quarters are fixed for its day: computed once (the valuation list asks for every stock's).
    if (c.quarters) return c.quarters;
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
        const cost = revenue - gross;
        const expenses = revenue * (c.overhead + random() * 0.02);
        const operating = gross - expenses;
        const nonOperating = revenue * (random() * 0.02 - 0.005);
        const pretax = operating + nonOperating;
        const tax = Math.max(0, pretax) * (0.15 + random() * 0.05);
        const net = pretax - tax;
        const book = c.book * (1 + (YEARS * 4 - back) * 0.01);
        const equity = book * c.shares;
        const liabilities = equity * c.leverage * (0.95 + random() * 0.1);
        const assets = equity + liabilities;
        const currentAssets = assets * (0.3 + random() * 0.15);
        const currentLiabilities = Math.min(liabilities * (0.45 + random() * 0.2), currentAssets / 1.1);
        const cash = currentAssets * (0.3 + random() * 0.15);
        const receivables = currentAssets * (0.15 + random() * 0.1);
        const inventory = currentAssets * (0.12 + random() * 0.1);
        const prepaid = currentAssets * 0.02;
        const otherCurrent = currentAssets - cash - receivables - inventory - prepaid;
        // The non-current assets: long-term investments, intangible and deferred tax assets, a small remainder
        // (the other non-current assets) and the fixed assets as the rest, so that they add up to the assets less
        // the current ones.
        const nonCurrent = assets - currentAssets;
        const investments = nonCurrent * (0.1 + random() * 0.15);
        const intangibles = nonCurrent * (0.05 + random() * 0.05);
        const deferredTax = nonCurrent * (0.02 + random() * 0.03);
        const remainder = nonCurrent * (0.01 + random() * 0.04);
        const fixed = nonCurrent - investments - intangibles - deferredTax - remainder;
        // Capital spending is the year's share of its revenue (as the yearly capital expenditure has it).
        const capex = -revenue * capexRate(c.symbol, y);
        // The other comprehensive income (chiefly the translation of foreign operations), from a seed of its own so
        // the figures above keep theirs.
        const otherComprehensive = net * (generator(`financial/${c.symbol}/${y}${q}/other`)() - 0.5) * 0.08;
        // Parts of the current liabilities (short-term borrowings, notes and accounts payable, the long-term debt
        // due within the year; the rest is other) and of the equity besides the share capital (capital surplus
        // and other equity; the rest is retained earnings), again from a seed of their own.
        const parts = generator(`financial/${c.symbol}/${y}${q}/parts`);
        const borrowings = currentLiabilities * (0.15 + parts() * 0.15);
        const payables = currentLiabilities * (0.3 + parts() * 0.15);
        const debtDue = currentLiabilities * (0.03 + parts() * 0.05);
        const surplus = Math.max(0, equity - c.shares * 10) * (0.1 + parts() * 0.2);
        const otherEquity = equity * (parts() - 0.5) * 0.02;
        out.push({ key: `${y}0${q}`, year: y, quarter: q, revenue, cost, gross, expenses, operating, nonOperating,
            pretax, tax, net, eps: net / c.shares, book, equity, liabilities, assets, currentAssets,
            currentLiabilities, cash, receivables, inventory, prepaid, otherCurrent, nonCurrent, investments,
            intangibles, deferredTax, remainder, fixed, capex, otherComprehensive, borrowings, payables, debtDue,
            surplus, otherEquity });
    }
    c.quarters = out;
    return out;
}

// The share of a year's revenue a company spends on plant and equipment.
function capexRate(symbol, year) {
    return 0.03 + generator(`capex/${symbol}/${year}`)() * 0.12;
}

// The four quarters' earnings per share from quarter `index` back (the trailing EPS); null with fewer quarters.
function trailing(c, all, index = 0) {
    const window = all.slice(index, index + 4);
    return window.length === 4 ? window.reduce((s, q) => s + q.net, 0) / c.shares : null;
}

// --- Performance ---

function performanceRow(c, quarter, all, index, fixtures) {
    const cells = new Array(94).fill('0');
    const q = quarter;
    const { revenue } = q;
    // The row's other figures from a seed of their own, so every reply draws them alike.
    const random = generator(`financial/${c.symbol}/${q.key}/row`);
    const zeros = fixtures && c.symbol === ZEROS;
    const yearAgo = all[index + 4];
    const ytd = all.slice(index).filter((x) => x.year === q.year).reduce((s, x) => s + x.eps, 0);
    const flow = Math.round(q.net * (1.1 + random() * 0.4));
    const investing = Math.round(q.capex - revenue * random() * 0.03);
    // The three flows add up to the change in the cash since the quarter before (whole thousands, as sent): the
    // financing flow is what the other two leave of it. The oldest quarter, which has no quarter before, keeps a
    // financing flow of its own.
    const seededFinancing = -q.net * (0.2 + random() * 0.4);
    const before = all[index + 1];
    const financing = before ? Math.round(q.cash) - Math.round(before.cash) - flow - investing
        : Math.round(seededFinancing);
    // The year to date (the quarters of its year up to this one): net income and comprehensive income, the net
    // income and the other comprehensive income together.
    const yearToDate = all.slice(index).filter((x) => x.year === q.year);
    const netToDate = yearToDate.reduce((sum, x) => sum + x.net, 0);
    const otherToDate = yearToDate.reduce((sum, x) => sum + x.otherComprehensive, 0);
    cells[0] = q.key;
    // The balance sheet: total assets (1), their sum with liabilities and equity (3), current assets (4), total
    // liabilities (5; 0 for the zero fixture), current liabilities (34), cash (35), receivables (50 to 53),
    // inventories and prepayments (38, 54), other current assets (39), equity (45) and share capital (33); the
    // current liabilities' borrowings, payables and debt due (66 to 68), the equity's capital surplus and other
    // equity (69, 70), and the liabilities and equity together (2, as sent: the two cells' sum).
    cells[1] = money(q.assets);
    cells[3] = money(q.assets);
    cells[4] = money(q.currentAssets);
    cells[5] = money(zeros ? 0 : q.liabilities);
    cells[34] = money(q.currentLiabilities);
    cells[35] = money(q.cash);
    [0.1, 0.75, 0.1, 0.05].forEach((share, k) => { cells[50 + k] = money(q.receivables * share); });
    cells[38] = money(zeros ? 0 : q.inventory);
    cells[54] = money(q.prepaid);
    cells[39] = money(q.otherCurrent);
    cells[45] = money(q.equity);
    cells[33] = money(zeros ? 0 : c.shares * 10);
    cells[66] = money(q.borrowings);
    cells[67] = money(q.payables);
    cells[68] = money(q.debtDue);
    cells[69] = money(q.surplus);
    cells[70] = money(q.otherEquity);
    cells[2] = money(Number(cells[5]) + Number(cells[45]));
    cells[8] = money(revenue * (0.05 + random() * 0.1));
    cells[9] = ratio(ytd);
    cells[10] = ratio(q.eps);
    cells[12] = ratio(zeros ? 0 : q.book);
    // The income statement: revenue (13), gross profit (14), operating profit (15), pre-tax (16) and net income
    // (17), to the parent (47); non-operating items (72); cost of revenue (48).
    cells[13] = money(zeros ? 0 : revenue);
    cells[14] = money(q.gross);
    cells[15] = money(q.operating);
    cells[16] = money(q.pretax);
    cells[17] = money(q.net);
    cells[47] = money(q.net);
    cells[72] = money(q.nonOperating);
    cells[48] = money(q.cost);
    // Cash flows: operating (18), investing (19, the capital spending among it), financing (20), the free cash
    // flow, the operating flow less the capital spending (21, the report page's cash table reads it beside the
    // three), and the net cash flow, the three together (73: the change in the cash since the quarter before).
    cells[18] = money(flow);
    cells[19] = money(investing);
    cells[20] = money(financing);
    cells[21] = money(flow + q.capex);
    cells[73] = money(flow + investing + financing);
    // The year to date's comprehensive income (84) and net income (85): their difference, less that of the
    // quarter before in the same year, is the quarter's other comprehensive income.
    cells[84] = money(netToDate + otherToDate);
    cells[85] = money(netToDate);
    // The quarter's figures that four quarters add up: its part of the year's revenue growth (a quarter of its
    // growth over the same quarter a year before, 22) and its return on equity (23), in per cent.
    cells[22] = ratio(yearAgo ? ((revenue / yearAgo.revenue - 1) * 100) / 4 : 0);
    cells[23] = ratio((q.net / q.equity) * 100);
    cells[25] = ratio((q.gross / revenue) * 100);
    cells[26] = ratio((q.operating / revenue) * 100);
    cells[27] = ratio((q.pretax / revenue) * 100);
    cells[28] = ratio((q.net / revenue) * 100);
    // Debt, current and quick ratios (29 to 31, per cent; the quick assets leave out inventories and
    // prepayments, so the quick ratio stays under the current one); the quarter's asset turnover (41, times) and
    // return on assets (46, per cent).
    const debt = (q.liabilities / q.assets) * 100;
    const current = (q.currentAssets / q.currentLiabilities) * 100;
    const quick = ((q.currentAssets - q.inventory - q.prepaid) / q.currentLiabilities) * 100;
    cells[29] = ratio(debt);
    cells[30] = ratio(current);
    cells[31] = ratio(quick);
    cells[41] = ratio(revenue / q.assets);
    cells[46] = ratio((q.net / q.assets) * 100);
    // The non-current assets (91, 43, 44, 40 and 55 add up to them): long-term investments, intangible and
    // deferred tax assets, the fixed assets and the other non-current assets, each a row of its own on the
    // finance page. The assets less the inventories, the other current assets and the first four of these (the
    // tangible net figure) then stay within the equity.
    cells[91] = money(q.investments);
    cells[43] = money(q.intangibles);
    cells[44] = money(q.deferredTax);
    cells[40] = money(q.fixed);
    // The fixed assets again as the finance page's fixed-assets row adds them up: property, plant and equipment
    // (77) and the right-of-use assets (81).
    cells[77] = money(q.fixed * 0.85);
    cells[81] = money(Math.round(q.fixed) - Math.round(q.fixed * 0.85));
    cells[55] = money(q.remainder);
    return cells;
}

function shownQuarters(c, fixtures) {
    const all = quarters(c);
    // The gap fixture lacks its fifth quarter back.
    return fixtures && c.symbol === GAPS ? all.filter((_, i) => i !== 4) : all;
}

function performance(c, fixtures) {
    const all = quarters(c);
    const out = all.map((q, i) => performanceRow(c, q, all, i, fixtures));
    if (!fixtures) return out;
    const gaps = out.filter((_, i) => c.symbol !== GAPS || i !== 4)
        .filter((_, i) => c.symbol !== LONG_GAP || !LONG_GAP_QUARTERS.includes(i));
    return Object.hasOwn(SHORT_PERFORMANCE, c.symbol) ? shortPerformance(gaps, SHORT_PERFORMANCE[c.symbol]) : gaps;
}

// The newest `count` rows from the newest first quarter on.
function shortPerformance(rows, count) {
    const first = rows.findIndex((cells) => cells[0].endsWith('01'));
    return rows.slice(Math.max(first, 0), Math.max(first, 0) + count);
}

function performanceSums(c, fixtures) {
    const all = quarters(c);
    const zeros = fixtures && c.symbol === ZEROS;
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

function monthlyRevenue(c, fixtures) {
    const rows = [];
    const zeros = fixtures && c.symbol === ZEROS;
    const months = c.revenue;
    for (let i = months.length - 1; i >= 12; --i) {
        const m = months[i];
        const yearAgo = months[i - 12];
        const previous = months[i - 1];
        // The growth figures are those of the amounts as published, in whole thousands.
        const whole = (month) => Math.round(month.amount);
        let ytd = 0;
        let ytdAgo = 0;
        for (let k = i; k >= 0 && months[k].year === m.year; --k) {
            ytd += whole(months[k]);
            ytdAgo += months[k - 12] ? whole(months[k - 12]) : 0;
        }
        const amount = zeros ? 0 : m.amount;
        rows.push([`${m.year}${two(m.month)}`, money(amount), money(zeros ? 0 : ytd),
            ratio((whole(m) / whole(previous) - 1) * 100), ratio((ytd / ytdAgo - 1) * 100),
            ratio((whole(m) / whole(yearAgo) - 1) * 100), money(zeros ? 0 : yearAgo.amount)]);
    }
    // The gap fixture lacks its seventh month back.
    return fixtures && c.symbol === GAPS ? rows.filter((_, i) => i !== 7) : rows;
}

// --- Dividends ---

// The first trading day from a date (YYYYMMDD) on.
function tradingDayFrom(y, m, d) {
    let ms = Date.UTC(y, m - 1, d);
    while (!clock.isTradingDate(ms)) ms += 86400000;
    const t = new Date(ms);
    return `${t.getUTCFullYear()}${two(t.getUTCMonth() + 1)}${two(t.getUTCDate())}`;
}

// The ex-date of a company's distribution out of quarter (y, q) earnings: in the sixth month after its end, on
// the company's own day of the month (the 5th to the 24th) or the first trading day after it.
function exDate(c, y, q) {
    const index = y * 12 + q * 3 - 1 + 6;
    const day = 5 + Math.floor(generator(`ex-day/${c.symbol}`)() * 20);
    return tradingDayFrom(Math.floor(index / 12), (index % 12) + 1, day);
}

// Paid on the 10th of the month after the ex-date, or the first trading day after it.
function payDate(ex) {
    const y = Number(ex.slice(0, 4));
    const m = Number(ex.slice(4, 6));
    return m === 12 ? tradingDayFrom(y + 1, 1, 10) : tradingDayFrom(y, m + 1, 10);
}

// The close of the trading day before an ex-date (YYYYMMDD): the day bars' (the session's day counts once its
// session has closed); an ex-date after the newest close takes that close.
function closeBefore(c, ex) {
    // Kept per company until the session's day closes (the K-line then gains that day).
    const held = `${stockQuotes.session().date}/${stockQuotes.sessionClosed()}`;
    if (c.closesHeld !== held) {
        // Back to the oldest quarter's ex-date, a year of trading days being some 250.
        c.closes = stockQuotes.klineDays(c.symbol, YEARS * 260 + 300).map((b) => [b.date, b.close]);
        c.closesHeld = held;
    }
    let close = null;
    for (const [date, value] of c.closes) {
        if (date >= ex) break;
        close = value;
    }
    return close ?? c.closes[0]?.[1] ?? c.price;
}

// The ex-dividend reference price as the exchange sets it: the close before less the cash dividend, over one
// plus the new shares per share of a stock dividend (NT$ of par 10), on the tick grid.
function exReference(c, ex, cash, stock) {
    const before = closeBefore(c, ex);
    const value = (before - cash) / (1 + stock / 10);
    return value > 0 ? stockQuotes.onTick(value, c.etf) : 0;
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

function seasonDividends(c, fixtures, priced = true) {
    const all = shownQuarters(c, fixtures);
    const years = [...new Set(all.map((q) => q.year))];
    const now = today();
    return years.map((year) => {
        const cells = new Array(33).fill('');
        cells[0] = String(year);
        for (const q of all.filter((x) => x.year === year)) {
            const base = 8 * (q.quarter - 1) + 1;
            // An ETF pays twice a year, out of the first and third quarters.
            if (c.etf && q.quarter % 2 === 0) continue;
            const ex = exDate(c, q.year, q.quarter);
            // Not announced yet more than two months ahead.
            if (Number(ex) > now + 200) continue;
            const random = generator(`dividend/${c.symbol}/${q.key}`);
            const nothing = fixtures && c.symbol === PAYS_NOTHING && year === years[1];
            const cash = nothing ? 0 : c.etf ? c.price * (0.01 + random() * 0.02) : Math.max(0, q.eps * c.payout);
            cells[base] = q.key;
            cells[base + 1] = ex;
            cells[base + 2] = payDate(ex);
            const stock = q.quarter === 4 && year % 3 === 0 && !c.etf && !nothing ? 0.5 : 0;
            cells[base + 3] = cash.toFixed(2);
            cells[base + 4] = stock ? stock.toFixed(2) : '0';
            random();  // the draw the reference price once took, so the day counts stay as they were
            cells[base + 5] = priced ? exReference(c, ex, Number(cash.toFixed(2)), stock).toFixed(2) : '0';
            cells[base + 6] = daysToClose(c, ex, random);
            cells[base + 7] = '0';
        }
        return cells;
    });
}

function etfDividends(c, fixtures) {
    if (!c.etf) return [];
    const rows = [];
    for (const season of seasonDividends(c, fixtures)) {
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

function capitalExpenditure(c, fixtures) {
    if (fixtures && c.symbol === NO_CAPEX) return [];
    const years = [...new Set(c.revenue.map((m) => m.year))].reverse();
    return years.slice(0, 20).map((year) => {
        const revenue = c.revenue.filter((m) => m.year === year).reduce((s, m) => s + m.amount, 0);
        return [String(year), money(-revenue * capexRate(c.symbol, year))];
    });
}

function basicData(c, fixtures) {
    if (fixtures && c.symbol === NO_BASIC_DATA) return [];
    const years = [...new Set(c.revenue.map((m) => m.year))].reverse();
    return years.map((year) => {
        const cells = new Array(30).fill('');
        cells[0] = String(year);
        cells[4] = c.symbol;
        cells[24] = fixtures && c.symbol === PAR_CHANGE && year < years[0] - 1 ? '1' : '10';
        Object.assign(cells, companyProfile(c, fixtures), companyFacts(c.symbol, fixtures));
        return cells;
    });
}

// The company profile of the basic data: name (column 5), capital in thousands (6: the statements' share
// capital, its shares at NT$10), chairman (8), general manager (9) and main business (10). 2330's texts hold "<"
// and "&", which a screen must show as text; 2317 names no chairman, so its general manager stands in.
const PROFILE_ESCAPES = '2330';
const PROFILE_NO_CHAIRMAN = '2317';
function companyProfile(c, fixtures) {
    const symbol = c.symbol;
    const preset = stockQuotes.presetTable().get(symbol);
    const name = preset ? preset.name : symbol;
    const capital = money(fixtures && symbol === ZEROS ? 0 : c.shares * 10);
    if (fixtures && symbol === PROFILE_ESCAPES) {
        return { 5: `${name} <晶圓> & 封測股份有限公司`, 6: capital, 8: '魏&董事長', 9: '總經理甲',
            10: '積體電路 <IC> 製造 & 先進封裝' };
    }
    return { 5: `${name}股份有限公司`, 6: capital, 8: fixtures && symbol === PROFILE_NO_CHAIRMAN ? '' : '董事長甲',
        9: '總經理乙', 10: '主要經營業務' };
}

// The rest of the basic data: founding date (column 7), industry (11, the stock table's), address (12), group
// (13, the stock table's group led by its first listed member's number), spokesman (17), related stocks as
// comma-separated numbers (19 to 21: peers of the same industry, suppliers, customers; in a test's scope the
// peers hold UNLISTED_PEER, a number the stock table lacks, between two it has), telephone (22), employees (28)
// and web site (29). Seeded per stock; the related stocks are other stocks of the table.
const UNLISTED_PEER = '9999';
function companyFacts(symbol, fixtures) {
    const random = generator(`profile/${symbol}`);
    const table = stockQuotes.presetTable();
    const own = table.get(symbol);
    const others = stockQuotes.presetNumbers().filter((n) => n !== symbol && /^[1-9][0-9]{3}$/.test(n));
    const pick = (k) => Array.from({ length: k }, () => others[Math.floor(random() * others.length)] ?? '2330');
    const [a, b] = pick(2);
    // Peers share the industry; a stock alone in its industry keeps two others of the table.
    const industry = own?.industry ?? '';
    const alike = others.filter((n) => industry && table.get(n)?.industry === industry);
    const peers = alike.length >= 2 ? [alike[Math.floor(random() * alike.length)]] : [a, b];
    if (alike.length >= 2) {
        const rest = alike.filter((n) => n !== peers[0]);
        peers.push(rest[Math.floor(random() * rest.length)]);
    }
    const group = own?.group ? own.group : '';
    const leader = group ? [symbol, ...others].find((n) => table.get(n)?.group === group) : a;
    const year = 1960 + Math.floor(random() * 50);
    return {
        7: `${year}/${two(1 + Math.floor(random() * 12))}/${two(1 + Math.floor(random() * 28))}`,
        11: industry || '其他業',
        12: `新竹科學園區研發路${1 + Math.floor(random() * 99)}號`,
        13: group ? `${leader} ${group}` : `${symbol} ${own?.name ?? symbol}集團`,
        17: '發言人丙',
        19: (fixtures ? [peers[0], UNLISTED_PEER, peers[1]] : peers).join(','),
        20: pick(3).join(','),
        21: pick(2).join(','),
        22: `03-${5000000 + Math.floor(random() * 999999)}`,
        28: String(500 + Math.floor(random() * 60000)),
        29: `https://www.example${symbol}.com.tw`,
    };
}

// The screening service's scores of a stock, from the same company as its statements: price levels at five
// earnings multiples (PE1..PE5) and five book multiples (net_worth_ratio1..5) around the stock's own multiple,
// so the reference price lies among them; the unbroken run of dividend years, a loss flag for negative
// four-quarter earnings, the par-value code of the basic data ("1" for NT$10, "2" otherwise) and seeded ROE and
// ROA ranks. Undefined for a symbol the table lacks.
const SCORE_STEPS = [0.6, 0.8, 1, 1.2, 1.4];
function screeningScores(symbol) {
    if (!stockQuotes.isKnown(symbol)) return undefined;
    const c = company(symbol);
    const recent = quarters(c).slice(0, 4);
    const eps = valuation(symbol).eps ?? 0;
    const book = recent.length ? recent[0].book : c.book;
    const random = generator(`scores/${symbol}`);
    const level = (base, own) => SCORE_STEPS.map((step) => (base > 0 ? base * own * step : 0).toFixed(2));
    const pe = level(eps, eps > 0 ? (c.price / eps) * (0.8 + random() * 0.4) : 0);
    const pb = level(book, (c.price / book) * (0.8 + random() * 0.4));
    let dividend = 0;
    for (const row of seasonDividends(c, true, false)) {
        // A year with nothing announced yet neither counts nor breaks the run.
        if (dividend === 0 && ![1, 9, 17, 25].some((k) => row[k])) continue;
        if (![4, 12, 20, 28].some((k) => Number(row[k]) > 0)) break;
        ++dividend;
    }
    const par = basicData(c, true)[0]?.[24];
    const out = { stockNo: symbol, PER: (valuation(symbol).per ?? 0).toFixed(2), dividend: String(dividend),
        make_loss: eps < 0 ? '1' : '0', facial: par === undefined ? '' : par === '10' ? '1' : '2',
        ROE_sort: String(1 + Math.floor(random() * 900)), ROA_sort: String(1 + Math.floor(random() * 900)) };
    pe.forEach((v, i) => { out[`PE${i + 1}`] = v; });
    pb.forEach((v, i) => { out[`net_worth_ratio${i + 1}`] = v; });
    return out;
}

// A stock's valuation as every page shows it: the trailing EPS (the newest four quarters' net income over the
// shares, to two decimals), the P/E (the price over that EPS; none without earnings), the cash yield of the
// dividends gone ex in the year to today (per cent) and that price: the close of the K-line's newest day, the
// day's last price once its session has closed and the day before's close while it trades, as the pages that
// divide the K-line's close by the EPS have it. An ETF has no earnings, so neither EPS nor P/E. Null for a
// symbol the table lacks.
function valuation(symbol) {
    if (!stockQuotes.isKnown(symbol)) return null;
    const c = company(symbol);
    const price = stockQuotes.lastClose(symbol) ?? c.price;
    const now = today();
    const yearAgo = now - 10000;
    let cash = 0;
    for (const row of seasonDividends(c, false, false)) {
        for (let k = 0; k < 4; ++k) {
            const ex = Number(row[8 * k + 2]);
            if (ex > yearAgo && ex <= now) cash += Number(row[8 * k + 4]);
        }
    }
    const dividendYield = price > 0 ? (cash / price) * 100 : 0;
    if (c.etf) return { symbol, etf: true, price, eps: null, per: null, dividendYield };
    const earnings = trailing(c, quarters(c));
    const eps = earnings === null ? null : Number(earnings.toFixed(2));
    const per = eps !== null && eps > 0 ? Number((price / eps).toFixed(2)) : null;
    return { symbol, etf: false, price, eps, per, dividendYield };
}

// The four-quarter sums of a stock's newest statements and of those a year before (the comparison page's
// figures): revenue, gross, operating and net income, the trailing EPS then and now, and the newest equity and
// assets. Null for a symbol the table lacks or one with fewer than eight quarters.
function fundamentals(symbol) {
    if (!stockQuotes.isKnown(symbol)) return null;
    const c = company(symbol);
    const all = quarters(c);
    if (all.length < 8) return null;
    const sum = (from, field) => all.slice(from, from + 4).reduce((s, q) => s + q[field], 0);
    return { revenue: sum(0, 'revenue'), gross: sum(0, 'gross'), operating: sum(0, 'operating'), net: sum(0, 'net'),
        revenueYearAgo: sum(4, 'revenue'), eps: trailing(c, all, 0), epsYearAgo: trailing(c, all, 4),
        equity: all[0].equity, assets: all[0].assets };
}

// The comparison page's figures that the report pages show too, read from the statements as served in a scope
// of the market: the revenue growth of the newest four quarters (the sum of their column 22, as the report
// page's PEG divides by), the newest month's growth over the same month and year to date a year before, the
// newest quarter's contract figure (8), the newest year's capital expenditure, the inventory and receivables
// turnover of the report page (four times the revenue over the mean of columns 38, the cost over the mean of
// columns 39, of the newest two quarters) and the five years' mean cash yield at the price. Null for a symbol
// the table lacks or one with fewer than five quarters.
function reportFigures(symbol) {
    if (!stockQuotes.isKnown(symbol)) return null;
    const c = company(symbol);
    const rows = performance(c, false);
    if (rows.length < 5) return null;
    const n = (row, k) => Number(row[k]);
    const growth = rows.slice(0, 4).reduce((sum, row) => sum + n(row, 22), 0);
    const month = monthlyRevenue(c, false)[0];
    const turnover = (top, k) => {
        const mean = (n(rows[0], k) + n(rows[1], k)) / 2;
        return mean > 0 ? (n(rows[0], top) / mean) * 4 : 0;
    };
    const price = valuation(symbol).price;
    const years = seasonDividends(c, false, false).filter((row) => Number(row[0]) < Math.floor(c.date / 10000))
        .slice(0, 5);
    const cash = years.map((row) => [4, 12, 20, 28].reduce((sum, k) => sum + (Number(row[k]) || 0), 0));
    const yield5 = years.length && price > 0 ? (cash.reduce((a, b) => a + b, 0) / years.length / price) * 100 : 0;
    return { growth, monthGrowth: Number(month?.[5] ?? 0), yearToDateGrowth: Number(month?.[4] ?? 0),
        contract: n(rows[0], 8), capitalExpenditure: Number(capitalExpenditure(c, false)[0]?.[1] ?? 0),
        inventoryTurnover: turnover(13, 38), receivablesTurnover: turnover(48, 39), yield5 };
}

// A stock's distributions as a scope of the market serves them, newest first: ex-date and pay date (YYYYMMDD),
// cash and stock dividend; [] for a symbol the table lacks.
function distributions(symbol) {
    if (!stockQuotes.isKnown(symbol)) return [];
    const out = [];
    for (const row of seasonDividends(company(symbol), false, false)) {
        for (const base of [25, 17, 9, 1]) {
            if (row[base + 1]) out.push({ ex: row[base + 1], pay: row[base + 2], cash: Number(row[base + 3]),
                stock: Number(row[base + 4]) });
        }
    }
    return out.sort((a, b) => b.ex.localeCompare(a.ex));
}

// A company's share count in thousands (lots); null for a symbol the table lacks.
function sharesOf(symbol) {
    return stockQuotes.isKnown(symbol) ? company(symbol).shares : null;
}

// The newest quarter's book value per share of a stock; null for a symbol the table lacks.
function bookValue(symbol) {
    if (!stockQuotes.isKnown(symbol)) return null;
    return quarters(company(symbol))[0]?.book ?? null;
}

// The reply of a financial path for a stock of the table or an ETF; undefined for any other path or symbol.
// A scope of the market alone serves no test fixtures, and an ETF there reports no statements (it has no
// earnings of its own), only its distributions.
function handle(rest, body, method, url, scope) {
    const match = /^api\/data\/([A-Z0-9]+-[0-9]+a)\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (!match || !DATASETS[match[1]]) return undefined;
    const symbol = decodeURIComponent(match[2]);
    if (!stockQuotes.isKnown(symbol)) return undefined;
    const market = scope?.market === true;
    const c = company(symbol);
    if (market && c.etf && STATEMENTS.includes(match[1])) return { Data: [] };
    const rows = DATASETS[match[1]](c, !market);
    const count = Number(match[3]);
    return { Data: count >= 0 ? rows.slice(0, count) : rows };
}

module.exports = { handle, latestQuarter, latestMonth, screeningScores, valuation, bookValue, fundamentals, sharesOf,
    reportFigures, distributions, FIXTURES, DATASETS,
    UNLISTED_PEER, FALLING_EARNINGS };
