// The chips figures of the preset stocks: the fifteen brokers that bought and sold a stock most over a number
// of days or a date range (api/broker/buysellTop15), the daily institutional rows (BU1-10002a) and the daily
// indicator rows (BU1-12189a). All are seeded per stock and follow the stock's seeded day bars
// (lib/stockQuotes.js), so the lots, amounts and prices agree with the candles the terminal draws.
//
// Fixtures:
// - one day: 12 buying brokers against 15 selling ones (a period with more sellers than buyers);
// - 2317: no investment-trust figures (columns 12 and 15 are 0) over its newest 20 institutional days;
// - 2330's indicator rows stay the readers' fixture of lib/dataApiCompany.js (the data centre's tests read it).
'use strict';

const fs = require('fs');
const path = require('path');
const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

const DAY_COUNTS = [1, 2, 3, 4, 5, 10, 20, 60, 100];
const MAX_DAYS = 1000;
const ONE_DAY_BUYERS = 12;
const NO_TRUST_STOCK = '2317';
const NO_TRUST_DAYS = 20;
const READER_FIXTURE_STOCK = '2330';
const INSTITUTIONAL_WIDTH = 53;
const INDICATOR_WIDTH = 33;

let branches = null; // [{ code, name }] of media/broker.txt

// The broker table the terminal ships (code and name of each branch), so the ids it lists are ids it knows.
function brokerTable() {
    if (!branches) {
        branches = [];
        try {
            const lines = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'media', 'broker.txt'), 'utf8')
                .replace(/^\uFEFF/, '').split(/\r?\n/);
            const header = lines[0].split('\t');
            const code = header.indexOf('CodeNo');
            const name = header.indexOf('Name');
            for (const line of lines.slice(1)) {
                const cells = line.split('\t');
                if (cells.length > Math.max(code, name) && cells[code]) branches.push({ code: cells[code], name: cells[name] });
            }
        } catch {
            // no table: a few branches of our own
        }
        if (branches.length < 30) {
            for (let i = branches.length; i < 30; ++i) branches.push({ code: String(7000 + i), name: `分點${i}` });
        }
    }
    return branches;
}

// Whether this module answers for the stock (the reader fixtures of other symbols stay as they are).
function isChipsStock(symbol) {
    return stockQuotes.isKnown(symbol);
}

function eightDigits(text) {
    return typeof text === 'string' && /^[0-9]{8}$/.test(text);
}

function round2(value) {
    return Math.round(value * 100) / 100;
}

// The day bars of the period: the newest `days`, or those from `start` to `end` (yyyymmdd, both included).
function periodBars(symbol, days, start, end) {
    if (days > 0) return stockQuotes.klineDays(symbol, Math.min(days, MAX_DAYS));
    return stockQuotes.klineDays(symbol, MAX_DAYS).filter((bar) => bar.date >= start && bar.date <= end);
}

// Brokers of one side: `count` rows ranked by net lots, largest first, their volumes in shares.
function side(bars, symbol, key, count, buying, picked) {
    const random = generator(`top15/${symbol}/${key}/${buying ? 'buy' : 'sell'}`);
    const volume = bars.reduce((sum, bar) => sum + bar.volume, 0);
    const average = bars.length ? bars.reduce((sum, bar) => sum + bar.close, 0) / bars.length : 0;
    const table = brokerTable();
    const rows = [];
    let net = Math.max(1, Math.floor(volume * (0.04 + random() * 0.03)));
    for (let rank = 0; rank < count; ++rank) {
        let branch;
        do {
            branch = table[Math.floor(random() * table.length)];
        } while (picked.has(branch.code));
        picked.add(branch.code);
        const other = Math.floor(net * random() * 0.6); // lots traded the other way
        const buyLots = buying ? net + other : other;
        const sellLots = buying ? other : net + other;
        const buyAvg = round2(average * (1 + (random() - 0.5) * 0.02));
        const sellAvg = round2(average * (1 + (random() - 0.5) * 0.02));
        const total = (buyLots - sellLots) * 1000;
        rows.push({
            rownum: String(rank + 1), broker_id: branch.code, date: bars.length ? bars[bars.length - 1].date : '',
            // The service pads the names; the terminal shows them without blanks.
            broker_name: `${branch.name}${rank % 3 === 0 ? '  ' : ''}`,
            buy_volume: String(buyLots * 1000), sell_volume: String(sellLots * 1000), total: String(total),
            buy_amount: (buyLots * 1000 * buyAvg).toFixed(1), sell_amount: (sellLots * 1000 * sellAvg).toFixed(1),
            amount: ((buyLots * buyAvg + sellLots * sellAvg) * 1000).toFixed(1),
            volume: String((buyLots + sellLots) * 1000), avg_price: round2((buyAvg + sellAvg) / 2).toFixed(2),
            buy_avg_price: buyAvg.toFixed(2), sell_avg_price: sellAvg.toFixed(2),
        });
        net = Math.max(1, Math.floor(net * (0.6 + random() * 0.3)));
    }
    return rows;
}

