// The live feeds' content: their topics and request channels, and synthetic quotes from a fixed seed.
'use strict';

const zlib = require('zlib');
const clock = require('./marketClock');
const indexUnits = require('./indexUnits');
const stockQuotes = require('./stockQuotes');
const stockFutures = require('./stockFutures');
const analysisTopics = require('./analysisTopics');
const intradayDay = require('./intradayDay');
const drexoTopics = require('./drexoTopics');
const bondPanels = require('./bondPanels');
const dataApiMinuteBars = require('./dataApiMinuteBars');
const { MarketStockTopic, isMarketStock } = require('./marketStockTopics');

const SEED = 0x15f33d;
const MAX_RATE = 50; // update rounds a second
const STREAM_HZ = 50; // a stream publishes this often, a slice of its topics each time, as a live feed trickles
const MAX_ROUNDS = 1000; // rounds of one tick call
const HISTORY_PAGE = 8000; // the largest page of a match history reply
const SNAPSHOT_ROWS = 20; // history rows in a snapshot's "details"
const SNAPSHOT_BARS = 5;
const SECONDS_PER_TRADE = 5; // the synthetic clock: twelve trades, and so twelve updates, a minute

// The destinations of the terminal's text table (media/string.txt) and the fixed minute-bar topics.
const REQUESTS = { '/app/matchHistory': '/topic/matchHistory', '/app/sellBuy': '/topic/sellBuy' };
const SENTIMENT_TOPIC = '/topic/sentiment/star';
const STOCK_QUOTE_TOPIC = '/topic/quote.';

// What a destination carries, or null for one that is not a feed topic.
function classify(destination) {
    let m = /^\/topic\/securitiesIndex\.mk([0-9]+)\.(.+)$/.exec(destination);
    if (m) return { kind: 'minuteBars', channel: Number(m[1]), symbol: m[2], index: true };
    m = /^\/topic\/mk([0-9]+)\.(.+)$/.exec(destination);
    if (m) return { kind: 'minuteBars', channel: Number(m[1]), symbol: m[2] };
    m = /^\/topic\/futures\.kbar\.(.+)$/.exec(destination);
    if (m) return { kind: 'futureBars', symbol: m[1] };
    m = /^\/topic\/futures\.(.+)$/.exec(destination);
    if (m) return { kind: 'future', symbol: m[1] };
    m = /^\/topic\/(quote|trade|fivePrice)\.(.+)$/.exec(destination);
    if (m) return { kind: m[1], symbol: m[2] };
    m = /^\/topic\/securitiesIndex\.([0-9]+)$/.exec(destination);
    if (m) return { kind: 'index', symbol: m[1] };
    if (destination === '/topic/taiex' || destination === '/topic/tpex') {
        return { kind: 'index', symbol: destination.slice(7) };
    }
    if (destination.startsWith('/topic/alert')) return { kind: 'alert', symbol: '' };
    m = /^\/topic\/cowbear\.(.+)$/.exec(destination);
    if (m) return { kind: 'cowbear', symbol: m[1] };
    if (drexoTopics.isTopic(destination)) return { kind: 'drexo', symbol: '' };
    const analysis = analysisTopics.classifyAnalysis(destination);
    if (analysis) return { kind: 'analysis', symbol: analysis.symbol };
    return null;
}

// The index minute-bar topics' symbols and the index topics whose days they are: in a scope of the market their
// bars are those of the index of its stocks (lib/dataApiMinuteBars.js), the newest still forming.
const MARKET_INDEX_BARS = { '001': '/topic/securitiesIndex.1', '101': '/topic/securitiesIndex.101' };

// Whether a destination answers a scope of the market otherwise than a test's scope: the indices' topics and the
// stocks' live topics (lib/marketStockTopics.js).
function hasMarketVariant(destination) {
    if (indexUnits.hasMarketDay(destination)) return true;
    const topic = classify(destination);
    if (isMarketStock(topic)) return true;
    return topic?.kind === 'minuteBars' && topic.index === true && Boolean(MARKET_INDEX_BARS[topic.symbol]);
}

// mulberry32: small, fast and the same on every run.
function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function hash(text) {
    let h = 2166136261;
    for (let i = 0; i < text.length; ++i) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
    return h >>> 0;
}

