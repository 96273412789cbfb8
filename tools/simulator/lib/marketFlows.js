// The listed market's institutional figures of a scope of the market, summed from its stocks' daily flows
// (lib/brokerTop15.js dayFlows, as each stock's institutional rows give them): per trading day the foreign
// investors', investment trusts' and dealers' net lots and net amounts (lots x the stock's close). The market
// overview's figures (BU1-10005b, the market's daily rows), the institutional series of the chips page
// (BU1-10003a) and the induction screen's rows all read these, so one day shows one set of figures.
'use strict';

const stockQuotes = require('./stockQuotes');
const brokerTop15 = require('./brokerTop15');
const { generator } = require('./seeded');

// The market series codes of the three institutions and their key in a day's flows.
const CATEGORIES = { Y9999: 'foreign', X9999: 'trust', Z9999: 'dealer' };
// How many of the newest days are summed: every stock's days cost a few seconds over the 999 days a long chart
// asks for, so days further back keep the series' own seeded figures.
const SUMMED_DAYS = 120;

// Per date (yyyymmdd) of the newest `count` days of the stocks' K-lines (at most SUMMED_DAYS): { foreign, trust,
// dealer } in NT$ and { foreignLots, trustLots, dealerLots }, summed over the listed stocks that traded that day.
const cache = new Map();
function dayNets(wanted) {
    const count = Math.min(wanted, SUMMED_DAYS);
    const session = stockQuotes.session();
    // The K-lines hold the session's own day only once it has closed, so its minutes change nothing before.
    const key = `${session.date}/${stockQuotes.sessionClosed()}/${stockQuotes.presetTable().size}`;
    let cached = cache.get(key);
    if (!cached || cached.count < count) {
        if (cache.size > 4) cache.clear();
        const days = new Map();
        for (const [symbol, stock] of stockQuotes.presetTable()) {
            if (stock.market !== 'TWSE') continue;
            for (const bar of stockQuotes.klineDays(symbol, count)) {
                let day = days.get(bar.date);
                if (!day) days.set(bar.date, day = { foreign: 0, trust: 0, dealer: 0, foreignLots: 0, trustLots: 0,
                    dealerLots: 0 });
                const flows = brokerTop15.dayFlows(symbol, bar);
                for (const name of ['foreign', 'trust', 'dealer']) {
                    day[name] += flows[name] * 1000 * bar.close;
                    day[`${name}Lots`] += flows[name];
                }
            }
        }
        cached = { count, days };
        cache.set(key, cached);
    }
    return cached.days;
}

function isCategory(symbol) {
    return Object.hasOwn(CATEGORIES, symbol);
}

// A category's day in millions: bought, sold and their net (the stocks' net amounts summed) and the net lots. What
// it traded both ways besides the net is seeded by the day.
function categoryDay(symbol, date, nets) {
    const name = CATEGORIES[symbol];
    const net = Math.round((nets?.[name] ?? 0) / 1e6);
    const scale = { foreign: 120000, trust: 8000, dealer: 20000 }[name];
    const gross = Math.abs(net) + Math.round(scale * (0.8 + generator(`market-flows/${symbol}/${date}`)() * 0.4));
    const bought = Math.round((gross + net) / 2);
    return { bought, sold: bought - net, net, lots: nets?.[`${name}Lots`] ?? 0 };
}

// A category's day by day for the given dates (the newest days, oldest first): those summed, null for the others.
function categoryDays(symbol, dates) {
    const nets = dayNets(dates.length);
    return dates.map((date) => (nets.has(date) ? { date, ...categoryDay(symbol, date, nets.get(date)) } : null));
}

module.exports = { CATEGORIES, SUMMED_DAYS, isCategory, dayNets, categoryDay, categoryDays };
