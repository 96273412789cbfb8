// Article pictures for the image route's named paths: a price chart with its volume bars, a candlestick chart
// or a landscape, chosen and drawn from a seed of the path, so one address always gives the same picture and
// two addresses (one file name in two folders, say) give different ones. No text is drawn.
'use strict';

const { generator } = require('./seeded');
const { encodePng } = require('./png');

const KINDS = ['line', 'candles', 'landscape'];

// Red rises and green falls, as Taiwan's quotes colour them.
const RISE = [229, 72, 77];
const FALL = [48, 164, 108];

function mix(a, b, t) {
    return a.map((value, i) => Math.round(value + (b[i] - value) * t));
}

class Canvas {
    constructor(width, height, alpha) {
        this.width = width;
        this.height = height;
        this.alpha = alpha;
        this.pixels = Buffer.alloc(width * height * 4);
    }

    // Paints (x, y) with colour at the given opacity over what is there.
    blend(x, y, colour, opacity = 1) {
        if (x < 0 || y < 0 || x >= this.width || y >= this.height) return;
        const at = (y * this.width + x) * 4;
        for (let i = 0; i < 3; ++i) this.pixels[at + i] = Math.round(this.pixels[at + i] * (1 - opacity) + colour[i] * opacity);
        this.pixels[at + 3] = this.alpha;
    }

    // Rows top to bottom, each filled with colourAt(y).
    gradient(colourAt) {
        for (let y = 0; y < this.height; ++y) {
            const colour = colourAt(y / Math.max(1, this.height - 1));
            for (let x = 0; x < this.width; ++x) this.blend(x, y, colour);
        }
    }

    rect(x0, y0, x1, y1, colour, opacity = 1) {
        const left = Math.max(0, Math.floor(Math.min(x0, x1)));
        const right = Math.min(this.width - 1, Math.ceil(Math.max(x0, x1)));
        const top = Math.max(0, Math.floor(Math.min(y0, y1)));
        const bottom = Math.min(this.height - 1, Math.ceil(Math.max(y0, y1)));
        for (let y = top; y <= bottom; ++y) for (let x = left; x <= right; ++x) this.blend(x, y, colour, opacity);
    }

    // A line `thickness` pixels wide, stepped along its longer extent.
    line(x0, y0, x1, y1, colour, thickness = 1, opacity = 1) {
        const steps = Math.max(1, Math.ceil(Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0))));
        const half = (thickness - 1) / 2;
        for (let s = 0; s <= steps; ++s) {
            const x = x0 + ((x1 - x0) * s) / steps;
            const y = y0 + ((y1 - y0) * s) / steps;
            this.rect(x - half, y - half, x + half, y + half, colour, opacity);
        }
    }

    disc(cx, cy, radius, colour) {
        for (let y = Math.floor(cy - radius); y <= Math.ceil(cy + radius); ++y) {
            for (let x = Math.floor(cx - radius); x <= Math.ceil(cx + radius); ++x) {
                const d = Math.hypot(x - cx, y - cy);
                if (d <= radius + 0.5) this.blend(x, y, colour, Math.min(1, radius + 0.5 - d));
            }
        }
    }
}

// A random walk of `count` closes around 100, each step within ±2.5%.
function walk(random, count) {
    const closes = [];
    let price = 100;
    for (let i = 0; i < count; ++i) {
        price *= 1 + (random() - 0.5) * 0.05;
        closes.push(price);
    }
    return closes;
}

// Maps prices to rows inside [top, bottom] with a margin of a tenth.
function scaler(values, top, bottom) {
    const low = Math.min(...values);
    const high = Math.max(...values);
    const span = high - low || 1;
    const margin = (bottom - top) / 10;
    return (value) => bottom - margin - ((value - low) / span) * (bottom - top - 2 * margin);
}

function grid(canvas, colour, bottom) {
    const rows = 5;
    for (let i = 1; i < rows; ++i) canvas.line(0, (bottom * i) / rows, canvas.width - 1, (bottom * i) / rows, colour, 1, 0.5);
    const columns = 6;
    for (let i = 1; i < columns; ++i) canvas.line((canvas.width * i) / columns, 0, (canvas.width * i) / columns, bottom, colour, 1, 0.35);
}