const two = (n) => String(n).padStart(2, '0');

// Today in Taipei (UTC+8) as yyyymmdd on the simulator's clock, whatever the machine's zone.
function taipeiDate() {
    const t = clock.taipei();
    return `${t.year}${two(t.month)}${two(t.day)}`;
}

// Trade n of the day: one every five seconds from 09:00:00, inside the regular session before the closing
// auction.
function tradeTime(n) {
    const second = 9 * 3600 + ((n * SECONDS_PER_TRADE) % (4 * 3600 + 25 * 60));
    return `${two(Math.floor(second / 3600))}${two(Math.floor(second / 60) % 60)}${two(second % 60)}`;
}

function fixed(value, digits = 2) {
    return value.toFixed(digits);
}

// The bull/bear signal of a stock at the simulator's clock: the icon changes every quarter hour of the day.
function cowbearSignal(symbol) {
    const t = clock.taipei();
    const quarter = Math.floor((t.hour * 60 + t.minute) / 15);
    const icon = String((hash(`cowbear:${symbol}`) + quarter) % 3);
    return { symbol, icon, datetime: `${taipeiDate()}${two(t.hour)}${two(t.minute)}`, current_match: icon === '0' ? 'N' : 'Y' };
}

function compressRows(rows) {
    return zlib.deflateSync(Buffer.from(JSON.stringify(rows), 'utf8')).toString('base64');
}

function wrap(content) {
    return JSON.stringify({ content: typeof content === 'string' ? content : JSON.stringify(content) });
}

// The running quote of one destination: a random walk that every subscriber sees alike.
class Series {
    constructor(destination, topic) {
        this.topic = topic;
        this.rand = random(SEED ^ hash(destination));
        const index = topic.kind === 'index' || topic.index;
        const future = topic.kind === 'future' || topic.kind === 'futureBars';
        this.tick = index ? 0.5 : future ? 1 : 0.05;
        this.price = index ? 15000 + Math.floor(this.rand() * 5000) : future ? 17000 + Math.floor(this.rand() * 800)
            : 20 + Math.round(this.rand() * 9000) * 0.05;
        this.reference = this.price;
        this.open = this.price;
        this.high = this.price;
        this.low = this.price;
        this.volume = 0;
        this.seq = 0;
        this.rows = [];
        this.bars = [];
        this.model = null;
        this.day = null;
    }

    // The market's index and index-futures days (lib/indexUnits.js) follow the clock: a snapshot shows the day
    // as far as the clock has gone, each update publishes the next row or bar.
    startFromDay(day) {
        this.day = day;
    }

    refreshDay() {
        const d = this.day;
        this.day = d.rows ? indexUnits.indexDay(d.destination, undefined, d.market) : indexUnits.futuresDay(d.destination);
    }

    stepDay() {
        const d = this.day;
        const count = d.rows ? d.rows.length : d.bars.length;
        this.seq += 1;
        // The index of a scope of the market stands where its stocks' quotes do: at the clock, not a row further.
        if (d.market) {
            this.refreshDay();
            return;
        }
        if (d.published < count && !(d.bars && d.bars.length === 1)) d.published += 1;
    }

    // An index day's content: the latest row, the day's open, high and low so far, the previous close (none for
    // the fixture without one), the day's rows in history form on a snapshot and the contribution lists of the
    // two list topics.
    indexDayContent(snapshot) {
        const d = this.day;
        const rows = d.rows.slice(0, d.published);
        const values = rows.map((row) => Number(row[0]));
        const content = { data: rows[rows.length - 1].join(','), open: rows[0][0],
            high: fixed(Math.max(...values)), low: fixed(Math.min(...values)) };
        if (d.previousClose > 0) content.previousClose = fixed(d.previousClose);
        if (snapshot) {
            // History rows: time, value, volume, number, the turnover so far and the row's 1-based number.
            content.details = compressRows(rows.map((row, i) => [row[4], row[0], row[1], row[2], row[3], String(i + 1)]));
        }
        if (d.lists) Object.assign(content, indexUnits.contributionLists(d.lists, d.market));
        return content;
    }

