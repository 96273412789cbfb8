// What the bond panels of a stock page read about one convertible bond besides its stock's own series: the
// bond's day K-lines on its stock's trading days and its live quote on the quote topic. A bond here is a
// five-digit code whose first four digits are a stock of the table (23171 is a bond of 2317), as the
// exchange numbers them; every other symbol keeps the plain rows of lib/dataApiKLine.js.
//
// The bond follows its stock: on a day whose stock price is S its price is the larger of the parity
// (100 * S / the conversion price) and a floor of 98, plus the bond's premium of that day, on the 0.05 grid.
// A bond of the market (lib/bondTerms.js) was listed on its listing day, any other on the BOND_DAYS-th trading
// day before the quotes' day, so older stock days have no bond row, and it did not trade on its stock's third
// newest day (no row either): a reader that merges the rows by date leaves those days empty, one that merges
// them by position does not. A bond the bond list has in its bidding (lib/bondTerms.js), or one listing after
// the quotes' day, is not listed yet: it has no day and its quote no trade.
'use strict';

const bondTerms = require('./bondTerms');
const clock = require('./marketClock');
const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

const IN_BIDDING = new Set(bondTerms.BIDDING.map(([id]) => id));
// The market bonds' listing days as the day bars date them (yyyymmdd).
const LISTING = new Map(bondTerms.MARKET_LISTED.map(([id, day]) => [id, day.replace(/-/g, '')]));

const BOND_DAYS = 240;
const UNTRADED_BACK = 2; // the third newest day
const FLOOR = 98;
const WIDE_CELLS = 55; // the day K-line's wide rows: date 0, open to close 3 to 6, volume 7, close * 1000 in 22

function isBond(symbol) {
    return typeof symbol === 'string' && /^[1-9][0-9]{4}$/.test(symbol) && !stockQuotes.isKnown(symbol)
        && stockQuotes.isKnown(symbol.slice(0, 4)) && !stockQuotes.ETFS[symbol.slice(0, 4)];
}

// The bond's conversion price: a seeded fraction about its stock's reference, on the stock's grid.
function conversionPrice(bond) {
    const stock = stockQuotes.model(bond.slice(0, 4));
    const random = generator(`bond/conversion/${bond}`);
    return stockQuotes.onTick(stock.reference * (0.85 + random() * 0.3), false);
}

// The bond's premium over its parity on one day, in points: a level of the bond's own (2 to 8) that each day
// moves less than half a point about, so that the bond's day follows its stock's rather than a fresh draw.
function premiumOn(bond, date) {
    const level = 2 + generator(`bond/premium/${bond}`)() * 6;
    return level + (generator(`bond/premium/${bond}/${date}`)() - 0.5) * 0.8;
}

function bondPrice(stockPrice, conversion, premium) {
    const value = Math.max(FLOOR, (100 * stockPrice) / conversion) + premium;
    return Number((Math.round(value / 0.05) * 0.05).toFixed(2));
}

// The bond's own day bars, oldest first: the stock's days from the bond's listing on, less the untraded day,
// each bar the stock's bar through the day's premium. `count` newest stock days are looked at.
function dayBars(bond, count, ms = clock.now()) {
    if (IN_BIDDING.has(bond)) return [];
    const stock = bond.slice(0, 4);
    const listing = LISTING.get(bond);
    const asked = Math.max(0, listing ? count : Math.min(count, BOND_DAYS));
    const days = stockQuotes.dayBars(stock, asked, ms).filter((day) => !listing || day.date >= listing);
    const conversion = conversionPrice(bond);
    const out = [];
    days.forEach((day, i) => {
        if (days.length - 1 - i === UNTRADED_BACK) return;
        const premium = premiumOn(bond, day.date);
        const lots = generator(`bond/lots/${bond}/${day.date}`)();
        out.push({ date: day.date, open: bondPrice(day.open, conversion, premium),
            high: bondPrice(day.high, conversion, premium), low: bondPrice(day.low, conversion, premium),
            close: bondPrice(day.close, conversion, premium), volume: 5 + Math.floor(lots * 800) });
    });
    return out;
}

