// A generated WAV tone for audio players, served with byte ranges so that players can seek over HTTP.
'use strict';

const LIMITS = {
    freq: [1, 20000, 440],
    step: [0, 10000, 0],
    seconds: [1, 600, 3],
    rate: [8000, 96000, 44100],
    channels: [1, 2, 2],
    percent: [0, 100, 50],
};

function textReply(status, text, headers = {}) {
    return { status, headers: { 'Content-Type': 'text/plain; charset=utf-8', ...headers },
        body: Buffer.from(text, 'utf8') };
}

// The query's integers within LIMITS, or a text saying which one is wrong.
function readToneParams(params) {
    const out = {};
    for (const [name, [min, max, fallback]] of Object.entries(LIMITS)) {
        const text = params.get(name);
        if (text === null) {
            out[name] = fallback;
            continue;
        }
        if (!/^[0-9]{1,6}$/.test(text) || Number(text) < min || Number(text) > max) {
            return `${name} must be an integer between ${min} and ${max}`;
        }
        out[name] = Number(text);
    }
    return out;
}

// 16-bit PCM: second k of the tone has the frequency freq + k * step (so a listener can tell where it is),
// at percent % of full scale, the same on every channel; the phase runs on across the changes.
function makeToneWav({ freq, step, seconds, rate, channels, percent }) {
    const frames = seconds * rate;
    const dataBytes = frames * channels * 2;
    const wav = Buffer.alloc(44 + dataBytes);
    wav.write('RIFF', 0, 'ascii');
    wav.writeUInt32LE(36 + dataBytes, 4);
    wav.write('WAVE', 8, 'ascii');
    wav.write('fmt ', 12, 'ascii');
    wav.writeUInt32LE(16, 16);
    wav.writeUInt16LE(1, 20); // PCM
    wav.writeUInt16LE(channels, 22);
    wav.writeUInt32LE(rate, 24);
    wav.writeUInt32LE(rate * channels * 2, 28);
    wav.writeUInt16LE(channels * 2, 32);
    wav.writeUInt16LE(16, 34);
    wav.write('data', 36, 'ascii');
    wav.writeUInt32LE(dataBytes, 40);
    const amplitude = (percent / 100) * 32767;
    let phase = 0;
    let at = 44;
    for (let n = 0; n < frames; ++n) {
        const value = Math.round(amplitude * Math.sin(phase));
        for (let c = 0; c < channels; ++c, at += 2) wav.writeInt16LE(value, at);
        phase += (2 * Math.PI * (freq + step * Math.floor(n / rate))) / rate;
        if (phase > 2 * Math.PI) phase -= 2 * Math.PI;
    }
    return wav;
}

let cached = { key: '', wav: null };

// GET /audio/tone.wav: the whole file, or the one byte range a Range header asks for (206, or 416 when it
// lies beyond the end). Several ranges in one header are answered with the whole file.
function toneReply(req, params) {
    const tone = readToneParams(params);
    if (typeof tone === 'string') return textReply(400, `${tone}\n`);
    const key = JSON.stringify(tone);
    if (cached.key !== key) cached = { key, wav: makeToneWav(tone) };
    const wav = cached.wav;
    const headers = { 'Content-Type': 'audio/wav', 'Accept-Ranges': 'bytes' };
    const range = /^bytes=([0-9]*)-([0-9]*)$/.exec(req.headers.range ?? '');
    if (!range || (range[1] === '' && range[2] === '')) return { status: 200, headers, body: wav };
    let first;
    let last;
    if (range[1] === '') { // the last n bytes
        first = Math.max(0, wav.length - Number(range[2]));
        last = wav.length - 1;
    } else {
        first = Number(range[1]);
        last = range[2] === '' ? wav.length - 1 : Math.min(Number(range[2]), wav.length - 1);
    }
    if (first >= wav.length || last < first) {
        return textReply(416, 'range not satisfiable\n', { 'Content-Range': `bytes */${wav.length}` });
    }
    headers['Content-Range'] = `bytes ${first}-${last}/${wav.length}`;
    return { status: 206, headers, body: wav.subarray(first, last + 1) };
}

module.exports = { toneReply, makeToneWav };