    // A futures day's content: the bar topic's bars (all so far on a snapshot, else the newest), or the quote of
    // the newest bar with its reference, day range, spread and depth.
    futuresDayContent(snapshot) {
        const d = this.day;
        const bars = d.bars.slice(0, d.published);
        if (d.isBars) return JSON.stringify(snapshot ? bars : bars.slice(-1));
        const last = bars[bars.length - 1];
        const total = bars.reduce((sum, bar) => sum + bar.volume, 0);
        const high = Math.max(...bars.map((bar) => bar.high));
        const low = Math.min(...bars.map((bar) => bar.low));
        const time = `${last.date}${last.hhmm}00`;
        const price = last.close;
        const reference = d.reference;
        this.price = price;
        this.bid = price - 1;
        this.ask = price + 1;
        this.tick = 1;
        const content = {
            match: [fixed(price), String(last.volume), String(total), fixed(bars[0].open), time, fixed(price - 1),
                fixed(price + 1), String(this.seq % 7), String(this.seq % 3)].join(','),
            bullBearRefPx: `${fixed(Math.round(reference * 1.1))},${fixed(Math.round(reference * 0.9))},${fixed(reference)}`,
            dayHighLow: `${fixed(high)},${fixed(low)}`,
            exchange: 'TAIFEX',
            tradingSession: 0,
            seq: this.seq,
            spread: fixed(price - reference),
            spreadRatio: fixed((price - reference) * 100 / reference),
            depthBuy: this.depth(-1),
            depthSell: this.depth(1),
        };
        return content;
    }

    // A preset stock's quote topics start where its seeded day stands (lib/stockQuotes.js): the same reference,
    // limits, open, range, volume and last trade as the REST replies, its recent minute closes as the history.
    startFromModel(model) {
        this.model = model;
        this.tick = stockQuotes.tickOf(model.last, model.etf);
        this.reference = model.reference;
        this.price = model.last;
        this.open = model.open || model.reference;
        this.high = model.suspended ? model.reference : model.high;
        this.low = model.suspended ? model.reference : model.low;
        this.volume = model.totalVolume;
        this.last = model.lastVolume;
        this.time = model.time;
        // As the trade reply quotes it: the trade at the ask, or at a bid without sellers when locked at limit up.
        const locked = model.last >= model.limitUp;
        this.bid = locked ? model.last : Number(Math.max(model.limitDown, model.last - this.tick).toFixed(2));
        this.ask = locked ? 0 : model.last;
        const [hh, mm] = [Number(model.time.slice(8, 10)), Number(model.time.slice(10, 12))];
        this.second = model.suspended ? 9 * 3600 : hh * 3600 + mm * 60;
        // The minutes before the last trade; the first message adds the last trade itself.
        let volume = model.totalVolume - model.lastVolume;
        const earlier = model.bars.slice(-SNAPSHOT_ROWS, -1);
        for (let i = earlier.length - 1; i >= 0; --i) {
            const bar = earlier[i];
            const lots = Math.max(1, Math.floor(Number(bar.volume) / 7));
            this.rows.unshift([bar.close, String(lots), String(volume), fixed(this.open), `${bar.date}${bar.hhmm}00`,
                fixed(Number(bar.close) - this.tick), bar.close]);
            volume -= lots;
        }
    }

    step() {
        if (this.day) {
            this.stepDay();
            return;
        }
        if (this.model) {
            this.stepModel();
            return;
        }
        if (this.future) {
            this.stepFuture();
            return;
        }
        const move = Math.floor(this.rand() * 5) - 2;
        this.price = Math.max(this.tick, Number((this.price + move * this.tick).toFixed(2)));
        this.high = Math.max(this.high, this.price);
        this.low = Math.min(this.low, this.price);
        this.last = 1 + Math.floor(this.rand() * 50);
        this.volume += this.last;
        this.seq += 1;
        this.time = taipeiDate() + tradeTime(this.seq);
        this.bid = Number((this.price - this.tick).toFixed(2));
        this.ask = Number((this.price + this.tick).toFixed(2));
        this.stepBar();
    }

