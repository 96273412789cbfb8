// The data API's trade and quote requests: POST with a JSON body naming the symbols ({"symbols":[...]}, or
// {"codes":[...]} for stock futures). Values come from a fixed seed per symbol, so every run answers the same.
'use strict';

const { generator } = require('./dataApiKLine');
const compareBonds = require('./compareBonds');
const stockQuotes = require('./stockQuotes');
const bondPanels = require('./bondPanels');
const stockFutures = require('./stockFutures');
const indexUnits = require('./indexUnits');
const marketIndex = require('./marketIndex');
const dataApiMinuteBars = require('./dataApiMinuteBars');
const tickBrowser = require('./tickBrowser');

class BodyError extends Error {}

// The named array of texts in the body; a body that is not such an object is refused with 400.
function symbolsOf(bodyText, member) {
    let value;
    try {
        value = JSON.parse(bodyText);
    } catch {
        throw new BodyError('body is not JSON');
    }
    const list = value?.[member];
    if (!Array.isArray(list) || !list.every((symbol) => typeof symbol === 'string')) {
        throw new BodyError(`"${member}" must be an array of texts`);
    }
    return list;
}

// A warrant of a preset stock (a code of its warrant list) at the stock's quote: a small part of the stock's price
// at the reference, moving with the stock's change geared four to eight times, up for a call and down for a put
// (a warrant of no type counts as a call), so its change is its own price's and follows its stock. Null for
// another symbol.
function warrantQuote(symbol) {
    const number = symbol.slice(0, 4);
    const stock = stockQuotes.model(number);
    if (!stock || symbol.length < 6) return null;
    const listed = require('./dataApiLists').warrants(number).find((w) => w.coid === symbol);
    const type = listed ? listed.wartp_type : tickBrowser.warrantType(symbol);
    if (type === null) return null;
    const random = generator(`price/${symbol}`);
    const reference = Math.max(0.01, Number((stock.reference * (0.005 + random() * 0.05)).toFixed(2)));
    const gearing = 4 + random() * 4;
    const rate = stock.suspended ? 0 : (stock.last - stock.reference) / stock.reference;
    const last = Math.max(0.01, Number((reference * (1 + (type === '認售' ? -1 : 1) * gearing * rate)).toFixed(2)));
    return { reference, last, volume: 1 + Math.floor(random() * 5000) };
}

// A preset stock's last price from its seeded day (lib/stockQuotes.js); a seeded price for other symbols.
function price(symbol) {
    const model = stockQuotes.model(symbol);
    if (model) return model.last.toFixed(2);
    // A convertible bond trades near its parity with its stock, as its live quote does.
    const bond = bondPanels.quoteModel(symbol);
    if (bond) return bond.last.toFixed(2);
    const warrant = warrantQuote(symbol);
    if (warrant) return warrant.last.toFixed(2);
    return (10 + generator(`price/${symbol}`)() * 900).toFixed(2);
}

// The last trade of a symbol: time, price, volume and change, and the quote members the live record reads
// (match, bullBearRefPx, dayHighLow, exchange, tradingSession). A preset stock's are those of its live quote; a
// suspended one has no match. Other symbols (bonds, warrants) get a closing trade of the session's day, a bond
// with its limits and reference.
function match(symbol, market = false) {
    const model = stockQuotes.model(symbol);
    if (model) {
        const content = stockQuotes.quoteContent(model, market);
        return { symbol, time: model.time.slice(8), price: model.last.toFixed(2), volume: String(model.totalVolume),
            change: (model.suspended ? 0 : model.last - model.reference).toFixed(2), ...content };
    }
    const random = generator(`match/${symbol}`);
    const last = price(symbol);
    let volume = String(1 + Math.floor(random() * 5000));
    const day = stockQuotes.session().date;
    const bond = bondPanels.quoteModel(symbol);
    const warrant = bond ? null : warrantQuote(symbol);
    let change = (random() * 10 - 5).toFixed(2);
    if (bond) change = (bond.last - bond.reference).toFixed(2);
    // A bond not listed yet has not traded.
    if (bond?.suspended) volume = '0';
    if (warrant) {
        change = (warrant.last - warrant.reference).toFixed(2);
        volume = String(warrant.volume);
    }
    const item = { symbol, time: '133000', price: last, volume, change,
        match: [last, '1', volume, last, `${day}133000`, last, last].join(','), tradingSession: 0 };
    // A bond's limits and reference, against which the bond pages take its change.
    if (bond) item.bullBearRefPx = [bond.limitUp, bond.limitDown, bond.reference].map((v) => v.toFixed(2)).join(',');
    return item;
}

