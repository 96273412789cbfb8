// The data API's minute-bar snapshots of one stock or the index futures: trade details, sell/buy, the latest
// minute bars, minute K-line histories by period and the per-minute sell/buy flow. Values come from a fixed
// seed per symbol and period, so every run answers the same bars.
'use strict';

const { generator } = require('./dataApiKLine');
const intradayDay = require('./intradayDay');
const stockQuotes = require('./stockQuotes');

function two(n) {
    return String(n).padStart(2, '0');
}

// `count` bars of `period` minutes from 09:00, keyed as the minute records read them.
function minuteBars(symbol, period, count) {
    const random = generator(`mk/${symbol}/${period}`);
    let close = 20 + random() * 600;
    const bars = [];
    for (let i = 0; i < count; ++i) {
        const minutes = 9 * 60 + (i + 1) * period;
        const open = close;
        close *= 1 + (random() - 0.5) * 0.01;
        bars.push({ date: '20261130', hhmm: `${two(Math.floor(minutes / 60))}${two(minutes % 60)}`,
            open: open.toFixed(2), high: (Math.max(open, close) * 1.002).toFixed(2),
            low: (Math.min(open, close) * 0.998).toFixed(2), close: close.toFixed(2),
            volume: String(Math.floor(random() * 900)), avgPrice: ((open + close) / 2).toFixed(2),
            price: close.toFixed(2) });
    }
    return bars;
}

// A preset stock's trades of its day so far, as one history page: three a minute inside each bar (its open, its
// low or high, its close) whose volumes add up to the bar's, so the day's trades add up to the quote's volume.
// Items "price,volume,total volume,amount,yyyymmddhhmmssmmm,bid,ask,seq"; a page shorter than 8000 is the last.
function dayTrades(model) {
    const items = [];
    let total = 0;
    model.bars.forEach((bar, k) => {
        const lots = Number(bar.volume);
        const parts = [Math.floor(lots / 3), Math.floor(lots / 3)];
        parts.push(lots - parts[0] - parts[1]);
        const prices = [bar.open, k % 2 === 0 ? bar.low : bar.high, bar.close];
        // Bar k (from 1) ends at 09:00 + k minutes: its trades fall in the minute before.
        const minute = 9 * 60 + k;
        parts.forEach((volume, i) => {
            if (volume <= 0) return;
            total += volume;
            const price = Number(prices[i]);
            const time = `${model.date}${two(Math.floor(minute / 60))}${two(minute % 60)}${two(10 + 20 * i)}000`;
            items.push([price.toFixed(2), volume, total, (price * volume * 1000).toFixed(0), time,
                price.toFixed(2), price.toFixed(2), items.length + 1].join(','));
        });
    });
    return items;
}

function flow(symbol) {
    const random = generator(`flow/${symbol}`);
    return ['0901', '0902', '0903'].map((hhmm) => ({ date: '20261130', hhmm, 買賣超: (random() * 2e6 - 1e6).toFixed(0),
        漲跌幅: (random() * 2 - 1).toFixed(2) }));
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest, bodyText, method) {
    let match = /^api\/stock\/matchDetailsTag\/([^/]+)$/.exec(rest);
    if (match) {
        const symbol = decodeURIComponent(match[1]);
        const model = stockQuotes.model(symbol);
        return model ? dayTrades(model) : { symbol, ticks: [{ time: '090001', price: '100.5', volume: '3' }] };
    }
    match = /^api\/stock\/sellBuy\/([^/]+)$/.exec(rest);
    if (match) return { symbol: decodeURIComponent(match[1]), sell: '1200', buy: '1350' };
    match = /^api\/stock\/mk\/([^/]+)$/.exec(rest);
    if (match) {
        // A preset stock's bars of the trading day so far, ending at its quote's last price.
        const symbol = decodeURIComponent(match[1]);
        const model = stockQuotes.model(symbol);
        return model ? model.bars : minuteBars(symbol, 1, 3);
    }
    match = /^api\/stock\/mkHistory\/([0-9]+)\/([^/]+)$/.exec(rest);
    if (match) {
        // A preset stock's 1-minute history is its trading day so far, the bars its quote was made from.
        const symbol = decodeURIComponent(match[2]);
        const model = match[1] === '1' ? stockQuotes.model(symbol) : null;
        const history = intradayDay.minuteHistory(symbol, Number(match[1]));
        return { data: model ? model.bars : history ?? minuteBars(symbol, Number(match[1]), 4) };
    }
    match = /^api\/stock\/mkRecently\/([0-9]+)\/([^/]+)\/([0-9]+)$/.exec(rest);
    if (match) return { Data: minuteBars(decodeURIComponent(match[2]), Number(match[1]), Math.min(500, Number(match[3]))).map(Object.values) };
    match = /^api\/futures\/txfMkHistory\/([0-9]+)$/.exec(rest);
    if (match) return { data: minuteBars('TXF', Number(match[1]), 4) };
    if (rest === 'api/velquor/sellBuyMinutes') {
        if (method !== 'POST') return { message: 'POST required' };
        let value;
        try {
            value = JSON.parse(bodyText);
        } catch {
            return { message: 'body is not JSON' };
        }
        if (typeof value?.symbol !== 'string') return { message: '"symbol" must be a text' };
        return { data: intradayDay.sellBuyMinutes(value.symbol, value.dateFrom, value.dateTo) ?? flow(value.symbol) };
    }
    return undefined;
}

module.exports = { handle, minuteBars };