    // A live trade of a preset stock: within its limits, five seconds after the one before, up to 13:30; a
    // suspended stock does not trade and one locked at limit up stays there.
    stepModel() {
        const m = this.model;
        this.seq += 1;
        if (m.suspended) return;
        if (!stockQuotes.lockedAtLimitUp(m.symbol)) {
            const move = Math.floor(this.rand() * 5) - 2;
            this.price = Math.min(m.limitUp, Math.max(m.limitDown, Number((this.price + move * this.tick).toFixed(2))));
        }
        this.high = Math.max(this.high, this.price);
        this.low = Math.min(this.low, this.price);
        this.last = 1 + Math.floor(this.rand() * 50);
        this.volume += this.last;
        this.second = Math.min(13 * 3600 + 30 * 60, this.second + SECONDS_PER_TRADE);
        const s = this.second;
        this.time = `${m.date}${two(Math.floor(s / 3600))}${two(Math.floor(s / 60) % 60)}${two(s % 60)}`;
        const atLimit = this.price >= m.limitUp;
        this.bid = atLimit ? this.price : Number(Math.max(m.limitDown, this.price - this.tick).toFixed(2));
        this.ask = atLimit ? 0 : this.price;
        this.stepBar();
    }

    // A live trade of a stock future: its stock's price now at the day's basis, a tick either way, within the
    // future's limits; a suspended stock's future does not trade.
    stepFuture() {
        this.seq += 1;
        if (this.future.stock.suspended)
            return;
        this.price = stockFutures.nextPrice(this, Math.floor(this.rand() * 3) - 1);
        this.tick = stockQuotes.tickOf(this.price, false);
        this.high = Math.max(this.high, this.price);
        this.low = Math.min(this.low, this.price);
        this.last = 1 + Math.floor(this.rand() * 20);
        this.volume += this.last;
        // On its stock's trading day, five seconds after the trade before, up to the futures' close at 13:45.
        const m = this.future.stock;
        const start =
            m.time ? Number(m.time.slice(8, 10)) * 3600 + Number(m.time.slice(10, 12)) * 60 : 9 * 3600;
        this.second = Math.min(13 * 3600 + 45 * 60, (this.second ?? start) + SECONDS_PER_TRADE);
        const s = this.second;
        this.time = `${m.date}${two(Math.floor(s / 3600))}${two(Math.floor(s / 60) % 60)}${two(s % 60)}`;
        const atLimit = this.price >= this.future.limitUp;
        this.bid = Math.max(this.future.limitDown, Number((this.price - this.tick).toFixed(2)));
        this.ask = atLimit ? 0 : this.price;
        this.stepBar();
    }

    stepBar() {
        const hhmm = this.time.slice(8, 12);
        let bar = this.bars[this.bars.length - 1];
        if (!bar || bar.hhmm !== hhmm) {
            bar = { date: taipeiDate(), hhmm, open: this.price, high: this.price, low: this.price, close: this.price,
                volume: 0, amount: 0 };
            this.bars.push(bar);
            if (this.bars.length > 300) this.bars.shift();
        }
        bar.high = Math.max(bar.high, this.price);
        bar.low = Math.min(bar.low, this.price);
        bar.close = this.price;
        bar.volume += this.last;
        bar.amount += this.price * this.last;
    }

    matchRow() {
        // price, trade volume, accumulated volume, the day's open, time, bid, ask
        const parts = [fixed(this.price), String(this.last), String(this.volume), fixed(this.open),
            this.time, fixed(this.bid), fixed(this.ask)];
        if (this.topic.kind === 'future') parts.push(String(this.seq % 7), String(this.seq % 3));
        return parts;
    }

    indexRow() {
        return [fixed(this.price), String(this.volume), fixed(this.price * this.volume, 0), String(this.seq),
            this.time, fixed(this.reference)];
    }

    // Five levels of one side around the last trade; a level past the day's limits (or a side with no quote,
    // as the sellers of a stock locked at limit up, or a level past those the stock quotes) is "0,0".
    depth(side) {
        const out = [];
        const first = side > 0 ? this.ask : this.bid;
        const limits = this.model || this.future;
        const up = limits ? limits.limitUp : Infinity;
        const down = limits ? limits.limitDown : this.tick;
        const levels = this.model ? intradayDay.quotedLevels(this.model.symbol, side) : 5;
        for (let level = 0; level < 5; ++level) {
            const price = Number((side > 0 ? first + level * this.tick : first - level * this.tick).toFixed(2));
            if (first <= 0 || level >= levels || price > up + 1e-9 || price < down - 1e-9) out.push('0', '0');
            else out.push(fixed(price), String(1 + Math.floor(this.rand() * 200)));
        }
        return out.join(',');
    }

