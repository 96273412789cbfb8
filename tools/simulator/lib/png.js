// Small RGBA PNG images with a fixed, documented pixel pattern, and any RGBA pixels, written with node's zlib.
'use strict';

const zlib = require('zlib');

const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

// The colour of pixel (x, y): what a client that decodes the image must find there.
function pixelAt(x, y, alpha) {
    return [(x * 40) & 0xff, (y * 60) & 0xff, ((x + y) * 20 + 100) & 0xff, alpha];
}

// A PNG of width × height from its RGBA pixels, row by row.
function encodePng(width, height, rgba) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    const stride = width * 4 + 1;
    const raw = Buffer.alloc(stride * height); // filter byte 0 (none) on every row
    for (let y = 0; y < height; ++y) rgba.copy(raw, y * stride + 1, y * width * 4, (y + 1) * width * 4);
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(raw)),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

function makePng(width, height, alpha = 255) {
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            pixelAt(x, y, alpha).forEach((value, i) => { rgba[(y * width + x) * 4 + i] = value; });
        }
    }
    return encodePng(width, height, rgba);
}

module.exports = { makePng, encodePng, pixelAt };
