// A convertible bond's issue terms in the bond list's 34 cells, consistent with its listing day: the board's
// approval, the filing, the effective date and the bidding before the listing, the issue amount, period, price
// and premium, the underwriter, the share of the issue still outstanding and the put price. Cells a fixture sets itself (the
// conversion price, the filing day that orders a table, the listing and expiry) are left as they are.
'use strict';

const marketClock = require('./marketClock');

const DAY = 86400000;
// The bond list's bonds in their bidding (lib/dataApiLists.js): id, underlying stock and its name. None is listed
// yet, so none has traded (lib/bondPanels.js).
const BIDDING = [['23301', '2330', '台積電'], ['00501', '0050', '元大台灣50'], ['24541', '2454', '聯發科']];
// The market's listed bonds (a scope of the market, lib/brannicBonds.js) and their listing days: a bond has no
// day before it (lib/bondPanels.js).
const MARKET_LISTED = [['23306', '2023-11-30'], ['23176', '2023-11-15'], ['24546', '2024-05-02'],
    ['26036', '2025-01-10'], ['26037', '2025-06-10'], ['30086', '2024-08-01'], ['11016', '2024-03-15'],
    ['28816', '2025-09-01']];
const BROKERS = ['元大證券', '凱基證券', '富邦證券', '群益金鼎證券', '永豐金證券'];

function two(n) {
    return String(n).padStart(2, '0');
}

function dateText(ms) {
    const t = marketClock.taipei(ms);
    return `${t.year}/${two(t.month)}/${two(t.day)}`;
}

// The trading day on or before a moment's Taipei day, as a date text: the terms' days are the market's.
function tradingDateText(ms) {
    const t = marketClock.taipei(ms);
    let day = Date.UTC(t.year, t.month - 1, t.day);
    if (!marketClock.isTradingDate(day)) day = marketClock.previousTradingDate(day);
    return dateText(day);
}

// The day of a cell ("YYYY/MM/DD..."), or NaN.
function dayMs(text) {
    const m = /^([0-9]{4})\/([0-9]{2})\/([0-9]{2})/.exec(text ?? '');
    return m ? marketClock.parseTaipei(`${m[1]}-${m[2]}-${m[3]} 09:00`) : NaN;
}

// Fills the terms of a row whose cells 6 to 18 a fixture left at "0"; the bond's id varies the figures.
function fillIssueTerms(row, ms = marketClock.now()) {
    // A bond not listed yet lists ten days from now; the filing is two months before the listing unless the
    // fixture dates it, and the effective date and the bidding fall between the two. Each falls on the trading
    // day on or before its day.
    const listedDay = dayMs(row[19]);
    const listed = Number.isNaN(listedDay) ? ms + 10 * DAY : listedDay;
    const filedDay = dayMs(row[15]);
    const filed = Number.isNaN(filedDay) || filedDay >= listed ? listed - 60 * DAY : filedDay;
    const between = (share) => filed + Math.round(((listed - filed) * share) / DAY) * DAY;
    const k = [...String(row[0])].reduce((hash, c) => (hash * 31 + c.charCodeAt(0)) % 9973, 7);
    const terms = {
        6: String(10 + (k % 5) * 5), // hundred millions
        7: '5',
        8: k % 2 === 0 ? '100.00' : '101.00',
        9: BROKERS[k % BROKERS.length],
        10: tradingDateText(filed - 60 * DAY),
        // The conversion premium, per cent over the stock's price at issue: 4.00 for a conversion price 104 % of it.
        11: (1 + (k % 5)).toFixed(2),
        // A bond not listed yet has all of its issue outstanding.
        13: listed > ms ? '100.00' : (100 - (k % 4) * 7.5).toFixed(2),
        14: k % 3 === 0 ? '101.50' : '100.00',
        15: tradingDateText(filed),
        16: tradingDateText(between(0.4)),
        17: tradingDateText(between(0.7)),
        18: tradingDateText(between(0.8)),
        // No dismantling date: the bond has no detachable warrant, and the panels show an empty date, not 0.
        20: '',
    };
    for (const [index, value] of Object.entries(terms)) {
        if (row[index] === '0') row[index] = value;
    }
    return row;
}

module.exports = { fillIssueTerms, dateText, DAY, BIDDING, MARKET_LISTED };