// The reply of api/broker/buysellTop15/<symbol>?days=N[&startDate&endDate], or undefined when this module
// does not answer it: another symbol, or range dates that are not yyyymmdd (the readers' fixture answers).
function buySellTop15(symbol, days, startDate, endDate) {
    if (!isChipsStock(symbol)) return undefined;
    const range = days === 0 || startDate !== null || endDate !== null;
    if (range && !(eightDigits(startDate) && eightDigits(endDate))) return undefined;
    if (!range && !DAY_COUNTS.includes(days)) return { buyTop15: [], sellTop15: [] };
    const bars = range ? periodBars(symbol, 0, startDate, endDate) : periodBars(symbol, days);
    if (!bars.length) return { buyTop15: [], sellTop15: [] };
    const key = range ? `${startDate}-${endDate}` : String(days);
    const picked = new Set();
    return {
        buyTop15: side(bars, symbol, key, days === 1 ? ONE_DAY_BUYERS : 15, true, picked),
        sellTop15: side(bars, symbol, key, 15, false, picked),
    };
}

// Institutional rows, oldest first, one per day bar: net lots of the foreign investors, the investment trusts
// and the dealers in columns 5, 12 and 19 (their sum in 35) and their amounts in thousands in 8, 15 and 22;
// the short and the margin balances in 32 and 37. All of these are the day's flows (dayFlows), which the
// main-force figures of the indicator rows show too; the other cells are seeded by the date. The margin columns
// follow from the balances (marginColumns), so the day before the first row is generated too. Without
// `fixtures` (a scope of the market) 2317 keeps its trusts' figures.
function institutionalRows(symbol, count, fixtures = true) {
    const asked = Math.max(0, Math.min(count, MAX_DAYS));
    const all = stockQuotes.klineDays(symbol, asked + 1);
    const first = Math.max(0, all.length - asked);
    const cells = all.map((bar, i) => institutionalCells(symbol, bar, noTrustDay(symbol, i, all.length, fixtures)));
    const rows = cells.slice(first);
    rows.forEach((row, i) => marginColumns(symbol, row, first + i > 0 ? cells[first + i - 1] : null));
    return rows;
}

// Whether the trusts of `symbol` trade nothing on the day at `index` of the newest `length` days (oldest first):
// only the one fixture stock's newest days, and only outside a scope of the market.
function noTrustDay(symbol, index, length, fixtures) {
    return fixtures && symbol === NO_TRUST_STOCK && index >= length - NO_TRUST_DAYS;
}

// The foreign investors', trusts' and dealers' net lots of week or month bars (merged from their days, the first
// dated `from`): the sums of their days' flows as the institutional rows give them, so that a week's or a month's
// figure is the sum of its days.
function periodNets(symbol, bars, fixtures = true) {
    const days = stockQuotes.klineDays(symbol, MAX_DAYS);
    return bars.map((bar) => {
        const nets = { foreign: 0, trust: 0, dealer: 0 };
        days.forEach((day, i) => {
            if (day.date < bar.from || day.date > bar.date) return;
            const flows = dayFlows(symbol, day, noTrustDay(symbol, i, days.length, fixtures));
            for (const key of Object.keys(nets)) nets[key] += flows[key];
        });
        return nets;
    });
}

// How far each institution leans to the buy (positive) or the sell side across the market on a day, seeded by
// the date: the institutions buy broadly on some days and sell on others, so the market's nets, the stocks'
// flows summed, take both signs over the days, while each stock's own flow still varies about that lean.
const MAX_TILT = 0.15;
function marketTilt(date) {
    const random = generator(`flows-tilt/${date}`);
    const lean = () => (random() * 2 - 1) * MAX_TILT;
    return { foreign: lean(), trust: lean(), dealer: lean() };
}

// A day's institutional flows of a stock, in lots: the foreign investors', investment trusts' and dealers' net
// buying and the margin and short balances, seeded by stock and date so every page showing the day agrees.
// The balances drift slowly (a wave over the calendar plus a little noise), so a day's change is a fraction of
// the balance; the trusts trade nothing when `noTrust`, whose draw is still taken so that the dealers' and the
// balances' figures stay those of every other scope.
function dayFlows(symbol, bar, noTrust = false) {
    const random = generator(`flows/${symbol}/${bar.date}`);
    const tilt = marketTilt(bar.date);
    const lots = (share, lean) => Math.round(bar.volume * share * (random() - 0.5 + lean));
    const foreign = lots(0.3, tilt.foreign);
    const trusts = lots(0.05, tilt.trust);
    const trust = noTrust ? 0 : trusts;
    const dealer = lots(0.08, tilt.dealer);
    const base = 5000 + Math.floor(generator(`margin-base/${symbol}`)() * 20000);
    const day = Date.UTC(Number(bar.date.slice(0, 4)), Number(bar.date.slice(4, 6)) - 1, Number(bar.date.slice(6, 8)))
        / 86400000;
    const margin = Math.round(base * (1 + 0.25 * Math.sin(day / 45) + 0.03 * (random() - 0.5)));
    const short = Math.round(margin * (0.06 + 0.03 * Math.sin(day / 30 + 1) + 0.01 * random()));
    return { foreign, trust, dealer, margin, short };
}

