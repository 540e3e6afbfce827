// The page's side of the web backend: the canvas, the key queue, the wait, the clock, the
// Web Lock and problem reports. The page (page.js) owns the queue and the elements; these
// functions are what the game's C++ calls.
mergeInto(LibraryManager.library, {
  $sormilotPalette: [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  ],

  sormilot_show__deps: ['$sormilotPalette'],
  sormilot_show: function(pixels, left, top, right, bottom) {
    var page = window.sormilotPage;
    if (!page.image) {
      page.image = page.context.createImageData(640, 480);
      // Canvas pixels are R, G, B, A bytes: one little-endian word is 0xAABBGGRR.
      page.words = new Uint32Array(page.image.data.buffer);
      page.rgba = new Uint32Array(16);
      for (var i = 0; i < 16; ++i) {
        var rgb = sormilotPalette[i];
        page.rgba[i] = (0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)) >>> 0;
      }
    }
    var words = page.words, rgba = page.rgba;
    for (var y = top; y <= bottom; ++y) {
      for (var p = y * 640 + left, end = y * 640 + right; p <= end; ++p) {
        words[p] = rgba[HEAPU8[pixels + p] & 15];
      }
    }
    page.context.putImageData(page.image, 0, 0, left, top, right - left + 1, bottom - top + 1);
    page.frameDrawn(performance.now());
  },

  sormilot_next_event: function(buffer, size) {
    var event = window.sormilotPage.events.shift();
    if (!event) return 0;
    stringToUTF8(event.text, buffer, size);
    return event.kind | (event.ctrl ? 8 : 0) | (event.alt ? 16 : 0) | (event.meta ? 32 : 0);
  },

  // The key handler resolves the wait at once; otherwise a timer ends it.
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
      timer = setTimeout(wake, milliseconds);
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