// A day's price line with the area below it shaded, and the volume bars under it.
function drawLine(canvas, random) {
    const { width, height } = canvas;
    canvas.gradient((t) => mix([27, 39, 53], [13, 20, 29], t));
    const chartBottom = Math.round(height * 0.74);
    grid(canvas, [60, 76, 96], chartBottom);
    // At least four pixels a day, so a small picture's bars do not blur into stripes.
    const count = Math.max(2, Math.min(Math.floor(width / 4), 60 + Math.floor(random() * 60)));
    const closes = walk(random, count);
    const colour = closes[count - 1] >= closes[0] ? RISE : FALL;
    const yOf = scaler(closes, 0, chartBottom);
    const xOf = (i) => (i * (width - 1)) / (count - 1);
    for (let x = 0; x < width; ++x) {
        const at = (x / Math.max(1, width - 1)) * (count - 1);
        const i = Math.min(count - 2, Math.floor(at));
        const y = yOf(closes[i]) + (yOf(closes[i + 1]) - yOf(closes[i])) * (at - i);
        for (let row = Math.ceil(y); row < chartBottom; ++row) canvas.blend(x, row, colour, 0.35 * (1 - (row - y) / (chartBottom - y + 1)));
    }
    const thickness = Math.max(1, Math.round(height / 150));
    for (let i = 1; i < count; ++i) canvas.line(xOf(i - 1), yOf(closes[i - 1]), xOf(i), yOf(closes[i]), colour, thickness);
    // The volume bars: the day's flow, higher where the price moved most.
    const barWidth = width / count;
    for (let i = 0; i < count; ++i) {
        const moved = i > 0 ? Math.abs(closes[i] / closes[i - 1] - 1) / 0.025 : 0.5;
        const barHeight = (height - chartBottom - 4) * (0.2 + 0.8 * Math.min(1, moved * (0.5 + random())));
        const up = i === 0 || closes[i] >= closes[i - 1];
        canvas.rect(i * barWidth + barWidth * 0.15, height - 1 - barHeight, (i + 1) * barWidth - barWidth * 0.15 - 1, height - 1,
            up ? RISE : FALL, 0.8);
    }
}

// Daily candles on a light plate.
function drawCandles(canvas, random) {
    const { width, height } = canvas;
    canvas.gradient((t) => mix([250, 250, 247], [236, 238, 242], t));
    grid(canvas, [200, 205, 214], height);
    const count = Math.max(1, Math.min(Math.floor(width / 5), 20 + Math.floor(random() * 25)));
    const candles = [];
    let open = 100;
    for (let i = 0; i < count; ++i) {
        const close = open * (1 + (random() - 0.5) * 0.06);
        const high = Math.max(open, close) * (1 + random() * 0.015);
        const low = Math.min(open, close) * (1 - random() * 0.015);
        candles.push({ open, close, high, low });
        open = close * (1 + (random() - 0.5) * 0.01);
    }
    const yOf = scaler(candles.flatMap(({ high, low }) => [high, low]), 0, height);
    const pitch = width / count;
    candles.forEach(({ open: o, close, high, low }, i) => {
        const colour = close >= o ? RISE : FALL;
        const centre = (i + 0.5) * pitch;
        canvas.line(centre, yOf(high), centre, yOf(low), colour, Math.max(1, Math.round(pitch / 10)));
        canvas.rect(centre - pitch * 0.32, yOf(Math.max(o, close)), centre + pitch * 0.32, yOf(Math.min(o, close)), colour);
    });
}

// A sky, a sun and two ranges of hills.
function drawLandscape(canvas, random) {
    const { width, height } = canvas;
    const dusk = random() < 0.5;
    const skyTop = dusk ? [46, 58, 110] : [64, 132, 206];
    const skyLow = dusk ? [246, 170, 112] : [190, 224, 246];
    canvas.gradient((t) => mix(skyTop, skyLow, t));
    canvas.disc(width * (0.2 + random() * 0.6), height * (0.2 + random() * 0.25), Math.max(1, height * 0.08),
        dusk ? [255, 214, 150] : [255, 248, 220]);
    const ranges = [
        { base: 0.62, swing: 0.14, colour: dusk ? [92, 76, 112] : [108, 150, 128] },
        { base: 0.78, swing: 0.10, colour: dusk ? [52, 44, 66] : [58, 112, 72] },
    ];
    for (const { base, swing, colour } of ranges) {
        const waves = [1, 2, 5].map((f) => ({ f: f * (0.8 + random() * 0.4), phase: random() * Math.PI * 2 }));
        for (let x = 0; x < width; ++x) {
            const u = x / Math.max(1, width);
            const wave = waves.reduce((sum, { f, phase }, i) => sum + Math.sin(u * Math.PI * 2 * f + phase) / (i + 1), 0);
            const top = height * (base - (swing * wave) / 1.8);
            for (let y = Math.max(0, Math.floor(top)); y < height; ++y) canvas.blend(x, y, colour);
        }
    }
}

const DRAW = { line: drawLine, candles: drawCandles, landscape: drawLandscape };

// The kind of picture a path gives.
function pictureKind(seedText) {
    return KINDS[Math.floor(generator(`picture/${seedText}`)() * KINDS.length)];
}

// The last pictures made: a page asks for the same ones again on every visit.
const made = new Map();
const KEPT_PICTURES = 32;

// A PNG of width × height for the path `seedText`, every pixel of opacity `alpha`.
function makePicture(width, height, seedText, alpha = 255) {
    const key = `${width}x${height}/${alpha}/${seedText}`;
    const kept = made.get(key);
    if (kept) return kept;
    const random = generator(`picture/${seedText}`);
    const kind = KINDS[Math.floor(random() * KINDS.length)];
    const canvas = new Canvas(width, height, alpha);
    DRAW[kind](canvas, random);
    const png = encodePng(width, height, canvas.pixels);
    if (made.size >= KEPT_PICTURES) made.delete(made.keys().next().value);
    made.set(key, png);
    return png;
}

module.exports = { makePicture, pictureKind, KINDS };