// The stock future whose snapshot has no reference price yet: the board shows its trade but no change.
const FUTURE_WITHOUT_REFERENCE = 'GXF';

// A stock future's snapshot item, where its feed quote starts (lib/stockFutures.js): its price from the
// underlying stock's last at the day's basis, within its own limits about its own reference, a twentieth of
// the stock's volume and the spread against the stock. Codes that are no stock future of the futures table
// keep the trade of match().
function futuresMatch(code) {
    const item = stockFutures.quote(code);
    if (!item)
        return match(code);
    if (code === FUTURE_WITHOUT_REFERENCE)
        delete item.bullBearRefPx;
    item.symbol = stockFutures.contractSymbol(code);
    return item;
}

// The quote reply's object: number, name, price and change (spreadType "1" up, "0" down, "2" unchanged), and
// the day so far as the strategy rows read it: average price, open, high, low, close and volume in lots (zeros
// for a stock that has not traded).
function quote(symbol) {
    const model = stockQuotes.model(symbol);
    if (!model) return { symbol, price: price(symbol) };
    const last = model.bars[model.bars.length - 1];
    const day = model.suspended ? { avgPrice: '0.00', open: '0.00', high: '0.00', low: '0.00', close: '0.00' }
        : { avgPrice: last.avgPrice, open: model.open.toFixed(2), high: model.high.toFixed(2),
            low: model.low.toFixed(2), close: model.last.toFixed(2) };
    return { ...stockQuotes.quoteObject(model), ...day, volume: String(model.totalVolume) };
}

// The day's volume a stock is on course for: its lots so far over the share of the session traded, in whole lots,
// stamped with its latest minute. A suspended stock is on course for none; another symbol keeps a fixed figure.
function estimateVolume(symbol) {
    const model = stockQuotes.model(symbol);
    if (!model) return { symbol, datetime: '20261130 1330', volume: String(1000 + symbol.length * 731) };
    const minutes = model.bars.length;
    const last = model.bars[minutes - 1];
    const volume = minutes ? Math.round((model.totalVolume * stockQuotes.SESSION_MINUTES) / minutes) : 0;
    return { symbol, datetime: `${model.date} ${last ? last.hhmm : '0900'}`, volume: String(volume) };
}

// In a scope of the market the indices' quote and last trade are their stocks' level at the quotes' clock
// (lib/marketIndex.js), as their live topics and minute bars have it; undefined for another symbol.
const MARKET_INDICES = { IX0001: ['TSE', indexUnits.LISTED_PREVIOUS_CLOSE], IX0043: ['OTC', indexUnits.OTC_PREVIOUS_CLOSE] };

function marketIndexQuote(symbol) {
    const [key, previousClose] = MARKET_INDICES[symbol] ?? [];
    if (!key) return undefined;
    const level = Number(marketIndex.levelNow(key, previousClose).toFixed(2));
    const change = level - previousClose;
    return { symbol, price: level.toFixed(2), change: change.toFixed(2),
        spreadType: change > 0 ? '1' : change < 0 ? '0' : '2', pxSpread: Math.abs(change).toFixed(2),
        pxSpreadRate: `${Math.abs((change * 100) / previousClose).toFixed(2)}%` };
}

function sellBuy(symbol) {
    const random = generator(`sellBuy/${symbol}`);
    return { symbol, sell: String(Math.floor(random() * 9000)), buy: String(Math.floor(random() * 9000)) };
}

// In a scope of the market a stock's buy and sell counts are its day's (lib/dataApiMinuteBars.js daySellBuy).
function marketSellBuy(symbol) {
    const counts = dataApiMinuteBars.daySellBuy(symbol);
    return counts && { symbol, sell: String(counts.sell), buy: String(counts.buy) };
}

function best5(symbol) {
    const p = Number(price(symbol));
    const step = bondPanels.isBond(symbol) ? 0.05 : 0.5; // a bond's price steps 0.05
    const levels = (sign) => [1, 2, 3, 4, 5].map((k) => `${(p + sign * k * step).toFixed(2)}:${k * 10}`).join(',');
    return { symbol, depthBuy: levels(-1), depthSell: levels(1) };
}