function institutionalCells(symbol, bar, noTrust) {
    const random = generator(`BU1-10002a/${symbol}/${bar.date}`);
    const cells = [];
    for (let c = 0; c < INSTITUTIONAL_WIDTH; ++c) cells.push(String(Math.floor(random() * 1000)));
    cells[0] = bar.date;
    const { foreign, trust, dealer, margin, short } = dayFlows(symbol, bar, noTrust);
    cells[5] = String(foreign);
    cells[8] = (foreign * bar.close).toFixed(1);
    cells[12] = String(trust);
    cells[15] = (trust * bar.close).toFixed(1);
    cells[19] = String(dealer);
    cells[22] = (dealer * bar.close).toFixed(1);
    cells[35] = String(foreign + trust + dealer);
    cells[32] = String(short);
    cells[37] = String(margin);
    return cells;
}

// The margin columns of a day, in lots: the changes of the margin balance (27) and of the short balance (29)
// from the day before (0 for a stock's first day), and what is left of the stock's margin limit (30) and short
// limit (39) under the day's balances. The limits are the stock's own, above every balance it reaches.
const MARGIN_LIMIT = 30000;
function marginColumns(symbol, cells, before) {
    const random = generator(`margin-limits/${symbol}`);
    const marginLimit = MARGIN_LIMIT + Math.floor(random() * 20000);
    const shortLimit = Math.floor(marginLimit / 4);
    const margin = Number(cells[37]);
    const short = Number(cells[32]);
    cells[27] = String(before ? margin - Number(before[37]) : 0);
    cells[29] = String(before ? short - Number(before[32]) : 0);
    cells[30] = String(marginLimit - margin);
    cells[39] = String(shortLimit - short);
    return cells;
}

// How far the main force leans to the buy (positive) or the sell side across the market on a day.
function mainForceTilt(date) {
    return (generator(`main-force-tilt/${date}`)() * 2 - 1) * MAX_TILT;
}

// The chips summary's indicator columns of a day: per day count the main-force net lots B (int), the
// concentration percent F (float) and the holders' change W (int). Columns 6 and 8 are shared with the
// main-force panel's figures (the 1-day W and the 5-day F).
const SUMMARY_COLUMNS = [[5, 7, 6], [22, 11, 15], [23, 12, 16], [24, 13, 17], [25, 8, 18], [26, 9, 19], [27, 10, 20],
    [28, 14, 21], [31, 29, 30]];

// Outside a scope of the market the main force buys on most days (the fixture the chips tests read); in one
// (`market`) it leans to one side across the market by a share seeded by the date, as the institutions do, so a
// stock's nets and the market's sum of them are bought on some days and sold on others.
function fillChipsColumns(cells, symbol, bar, market = false) {
    const random = generator(`chips/${symbol}/${bar.date}`);
    const tilt = market ? mainForceTilt(bar.date) : 0;
    const net = market ? () => random() - 0.5 + tilt : () => random() - 0.45;
    DAY_COUNTS.forEach((days, k) => {
        const [b, f, w] = SUMMARY_COLUMNS[k];
        cells[b] = String(Math.round(bar.volume * Math.sqrt(days) * net() * 0.2));
        cells[f] = ((random() - 0.4) * 10 * Math.min(1, days / 20 + 0.2)).toFixed(2);
        cells[w] = String(Math.round((random() - 0.5) * 60 * days));
    });
    return cells;
}

// Whether this module answers the stock's indicator rows.
function servesIndicators(symbol) {
    return symbol !== READER_FIXTURE_STOCK && isChipsStock(symbol);
}

// Indicator rows, oldest first, one per day bar: the chips columns, and the day's own figures in 3, 4, 6, 8.
function indicatorRows(symbol, count) {
    const bars = stockQuotes.klineDays(symbol, Math.max(0, Math.min(count, MAX_DAYS)));
    return bars.map((bar) => {
        const random = generator(`BU1-12189a/${symbol}/${bar.date}`);
        const cells = [];
        for (let c = 0; c < INDICATOR_WIDTH; ++c) cells.push(String(Math.floor(random() * 100)));
        cells[0] = bar.date;
        cells[3] = String(Math.round(bar.volume * (random() - 0.5) * 0.2));
        cells[4] = String(Math.round(bar.volume * (random() - 0.5) * 0.1));
        return fillChipsColumns(cells, symbol, bar);
    });
}

module.exports = { buySellTop15, institutionalRows, periodNets, indicatorRows, dayFlows, fillChipsColumns, isChipsStock, servesIndicators,
    brokerTable, DAY_COUNTS, SUMMARY_COLUMNS, ONE_DAY_BUYERS, NO_TRUST_STOCK, NO_TRUST_DAYS };
