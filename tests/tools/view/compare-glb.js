// node compare-glb.js A.glb B.glb: exits 0 when the two binary glTF files hold the same buffer byte
// for byte and the same JSON, numbers within a relative 1e-12 (the C libraries of two platforms
// may round a sine or a cosine differently in the last place); else prints the first difference.
'use strict';
const fs = require('fs');

function read(file) {
    const bytes = fs.readFileSync(file);
    if (bytes.readUInt32LE(0) !== 0x46546c67) throw new Error(`${file} is no binary glTF`);
    const chunks = {};
    for (let at = 12; at + 8 <= bytes.length;) {
        const length = bytes.readUInt32LE(at);
        chunks[bytes.readUInt32LE(at + 4)] = bytes.subarray(at + 8, at + 8 + length);
        at += 8 + length;
    }
    return { json: JSON.parse(chunks[0x4e4f534a].toString('utf8')), bin: chunks[0x004e4942] || Buffer.alloc(0) };
}

function differ(a, b, where) {
    if (typeof a === 'number' && typeof b === 'number') {
        return Math.abs(a - b) <= 1e-12 * Math.max(Math.abs(a), Math.abs(b)) ? null : `${where}: ${a} and ${b}`;
    }
    if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) return `${where}: ${JSON.stringify(a)} and ${JSON.stringify(b)}`;
    if (typeof a !== 'object' || a === null) return a === b ? null : `${where}: ${JSON.stringify(a)} and ${JSON.stringify(b)}`;
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) {
        const d = differ(a[k], b[k], `${where}/${k}`);
        if (d) return d;
    }
    return null;
}

const [fileA, fileB] = process.argv.slice(2);
const a = read(fileA), b = read(fileB);
const difference = !a.bin.equals(b.bin) ? 'the buffers differ' : differ(a.json, b.json, '');
if (difference) {
    console.error(`compare-glb: ${fileA} and ${fileB}: ${difference}`);
    process.exit(1);
}