// A symbol's minute bars: "mks", the trading day's bars as the list rows read them (a preset stock's end at its
// last price), and "kbars", three bars of the older short form.
function minuteBars(symbol) {
    const random = generator(`mks/${symbol}`);
    let close = Number(price(symbol));
    const model = stockQuotes.model(symbol);
    return { symbol, mks: model ? model.bars : [], kbars: ['0901', '0902', '0903'].map((hhmm) => {
        close *= 1 + (random() - 0.5) * 0.01;
        return { date: '20261130', hhmm, close: close.toFixed(2), volume: String(Math.floor(random() * 900)) };
    }) };
}

// The high/low marks of a symbol: the day's two, then two earlier ones, around its reference price.
// Stocks whose match also carries dated marks on their own day K-lines (the induction chart's high and low marks):
// every fifth day back from the newest, high and low in turn, newest first, at that bar's high or low.
const DATED_MARKS = new Set(['2454', '6901', '6902', '6903']);
const TARVIK_BLANK_MARK = new Set(['2454']);

function datedMarks(symbol) {
    const kline = require('./dataApiKLine');
    const layout = kline.LAYOUTS[kline.DATASETS['BU1-10001a']];
    const rows = kline.series('BU1-10001a', symbol, 30).reverse();
    const marks = [];
    for (let back = 1; back < rows.length; back += 5) {
        const row = rows[back];
        const type = marks.length % 2 ? 'L' : 'H';
        marks.push({ type, date: row[layout.date], high: row[layout.open + 1], low: row[layout.open + 2] });
    }
    return marks;
}

function highLow(symbol) {
    const model = stockQuotes.model(symbol);
    const p = model ? model.reference : Number(price(symbol));
    const datas = [['D', '20261130'], ['W', '20261130'], ['M', '20261031'], ['Y', '20251231']].map(
        ([type, date], k) => ({ type, date, high: (p * (1 + 0.02 * (k + 1))).toFixed(2),
            low: (p * (1 - 0.02 * (k + 1))).toFixed(2) }));
    if (!DATED_MARKS.has(symbol)) return { symbol, datas };
    // The Tarvik induction chart's stock also has a record without type or date, which names no bar.
    const blank = TARVIK_BLANK_MARK.has(symbol) ? [{ type: '', date: '', high: '0', low: '0' }] : [];
    return { symbol, datas: [...datas, ...datedMarks(symbol), ...blank] };
}

// The reply value of a path of this family, or undefined when the path is not one of it. Symbols asked for
// that the sell/buy service does not know ("0050" has no sell/buy) are left out of its reply.
function handle(rest, bodyText, method, url, scope) {
    const market = scope?.market === true;
    const indexed = (answer) => (symbol) => (market ? marketIndexQuote(symbol) : undefined) ?? answer(symbol);
    const routes = {
        'api/stock/match': (s) => ({ data: s.map(indexed((symbol) => match(symbol, market))) }),
        'api/stock/sellBuy': (s) => ({ data: market ? s.map((symbol) => marketSellBuy(symbol) ?? sellBuy(symbol))
            : s.filter((symbol) => symbol !== '0050').map(sellBuy) }),
        'api/stock/quote': (s) => ({ data: s.map(indexed(quote)).map(compareBonds.tarvikQuote) }),
        'api/strategy/estimate/volume': (s) => ({ data: s.map(estimateVolume) }),
        'api/stock/mks': (s) => ({ data: s.map(minuteBars) }),
        'api/stock/best5': (s) => ({ data: s.map(best5) }),
        'api/marrowin/highLow/match': (s) => ({ data: s.map(highLow) }),
    };
    if (rest === 'api/futures/stockFuturesMatch') {
        if (method !== 'POST') return { message: 'POST required' };
        try {
            return { data: symbolsOf(bodyText, 'codes').map(futuresMatch) };
        } catch (error) {
            if (error instanceof BodyError) return { message: error.message };
            throw error;
        }
    }
    const route = routes[rest];
    if (!route) return undefined;
    if (method !== 'POST') return { message: 'POST required' };
    try {
        return route(symbolsOf(bodyText, 'symbols'));
    } catch (error) {
        if (error instanceof BodyError) return { message: error.message };
        throw error;
    }
}

module.exports = { handle };
