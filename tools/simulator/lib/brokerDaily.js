// One broker branch's daily trading in one stock ("api/broker/dailyByBroker/<symbol>?brokerId=<code>"), and the
// main-force figures of a stock's indicator rows (BU1-12189a): both dated by the stock's day K-lines (BU1-10001a),
// seeded by stock, broker and date, so a broker's rows match the candles the terminal draws beside them.
//
// Fixtures:
// - an ordinary branch trades on about two days in three; the days between are missing from its rows;
// - QUIET_BROKER's rows all lie before the newest QUIET_DAYS trading days: it never traded in any window shown;
// - on BUSY_STOCK every branch buys about 30,000 lots more than it sells each day, so the daily nets in shares
//   summed over 100 days pass the 32-bit range;
// - the readers' fixture branches (READER_FIXTURE_BROKERS) keep the data centre tests' two rows.
// Indicator rows: column 3 the margin change (lots), 4 the dealers' net (lots), 6 the foreign net and 8 the
// trusts' net (thousand lots, 8 with decimals); NO_FIGURES_STOCK lacks the row of its NO_FIGURES_BACK-th newest
// day, and ZERO_CREDIT_STOCK's margin change is 0 on its newest ZERO_CREDIT_DAYS days. 2330 keeps the readers'
// positional rows (lib/dataApiCompany.js).
'use strict';

const fs = require('fs');
const path = require('path');
const brokerTop15 = require('./brokerTop15');
const dataApiKLine = require('./dataApiKLine');
const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

const QUIET_BROKER = '9804';
const QUIET_DAYS = 150;
const BUSY_STOCK = '2454';
const READER_FIXTURE_BROKERS = ['9800', '9801'];
const HISTORY_DAYS = 300;          // trading days a branch's rows reach back
const INDICATOR_WIDTH = 33;        // the indicator reader's widest row
const NO_FIGURES_STOCK = '2317';
const NO_FIGURES_BACK = 3;
const ZERO_CREDIT_STOCK = '2881';
const ZERO_CREDIT_DAYS = 60;
const READER_FIXTURE_STOCK = '2330';

let branches = null;

// Branch code -> name, from the terminal's broker table (media/broker.txt).
function branchTable() {
    if (!branches) {
        branches = new Map();
        try {
            const lines = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'media', 'broker.txt'), 'utf8')
                .replace(/^\uFEFF/, '').split(/\r?\n/);
            const header = lines[0].split('\t');
            const code = header.indexOf('CodeNo');
            const name = header.indexOf('Name');
            for (const line of lines.slice(1)) {
                const cells = line.split('\t');
                if (cells[code]) branches.set(cells[code], cells[name] ?? '');
            }
        } catch {
            // Without the table no branch is known: every reply is empty.
        }
    }
    return branches;
}

// The stock's day rows as BU1-10001a serves them: { date, close } oldest first.
function stockDays(symbol, count) {
    return dataApiKLine.series('BU1-10001a', symbol, count).map((row) => ({ date: row[0], close: Number(row[6]), volume: Number(row[7]) }));
}

function isReaderFixture(brokerId) {
    return READER_FIXTURE_BROKERS.includes(brokerId);
}