    // The content of the next message: a snapshot carries the history too.
    content(snapshot) {
        const kind = this.topic.kind;
        if (this.day) {
            if (snapshot) this.refreshDay();
            return this.day.rows ? this.indexDayContent(snapshot) : this.futuresDayContent(snapshot);
        }
        if (kind === 'quote' || kind === 'future') {
            if (this.model) return this.modelContent(snapshot);
            const row = this.matchRow();
            this.remember(row);
            // limit up, limit down, reference
            const content = {
                match: row.join(','),
                bullBearRefPx: `${fixed(this.reference * 1.1)},${fixed(this.reference * 0.9)},${fixed(this.reference)}`,
                dayHighLow: `${fixed(this.high)},${fixed(this.low)}`,
                exchange: kind === 'future' ? 'TAIFEX' : 'TWSE',
                tradingSession: 0,
                seq: this.seq,
            };
            if (kind === 'future' && indexUnits.withoutReference(this.topic.symbol)) delete content.bullBearRefPx;
            if (this.future) {
                // A stock future's own limits and reference; its spread is against its stock.
                content.bullBearRefPx = stockFutures.bullBearRefPx(this.future);
                Object.assign(content, stockFutures.spreadOf(this.price, this.future.stockPrice()));
                content.depthBuy = this.depth(-1);
                content.depthSell = this.depth(1);
            } else if (kind === 'future') {
                content.spread = fixed(this.price - this.reference);
                content.spreadRatio = fixed((this.price - this.reference) * 100 / this.reference);
                content.depthBuy = this.depth(-1);
                content.depthSell = this.depth(1);
            }
            if (snapshot) content.details = compressRows(this.rows);
            return content;
        }
        if (kind === 'index') {
            const row = this.indexRow();
            this.remember(row);
            const content = { data: row.join(','), open: fixed(this.open), high: fixed(this.high),
                low: fixed(this.low), previousClose: fixed(this.reference) };
            if (snapshot) content.details = compressRows(this.rows);
            return content;
        }
        if (kind === 'fivePrice') return { depthBuy: this.depth(-1), depthSell: this.depth(1), seq: this.seq };
        if (kind === 'trade') {
            if (this.model?.suspended) return { seq: String(this.seq) }; // no trade while suspended
            return { time: this.time, seq: String(this.seq), dayHighLow: `${fixed(this.high)},${fixed(this.low)}`,
                depthBuy: this.depth(-1), depthSell: this.depth(1),
                match: `${fixed(this.price)},${this.last},${this.volume},${fixed(this.price * this.last, 0)}` };
        }
        if (kind === 'futureBars' || kind === 'minuteBars') {
            const bars = snapshot ? this.bars.slice(-SNAPSHOT_BARS) : this.bars.slice(-1);
            return JSON.stringify(bars.map((bar) => this.barObject(bar)));
        }
        return { topic: this.topic.destination, seq: this.seq, time: this.time,
            signals: [{ symbol: String(1101 + Math.floor(this.rand() * 8000)), side: this.rand() < 0.5 ? 'long' : 'short',
                price: fixed(this.price) }] };
    }

    // A preset stock's quote: the model's members with the series' own trade; no trade while suspended.
    modelContent(snapshot) {
        const m = this.model;
        const content = stockQuotes.quoteContent({ ...m, last: this.price, high: this.high, low: this.low,
            totalVolume: this.volume, lastVolume: this.last, time: this.time });
        if (!m.suspended) {
            content.match = this.matchRow().join(',');
            this.remember(this.matchRow());
        }
        content.seq = this.seq;
        if (snapshot) content.details = compressRows(this.rows);
        return content;
    }

