// The comparison page's answers: the fundamentals of a list of stocks (KSV_O_91 with comma-joined numbers) and
// the report link of such a list (KSV_O_93), among them a "javascript:" link and one starting with "-", which
// the terminal must not open. Figures come from a fixed seed per stock and the stock's seeded reference price,
// so a stock's column is the same in every comparison and its close matches its quote.
'use strict';

const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

// The lists whose report link is no web address: the first stock of the list picks it.
const HOSTILE_LINKS = {
    1101: 'javascript:alert(document.cookie)',
    1102: '-oProxyCommand=touch /tmp/compare https://reports.example.com/x.pdf',
};
// A stock whose earnings fell: its PEG is negative.
const FALLING_EARNINGS = '2303';

const round = (v) => Number(v.toFixed(2));

// The numbers of a request's stock field; a single number is no list.
function listOf(stock) {
    if (typeof stock !== 'string' || !stock.includes(',')) return null;
    return stock.split(',').filter((n) => n !== '');
}

// One stock's figures under the reply's keys; null for a number the stock table lacks.
function figures(stockNo) {
    const quote = stockQuotes.model(stockNo);
    if (!quote) return null;
    const random = generator(`compare/${stockNo}`);
    const close = quote.reference;
    const eps = round(1 + random() * 30);
    const growth = stockNo === FALLING_EARNINGS ? -round(5 + random() * 20) : round(2 + random() * 40);
    const per = round(close / eps);
    return {
        stockNo, stockName: quote.name,
        EPS: String(eps), PER: String(per), PB: String(round(0.8 + random() * 6)),
        PEG: String(round(per / growth)),
        YoY: String(growth), YoY_data: String(growth), YoY_month: String(round((random() - 0.3) * 60)),
        YoY_year: String(round((random() - 0.3) * 40)),
        gross_margin: String(round(10 + random() * 50)), operating_profit_ratio: String(round(5 + random() * 35)),
        income_margin: String(round(3 + random() * 30)), close_price: close.toFixed(2),
        yield1: String(round(random() * 6)), yield5: String(round(random() * 5)),
        net_profit_after_tax: String(round(1e3 + random() * 9e5)), ROE: String(round(5 + random() * 25)),
        ROA: String(round(2 + random() * 15)), contract_liabilities: String(round(random() * 5e4)),
        // The service reports capital expenditure as an outflow: negative.
        capital_expenditures: String(-round(1e3 + random() * 2e5)), equity: String(round(1e4 + random() * 3e6)),
        receivables_turnover_ratio: String(round(2 + random() * 10)), inventory_turnover: String(round(1 + random() * 12)),
    };
}

// The reply of KSV_O_91 for a list, or undefined for a single number (the plain fixture answers those).
function compareData(stock) {
    const list = listOf(stock);
    if (!list) return undefined;
    return { stocks: list.map(figures).filter((row) => row !== null) };
}

// The reply of KSV_O_93 for a list, or undefined for a single number.
function reportLink(stock) {
    const list = listOf(stock);
    if (!list) return undefined;
    const hostile = HOSTILE_LINKS[list[0]];
    return { url: hostile ?? `https://reports.example.com/compare/${list.join('-')}.pdf` };
}

module.exports = { compareData, reportLink, HOSTILE_LINKS, FALLING_EARNINGS };
