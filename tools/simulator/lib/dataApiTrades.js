// The data API's trade and quote requests: POST with a JSON body naming the symbols ({"symbols":[...]}, or
// {"codes":[...]} for stock futures). Values come from a fixed seed per symbol, so every run answers the same.
'use strict';

const { generator } = require('./dataApiKLine');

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

function price(symbol) {
    return (10 + generator(`price/${symbol}`)() * 900).toFixed(2);
}

function match(symbol) {
    const random = generator(`match/${symbol}`);
    return { symbol, time: '133000', price: price(symbol), volume: String(1 + Math.floor(random() * 5000)),
        change: (random() * 10 - 5).toFixed(2) };
}

function sellBuy(symbol) {
    const random = generator(`sellBuy/${symbol}`);
    return { symbol, sell: String(Math.floor(random() * 9000)), buy: String(Math.floor(random() * 9000)) };
}

function best5(symbol) {
    const p = Number(price(symbol));
    const levels = (sign) => [1, 2, 3, 4, 5].map((k) => `${(p + sign * k * 0.5).toFixed(2)}:${k * 10}`).join(',');
    return { symbol, depthBuy: levels(-1), depthSell: levels(1) };
}

function minuteBars(symbol) {
    const random = generator(`mks/${symbol}`);
    let close = Number(price(symbol));
    return { symbol, kbars: ['0901', '0902', '0903'].map((hhmm) => {
        close *= 1 + (random() - 0.5) * 0.01;
        return { date: '20261130', hhmm, close: close.toFixed(2), volume: String(Math.floor(random() * 900)) };
    }) };
}

// The high/low marks of a symbol: the day's two, then two earlier ones.
function highLow(symbol) {
    const p = Number(price(symbol));
    return { symbol, datas: [['D', '20261130'], ['W', '20261130'], ['M', '20261031'], ['Y', '20251231']].map(
        ([type, date], k) => ({ type, date, high: (p * (1 + 0.02 * (k + 1))).toFixed(2),
            low: (p * (1 - 0.02 * (k + 1))).toFixed(2) })) };
}

// The reply value of a path of this family, or undefined when the path is not one of it. Symbols asked for
// that the sell/buy service does not know ("0050" has no sell/buy) are left out of its reply.
function handle(rest, bodyText, method) {
    const routes = {
        'api/stock/match': (s) => ({ data: s.map(match) }),
        'api/stock/sellBuy': (s) => ({ data: s.filter((symbol) => symbol !== '0050').map(sellBuy) }),
        'api/stock/quote': (s) => ({ data: s.map((symbol) => ({ symbol, price: price(symbol) })) }),
        'api/strategy/estimate/volume': (s) => ({ data: s.map((symbol) => ({ symbol, datetime: '20261130 1330',
            volume: String(1000 + symbol.length * 731) })) }),
        'api/stock/mks': (s) => ({ data: s.map(minuteBars) }),
        'api/stock/best5': (s) => ({ data: s.map(best5) }),
        'api/marrowin/highLow/match': (s) => ({ data: s.map(highLow) }),
    };
    if (rest === 'api/futures/stockFuturesMatch') {
        if (method !== 'POST') return { message: 'POST required' };
        try {
            return { data: symbolsOf(bodyText, 'codes').map(match) };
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