    barObject(bar) {
        const out = { date: bar.date, hhmm: bar.hhmm, open: bar.open, high: bar.high, low: bar.low, close: bar.close,
            volume: bar.volume };
        if (this.topic.kind === 'minuteBars') {
            out.avgPrice = Number((bar.amount / Math.max(bar.volume, 1)).toFixed(2));
            out.price = bar.close;
        }
        return out;
    }

    remember(row) {
        this.rows.push(row);
        if (this.rows.length > SNAPSHOT_ROWS) this.rows.shift();
    }
}

class Feeds {
    // broker: the StompBroker; everywhere: snapshots and live updates for every connection (--feeds)
    constructor(broker, { everywhere = false, isMarket = () => false } = {}) {
        this.broker = broker;
        // Whether a connection's path lies in a scope of the market, whose index topics follow its stocks.
        this.isMarket = isMarket;
        this.series = new Map(); // destination (or "market:" and the destination) -> Series
        this.marketStocks = new Map(); // destination -> MarketStockTopic of the scopes of the market
        this.rules = new Map(); // path prefix -> { snapshots, rate, timer, delivered }
        this.drexo = new drexoTopics.DrexoTopics();
        this.sentimentFixtures = new Map(); // path prefix -> the sentiment body its connections get instead
        if (everywhere) this.configure('', { snapshots: true, rate: 5 });
    }

    seriesOf(destination, topic, market = false) {
        const key = market ? `market:${destination}` : destination;
        let series = this.series.get(key);
        if (!series) {
            series = new Series(destination, { ...topic, destination });
            const modelled = topic.kind === 'quote' || topic.kind === 'trade' || topic.kind === 'fivePrice';
            // A convertible bond trades after its stock (lib/bondPanels.js).
            const model = modelled ? stockQuotes.model(topic.symbol) ?? bondPanels.quoteModel(topic.symbol) : null;
            const day = indexUnits.indexDay(destination, undefined, market) || indexUnits.futuresDay(destination);
            if (day) {
                series.startFromDay(day);
                this.series.set(key, series);
                return series;
            }
            if (model) {
                series.startFromModel(model);
                this.series.set(destination, series);
                return series;
            }
            // A stock future trades at its stock's live price plus its basis (lib/stockFutures.js).
            if (topic.kind === 'future') {
                const stockPrice = (stock) => this.series.get(`${STOCK_QUOTE_TOPIC}${stock}`)?.price;
                stockFutures.startSeries(series, topic.symbol, stockPrice);
            }
            // A fresh series starts with a short history, so the first snapshot has rows and bars.
            for (let i = 0; i < SNAPSHOT_ROWS; ++i) {
                series.step();
                if (topic.kind !== 'fivePrice' && topic.kind !== 'trade') series.content(false);
            }
            this.series.set(destination, series);
        }
        return series;
    }

    marketStock(destination, topic) {
        let stock = this.marketStocks.get(destination);
        if (!stock) {
            stock = new MarketStockTopic(topic);
            this.marketStocks.set(destination, stock);
        }
        return stock;
    }

    // The next body of a feed destination, or null for another destination (or a Drexo list with nothing new);
    // `stream` is the path of the rule or call that publishes it.
    nextBody(destination, snapshot = false, stream = '', market = false) {
        const topic = classify(destination);
        if (!topic) return null;
        if (topic.kind === 'drexo') return this.drexo.body(destination, snapshot, stream);
        if (topic.kind === 'cowbear') {
            return analysisTopics.signalFixture(topic.symbol) ?? JSON.stringify(cowbearSignal(topic.symbol));
        }
        if (topic.kind === 'analysis') return analysisTopics.analysisBody(destination);
        if (market && isMarketStock(topic)) {
            if (!snapshot) return null; // an update may be several messages (updateBodies)
            return wrap(this.marketStock(destination, topic).snapshot());
        }
        if (market && topic.kind === 'minuteBars' && topic.index && MARKET_INDEX_BARS[topic.symbol]) {
            const bars = dataApiMinuteBars.indexBars(MARKET_INDEX_BARS[topic.symbol], true, Math.max(1, topic.channel));
            return wrap(JSON.stringify(snapshot ? bars.slice(-SNAPSHOT_BARS) : bars.slice(-1)));
        }
        const series = this.seriesOf(destination, topic, market && indexUnits.hasMarketDay(destination));
        if (!snapshot) series.step();
        if (topic.kind === 'alert') return JSON.stringify(series.content(snapshot));
        return wrap(series.content(snapshot));
    }

