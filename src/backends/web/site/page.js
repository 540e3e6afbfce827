// The page around the game: its language, keys queued from the first moment, the keyboard layout
// where the browser tells it, the picture placed in whole device pixels beside the page's own
// texts, full screen with Esc kept for the game where the browser allows it, the top-ten list
// kept in IndexedDB with its download and upload, the lines for the player, and the service
// worker that keeps the page playable offline. The game's C++ reaches this through
// window.sormilotPage; every text comes from texts.js.
(function() {
  'use strict';

  var kDirectory = '/sormilot';
  var kListFile = kDirectory + '/sormilot.top';
  var kLockName = 'sormilot-top-ten';

  var kLanguageKey = 'sormilot-language';
  var isLanguage = function(code) {
    return Object.prototype.hasOwnProperty.call(window.sormilotTexts, code);
  };
  function remember(code) {
    try {
      window.localStorage.setItem(kLanguageKey, code);
    } catch (e) {
      // A browser that keeps nothing for the page: the address still carries the choice.
    }
  }
  // The address's ?language=en where it names one (a link to the English page), else what the
  // player chose on an earlier visit, else Finnish.
  function chosenLanguage() {
    var asked = new URLSearchParams(location.search).get('language');
    if (isLanguage(asked)) {
      remember(asked);
      return asked;
    }
    try {
      var stored = window.localStorage.getItem(kLanguageKey);
      if (isLanguage(stored)) return stored;
    } catch (e) {
      // Nothing kept: Finnish.
    }
    return 'fi';
  }
  var language = chosenLanguage();
  var texts = window.sormilotTexts[language];
  var byId = document.getElementById.bind(document);
  var canvas = byId('screen');
  var keyField = byId('keys');
  var statusLine = byId('status');
  var page = {
    events: [],
    wake: null,
    context: canvas.getContext('2d', {alpha: false}),
    frames: [],
    release: null,
    layout: null,
    layoutChanges: 0,
    ready: false,
    // How long a line that tells no problem stays.
    lineFor_ms: 8000,
    // True while the typing test asks for keys: Tab is then the game's, not the page's.
    typingTest: false,
    escapeLocked: false,
  };
  window.sormilotPage = page;

  function fillTexts() {
    document.documentElement.lang = language;
    document.title = texts.title;
    byId('language').lang = texts.otherLanguage;
    document.querySelectorAll('[data-text]').forEach(function(element) {
      element.textContent = texts[element.dataset.text];
    });
    document.querySelectorAll('[data-label]').forEach(function(element) {
      element.setAttribute('aria-label', texts[element.dataset.label]);
    });
  }
  fillTexts();

  // The app to install, named in the page's language. Chromium reads a manifest link that the
  // page adds, not one whose address it changes, so the page holds none until now.
  var manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = texts.manifest;
  document.head.appendChild(manifest);

  // The game starts anew in the other language; the list stays as it is.
  byId('language').addEventListener('click', function() {
    remember(texts.otherLanguage);
    var url = new URL(location.href);
    url.searchParams.set('language', texts.otherLanguage);
    location.replace(url.href);
  });

  // --- Lines for the player: a problem stays until the next line, anything else goes away.
  var sayTimer = 0;
  function say(text, kind) {
    clearTimeout(sayTimer);
    statusLine.textContent = text;
    statusLine.className = kind === 'problem' ? '' : kind;
    if (kind !== 'problem') {
      sayTimer = setTimeout(function() {
        statusLine.textContent = '';
        statusLine.className = '';
      }, page.lineFor_ms);
    }
  }

  // The game's own lines are for the console; the player reads what they mean for the list.
  var kProblemTexts = [
    [/the top-ten list was not saved/, 'listNotSaved'],
    [/ was read only in part/, 'listReadInPart'],
    [/the top-ten file was not locked/, 'listNotLocked'],
    [/unexpected error|the game stopped/, 'gameStopped'],
  ];
  function playerLine(line) {
    var found = kProblemTexts.filter(function(entry) { return entry[0].test(line); });
    if (!found.length) return texts.otherProblem;
    return found.map(function(entry) { return texts[entry[1]]; }).join(' ');
  }
  page.reportProblem = function(line) {
    console.error(line);
    say(playerLine(line), 'problem');
  };

  // --- Keys.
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

  // What each key types, from the Keyboard Map API where the browser has it (not in every
  // browser, and only on a secure origin); the game labels its keys with it. The browser sends no
  // event when the layout changes, so it is read again when the window gets the keyboard back and
  // when a key types something else than the layout said.
  var layoutEntries = '';
  function readLayout() {
    if (!navigator.keyboard || !navigator.keyboard.getLayoutMap) return;
    navigator.keyboard.getLayoutMap().then(function(layout) {
      var entries = JSON.stringify([...layout.entries()].sort());
      if (entries === layoutEntries) return;
      layoutEntries = entries;
      page.layout = layout;
      ++page.layoutChanges;
      if (page.wake) page.wake();
    }).catch(function() {});
  }
  readLayout();
  window.addEventListener('focus', readLayout);
  function typedAsTheLayoutSays(event) {
    var said = page.layout ? page.layout.get(event.code) : undefined;
    return said === undefined || event.shiftKey || said.toLowerCase() === event.key.toLowerCase();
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

  // A button keeps the keys that work it (Tab, Enter, Space) and gives the game every other
  // key, so a player who tabbed away by mistake plays on; Esc only gives the keys back. The
  // upload's question keeps all its keys.
  var kButtonKeys = new Set(['Tab', 'Enter', ' ']);
  function keysForControl(event) {
    var target = event.target;
    if (target === keyField || !target.closest || !target.closest('button, input, dialog')) {
      return false;
    }
    if (target.closest('dialog') || kButtonKeys.has(event.key)) return true;
    focusKeys();
    if (event.key !== 'Escape') return false;
    event.preventDefault();
    return true;
  }

  document.addEventListener('keydown', function(event) {
    if (page.over) return;  // the end page's button takes Enter
    if (keysForControl(event)) return;
    if (event.isComposing || event.key === 'Process') return;
    showPicture();  // whatever said there is no keyboard was wrong
    if (event.key === 'Dead') {
      page.afterDeadKey = true;
      return;
    }
    if (event.altKey && event.key === 'Enter') {
      event.preventDefault();
      toggleFullscreen();  // inside the key handler: the browser allows it only for a gesture
      return;
    }
    // Outside the typing test Tab moves to the page's buttons, as on any page.
    if (event.key === 'Tab' && !page.typingTest) return;
    if (event.metaKey) return;  // the desktop's keys
    var character = [...event.key].length === 1;
    // The left Alt; AltGr types characters of its own.
    var alt = event.altKey && !event.getModifierState('AltGraph');
    // A plain character is taken at its keydown, a millisecond before the text field would
    // give it, with its key's place; a dead key and whatever it composes still come through the
    // field, without a place. So does a character of AltGr's.
    if (character && !event.ctrlKey && !event.altKey) {
      // Firefox names the key after a dead key by itself and composes the pair in the field.
      if (page.afterDeadKey) {
        page.afterDeadKey = false;
        return;
      }
      event.preventDefault();
      var place = event.getModifierState('AltGraph') ? '' : event.code;
      queue({kind: 2, text: event.key + '\n' + place}, event);
      if (!typedAsTheLayoutSays(event)) readLayout();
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
      queue({kind: 2, text: event.data + '\n'}, event);
    }
    if (!event.isComposing) keyField.value = '';
  });
  keyField.addEventListener('compositionend', function(event) {
    if (event.data) queue({kind: 2, text: event.data + '\n'}, event);
    keyField.value = '';
  });
  function focusKeys() {
    if (byId('ended').hidden) keyField.focus({preventScroll: true});
  }
  // The keys go back to the game when the focus went nowhere, not when Tab took it to a button.
  keyField.addEventListener('blur', function() {
    setTimeout(function() {
      var now = document.activeElement;
      if (!now || now === document.body) focusKeys();
    }, 0);
  });
  // A click on the page keeps the keys in the field: Firefox composes a dead key only there.
  document.addEventListener('mousedown', function(event) {
    if (!event.target.closest('button, label, input, a, dialog')) event.preventDefault();
  });
  focusKeys();

  // --- Full screen. Chromium lets the page keep Esc there (a long press still leaves); in a
  // browser without the Keyboard Lock API the first Esc only leaves full screen.
  var canLockEscape = Boolean(navigator.keyboard && navigator.keyboard.lock);
  byId('esc-note').textContent = canLockEscape ? texts.escLocked : texts.escFirst;

  function lockEscape() {
    if (!canLockEscape) {
      say(texts.escFirst, 'note');
      return;
    }
    navigator.keyboard.lock(['Escape']).then(function() {
      page.escapeLocked = Boolean(document.fullscreenElement);
    }, function(error) {
      console.warn('sormilot: Esc stays the browser\'s in full screen: ' + error);
      say(texts.escFirst, 'note');
    });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().then(lockEscape, function() {});
    }
  }
  document.addEventListener('fullscreenchange', function() {
    if (!document.fullscreenElement && page.escapeLocked) {
      page.escapeLocked = false;
      navigator.keyboard.unlock();
    }
    placePicture();
  });

  canvas.addEventListener('click', function() {
    toggleFullscreen();
    focusKeys();
  });

  // --- Where the picture goes: the largest whole number of device pixels per picture pixel
  // that fits, so that every stroke comes out even at any zoom or display scale; the texts and
  // buttons beside it where that costs no scale, else below it. A window smaller than the
  // picture shrinks it, whole, from the top left corner.
  var kSideWidth_css = 260;
  var side = byId('side');
  var notice = byId('notice');
  function placePicture(again) {
    var ratio = window.devicePixelRatio || 1;
    var full = Boolean(document.fullscreenElement);
    var root = document.documentElement;
    if (again !== true) root.style.overflowY = 'hidden';  // the width without a scroll bar
    var width = root.clientWidth;
    var height = window.innerHeight;
    var fit = function(room_w, room_h) {
      return Math.floor(Math.min(room_w * ratio / 640, room_h * ratio / 480));
    };
    var alone = fit(width, height);
    var beside = full ? 0 : fit(width - kSideWidth_css, height);
    var sideBeside = !full && beside >= 1 && beside === alone;
    var device_w = 640 * alone;
    if (alone < 1) device_w = Math.floor(640 * Math.min(width / 640, height / 480) * ratio);
    var w = device_w / ratio;
    var h = w * 480 / 640;
    var snap = function(css) { return Math.max(0, Math.round(css * ratio)) / ratio; };
    var room = sideBeside ? width - kSideWidth_css : width;
    var left = snap((room - w) / 2);
    var top = snap((height - h) / 2);
    [canvas, notice].forEach(function(element) {
      element.style.left = left + 'px';
      element.style.top = top + 'px';
      element.style.width = w + 'px';
      element.style.height = h + 'px';
    });
    var below_w = Math.min(width, Math.max(w, kSideWidth_css));
    side.style.left = (sideBeside ? left + w : Math.max(0, (width - below_w) / 2)) + 'px';
    side.style.top = (sideBeside ? top : top + h) + 'px';
    side.style.width = (sideBeside ? kSideWidth_css : below_w) + 'px';
    // Beside the picture the texts scroll on their own, so no scroll bar takes the page's width.
    side.style.maxHeight = sideBeside ? height - top + 'px' : '';
    document.body.style.height = full ? '' :
        Math.max(height, side.offsetTop + side.offsetHeight) + 'px';
    page.placement = {ratio: ratio, factor: device_w / 640, beside: sideBeside};
    // Texts below the picture may need the page's scroll bar, which takes some width.
    if (again === true) return;
    root.style.overflowY = sideBeside || full ? 'hidden' : '';
    if (root.clientWidth !== width) placePicture(true);
  }
  // A zoom or a move to a screen of another scale changes the ratio, not always the size.
  function watchRatio() {
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function() {
      placePicture();
      watchRatio();
    }, {once: true});
  }
  window.addEventListener('resize', placePicture);
  watchRatio();
  placePicture();

  // --- A notice in place of the picture: no keyboard, or no game.
  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
    canvas.hidden = true;
  }
  function showPicture() {
    if (!page.noKeyboard) return;
    page.noKeyboard = false;
    notice.hidden = true;
    canvas.hidden = false;
  }
  // A phone or tablet has only a coarse pointer; the first key struck shows the picture.
  if (matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches) {
    page.noKeyboard = true;
    showNotice(texts.noKeyboard);
  }

  // Firefox keeps a private window's IndexedDB in memory only, and refuses it the origin's
  // private file system: that refusal is how the page can tell.
  if (navigator.storage && navigator.storage.getDirectory) {
    navigator.storage.getDirectory().catch(function(error) {
      if (error.name === 'SecurityError') byId('private-note').hidden = false;
    });
  }

  // --- The picture as the game last presented it, and the part of it not yet on the canvas.
  // The canvas is drawn once per animation frame, however many presents came before it; a
  // hidden page has no animation frames, and nothing shows what it draws, so it draws at once.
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

  // --- The list's lock. The Web Lock is held from the moment it is granted until
  // unlockDirectory(); the files are read again from IndexedDB first, since another page may
  // have saved meanwhile. Without Web Locks (a page not served from a secure origin) the files
  // are still read again.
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

  // While another page holds the lock, the game sleeps until this watch has been granted it and
  // let go at once: a wait in the browser's queue rather than a try every few milliseconds.
  // The game's wait ends in a task of its own, once the lock has surely been let go, so that
  // its try after it does not find the watch's own hold.
  page.lockWatch = null;
  page.watchDirectoryLock = function() {
    page.endDirectoryLockWatch();
    if (!navigator.locks || typeof AbortController === 'undefined') return false;
    var watch = {freed: false, controller: new AbortController()};
    function freed() {
      watch.freed = true;
      setTimeout(function() {
        if (page.lockWatch === watch && page.wake) page.wake();
      }, 0);
    }
    page.lockWatch = watch;
    navigator.locks.request(kLockName, {signal: watch.controller.signal}, freed)
        .catch(function(error) {
          if (error.name === 'AbortError') return;
          console.error('sormilot: watching the lock of the list: ' + error);
          freed();
        });
    return true;
  };
  page.directoryLockFreed = function() {
    return page.lockWatch !== null && page.lockWatch.freed;
  };
  page.endDirectoryLockWatch = function() {
    var watch = page.lockWatch;
    page.lockWatch = null;
    if (watch && !watch.freed) watch.controller.abort();
  };

  // Runs `work` under the lock on freshly read files; used by the download and the upload.
  function withList(work) {
    if (!page.ready) {
      say(texts.notStarted, 'problem');
      return;
    }
    takeLock({}, function(result, error) {
      if (result !== 0) {
        console.error('sormilot: the top-ten list could not be read: ' + error);
        say(texts.listNotRead, 'problem');
        return;
      }
      work(page.unlockDirectory);
    });
  }

  byId('download').addEventListener('click', function() {
    withList(function(unlock) {
      var bytes = null;
      try {
        bytes = FS.readFile(kListFile);
      } catch (e) {
        say(texts.noListYet, 'note');
      }
      unlock();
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

  // --- The upload: the file's list is shown and the player asked before it replaces theirs.
  // The game reads the stored file by its own field rules whenever it loads the list, as it
  // reads a file copied into its directory; the preview only shows the lines in pairs.
  var kLargestList = 64 * 1024;
  var kCp437High = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟' +
                   '╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
  function describeList(bytes) {
    var text = '';
    bytes.forEach(function(b) { text += b < 128 ? String.fromCharCode(b) : kCp437High[b - 128]; });
    var lines = text.split(/\r?\n/);
    var entries = [];
    for (var place = 0; place < 10 && 2 * place + 1 < lines.length; ++place) {
      var name = lines[2 * place + 1].trim();
      if (name) entries.push((place + 1) + '. ' + name + '  ' + lines[2 * place].trim());
    }
    return entries.length ? entries.join('\n') : texts.uploadEmpty;
  }

  function storeUploadedList(bytes, unlock) {
    var temporary = kListFile + '.tmp-upload';
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, kListFile);
    FS.syncfs(false, function(error) {
      unlock();
      if (error) {
        console.error('sormilot: the uploaded list was not saved: ' + error);
        say(texts.uploadNotSaved, 'problem');
      } else {
        say(texts.uploadDone, 'success');
      }
    });
  }

  function replaceList(bytes) {
    withList(function(unlock) {
      try {
        storeUploadedList(bytes, unlock);
      } catch (e) {
        unlock();
        console.error('sormilot: the uploaded list was not saved: ' + e);
        say(texts.uploadNotSaved, 'problem');
      }
    });
  }

  var upload = byId('upload');
  var uploadDialog = byId('upload-dialog');
  byId('upload-button').addEventListener('click', function() { upload.click(); });
  upload.addEventListener('change', function(event) {
    var file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    if (file.size > kLargestList) {
      say(texts.tooLarge, 'problem');
      return;
    }
    file.arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer);
      byId('upload-preview').textContent = describeList(bytes);
      uploadDialog.returnValue = '';
      uploadDialog.onclose = function() {
        focusKeys();
        if (uploadDialog.returnValue === 'replace') replaceList(bytes);
      };
      uploadDialog.showModal();
    });
  });

  page.ended = function() {
    page.over = true;
    canvas.hidden = true;
    side.hidden = true;
    byId('ended').hidden = false;
    byId('restart').focus();
  };
  byId('restart').addEventListener('click', function() {
    location.reload();
  });

  // --- The game. Opened from the file system the browser loads no WebAssembly, so the page
  // says what to do instead of staying black.
  function gameNotLoaded(what) {
    if (what) console.error('sormilot: the game did not load: ' + what);
    showNotice(location.protocol === 'file:' ? texts.fromFiles : texts.notLoaded);
  }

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
      if (page.ready) {
        page.reportProblem('sormilot: the game stopped: ' + what);
      } else {
        gameNotLoaded(what);
      }
    },
    onRuntimeInitialized: function() {
      page.ready = true;
      byId('download').disabled = false;
      byId('upload-button').disabled = false;
      FS.mkdir(kDirectory);
      try {
        FS.mount(IDBFS, {}, kDirectory);
      } catch (e) {
        console.error('sormilot: the browser keeps no files here: ' + e);
        say(texts.noStorage, 'problem');
      }
      FS.syncfs(true, function(error) {
        if (error) {
          console.error('sormilot: the stored top-ten list could not be read: ' + error);
          say(texts.listNotRead, 'problem');
        }
        Module.callMain(['--language', language]);
      });
    },
  };

  if (location.protocol === 'file:') {
    gameNotLoaded(null);
  } else {
    var script = document.createElement('script');
    script.src = 'sormilot.js';
    script.async = true;
    script.onerror = function() { gameNotLoaded('sormilot.js'); };
    document.body.appendChild(script);
    // After the first visit the service worker serves the page when the network cannot.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('service_worker.js').catch(function(error) {
        console.warn('sormilot: the page will not work offline: ' + error);
      });
    }
  }
})();
