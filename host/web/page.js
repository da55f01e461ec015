// The page's side of the viewer in the browser: draws the PC's text screen on
// the canvas from the book's 8x16 font and palette, keeps the screen's text
// in the page, turns keys, mouse and touch into events for the PC, restarts
// the program after it has ended, and keeps window.leafwell for tests.
// compose_page.mjs puts it behind the packed emscripten module
// (LEAFWELL_MODULE, which defines LeafwellViewer) and WebAssembly
// (LEAFWELL_WASM).
'use strict';
(() => {
  const kColumns = 80, kRows = 25, kGlyphWidth = 8, kGlyphHeight = 16;
  const kWidth = kColumns * kGlyphWidth, kHeight = kRows * kGlyphHeight;
  // The PC's blink: characters with attribute bit 7 every 32 frames of a
  // 70 Hz display (the cursor's rate, every 16, is in the page's style).
  const kBlinkMilliseconds = 457;
  // Event kinds and modifier bits, as web_viewer.cpp reads them.
  const kNamedKey = 1, kCharacter = 2, kMove = 3, kButton = 4;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const cursorBox = document.getElementById('cursor');
  const textBox = document.getElementById('text');
  const announce = document.getElementById('announce');
  const image = context.createImageData(kWidth, kHeight);
  const pixels = new Uint32Array(image.data.buffer);

  let font = null;       // 256 glyphs of 16 rows, bit 7 leftmost
  let palette = null;    // 16 colours as canvas pixels
  let colours = null;    // the same as CSS colours
  let frame = null;      // what present() was last given
  let drawn = new Uint16Array(kColumns * kRows);  // cells as on the canvas
  let drawnPhase = new Uint8Array(kColumns * kRows);
  let blinkOn = true;
  let shownPage = -1;

  // The run: events queued for the PC, the sleeping run's wake-up, and who
  // waits for the program to wait for input.
  const queue = [];
  let wake = null;
  let running = false;
  let waiting = false;
  let readyWaiters = [];
  let viewer = null;
  let startRun = null;

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function gunzip(text) {
    const stream = new Blob([decodeBase64(text)]).stream()
        .pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function pixelOf(rgb) {
    // ImageData holds R, G, B, A in memory order: little-endian ABGR.
    return (0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF)) >>> 0;
  }

  // --- The screen ---

  function drawCell(index, cell) {
    const attribute = cell >> 8;
    const glyph = (cell & 0xFF) * kGlyphHeight;
    // Bit 7 blinks: the background has only bits 4-6, and the character
    // shows in the blink's on phase.
    const blinks = (attribute & 0x80) !== 0;
    const background = palette[blinks ? attribute >> 4 & 7 : attribute >> 4];
    const foreground = blinks && !blinkOn ? background : palette[attribute & 15];
    const x0 = (index % kColumns) * kGlyphWidth;
    let at = Math.floor(index / kColumns) * kGlyphHeight * kWidth + x0;
    for (let y = 0; y < kGlyphHeight; ++y, at += kWidth) {
      const bits = font[glyph + y];
      for (let x = 0; x < kGlyphWidth; ++x) {
        pixels[at + x] = bits & (0x80 >> x) ? foreground : background;
      }
    }
  }

  // Draws the cells that changed since the last drawing (or whose blink
  // phase did), as one rectangle.
  function draw(cells) {
    let top = kRows, bottom = -1, left = kColumns, right = -1;
    const phase = blinkOn ? 1 : 0;
    for (let i = 0; i < cells.length; ++i) {
      const cell = cells[i];
      if (cell === drawn[i] && ((cell & 0x8000) === 0 || drawnPhase[i] === phase)) continue;
      drawCell(i, cell);
      drawn[i] = cell;
      drawnPhase[i] = phase;
      const row = Math.floor(i / kColumns), column = i % kColumns;
      top = Math.min(top, row);
      bottom = Math.max(bottom, row);
      left = Math.min(left, column);
      right = Math.max(right, column);
    }
    if (bottom < 0) return;
    context.putImageData(image, 0, 0, left * kGlyphWidth, top * kGlyphHeight,
                         (right - left + 1) * kGlyphWidth, (bottom - top + 1) * kGlyphHeight);
  }

  function redrawAll() {
    drawn.fill(0xFFFF);
    if (frame) draw(frame.shown);
  }

  // The canvas scaled by the largest whole factor of device pixels that fits
  // the window, the aspect kept.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / kWidth,
                                                   window.innerHeight * ratio / kHeight)));
    canvas.style.width = (kWidth * factor / ratio) + 'px';
    canvas.style.height = (kHeight * factor / ratio) + 'px';
    placeCursor();
  }

  // The BIOS cursor, in the foreground colour of its cell: its scan lines
  // are those of an 8-line cell, put into the 16-line cell as the VGA's
  // cursor emulation puts the default underline (lines 6-7 show as 13-14).
  function placeCursor() {
    const cursor = frame && frame.cursor;
    const start = cursor ? cursor.start & 0x1F : 0, end = cursor ? cursor.end & 0x1F : 0;
    if (!cursor || !cursor.visible || start > end || cursor.row >= kRows ||
        cursor.column >= kColumns) {
      cursorBox.hidden = true;
      return;
    }
    const box = canvas.getBoundingClientRect();
    const cellWidth = box.width / kColumns;
    const line = box.height / kRows / kGlyphHeight;  // one of the 16 lines, in CSS pixels
    const first = Math.min(start * 2 + 1, kGlyphHeight - 1);
    const last = Math.max(first, Math.min(end * 2, kGlyphHeight - 1));
    const cell = frame.shown[cursor.row * kColumns + cursor.column];
    cursorBox.style.left = (cursor.column * cellWidth) + 'px';
    cursorBox.style.top = ((cursor.row * kGlyphHeight + first) * line) + 'px';
    cursorBox.style.width = cellWidth + 'px';
    cursorBox.style.height = ((last - first + 1) * line) + 'px';
    cursorBox.style.background = colours[cell >> 8 & 15];
    cursorBox.hidden = false;
  }

  function present(next) {
    frame = next;
    draw(frame.shown);
    placeCursor();
    canvas.classList.toggle('pointer', frame.pointerVisible);
    textBox.textContent = frame.text;
    if (frame.page !== 0 && frame.page !== shownPage) {
      document.title = frame.title || 'Leafwell';
      announce.textContent = frame.title;
    }
    shownPage = frame.page;
    if (!window.leafwell.firstFrame) window.leafwell.firstFrame = performance.now();
    ++window.leafwell.frames;
  }

  // --- The run ---

  function nowWaiting() {
    waiting = true;
    const waiters = readyWaiters;
    readyWaiters = [];
    for (const resolve of waiters) resolve();
  }

  function queueEvent(event) {
    if (!running) {
      // The program has ended: a key or a click starts it again.
      if (startRun && (event >>> 24 === kNamedKey || event >>> 24 === kCharacter ||
                       (event >>> 24 === kButton && (event & 1) === 0))) {
        startRun();
      }
      return;
    }
    queue.push(event >>> 0);
    waiting = false;
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  function bell() {
    try {
      const audio = new AudioContext();
      const tone = audio.createOscillator();
      tone.frequency.value = 800;
      tone.connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
      tone.onended = () => audio.close();
    } catch (error) {
      // No sound where the browser allows none.
    }
  }

  // --- Input ---

  let keyNumbers = new Map();

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.ctrlKey ? 4 : 0);
  }

  window.addEventListener('keydown', (event) => {
    if (event.metaKey || event.isComposing) return;
    const modifiers = modifiersOf(event);
    if (keyNumbers.has(event.key)) {
      queueEvent(kNamedKey << 24 | keyNumbers.get(event.key) << 8 | modifiers);
      // The function keys keep their meaning to the browser as well.
      if (!/^F\d+$/.test(event.key)) event.preventDefault();
      return;
    }
    const code = event.key.codePointAt(0);
    if (code === undefined || event.key.length !== String.fromCodePoint(code).length) return;
    queueEvent(kCharacter << 24 | code << 3 | modifiers);
    // Ctrl with a letter reaches the PC and the browser both (copy, paste).
    if (!event.ctrlKey || event.altKey) event.preventDefault();
  });

  let lastCell = -1;

  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const column = Math.min(kColumns - 1, Math.max(0, Math.floor(
        (event.clientX - box.left) * kColumns / box.width)));
    const row = Math.min(kRows - 1, Math.max(0, Math.floor(
        (event.clientY - box.top) * kRows / box.height)));
    return row * kColumns + column;
  }

  function movePointer(event) {
    const cell = cellAt(event);
    if (cell === lastCell) return;
    lastCell = cell;
    queueEvent(kMove << 24 | Math.floor(cell / kColumns) << 8 | cell % kColumns);
  }

  // The browser's buttons (0 left, 1 middle, 2 right) as the driver's.
  const kDriverButton = [0, 2, 1];

  canvas.addEventListener('pointermove', (event) => {
    if (running) movePointer(event);
  });
  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.button > 2) return;
    canvas.setPointerCapture(event.pointerId);
    if (running) movePointer(event);
    queueEvent(kButton << 24 | kDriverButton[event.button] << 8 | 1);
  });
  const release = (event) => {
    if (event.button > 2 || !running) return;
    movePointer(event);
    queueEvent(kButton << 24 | kDriverButton[event.button] << 8);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', (event) => {
    if (running) queueEvent(kButton << 24 | kDriverButton[0] << 8);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('resize', fit);

  // --- The test interface ---

  window.leafwell = {
    // The screen as `leafbook render --format cells` writes it.
    cells() {
      if (!frame) return '';
      const rows = frame.text.split('\n');
      let out = rows.join('\n') + '\n\n';
      for (let r = 0; r < kRows; ++r) {
        let line = '';
        for (let c = 0; c < kColumns; ++c) {
          line += (frame.underPointer[r * kColumns + c] >> 8).toString(16).toUpperCase()
              .padStart(2, '0');
        }
        out += line + '\n';
      }
      return out;
    },
    // Resolves once the program waits for input (or, ended, for the key
    // that starts it again).
    ready() {
      if (waiting && queue.length === 0) return Promise.resolve();
      return new Promise((resolve) => readyWaiters.push(resolve));
    },
    // For the benchmark: when the first frame was drawn (milliseconds since
    // the navigation began) and how many frames have been.
    firstFrame: 0,
    frames: 0,
  };

  // --- Start ---

  function showMessage(lines) {
    const cells = new Uint16Array(kColumns * kRows).fill(0x0720);
    lines.forEach((line, row) => {
      for (let c = 0; c < line.length && c < kColumns; ++c) {
        cells[row * kColumns + c] = 0x0700 | line.charCodeAt(c);
      }
    });
    present({shown: cells, underPointer: cells, text: lines.join('\n'), title: '',
             cursor: null, pointerVisible: false, page: 0});
  }

  async function start() {
    const data = JSON.parse(document.getElementById('leafwell-book').textContent);
    fit();
    if (!data.book || !data.font || !data.palette) {
      font = new Uint8Array(256 * kGlyphHeight);
      palette = [pixelOf(0), pixelOf(0xAAAAAA)];
      colours = [];
      textBox.textContent = 'This page holds no book: leafbook export web BOOK -o FILE.html ' +
          'makes one that does.';
      nowWaiting();
      return;
    }
    const [module, wasm, book, glyphs] = await Promise.all([
      gunzip(LEAFWELL_MODULE), gunzip(LEAFWELL_WASM), gunzip(data.book), gunzip(data.font)]);
    const LeafwellViewer =
        new Function(new TextDecoder().decode(module) + '\nreturn LeafwellViewer;')();
    font = glyphs;
    palette = data.palette.map(pixelOf);
    colours = data.palette.map((rgb) => '#' + rgb.toString(16).padStart(6, '0'));
    const mono = new URLSearchParams(location.search).has('mono') ? 1 : 0;
    viewer = await LeafwellViewer({
      wasmBinary: wasm,
      present: present,
      takeEvent: () => (queue.length ? queue.shift() : 0),
      waitEvent: (resume) => {
        if (queue.length) {
          resume();
          return;
        }
        wake = resume;
        nowWaiting();
      },
      bell: bell,
    });
    const names = viewer.UTF8ToString(viewer._leafwell_key_names()).split(' ');
    keyNumbers = new Map(names.map((name, number) => [name, number]));
    // A damaged book travels as it lay, behind as many zero bytes as the
    // program part in front of it held.
    const offset = data.offset || 0;
    const buffer = viewer._leafwell_book_buffer(offset + book.length);
    if (!buffer) {
      showMessage(['The book is too large for this browser.']);
      nowWaiting();
      return;
    }
    viewer.HEAPU8.set(book, buffer + offset);
    if (!viewer._leafwell_install_book()) {
      showMessage(['The book cannot be put where the viewer reads it.']);
      nowWaiting();
      return;
    }
    const run = async () => {
      startRun = null;
      running = true;
      waiting = false;
      lastCell = -1;
      await viewer.ccall('leafwell_run', null, ['number', 'number'], [data.mouse, mono],
                         {async: true});
      running = false;
      wake = null;
      queue.length = 0;
      startRun = run;
      nowWaiting();
    };
    run();
  }

  setInterval(() => {
    blinkOn = !blinkOn;
    if (frame && palette && !document.hidden) draw(frame.shown);
  }, kBlinkMilliseconds / 2);

  start().catch((error) => {
    // Shown as plain text: without the viewer there is no screen to draw on.
    textBox.classList.remove('text');
    textBox.style.color = '#AAAAAA';
    textBox.textContent = 'The viewer cannot start in this browser: ' + error.message;
    canvas.hidden = true;
  });
})();