    ruleFor(session) {
        let best = null;
        for (const [path, rule] of this.rules) {
            if (session.matches(path) && (!best || path.length > best.path.length)) best = { path, ...rule };
        }
        return best;
    }

    // Sets what connections under the path prefix get: snapshots on SUBSCRIBE and `rate` update rounds a
    // second (0: none). Returns the previous rule's delivery count.
    configure(path, { snapshots = false, rate = 0 }) {
        const previous = this.rules.get(path);
        if (previous) clearInterval(previous.timer);
        const delivered = previous ? previous.delivered : 0;
        this.rules.delete(path);
        if (!snapshots && rate === 0) return { path, snapshots, rate, delivered };
        const rule = { snapshots, rate: Math.min(rate, MAX_RATE), timer: null, delivered: 0 };
        if (rule.rate > 0) {
            const slices = Math.max(1, Math.floor(STREAM_HZ / rule.rate));
            let slice = 0;
            rule.timer = setInterval(() => {
                rule.delivered += this.tick(path, 1, slice, slices);
                slice = (slice + 1) % slices;
            }, 1000 / (rule.rate * slices));
            rule.timer.unref?.();
        }
        this.rules.set(path, rule);
        return { path, snapshots, rate: rule.rate, delivered };
    }

    // One snapshot for a new subscription of a feed topic, when its connection's rule asks for them.
    onSubscribe(session, id, destination) {
        const rule = this.ruleFor(session);
        if (!rule || !rule.snapshots) return;
        const body = this.sentimentFor(session, destination)
            ?? this.nextBody(destination, true, '', this.isMarket(session.record.path));
        if (body !== null) session.deliverTo(id, destination, body);
    }

    // The sentiment fixture a connection gets in place of the seeded body (the longest matching path's), or
    // null.
    sentimentFor(session, destination) {
        if (destination !== SENTIMENT_TOPIC) return null;
        let best = null;
        for (const [path, body] of this.sentimentFixtures) {
            if (session.matches(path) && (!best || path.length > best.path.length)) best = { path, body };
        }
        return best ? best.body : null;
    }

    // Sets (or with "" removes) the sentiment fixture of the connections under the path and sends it to those
    // that subscribe the topic now; returns the MESSAGE count.
    setSentimentFixture(path, body) {
        if (body === '') {
            this.sentimentFixtures.delete(path);
            return 0;
        }
        this.sentimentFixtures.set(path, body);
        let delivered = 0;
        for (const session of this.broker.sessions) {
            if (!session.connected || !session.matches(path)) continue;
            const chosen = this.sentimentFor(session, SENTIMENT_TOPIC);
            if (chosen !== null) delivered += session.deliver(SENTIMENT_TOPIC, chosen, {});
        }
        return delivered;
    }

    // Requests on the match and sell/buy channels: the answer goes to the sender's subscriptions of the
    // channel's topic. True when the destination was a request channel.
    onSend(session, destination, text) {
        const topic = REQUESTS[destination];
        if (!topic) return false;
        let request;
        try {
            request = JSON.parse(text);
        } catch {
            request = null;
        }
        if (!request || typeof request !== 'object' || typeof request.symbol !== 'string') return true;
        const body = destination === '/app/matchHistory' ? this.historyPage(request)
            : this.sellBuy(request, this.isMarket(session.record.path));
        session.deliver(topic, body, {});
        return true;
    }

    // A page of the day's trades: "price,volume,total,amount,yyyymmddhhmmssmmm,bid,ask,seq,word".
    historyPage(request) {
        const symbol = request.symbol;
        const rand = random(SEED ^ hash(`history:${symbol}`));
        const total = 100 + Math.floor(rand() * 200);
        const start = Number.isInteger(request.start) && request.start > 0 ? request.start : 0;
        const count = Number.isInteger(request.count) && request.count > 0 ? Math.min(request.count, HISTORY_PAGE)
            : HISTORY_PAGE;
        let price = 20 + Math.round(rand() * 9000) * 0.05;
        const items = [];
        let volume = 0;
        for (let n = 1; n <= Math.min(total, start + count); ++n) {
            price = Math.max(0.05, Number((price + (Math.floor(rand() * 5) - 2) * 0.05).toFixed(2)));
            const last = 1 + Math.floor(rand() * 50);
            volume += last;
            if (n <= start) continue;
            items.push([fixed(price), last, volume, fixed(price * last, 0), `${taipeiDate()}${tradeTime(n)}000`,
                fixed(price - 0.05), fixed(price + 0.05), n, last >= 40 ? 'Large' : '-'].join(','));
        }
        return wrap({ symbol, match: items });
    }

