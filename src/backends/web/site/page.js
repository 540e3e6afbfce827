// The page around the game: its language, keys queued from the first moment, the keyboard layout
// where the browser tells it, the canvas scaled by whole factors, full screen, the top-ten list
// kept in IndexedDB, its download and upload, and the problem line. The game's C++ reaches this
// through window.sormilotPage.
(function() {
  'use strict';

  var kDirectory = '/sormilot';
  var kListFile = kDirectory + '/sormilot.top';
  var kLockName = 'sormilot-top-ten';

  // The page's own texts in each language the game speaks; the game's are its own.
  var kTexts = {
    fi: {
      screen: 'Koko näyttö: napsauta tai Alt+Enter',
      download: 'Lataa lista tiedostoksi (sormilot.top)',
      upload: 'Tuo lista tiedostosta',
      switchTo: 'en',
      ended: 'Peli on päättynyt. Kiitos!',
      restart: 'Aloita uusi peli',
      notSaved: 'Listaa ei ole vielä tallennettu.',
      imported: 'Lista on tuotu; se näkyy seuraavassa top-10-listassa.',
    },
    en: {
      screen: 'Full screen: click or Alt+Enter',
      download: 'Download the list as a file (sormilot.top)',
      upload: 'Import the list from a file',
      switchTo: 'fi',
      ended: 'The game is over. Thank you!',
      restart: 'Start a new game',
      notSaved: 'The list has not been saved yet.',
      imported: 'The list was imported; it shows in the next top-ten list.',
    },
  };
  // The switch names the other language in that language.
  var kSwitchNames = {fi: 'Suomeksi', en: 'In English'};
  var kLanguageKey = 'sormilot-language';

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
    if (Object.prototype.hasOwnProperty.call(kTexts, asked)) {
      remember(asked);
      return asked;
    }
    try {
      var stored = window.localStorage.getItem(kLanguageKey);
      if (Object.prototype.hasOwnProperty.call(kTexts, stored)) return stored;
    } catch (e) {
      // Nothing kept: Finnish.
    }
    return 'fi';
  }
  var language = chosenLanguage();
  var texts = kTexts[language];

  var canvas = document.getElementById('screen');
  var keyField = document.getElementById('keys');
  var statusLine = document.getElementById('status');

  function showLanguage() {
    document.documentElement.lang = language;
    canvas.title = texts.screen;
    document.getElementById('download').textContent = texts.download;
    document.getElementById('upload-label').textContent = texts.upload;
    document.getElementById('ended-line').textContent = texts.ended;
    document.getElementById('restart').textContent = texts.restart;
    var other = document.getElementById('language');
    other.lang = texts.switchTo;
    other.textContent = kSwitchNames[texts.switchTo];
  }
  showLanguage();

  // The game starts anew in the other language; the list stays as it is.
  document.getElementById('language').addEventListener('click', function() {
    remember(texts.switchTo);
    var url = new URL(location.href);
    url.searchParams.set('language', texts.switchTo);
    location.replace(url.href);
  });
  var page = {
    events: [],
    wake: null,
    context: canvas.getContext('2d', {alpha: false}),
    frames: [],
    release: null,
    layout: null,
    layoutChanges: 0,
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

  function queue(event) {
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

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  }

  document.addEventListener('keydown', function(event) {
    if (page.over) return;  // the end page's button takes Enter
    if (event.isComposing || event.key === 'Process' || event.key === 'Dead') return;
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
    // give it, with its key's place; a dead key and whatever it composes still come through the
    // field, without a place. So does a character of AltGr's.
    if (character && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      var place = event.getModifierState('AltGraph') ? '' : event.code;
      queue({kind: 2, text: event.key + '\n' + place});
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
    queue({kind: 1, text: event.key + '\n' + event.code, ctrl: event.ctrlKey, alt: alt});
  }, true);

  // Printable characters come as text, so that a dead key and the next one give one letter.
  keyField.addEventListener('input', function(event) {
    if (!event.isComposing && event.inputType === 'insertText' && event.data) {
      queue({kind: 2, text: event.data + '\n'});
    }
    if (!event.isComposing) keyField.value = '';
  });
  keyField.addEventListener('compositionend', function(event) {
    if (event.data) queue({kind: 2, text: event.data + '\n'});
    keyField.value = '';
  });
  function focusKeys() {
    if (document.getElementById('ended').hidden) keyField.focus({preventScroll: true});
  }
  keyField.addEventListener('blur', function() { setTimeout(focusKeys, 0); });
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
        statusLine.textContent = texts.notSaved;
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
        statusLine.textContent = texts.imported;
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
        Module.callMain(['--language', language]);
      });
    },
  };
})();
