// Small BMP and GIF images with the PNG route's pixel pattern, for clients that decode those formats too.
'use strict';

const { pixelAt } = require('./png');

// A 24-bit bottom-up BMP (BITMAPINFOHEADER, no compression); alpha has no place in it and is dropped.
function makeBmp(width, height) {
    const rowBytes = Math.ceil((width * 3) / 4) * 4;
    const bmp = Buffer.alloc(54 + rowBytes * height);
    bmp.write('BM', 0, 'ascii');
    bmp.writeUInt32LE(bmp.length, 2);
    bmp.writeUInt32LE(54, 10); // pixel data offset
    bmp.writeUInt32LE(40, 14); // info header size
    bmp.writeInt32LE(width, 18);
    bmp.writeInt32LE(height, 22);
    bmp.writeUInt16LE(1, 26); // planes
    bmp.writeUInt16LE(24, 28); // bits a pixel
    for (let y = 0; y < height; ++y) {
        const row = 54 + (height - 1 - y) * rowBytes; // the bottom row comes first
        for (let x = 0; x < width; ++x) {
            const [r, g, b] = pixelAt(x, y, 255);
            bmp[row + x * 3] = b;
            bmp[row + x * 3 + 1] = g;
            bmp[row + x * 3 + 2] = r;
        }
    }
    return bmp;
}

// A GIF89a with a 256-entry global palette of the image's own colours (at most 256, else null) and LZW data
// of literal codes only: a clear code every 250 codes keeps every code 9 bits wide.
function makeGif(width, height) {
    const palette = [];
    const indexOf = new Map();
    const indices = [];
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const key = pixelAt(x, y, 255).slice(0, 3).join(',');
            if (!indexOf.has(key)) {
                if (palette.length === 256) return null;
                indexOf.set(key, palette.length);
                palette.push(pixelAt(x, y, 255).slice(0, 3));
            }
            indices.push(indexOf.get(key));
        }
    }
    const CLEAR = 256;
    const END = 257;
    const bytes = [];
    let bits = 0;
    let count = 0;
    const put = (code) => {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            bytes.push(bits & 0xff);
            bits >>>= 8;
            count -= 8;
        }
    };
    indices.forEach((index, i) => {
        if (i % 250 === 0) put(CLEAR);
        put(index);
    });
    put(END);
    if (count > 0) bytes.push(bits & 0xff);

    const screen = Buffer.alloc(7);
    screen.writeUInt16LE(width, 0);
    screen.writeUInt16LE(height, 2);
    screen[4] = 0xf7; // global palette of 256 entries, 8 bits a colour
    const table = Buffer.alloc(256 * 3);
    palette.forEach((colour, i) => table.set(colour, i * 3));
    const descriptor = Buffer.alloc(10);
    descriptor[0] = 0x2c; // ','
    descriptor.writeUInt16LE(width, 5);
    descriptor.writeUInt16LE(height, 7);
    const blocks = [];
    for (let at = 0; at < bytes.length; at += 255) {
        const part = bytes.slice(at, at + 255);
        blocks.push(Buffer.from([part.length, ...part]));
    }
    return Buffer.concat([Buffer.from('GIF89a', 'ascii'), screen, table, descriptor, Buffer.from([8]),
        ...blocks, Buffer.from([0, 0x3b])]);
}

module.exports = { makeBmp, makeGif };