// The branch's rows in the stock, newest first as the service lists them; [] for a branch or stock not known.
function dailyRows(symbol, brokerId) {
    const name = branchTable().get(brokerId);
    if (name === undefined || !stockQuotes.isKnown(symbol)) return [];
    const days = stockDays(symbol, HISTORY_DAYS);
    const rows = [];
    days.forEach((day, i) => {
        const back = days.length - 1 - i;
        if (brokerId === QUIET_BROKER && back < QUIET_DAYS) return;
        const random = generator(`broker/${symbol}/${brokerId}/${day.date}`);
        if (random() < 0.35) return;  // no trade that day
        let buyLots;
        let sellLots;
        if (symbol === BUSY_STOCK) {
            sellLots = Math.floor(2000 + random() * 8000);
            buyLots = sellLots + 25000 + Math.floor(random() * 10000);
        } else {
            buyLots = Math.floor(random() * random() * 900);
            sellLots = Math.floor(random() * random() * 900);
        }
        // Odd lots now and then: the shares are not always whole thousands.
        const buy = buyLots * 1000 + (random() < 0.2 ? Math.floor(random() * 1000) : 0);
        const sell = sellLots * 1000 + (random() < 0.2 ? Math.floor(random() * 1000) : 0);
        const price = day.close > 0 ? day.close : 10;
        const buyPrice = price * (1 + (random() - 0.5) * 0.01);
        const sellPrice = price * (1 + (random() - 0.5) * 0.01);
        const amount = (shares, at) => (shares * at).toFixed(1);
        rows.push({ broker_id: brokerId, date: day.date, broker_name: name, buy_volume: String(buy),
            sell_volume: String(sell), total: String(buy - sell), buy_amount: amount(buy, buyPrice),
            sell_amount: amount(sell, sellPrice), amount: amount(buy + sell, price), volume: String(buy + sell),
            avg_price: price.toFixed(2), buy_avg_price: buyPrice.toFixed(2), sell_avg_price: sellPrice.toFixed(2) });
    });
    rows.reverse();
    rows.forEach((row, i) => { row.rownum = String(i + 1); });
    return rows;
}

// Whether the indicator rows of the symbol are this module's (the readers' fixture stock keeps its own).
function servesFigures(symbol) {
    return symbol !== READER_FIXTURE_STOCK && stockQuotes.isKnown(symbol);
}

// The stock's indicator rows for its newest `count` days, oldest first, every cell a text. The main-force
// figures are the day's institutional flows (brokerTop15.dayFlows), as the institutional rows (BU1-10002a) give
// them: the margin balance's change from the day before (3), the dealers' net (4), the foreign net (6) and the
// trusts' net (8), all in whole lots, as lots trade. Without `fixtures` (a scope of the market) no day is missing
// and every stock's margin moves.
function indicatorRows(symbol, count, fixtures = true) {
    const asked = Math.max(0, Math.min(count, 5000));
    const all = stockDays(symbol, asked + 1);
    const days = all.slice(Math.max(0, all.length - asked));
    const noTrustFrom = all.length - brokerTop15.NO_TRUST_DAYS;
    const rows = [];
    days.forEach((day, i) => {
        const back = days.length - 1 - i;
        if (fixtures && symbol === NO_FIGURES_STOCK && back === NO_FIGURES_BACK) return;
        const at = all.length - days.length + i;
        const random = generator(`figures/${symbol}/${day.date}`);
        const cells = [];
        for (let c = 0; c < INDICATOR_WIDTH; ++c) cells.push(String(Math.floor(random() * 1000)));
        cells[0] = day.date;
        // The chips panel's period summaries share the row; the main-force figures below take 6 and 8 back.
        brokerTop15.fillChipsColumns(cells, symbol, day, !fixtures);
        const noTrust = (index) => fixtures && symbol === brokerTop15.NO_TRUST_STOCK && index >= noTrustFrom;
        const flows = brokerTop15.dayFlows(symbol, day, noTrust(at));
        const before = at > 0 ? brokerTop15.dayFlows(symbol, all[at - 1], noTrust(at - 1)) : null;
        cells[3] = fixtures && symbol === ZERO_CREDIT_STOCK && back < ZERO_CREDIT_DAYS ? '0'
            : String(before ? flows.margin - before.margin : 0);
        cells[4] = String(flows.dealer);
        cells[6] = String(flows.foreign);
        cells[8] = String(flows.trust);
        rows.push(cells);
    });
    return rows;
}

module.exports = { dailyRows, indicatorRows, servesFigures, isReaderFixture, stockDays, QUIET_BROKER, QUIET_DAYS,
    BUSY_STOCK, NO_FIGURES_STOCK, NO_FIGURES_BACK, ZERO_CREDIT_STOCK, ZERO_CREDIT_DAYS };
