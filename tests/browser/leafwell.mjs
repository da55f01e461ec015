// What the browser tests share: leafbook (LEAFWELL_LEAFBOOK) to build, export
// and render books, the web viewer's page (LEAFWELL_WEB_VIEWER), a scratch
// folder, and the page's side: open a book, wait for it, click a cell,
// compare the canvas with a PNG.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

export const here = dirname(fileURLToPath(import.meta.url));
export const leafbookPath = process.env.LEAFWELL_LEAFBOOK;
export const viewerPage = process.env.LEAFWELL_WEB_VIEWER;

export function scratch() {
  const dir = mkdtempSync(join(tmpdir(), 'leafwell-browser-'));
  return {dir, path: (name) => join(dir, name), remove: () => rmSync(dir, {recursive: true})};
}

// Runs leafbook; returns its standard output (a Buffer), throws on failure.
export function leafbook(...args) {
  return execFileSync(leafbookPath, args, {stdio: ['ignore', 'pipe', 'pipe']});
}

export function build(source, out) {
  leafbook('build', join(here, 'books', source), '-o', out);
  return out;
}

export function exportWeb(book, out, ...options) {
  leafbook('export', 'web', book, '-o', out, '--viewer', viewerPage, ...options);
  return out;
}

// `leafbook render` of the book after the keys (a --keys script).
export function render(book, keys = '', format = 'cells', ...options) {
  const args = ['render', book, '--format', format, ...options];
  if (keys) args.push('--keys', keys);
  if (format === 'png') {
    const out = book + '.render.png';
    leafbook(...args, '-o', out);
    return readFileSync(out);
  }
  return leafbook(...args).toString('utf8');
}

export const fileUrl = (path) => pathToFileURL(path).href;

// Opens the page and waits until the program waits for input.
export async function open(browser, url) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  await ready(page);
  return page;
}

export const ready = (page) => page.evaluate(() => window.leafwell.ready());
export const cells = (page) => page.evaluate(() => window.leafwell.cells());

// The 1-based row and column where text first stands in a cells picture.
export function find(picture, text) {
  const rows = picture.split('\n').slice(0, 25);
  for (let r = 0; r < rows.length; ++r) {
    const c = [...rows[r]].join('').indexOf(text);
    if (c >= 0) return {row: r + 1, column: [...rows[r].slice(0, c)].length + 1};
  }
  throw new Error(`"${text}" is not on the screen`);
}

// The page coordinates of the middle of a 1-based cell of the canvas.
export async function cellPoint(page, {row, column}) {
  const box = await page.locator('#screen').boundingBox();
  return {x: box.x + (column - 0.5) * box.width / 80, y: box.y + (row - 0.5) * box.height / 25};
}

export async function press(page, key) {
  await page.keyboard.press(key);
  await ready(page);
}

// How many pixels of the screen's picture (the canvas's source, one pixel
// per font pixel) differ from the PNG (compared in the page, where the
// browser decodes the PNG); -1 when the sizes differ.
export async function canvasDifference(page, png) {
  const url = 'data:image/png;base64,' + png.toString('base64');
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const screen = window.leafwell.picture;
    if (image.width !== screen.width || image.height !== screen.height) return -1;
    const expected = new OffscreenCanvas(image.width, image.height).getContext('2d');
    expected.drawImage(image, 0, 0);
    const want = expected.getImageData(0, 0, image.width, image.height).data;
    const got = screen.getContext('2d').getImageData(0, 0, image.width, image.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        ++differing;
      }
    }
    return differing;
  }, url);
}

// A copy of the book with bytes changed at offsets of its JSON dump.
export function damaged(source, out, change) {
  const bytes = readFileSync(source);
  change(bytes, JSON.parse(leafbook('dump', source, '--json').toString('utf8')));
  return writeBytes(out, bytes);
}

export function writeBytes(path, bytes) {
  writeFileSync(path, bytes);
  return path;
}