    // The buy and sell counts of a stock: in a scope of the market its day's (lib/dataApiMinuteBars.js), else seeded.
    sellBuy(request, market = false) {
        const day = market ? dataApiMinuteBars.daySellBuy(request.symbol) : undefined;
        if (day) {
            return wrap({ symbol: request.symbol, sell: String(day.sell), buy: String(day.buy),
                total: String(day.sell + day.buy) });
        }
        const rand = random(SEED ^ hash(`sellBuy:${request.symbol}`));
        const sell = 100 + Math.floor(rand() * 5000);
        const buy = 100 + Math.floor(rand() * 5000);
        return wrap({ symbol: request.symbol, sell: String(sell), buy: String(buy), total: String(sell + buy) });
    }

    // Publishes `rounds` updates of every feed topic subscribed under the path prefix (or of those in one of
    // `slices` fixed slices); returns the number of MESSAGE frames sent.
    tick(path, rounds = 1, slice = 0, slices = 1) {
        let delivered = 0;
        for (let round = 0; round < Math.min(rounds, MAX_ROUNDS); ++round) {
            const destinations = new Set();
            for (const session of this.broker.sessions) {
                if (!session.connected || !session.matches(path)) continue;
                for (const destination of session.subscriptions.values()) destinations.add(destination);
            }
            for (const destination of destinations) {
                if (slices > 1 && hash(destination) % slices !== slice) continue;
                if (hasMarketVariant(destination)) {
                    delivered += this.publishMarketVariant(destination, path);
                    continue;
                }
                const body = this.nextBody(destination, false, path);
                if (body === null) continue;
                if (destination === SENTIMENT_TOPIC && this.sentimentFixtures.size > 0) {
                    delivered += this.publishSentiment(body, path);
                    continue;
                }
                delivered += this.broker.publish(destination, body, {}, path);
            }
        }
        return delivered;
    }

    // An update of a topic that a scope of the market answers otherwise: a connection in such a scope gets the
    // index of its stocks or the stock's own day, any other the seeded walk; each steps once a round.
    publishMarketVariant(destination, path) {
        const bodies = new Map();
        let delivered = 0;
        for (const session of this.broker.sessions) {
            if (!session.connected || !session.matches(path)) continue;
            if (![...session.subscriptions.values()].includes(destination)) continue;
            const market = this.isMarket(session.record.path);
            if (!bodies.has(market)) bodies.set(market, this.updateBodies(destination, path, market));
            for (const body of bodies.get(market)) delivered += session.deliver(destination, body, {});
        }
        return delivered;
    }

    // The messages of one update of a destination: a stock's live topic in a scope of the market publishes the
    // trades the clock reached since the last update (none while it stands), any other topic its next body.
    updateBodies(destination, path, market) {
        const topic = classify(destination);
        if (market && isMarketStock(topic)) return this.marketStock(destination, topic).update().map(wrap);
        const body = this.nextBody(destination, false, path, market);
        return body === null ? [] : [body];
    }

    // A sentiment update: each connection its fixture, when it has one, else the seeded body.
    publishSentiment(body, path) {
        let delivered = 0;
        for (const session of this.broker.sessions) {
            if (!session.connected || !session.matches(path)) continue;
            delivered += session.deliver(SENTIMENT_TOPIC, this.sentimentFor(session, SENTIMENT_TOPIC) ?? body, {});
        }
        return delivered;
    }

    // Stops every stream (the simulator is shutting down).
    stop() {
        for (const rule of this.rules.values()) clearInterval(rule.timer);
    }
}

module.exports = { Feeds, classify, MAX_RATE, MAX_ROUNDS };
