// Builds leafwell-web.html, the viewer page without a book: page.html with
// the cell painter (base64) and page.js in its first scripts and the
// emscripten module and the WebAssembly (each gzip, base64) in its last.
// leafbook export web later fills in the book and the font.
// Usage: node compose_page.mjs PAGE.html PAGE.js PAINTER.wasm MODULE.js MODULE.wasm OUT.html
import {readFileSync, writeFileSync, renameSync} from 'node:fs';
import {gzipSync} from 'node:zlib';

const [page, script, painter, module, wasm, out] = process.argv.slice(2);
if (!out) {
  console.error(
      'usage: node compose_page.mjs PAGE.html PAGE.js PAINTER.wasm MODULE.js MODULE.wasm OUT.html');
  process.exit(2);
}
const pack = (bytes) => gzipSync(bytes, {level: 9}).toString('base64');
// Each marker's script: the cell painter (base64, unpacked, for it draws
// the first screen at once), page.js, then, in a script of its own at the
// end of the page, the packed module and WebAssembly.
const scripts = [
  ['/*LEAFWELL-PAINTER*/', readFileSync(painter).toString('base64')],
  ['/*LEAFWELL-VIEWER*/', readFileSync(script, 'utf8')],
  ['/*LEAFWELL-MODULE*/', [
    `const LEAFWELL_MODULE = '${pack(readFileSync(module))}';`,
    `const LEAFWELL_WASM = '${pack(readFileSync(wasm))}';`,
  ].join('\n')],
];
let html = readFileSync(page, 'utf8');
for (const [marker, code] of scripts) {
  // A script must not end its own element early.
  if (/<\/script/i.test(code)) {
    console.error(`compose_page: the script for ${marker} holds "</script"`);
    process.exit(1);
  }
  if (html.split(marker).length !== 2) {
    console.error(`compose_page: ${page} must hold ${marker} once`);
    process.exit(1);
  }
  html = html.replace(marker, () => code);
}
writeFileSync(out + '.tmp', html);
renameSync(out + '.tmp', out);
