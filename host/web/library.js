// The functions the viewer's WebAssembly imports: each passes straight on to
// the page (page.js), which sets them on the module before it starts.
mergeInto(LibraryManager.library, {
  leafwell_present: function (shown, under, text, title, row, column, start, end, cursor,
                              pointer, place) {
    // The fields of web_viewer.cpp's Place.
    const kHistory = 3, kWindow = kHistory + 2 * 64;
    const at = place >> 1;
    const history = [];
    for (let i = 0; i < HEAP16[at + 2]; ++i) {
      history.push([HEAP16[at + kHistory + 2 * i], HEAP16[at + kHistory + 2 * i + 1]]);
    }
    Module['present']({
      shown: HEAPU16.slice(shown >> 1, (shown >> 1) + 2000),
      underPointer: HEAPU16.slice(under >> 1, (under >> 1) + 2000),
      text: UTF8ToString(text),
      title: UTF8ToString(title),
      cursor: {row: row, column: column, start: start, end: end, visible: cursor !== 0},
      pointerVisible: pointer !== 0,
      page: HEAP16[at],
      link: HEAP16[at + 1],
      history: history,
      focus: {
        window: {top: HEAP16[at + kWindow], left: HEAP16[at + kWindow + 1],
                 bottom: HEAP16[at + kWindow + 2], right: HEAP16[at + kWindow + 3]},
        link: HEAP16[at + kWindow + 4] >= 0 ? HEAP16[at + 1] : 0,
        row: HEAP16[at + kWindow + 4],
        first: HEAP16[at + kWindow + 5],
        last: HEAP16[at + kWindow + 6],
      },
    });
  },
  leafwell_take_event: function () {
    return Module['takeEvent']() >>> 0;
  },
  // The run sleeps here (Asyncify) until the page has queued an event.
  leafwell_wait_event: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['waitEvent'](wakeUp);
    });
  },
  leafwell_bell: function () {
    Module['bell']();
  },
});
