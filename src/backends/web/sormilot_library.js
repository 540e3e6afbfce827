// The page's side of the web backend: the canvas, the key queue, the wait, the clock, the
// Web Lock and problem reports. The page (page.js) owns the queue and the elements; these
// functions are what the game's C++ calls.
mergeInto(LibraryManager.library, {
  // The game's palette as 0xRRGGBB words, handed over before anything is drawn.
  sormilot_use_palette: function(rgb, count) {
    var page = window.sormilotPage;
    page.rgba = new Uint32Array(count);
    for (var i = 0; i < count; ++i) {
      var word = HEAPU32[(rgb >> 2) + i];
      // Canvas pixels are R, G, B, A bytes: one little-endian word is 0xAABBGGRR.
      page.rgba[i] = (0xFF000000 | ((word & 0xFF) << 16) | (word & 0xFF00) | (word >>> 16)) >>> 0;
    }
  },

  // The rectangle's pixels go into the page's picture at once; the canvas is drawn from it at
  // the next animation frame, once however many presents came before it.
  sormilot_show: function(pixels, left, top, right, bottom) {
    var page = window.sormilotPage;
    var words = page.words, rgba = page.rgba;
    for (var y = top; y <= bottom; ++y) {
      for (var p = y * 640 + left, end = y * 640 + right; p <= end; ++p) {
        words[p] = rgba[HEAPU8[pixels + p] & 15];
      }
    }
    page.paintLater(left, top, right, bottom);
  },

  sormilot_await_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      window.sormilotPage.whenShown(wakeUp);
    });
  },

  sormilot_next_event: function(buffer, size) {
    var event = window.sormilotPage.events.shift();
    if (!event) return 0;
    window.sormilotPage.eventTime = event.time;
    stringToUTF8(event.text, buffer, size);
    return event.kind | (event.ctrl ? 8 : 0) | (event.alt ? 16 : 0) | (event.meta ? 32 : 0);
  },

  sormilot_layout_character: function(code) {
    var layout = window.sormilotPage.layout;
    var key = layout ? layout.get(UTF8ToString(code)) : undefined;
    var characters = key === undefined ? [] : [...key];
    return characters.length === 1 ? characters[0].codePointAt(0) : 0;
  },

  sormilot_layout_changes: function() {
    return window.sormilotPage.layoutChanges;
  },

  sormilot_event_time: function() {
    return window.sormilotPage.eventTime;
  },

  sormilot_has_keys: function() {
    return window.sormilotPage.hasKeys ? 1 : 0;
  },

  // The key handler resolves the wait at once; otherwise a timer ends it, unless the wait has
  // no limit (a negative timeout).
  sormilot_wait: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = window.sormilotPage;
      if (page.events.length) {
        wakeUp();
        return;
      }
      var timer = 0;
      var woken = false;
      function wake() {
        if (woken) return;
        woken = true;
        clearTimeout(timer);
        page.wake = null;
        wakeUp();
      }
      page.wake = wake;
      if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
    });
  },

  sormilot_try_lock_directory: function(path) {
    return Asyncify.handleSleep(function(wakeUp) {
      window.sormilotPage.tryLockDirectory(function(result, error) {
        if (error) console.error('sormilot: the lock of the list: ' + error);
        wakeUp(result);
      });
    });
  },

  sormilot_unlock_directory: function() {
    window.sormilotPage.unlockDirectory();
  },

  sormilot_watch_directory_lock: function() {
    return window.sormilotPage.watchDirectoryLock() ? 1 : 0;
  },

  sormilot_directory_lock_freed: function() {
    return window.sormilotPage.directoryLockFreed() ? 1 : 0;
  },

  sormilot_end_directory_lock_watch: function() {
    window.sormilotPage.endDirectoryLockWatch();
  },

  sormilot_wake: function() {
    var page = window.sormilotPage;
    if (page.wake) page.wake();
  },

  sormilot_report_problem: function(what) {
    window.sormilotPage.reportProblem(UTF8ToString(what));
  },

  sormilot_ended: function() {
    window.sormilotPage.ended();
  },

  // A failed flush to IndexedDB is a failure: this emscripten hands the error to wakeUp as a
  // function, which reads as success.
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function(error) {
        if (error) console.error('sormilot: writing to IndexedDB: ' + error);
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
