// The page's side of the viewer in the browser: draws the PC's text screen on
// the canvas from the book's 8x16 font and palette, keeps the screen's text
// in the page, turns keys, mouse and touch into events for the PC, restarts
// the program after it has ended, and keeps window.leafwell for tests.
// compose_page.mjs puts it in the page's first script, and the packed
// emscripten module (LEAFWELL_MODULE, which defines LeafwellViewer) and
// WebAssembly (LEAFWELL_WASM) in its last; page.js reads those once the
// document has been read. The cells become pixels in the cell painter
// (cell_painter.cpp), whose WebAssembly stands in front of this script.
'use strict';
(() => {
  const kColumns = 80, kRows = 25, kGlyphWidth = 8, kGlyphHeight = 16;
  const kWidth = kColumns * kGlyphWidth, kHeight = kRows * kGlyphHeight;
  // The PC's blink: characters with attribute bit 7 every 32 frames of a
  // 70 Hz display (the cursor's rate, every 16, is in the page's style).
  const kBlinkMilliseconds = 457;
  // Event kinds and modifier bits, as web_viewer.cpp reads them.
  const kNamedKey = 1, kCharacter = 2, kMove = 3, kButton = 4, kPlace = 5, kWheel = 6;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const view = document.getElementById('view');
  const main = document.querySelector('main');
  const cursorBox = document.getElementById('cursor');
  const textBox = document.getElementById('text');
  const announce = document.getElementById('announce');
  // The PC's picture, one pixel per font pixel, exactly as `leafbook render`
  // draws it; the canvas on the page holds it as it is, or enlarged by a
  // whole factor where the browser scales it smoothly (fit).
  const picture = document.createElement('canvas');
  picture.width = kWidth;
  picture.height = kHeight;
  const pictureContext = picture.getContext('2d');
  let factor = 1;  // canvas pixels per font pixel
  // The canvas's size on the page in CSS pixels, as fit() sets it.
  let shownWidth = kWidth, shownHeight = kHeight;

  // The cell painter's exports, and in its memory the picture's pixels (as
  // ImageData) and the cells to paint.
  let painter = null;
  let image = null;
  let painterCells = null;
  let paintAll = true;   // every cell, at the first drawing
  let colours = null;    // the palette as CSS colours
  let frame = null;      // what present() was last given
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
  let placeBuffer = 0;     // where the module reads a place (web_viewer.cpp's Place)
  let startRun = null;     // set while the program has ended
  let pressedOnLeft = false;  // a button went down on the screen the program left
  let broken = false;      // no run can come: no book, or no room for it

  function decodeBase64(text) {
    // The browser's own where it has one: the loop runs unoptimized at first.
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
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

  // The cell painter, compiled at once (it is small), with the book's font
  // (256 glyphs of 16 rows, bit 7 leftmost) and palette (16 RGB colours).
  function startPainter(font, palette) {
    const bytes = decodeBase64(document.getElementById('leafwell-painter').textContent);
    painter = new WebAssembly.Instance(new WebAssembly.Module(bytes)).exports;
    painter._initialize();  // a reactor module's start
    const memory = painter.memory.buffer;
    image = new ImageData(new Uint8ClampedArray(memory, painter.pixels(), kWidth * kHeight * 4),
                          kWidth, kHeight);
    painterCells = new Uint16Array(memory, painter.cells(), kColumns * kRows);
    new Uint8Array(memory, painter.font(), 256 * kGlyphHeight).set(font);
    new Uint32Array(memory, painter.palette(), 16).set(palette.map(pixelOf));
    colours = palette.map((rgb) => '#' + rgb.toString(16).padStart(6, '0'));
  }

  // Draws the cells that changed since the last drawing (or whose blink
  // phase did), as one rectangle.
  function draw(cells) {
    painterCells.set(cells);
    const all = paintAll;
    paintAll = false;
    if (!painter.paint(all ? 1 : 0, blinkOn ? 1 : 0)) return;
    const [left, top, right, bottom] = new Int32Array(painter.memory.buffer, painter.changed(), 4);
    copy(left * kGlyphWidth, top * kGlyphHeight, (right - left + 1) * kGlyphWidth,
         (bottom - top + 1) * kGlyphHeight);
  }

  // A rectangle of the painter's pixels into the picture and onto the
  // canvas, each font pixel a square of whole canvas pixels. At one canvas
  // pixel per font pixel the canvas takes the pixels as the picture does:
  // drawing the picture onto it would have the browser copy the whole
  // picture at its next change (most of a key's time).
  function copy(x, y, width, height) {
    pictureContext.putImageData(image, 0, 0, x, y, width, height);
    if (factor === 1) {
      context.putImageData(image, 0, 0, x, y, width, height);
      return;
    }
    context.drawImage(picture, x, y, width, height, x * factor, y * factor, width * factor,
                      height * factor);
  }

  // The screen fills the window, the aspect kept, but its columns stay at
  // least 8 CSS pixels wide (one per font pixel): where the window is
  // narrower, as a phone held upright, the page scrolls and pan() keeps the
  // page's window and its selected link in view. At a whole number of device
  // pixels per font pixel (or within 2 % of one) each font pixel is a square
  // of device pixels; otherwise the picture, enlarged by a whole factor,
  // is scaled the rest of the way smoothly, so edges blur by at most a
  // device pixel and never inside a glyph's strokes.
  function fit() {
    const started = performance.now();
    const ratio = window.devicePixelRatio || 1;
    // The window at a zoom of 1 (a phone's pinch-zoom leaves it as it is).
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    let scale = Math.max(1, Math.min(viewWidth / kWidth, viewHeight / kHeight)) * ratio;
    const whole = Math.floor(scale + 1e-6);
    if (whole >= 1 && scale / whole <= 1.02) scale = whole;
    const sharp = Number.isInteger(scale);
    // A sharp scale is the browser's own, pixel for pixel (image-rendering:
    // pixelated); a smooth one scales the picture enlarged by this factor.
    const next = sharp ? 1 : scale < 2 ? Math.ceil(scale) : Math.floor(scale);
    if (next !== factor || canvas.width !== kWidth * next) {
      factor = next;
      canvas.width = kWidth * factor;
      canvas.height = kHeight * factor;
      context.imageSmoothingEnabled = false;
      if (frame) context.drawImage(picture, 0, 0, kWidth * factor, kHeight * factor);
    }
    // Sizes and offsets in whole device pixels, so a sharp canvas maps one
    // to one onto the display.
    const width = Math.floor(kWidth * scale), height = Math.floor(kHeight * scale);
    shownWidth = width / ratio;
    shownHeight = height / ratio;
    canvas.style.width = shownWidth + 'px';
    canvas.style.height = shownHeight + 'px';
    canvas.classList.toggle('smooth', !sharp);
    overflows = width > viewWidth * ratio || height > viewHeight * ratio;
    main.style.marginLeft = Math.max(0, Math.floor((viewWidth * ratio - width) / 2)) / ratio + 'px';
    main.style.marginTop = Math.max(0, Math.floor((viewHeight * ratio - height) / 2)) / ratio + 'px';
    placeCursor();
    pan(true);
    window.leafwell.fitTime = performance.now() - started;
    window.leafwell.fitted = viewWidth;
  }

  // Keeps in view, where the screen is larger than the window, the page's
  // window when it fits and else its selected link; a new page is shown from
  // its window's top left corner. Only when the page or the link changes (or
  // the window's size), so the reader's own panning stays.
  let panned = '';
  let overflows = false;  // the screen is larger than the window
  function pan(resized) {
    const focus = frame && frame.focus;
    if (!focus || !overflows) return;
    const key = frame.page + ' ' + focus.link;
    if (!resized && key === panned) return;
    const newPage = !panned.startsWith(frame.page + ' ');
    panned = key;
    const box = canvas.getBoundingClientRect();
    // One axis: the cells from..to (0-based, inclusive) of the window when
    // they fit the view, else those of the link.
    const axis = (scroll, view, start, size, cells, from, to, linkFrom, linkTo) => {
      if (size <= view) return scroll;
      const begin = (n) => start + n * size / cells, end = (n) => start + (n + 1) * size / cells;
      const [a, b] = end(to) - begin(from) <= view || linkTo < linkFrom ? [from, to]
                                                                         : [linkFrom, linkTo];
      const next = Math.min(Math.max(newPage ? begin(from) : scroll, end(b) - view), begin(a));
      return Math.max(0, next);
    };
    const w = focus.window;
    const origin = view.getBoundingClientRect();
    const left = axis(view.scrollLeft, view.clientWidth, box.left - origin.left + view.scrollLeft,
                      box.width, kColumns, w.left, w.right, focus.first, focus.last);
    const top = axis(view.scrollTop, view.clientHeight, box.top - origin.top + view.scrollTop,
                     box.height, kRows, w.top, w.bottom, focus.row, focus.link ? focus.row : -1);
    if (left !== view.scrollLeft || top !== view.scrollTop) {
      view.scrollTo({left, top, behavior: 'instant'});
    }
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
    // Sizes as set, not as laid out: a key's frame then lays out nothing.
    const cellWidth = shownWidth / kColumns;
    const line = shownHeight / kRows / kGlyphHeight;  // one of the 16 lines, in CSS pixels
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
    } else if (frame.page === 0 && shownPage > 0) {
      // Left: the program's last line says how to come back.
      announce.textContent = frame.text.trimEnd().split('\n').pop().trim();
    }
    shownPage = frame.page;
    pan(false);
    if (frame.page !== 0) {
      here = {page: frame.page, link: frame.link, history: frame.history};
      follow();
    }
    if (!window.leafwell.firstFrame) window.leafwell.firstFrame = performance.now();
    ++window.leafwell.frames;
  }

  // --- Addresses ---
  // Every page the reader stands on is an entry of the browser's history,
  // #page-N in the location (#index-N on the title index's page N), with the
  // viewer's own history in its state: the
  // viewer's forward moves add entries, its going back goes back one, and
  // the browser's Back and Forward (or an address typed) take the viewer to
  // the entry's place. A reload stays there.

  const kHashPattern = /^#(page|index)-([1-9][0-9]{0,4})$/;
  const kLastPage = 32767;
  let here = null;       // where the viewer stands: {page, link, history}
  let entry = null;      // the current entry's place, with its index among ours
  let traversing = false;  // our own history.back() is under way
  let linkTimer = 0;

  // The page an address names, minus the number of a page of the title
  // index, or 0 (strictly #page-N or #index-N, N from 1).
  function pageOfHash(hash) {
    const match = kHashPattern.exec(hash);
    const number = match ? Number(match[2]) : 0;
    if (number > kLastPage) return 0;
    return match && match[1] === 'index' ? -number : number;
  }

  const hashOfPage = (page) => (page < 0 ? '#index-' + -page : '#page-' + page);

  const samePairs = (a, b) => a.length === b.length &&
      a.every((pair, i) => pair[0] === b[i][0] && pair[1] === b[i][1]);

  function record(place, index, push) {
    clearTimeout(linkTimer);
    const state = {leafwell: {page: place.page, link: place.link, history: place.history, index}};
    const hash = hashOfPage(place.page);
    try {
      if (push) history.pushState(state, '', hash);
      else history.replaceState(state, '', hash);
    } catch (error) {
      return;  // a browser that refuses (too many calls): the address waits
    }
    entry = state.leafwell;
  }

  // Brings the browser's history in line with where the viewer stands.
  function follow() {
    if (traversing || !here) return;
    if (!entry) {
      record(here, (history.state && history.state.leafwell &&
                    history.state.leafwell.index) || 0, false);
      return;
    }
    if (here.page === entry.page && samePairs(here.history, entry.history)) {
      // Only the selected link changed: the entry learns it once the reader
      // pauses (browsers limit how often the history may change).
      if (here.link !== entry.link) {
        clearTimeout(linkTimer);
        linkTimer = setTimeout(() => {
          if (!traversing && here && entry && here.page === entry.page) {
            record(here, entry.index, false);
          }
        }, 400);
      }
      return;
    }
    const left = here.history.length ? here.history[here.history.length - 1] : null;
    // A forward move: the page left on top of the history it had.
    const moved = left && left[0] === entry.page &&
        samePairs(here.history, entry.history.concat([left]).slice(-here.history.length));
    if (moved && here.history.length >= entry.history.length) {
      record({...entry, link: left[1]}, entry.index, false);
      record(here, entry.index + 1, true);
      return;
    }
    // Going back one: the browser goes back to the entry before, which its
    // popstate then checks against the viewer.
    const top = entry.history.length ? entry.history[entry.history.length - 1] : null;
    if (top && entry.index > 0 && here.page === top[0] &&
        samePairs(here.history, entry.history.slice(0, -1))) {
      record({...entry, link: entry.link}, entry.index, false);
      traversing = true;
      history.back();
      // Should the browser not go back after all, the address starts afresh.
      setTimeout(() => {
        if (!traversing) return;
        traversing = false;
        entry = null;
        follow();
      }, 1000);
      return;
    }
    record(here, entry.index, false);
  }

  // Asks the viewer to go to a place.
  function goTo(place) {
    writePlace(place);
    queueEvent(kPlace << 24);
  }

  window.addEventListener('popstate', (event) => {
    const state = event.state && event.state.leafwell;
    if (traversing) {
      traversing = false;
      entry = state || null;
      follow();
      return;
    }
    if (state) {
      entry = state;
      if (running) goTo(state);
      else if (startRun) startRun(state);
      return;
    }
    // An address typed or a link into the book followed: as a link in the
    // book is, from where the viewer stands, in the entry the browser made.
    const page = pageOfHash(location.hash);
    if (!page || !here) return;
    const index = entry ? entry.index + 1 : 0;
    entry = null;
    const place = {page, link: 1, history: here.history.concat([[here.page, here.link]]).slice(-64)};
    record(place, index, false);
    if (running) goTo(place);
    else if (startRun) startRun(place);
  });

  // The place the first run opens at: the entry's own after a reload or
  // a return to the page, else the page the address names.
  function startPlace() {
    const state = history.state && history.state.leafwell;
    if (state) return state;
    const page = pageOfHash(location.hash);
    return page ? {page, link: 1, history: []} : null;
  }

  // --- The run ---

  function nowWaiting() {
    waiting = true;
    const waiters = readyWaiters;
    readyWaiters = [];
    for (const resolve of waiters) resolve();
  }

  function queueEvent(event) {
    if (startRun) {
      // The program has ended: a key, or a click on the screen it left,
      // brings the book back where the reader left it.
      const kind = event >>> 24;
      if (kind === kNamedKey || kind === kCharacter) {
        startRun(here);
      } else if (kind === kButton && (event & 1) !== 0) {
        pressedOnLeft = true;
      } else if (kind === kButton && pressedOnLeft) {
        startRun(here);
      }
      return;
    }
    if (broken) return;
    // Before the run has begun, events wait for it.
    queue.push(event >>> 0);
    waiting = false;
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  // A place into the module's place buffer, for a run or a place event.
  function writePlace(place) {
    const fields = new Int16Array(viewer.HEAPU8.buffer, placeBuffer, 3 + 2 * 64);
    fields.fill(0);
    const pairs = Array.isArray(place.history) ? place.history.slice(-64) : [];
    fields[0] = place.page;
    fields[1] = place.link;
    fields[2] = pairs.length;
    pairs.forEach((pair, i) => {
      fields[3 + 2 * i] = pair[0];
      fields[4 + 2 * i] = pair[1];
    });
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
  const kViewerFunctionKeys = new Set(['F1', 'F3']);

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.ctrlKey ? 4 : 0);
  }

  // A key for the PC: its event, or 0 for a key it has no code for.
  function keyEvent(key, modifiers) {
    if (keyNumbers.has(key)) return kNamedKey << 24 | keyNumbers.get(key) << 8 | modifiers;
    const code = key.codePointAt(0);
    if (code === undefined || key.length !== String.fromCodePoint(code).length) return 0;
    return kCharacter << 24 | code << 3 | modifiers;
  }

  // Keys typed before the module has said its key names, for when it has.
  let earlyKeys = [];

  window.addEventListener('keydown', (event) => {
    if (event.metaKey || event.isComposing) return;
    const modifiers = modifiersOf(event);
    const functionKey = /^F\d+$/.test(event.key);
    // The function keys keep their meaning to the browser as well, but for
    // those the viewer gives one (the index, finding the next match); Ctrl
    // with a character reaches the PC and the browser both (copy, paste).
    const browsers = functionKey ? !kViewerFunctionKeys.has(event.key)
                                 : event.key.length === 1 && event.ctrlKey && !event.altKey;
    if (earlyKeys && !broken) {
      earlyKeys.push([event.key, modifiers]);
      if (!browsers) event.preventDefault();
      return;
    }
    const code = keyEvent(event.key, modifiers);
    if (!code) return;
    queueEvent(code);
    if (!browsers) event.preventDefault();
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

  const buttonEvent = (button, down) => kButton << 24 | kDriverButton[button] << 8 | (down ? 1 : 0);

  // A mouse presses and drags as on the PC. A touch is left to the browser
  // until it ends: a tap is a click where it ended, a drag pans and a pinch
  // zooms the page, and neither reaches the PC.
  // While the book shows, or before its run has begun (the events wait).
  const live = () => running || (!startRun && !broken);
  canvas.addEventListener('pointermove', (event) => {
    if (live() && event.pointerType !== 'touch') movePointer(event);
  });
  canvas.addEventListener('pointerdown', (event) => {
    if (event.button > 2 || event.pointerType === 'touch') return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    if (live()) movePointer(event);
    queueEvent(buttonEvent(event.button, true));
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.button > 2) return;
    if (live()) movePointer(event);
    if (event.pointerType === 'touch') queueEvent(buttonEvent(event.button, true));
    queueEvent(buttonEvent(event.button, false));
  });
  canvas.addEventListener('pointercancel', (event) => {
    if (live() && event.pointerType !== 'touch') queueEvent(buttonEvent(0, false));
  });
  // The wheel turns the PC mouse's wheel, a notch for each 100 pixels, 3
  // lines or page the browser scrolls; what is less than a notch waits for
  // more of the same way.
  let wheelTurned = 0;
  canvas.addEventListener('wheel', (event) => {
    if (!running) return;
    event.preventDefault();
    const perNotch = [100, 3, 1][event.deltaMode] || 100;
    wheelTurned += event.deltaY / perNotch;
    const notches = Math.max(-127, Math.min(127, Math.trunc(wheelTurned)));
    if (notches === 0) return;
    wheelTurned -= notches;
    queueEvent(kWheel << 24 | (notches & 0xFF));
  }, {passive: false});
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
    // Whether the browser is going back for the viewer's own going back.
    get traversing() {
      return traversing;
    },
    // The PC's picture, one pixel per font pixel, as `leafbook render
    // --format png` draws it.
    picture,
    // For the benchmark: when the first frame was drawn and when the viewer
    // presented its first (milliseconds since the navigation began), how
    // many frames have been, and the last fit to the window: its time and
    // the window's width.
    firstFrame: 0,
    viewerFrame: 0,
    frames: 0,
    fitTime: 0,
    fitted: 0,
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

  function drawFirst(bytes) {
    if (bytes.length !== 2 * kColumns * kRows) return;
    const cells = new Uint16Array(kColumns * kRows);
    for (let i = 0; i < cells.length; ++i) cells[i] = bytes[2 * i] | bytes[2 * i + 1] << 8;
    frame = {shown: cells, underPointer: cells, text: '', title: '', cursor: null,
             pointerVisible: false, page: 0, history: [], focus: null};
    draw(cells);
    window.leafwell.firstFrame = performance.now();
  }

  // Resolves once the whole document has been read (the book and the
  // module stand behind this script).
  const documentRead = () => new Promise((resolve) => {
    if (document.readyState !== 'loading') resolve();
    else document.addEventListener('DOMContentLoaded', resolve, {once: true});
  });

  async function start() {
    const look = JSON.parse(document.getElementById('leafwell-first').textContent);
    fit();
    const mono = new URLSearchParams(location.search).has('mono') ? 1 : 0;
    if (look.font && look.palette) {
      startPainter(decodeBase64(look.font), look.palette);
      // The screen the viewer opens on, as export found it, drawn before the
      // viewer has started (where it opens on it: not at another place, not
      // with ?mono); the viewer's own first frame then changes nothing. The
      // browser shows it before the viewer's start takes the thread.
      if (look.first && !mono && !startPlace()) {
        drawFirst(decodeBase64(look.first));
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      }
    }
    // The heading until the viewer shows a page, after the first screen.
    if (!announce.textContent) announce.textContent = 'Leafwell';
    await documentRead();
    const data = JSON.parse(document.getElementById('leafwell-book').textContent);
    if (!data.book || !look.font || !look.palette) {
      textBox.textContent = 'This page holds no book: leafbook export web BOOK -o FILE.html ' +
          'makes one that does.';
      broken = true;
      nowWaiting();
      return;
    }
    const [module, wasm, book] = await Promise.all(
        [gunzip(LEAFWELL_MODULE), gunzip(LEAFWELL_WASM), gunzip(data.book)]);
    const LeafwellViewer =
        new Function(new TextDecoder().decode(module) + '\nreturn LeafwellViewer;')();
    viewer = await LeafwellViewer({
      wasmBinary: wasm,
      present: (next) => {
        if (!window.leafwell.viewerFrame) window.leafwell.viewerFrame = performance.now();
        present(next);
      },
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
    for (const [key, modifiers] of earlyKeys) {
      const code = keyEvent(key, modifiers);
      if (code) queueEvent(code);
    }
    earlyKeys = null;
    // A damaged book travels as it lay, behind as many zero bytes as the
    // program part in front of it held.
    const offset = data.offset || 0;
    const buffer = viewer._leafwell_book_buffer(offset + book.length);
    if (!buffer) {
      broken = true;
      showMessage(['The book is too large for this browser.']);
      nowWaiting();
      return;
    }
    viewer.HEAPU8.set(book, buffer + offset);
    if (!viewer._leafwell_install_book()) {
      broken = true;
      showMessage(['The book cannot be put where the viewer reads it.']);
      nowWaiting();
      return;
    }
    placeBuffer = viewer._leafwell_place_buffer();
    const run = async (place) => {
      startRun = null;
      pressedOnLeft = false;
      running = true;
      waiting = false;
      lastCell = -1;
      if (place) writePlace(place);
      await viewer.ccall('leafwell_run', null, ['number', 'number', 'number'],
                         [data.mouse, mono, place ? 1 : 0], {async: true});
      running = false;
      wake = null;
      queue.length = 0;
      startRun = run;
      nowWaiting();
    };
    run(startPlace());
  }

  setInterval(() => {
    blinkOn = !blinkOn;
    if (frame && painter && !document.hidden) draw(frame.shown);
  }, kBlinkMilliseconds / 2);

  start().catch((error) => {
    // Shown as plain text: without the viewer there is no screen to draw on.
    textBox.classList.remove('text');
    textBox.style.color = '#AAAAAA';
    textBox.textContent = 'The viewer cannot start in this browser: ' + error.message;
    canvas.hidden = true;
  });
})();
