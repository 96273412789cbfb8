'use strict';
// The simulator's one source of repeatable figures: a small deterministic generator (mulberry32)
// seeded from a text, so every run serves the same data.

function generator(seedText) {
    let seed = 0x9e3779b9;
    for (const ch of seedText) seed = Math.imul(seed ^ ch.codePointAt(0), 0x85ebca6b) >>> 0;
    return () => {
        seed = (seed + 0x6d2b79f5) >>> 0;
        let t = seed;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

module.exports = { generator };
