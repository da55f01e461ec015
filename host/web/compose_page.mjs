// Builds leafwell-web.html, the viewer page without a book: page.html with
// the emscripten module and the WebAssembly (each gzip, base64) and page.js
// in its one script. leafbook export web later fills in the book and the
// font.
// Usage: node compose_page.mjs PAGE.html PAGE.js MODULE.js MODULE.wasm OUT.html
import {readFileSync, writeFileSync, renameSync} from 'node:fs';
import {gzipSync} from 'node:zlib';

const [page, script, module, wasm, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node compose_page.mjs PAGE.html PAGE.js MODULE.js MODULE.wasm OUT.html');
  process.exit(2);
}
const marker = '/*LEAFWELL-VIEWER*/';
const pack = (bytes) => gzipSync(bytes, {level: 9}).toString('base64');
const code = [
  `const LEAFWELL_MODULE = '${pack(readFileSync(module))}';`,
  `const LEAFWELL_WASM = '${pack(readFileSync(wasm))}';`,
  readFileSync(script, 'utf8'),
].join('\n');
// The script must not end its own element early.
if (/<\/script/i.test(code)) {
  console.error('compose_page: the script holds "</script"');
  process.exit(1);
}
const html = readFileSync(page, 'utf8');
if (html.split(marker).length !== 2) {
  console.error(`compose_page: ${page} must hold ${marker} once`);
  process.exit(1);
}
writeFileSync(out + '.tmp', html.replace(marker, () => code));
renameSync(out + '.tmp', out);