// The bond's K-line days, oldest first: its days before the quotes' day and, once that day's session has closed,
// the day itself from its minutes, as its stock's K-line (stockQuotes.klineDays) ends on it.
function klineDays(bond, count, ms = clock.now()) {
    const closed = count > 0 && stockQuotes.sessionClosed(ms) ? quoteModel(bond, ms) : null;
    if (!closed || closed.suspended) return dayBars(bond, count, ms);
    return [...dayBars(bond, count - 1, ms), { date: closed.date, open: closed.open, high: closed.high,
        low: closed.low, close: closed.last, volume: closed.totalVolume }];
}

// The rows of BU1-10001a for a bond, in the wide form the stocks' rows have.
function dayRows(bond, count) {
    return klineDays(bond, count).map((bar) => {
        const random = generator(`BU1-10001a/${bond}/${bar.date}`);
        const cells = Array.from({ length: WIDE_CELLS }, () => String(Math.floor(random() * 1000)));
        cells[0] = bar.date;
        [bar.open, bar.high, bar.low, bar.close].forEach((price, k) => { cells[3 + k] = price.toFixed(2); });
        cells[7] = String(bar.volume);
        cells[22] = (bar.close * 1000).toFixed(0);
        return cells;
    });
}

// The bond's day at the simulator's clock in the form of a stock's model (lib/stockQuotes.js), for the quote
// topic: its reference is its newest day's close, its minutes follow its stock's minutes through today's
// premium, its limits are ±10 %, its price steps 0.05. Null for a symbol that is no bond.
function quoteModel(bond, ms) {
    if (!isBond(bond)) return null;
    const stock = stockQuotes.model(bond.slice(0, 4), ms);
    const newest = dayBars(bond, 1, ms);
    const conversion = conversionPrice(bond);
    const reference = newest.length ? newest[newest.length - 1].close
        : bondPrice(stock.reference, conversion, premiumOn(bond, 'reference'));
    const premium = premiumOn(bond, stock.date);
    const listed = !IN_BIDDING.has(bond) && (LISTING.get(bond) ?? '') <= stock.date;
    const bars = !listed ? [] : stock.bars.map((bar) => {
        const price = (key) => bondPrice(Number(bar[key]), conversion, premium).toFixed(2);
        return { ...bar, open: price('open'), high: price('high'), low: price('low'), close: price('close'),
            price: price('close'), volume: String(1 + Math.floor(Number(bar.volume) / 20)) };
    });
    const last = bars[bars.length - 1];
    const numbers = (key) => bars.map((bar) => Number(bar[key]));
    const totalVolume = numbers('volume').reduce((a, b) => a + b, 0);
    return {
        symbol: bond, etf: true, name: `${stock.name}${bond.slice(4)}`, exchange: 'OTC',
        date: stock.date, dayMs: stock.dayMs, reference,
        limitUp: Number((Math.floor((reference * 1.1) / 0.05 + 1e-9) * 0.05).toFixed(2)),
        limitDown: Number((Math.ceil((reference * 0.9) / 0.05 - 1e-9) * 0.05).toFixed(2)),
        bars, suspended: bars.length === 0,
        last: last ? Number(last.close) : reference,
        open: bars.length ? Number(bars[0].open) : 0,
        high: bars.length ? Math.max(...numbers('high')) : 0,
        low: bars.length ? Math.min(...numbers('low')) : 0,
        totalVolume,
        lastVolume: last ? Math.max(1, Number(last.volume)) : 0,
        time: last ? `${stock.date}${last.hhmm}00` : '',
    };
}

module.exports = { isBond, dayBars, klineDays, dayRows, quoteModel, conversionPrice, BOND_DAYS, UNTRADED_BACK };
