// The functions the viewer's WebAssembly imports: each passes straight on to
// the page (page.js), which sets them on the module before it starts.
mergeInto(LibraryManager.library, {
  leafwell_present: function (shown, under, text, title, row, column, start, end, cursor,
                              pointer, page) {
    Module['present']({
      shown: HEAPU16.slice(shown >> 1, (shown >> 1) + 2000),
      underPointer: HEAPU16.slice(under >> 1, (under >> 1) + 2000),
      text: UTF8ToString(text),
      title: UTF8ToString(title),
      cursor: {row: row, column: column, start: start, end: end, visible: cursor !== 0},
      pointerVisible: pointer !== 0,
      page: page,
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
