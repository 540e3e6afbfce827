// The page around the game: keys queued from the first moment, the canvas scaled by whole
// factors, full screen, the top-ten list kept in IndexedDB, its download and upload, and the
// problem line. The game's C++ reaches this through window.sormilotPage.
(function() {
  'use strict';

  var kDirectory = '/sormilot';
  var kListFile = kDirectory + '/sormilot.top';
  var kLockName = 'sormilot-top-ten';

  var canvas = document.getElementById('screen');
  var keyField = document.getElementById('keys');
  var statusLine = document.getElementById('status');
  var page = {
    events: [],
    wake: null,
    context: canvas.getContext('2d', {alpha: false}),
    frames: [],
    release: null,
  };
  window.sormilotPage = page;

  // The keys that bring no text of their own; the game reads them from keydown.
  var gameKeys = new Set(['Enter', 'Escape', 'Backspace', 'Tab', 'ArrowUp', 'ArrowDown',
                          'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown',
                          'Insert', 'Delete']);
  for (var f = 1; f <= 12; ++f) gameKeys.add('F' + f);
  // The browser keeps these: reload, full screen, developer tools, and Ctrl+ the window's keys.
  var browserKeys = new Set(['F5', 'F11', 'F12']);
  var browserCtrlLetters = new Set(['r', 't', 'w', 'n', 'q', 'l']);

  // `from` is the DOM event, whose time is when the browser got the key.
  function queue(event, from) {
    event.time = from.timeStamp;
    page.events.push(event);
    if (page.wake) page.wake();
  }

  // Whether the keys come to this page. It starts with them, as a page opened in the background
  // is told when it comes to the front, and a change ends the game's wait, as a key does.
  page.hasKeys = true;
  function keysCome(has) {
    page.hasKeys = has;
    if (page.wake) page.wake();
  }
  window.addEventListener('blur', function() { keysCome(false); });
  window.addEventListener('focus', function() { keysCome(true); });
  document.addEventListener('visibilitychange', function() {
    keysCome(!document.hidden && document.hasFocus());
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  }

  document.addEventListener('keydown', function(event) {
    if (page.over) return;  // the end page's button takes Enter
    if (event.isComposing || event.key === 'Process') return;
    if (event.key === 'Dead') {
      page.afterDeadKey = true;
      return;
    }
    if (event.altKey && event.key === 'Enter') {
      event.preventDefault();
      toggleFullscreen();  // inside the key handler: the browser allows it only for a gesture
      return;
    }
    if (event.metaKey) return;  // the desktop's keys
    var character = [...event.key].length === 1;
    // The left Alt; AltGr types characters of its own.
    var alt = event.altKey && !event.getModifierState('AltGraph');
    // A plain character is taken at its keydown, a millisecond before the text field would
    // give it; a dead key and whatever it composes still come through the field.
    if (character && !event.ctrlKey && !event.altKey) {
      // Firefox names the key after a dead key by itself and composes the pair in the field.
      if (page.afterDeadKey) {
        page.afterDeadKey = false;
        return;
      }
      event.preventDefault();
      queue({kind: 2, text: event.key}, event);
      return;
    }
    var ctrlLetter = event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key);
    var altCharacter = alt && !event.ctrlKey && character;
    if (!gameKeys.has(event.key) && !ctrlLetter && !altCharacter) return;
    // Alt with a key is the browser's too (its menus, back and forward), as are these.
    if (!browserKeys.has(event.key) && !alt &&
        !(ctrlLetter && browserCtrlLetters.has(event.key.toLowerCase()))) {
      event.preventDefault();
    }
    queue({kind: 1, text: event.key + '\n' + event.code, ctrl: event.ctrlKey, alt: alt}, event);
  }, true);

  // Printable characters come as text, so that a dead key and the next one give one letter.
  keyField.addEventListener('input', function(event) {
    if (!event.isComposing && event.inputType === 'insertText' && event.data) {
      queue({kind: 2, text: event.data}, event);
    }
    if (!event.isComposing) keyField.value = '';
  });
  keyField.addEventListener('compositionend', function(event) {
    if (event.data) queue({kind: 2, text: event.data}, event);
    keyField.value = '';
  });
  function focusKeys() {
    if (document.getElementById('ended').hidden) keyField.focus({preventScroll: true});
  }
  keyField.addEventListener('blur', function() { setTimeout(focusKeys, 0); });
  // A click on the page keeps the keys in the field: Firefox composes a dead key only there.
  document.addEventListener('mousedown', function(event) {
    if (!event.target.closest('button, label, input, a')) event.preventDefault();
  });
  focusKeys();

  canvas.addEventListener('click', function() {
    toggleFullscreen();
    focusKeys();
  });

  // The largest whole factor that fits, so that every pixel stays square and sharp; in full
  // screen the problem line lies over the black below the picture.
  function fitCanvas() {
    var room_px = window.innerHeight - (document.fullscreenElement ? 0 : 64);
    var factor = Math.max(1, Math.floor(Math.min(window.innerWidth / 640, room_px / 480)));
    canvas.style.width = 640 * factor + 'px';
    canvas.style.height = 480 * factor + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  fitCanvas();

  // The picture as the game last presented it, and the part of it not yet on the canvas. The
  // canvas is drawn once per animation frame, however many presents came before it; a hidden
  // page has no animation frames, and nothing shows what it draws, so it draws at once.
  page.image = page.context.createImageData(640, 480);
  page.words = new Uint32Array(page.image.data.buffer);
  page.dirty = null;
  function paint() {
    var dirty = page.dirty;
    if (!dirty) return;
    page.dirty = null;
    page.context.putImageData(page.image, 0, 0, dirty.left, dirty.top,
                              dirty.right - dirty.left + 1, dirty.bottom - dirty.top + 1);
    page.frameDrawn(performance.now());
    page.showing = true;
    if (document.hidden) {
      shown(performance.now());
    } else {
      afterFrame.port2.postMessage(0);
    }
  }
  // A page turned hidden has no more animation frames: what waits for one is drawn now.
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) paint();
  });

  // When the last picture reached the screen, for the game's clock. The browser renders the
  // frame after its animation frame callbacks; a message posted from one is handled once that
  // is done, which is the nearest moment to the frame's showing that a page can see.
  page.shownAt = 0;
  page.showing = false;
  var shownWaiters = [];
  var afterFrame = new MessageChannel();
  afterFrame.port1.onmessage = function() { shown(performance.now()); };
  function shown(time_ms) {
    page.showing = false;
    page.shownAt = time_ms;
    var waiters = shownWaiters;
    shownWaiters = [];
    waiters.forEach(function(wakeUp) { wakeUp(time_ms); });
  }
  page.whenShown = function(callback) {
    if (page.dirty || page.showing) {
      shownWaiters.push(callback);
    } else {
      callback(page.shownAt);
    }
  };
  page.paintLater = function(left, top, right, bottom) {
    var dirty = page.dirty;
    if (dirty) {
      dirty.left = Math.min(dirty.left, left);
      dirty.top = Math.min(dirty.top, top);
      dirty.right = Math.max(dirty.right, right);
      dirty.bottom = Math.max(dirty.bottom, bottom);
    } else {
      page.dirty = {left: left, top: top, right: right, bottom: bottom};
      if (!document.hidden) requestAnimationFrame(paint);
    }
    if (document.hidden) paint();
  };

  page.frameDrawn = function(time_ms) {
    page.frames.push(time_ms);
    if (page.frames.length > 2000) page.frames.splice(0, 1000);
  };

  page.reportProblem = function(line) {
    statusLine.textContent = line;
    console.error(line);
  };

  // The Web Lock is held from the moment it is granted until unlockDirectory(); the files are
  // read again from IndexedDB first, since another page may have saved meanwhile. Without Web
  // Locks (a page not served from a secure origin) the files are still read again.
  function takeLock(options, done) {
    function reread(onFailure) {
      FS.syncfs(true, function(error) {
        if (error) onFailure();
        done(error ? 2 : 0, error);
      });
    }
    if (!navigator.locks) {
      reread(function() {});
      return;
    }
    navigator.locks.request(kLockName, options, function(lock) {
      if (!lock) {
        done(1, null);
        return undefined;
      }
      return new Promise(function(release) {
        page.release = release;
        reread(page.unlockDirectory);
      });
    }).catch(function(error) { done(2, error); });
  }
  // For the game: 0 held, 1 held by another page, 2 failed.
  page.tryLockDirectory = function(done) { takeLock({ifAvailable: true}, done); };
  page.unlockDirectory = function() {
    var release = page.release;
    page.release = null;
    if (release) release();
  };

  // Runs `work` under the lock on freshly read files; used by the download and the upload.
  function withList(work) {
    takeLock({}, function(result, error) {
      if (result !== 0) {
        page.reportProblem('sormilot: the top-ten list could not be read: ' + error);
        return;
      }
      work(page.unlockDirectory);
    });
  }

  document.getElementById('download').addEventListener('click', function() {
    withList(function(unlock) {
      var bytes = null;
      try {
        bytes = FS.readFile(kListFile);
      } catch (e) {
        statusLine.textContent = 'Listaa ei ole vielä tallennettu.';
      }
      unlock();
      focusKeys();
      if (!bytes) return;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = 'sormilot.top';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    });
  });

  // The uploaded file becomes the page's list as it is: the game reads it by its own field
  // rules whenever it loads the list, as it reads a file copied into its directory.
  var kLargestList = 64 * 1024;
  function storeUploadedList(bytes, unlock) {
    var temporary = kListFile + '.tmp-upload';
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, kListFile);
    FS.syncfs(false, function(error) {
      unlock();
      if (error) {
        page.reportProblem('sormilot: the uploaded list was not saved: ' + error);
      } else {
        statusLine.textContent = 'Lista on tuotu; se näkyy seuraavassa top-10-listassa.';
      }
    });
  }

  document.getElementById('upload').addEventListener('change', function(event) {
    var file = event.target.files[0];
    event.target.value = '';
    focusKeys();
    if (!file) return;
    if (file.size > kLargestList) {
      page.reportProblem('sormilot: ' + file.name + ' is too large to be a top-ten list');
      return;
    }
    file.arrayBuffer().then(function(buffer) {
      withList(function(unlock) {
        try {
          storeUploadedList(new Uint8Array(buffer), unlock);
        } catch (e) {
          unlock();
          page.reportProblem('sormilot: the uploaded list was not saved: ' + e);
        }
      });
    });
  });

  page.ended = function() {
    page.over = true;
    canvas.hidden = true;
    document.getElementById('tools').hidden = true;
    document.getElementById('ended').hidden = false;
    document.getElementById('restart').focus();
  };
  document.getElementById('restart').addEventListener('click', function() {
    location.reload();
  });

  // Emscripten's settings: the stored files are mounted and loaded before the game's first frame.
  window.Module = {
    canvas: canvas,
    print: function(line) { console.log(line); },
    printErr: function(line) {
      if (line.indexOf('sormilot: ') === 0) {
        page.reportProblem(line);
      } else {
        console.error(line);
      }
    },
    onAbort: function(what) {
      page.reportProblem('sormilot: the game stopped: ' + what);
    },
    onRuntimeInitialized: function() {
      FS.mkdir(kDirectory);
      try {
        FS.mount(IDBFS, {}, kDirectory);
      } catch (e) {
        page.reportProblem('sormilot: the browser keeps no files here: ' + e);
      }
      FS.syncfs(true, function(error) {
        if (error) page.reportProblem('sormilot: the stored top-ten list could not be read: ' + error);
        Module.callMain([]);
      });
    },
  };
})();
