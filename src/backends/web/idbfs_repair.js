// Emscripten 3.1.6's IndexedDB file system loses its errors: its handlers pass `this.error` of
// an arrow function (undefined), and a transaction that the browser aborts at commit (over
// quota) calls back never, so a flush waits forever. These replacements report every failure.

(function() {
  function errorOf(event, what) {
    var error = event && event.target && event.target.error;
    return error || new Error(what);
  }

  function requestCallback(req, callback, what) {
    req.onsuccess = function(event) { callback(null, event.target.result); };
    req.onerror = function(event) {
      callback(errorOf(event, what));
      event.preventDefault();
    };
  }

  IDBFS.loadRemoteEntry = function(store, path, callback) {
    try {
      requestCallback(store.get(path), callback, 'cannot read ' + path);
    } catch (e) {
      callback(e);
    }
  };
  IDBFS.storeRemoteEntry = function(store, path, entry, callback) {
    try {
      requestCallback(store.put(entry, path), function(error) { callback(error); },
                      'cannot write ' + path);
    } catch (e) {
      callback(e);
    }
  };
  IDBFS.removeRemoteEntry = function(store, path, callback) {
    try {
      requestCallback(store.delete(path), function(error) { callback(error); },
                      'cannot remove ' + path);
    } catch (e) {
      callback(e);
    }
  };

  var getDB = IDBFS.getDB;
  IDBFS.getDB = function(name, callback) {
    var called = false;
    function once(error, db) {
      if (called) return;
      called = true;
      callback(error || (db ? null : new Error('IndexedDB is not available')), db);
    }
    try {
      getDB(name, once);
    } catch (e) {
      once(e);
    }
  };

  IDBFS.getRemoteSet = function(mount, callback) {
    IDBFS.getDB(mount.mountpoint, function(error, db) {
      if (error) return callback(error);
      var entries = {};
      var finished = false;
      function finish(error) {
        if (finished) return;
        finished = true;
        callback(error, error ? undefined : {type: 'remote', db: db, entries: entries});
      }
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
        transaction.onerror = function(event) {
          finish(errorOf(event, 'cannot read IndexedDB'));
          event.preventDefault();
        };
        transaction.onabort = function(event) { finish(errorOf(event, 'reading IndexedDB was aborted')); };
        transaction.oncomplete = function() { finish(null); };
        var index = transaction.objectStore(IDBFS.DB_STORE_NAME).index('timestamp');
        index.openKeyCursor().onsuccess = function(event) {
          var cursor = event.target.result;
          if (!cursor) return;
          entries[cursor.primaryKey] = {'timestamp': cursor.key};
          cursor.continue();
        };
      } catch (e) {
        finish(e);
      }
    });
  };

  // Success only once the transaction has committed; any error or abort is the result.
  IDBFS.reconcile = function(src, dst, callback) {
    var create = [];
    Object.keys(src.entries).forEach(function(key) {
      var e = src.entries[key];
      var e2 = dst.entries[key];
      if (!e2 || e['timestamp'].getTime() != e2['timestamp'].getTime()) create.push(key);
    });
    var remove = [];
    Object.keys(dst.entries).forEach(function(key) {
      if (!src.entries[key]) remove.push(key);
    });
    if (!create.length && !remove.length) return callback(null);

    var finished = false;
    function finish(error) {
      if (finished) return;
      finished = true;
      callback(error);
    }
    var transaction;
    try {
      var db = src.type === 'remote' ? src.db : dst.db;
      transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return finish(e);
    }
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    function done(error) {
      if (!error || finished) return;
      finish(error);
      try {
        transaction.abort();
      } catch (e) {
        // Already finished.
      }
    }
    transaction.onerror = function(event) {
      done(errorOf(event, 'cannot write IndexedDB'));
      event.preventDefault();
    };
    transaction.onabort = function(event) { finish(errorOf(event, 'writing IndexedDB was aborted')); };
    transaction.oncomplete = function() { finish(null); };

    // Directories before the files in them; files removed before their directories.
    create.sort().forEach(function(path) {
      if (dst.type === 'local') {
        IDBFS.loadRemoteEntry(store, path, function(error, entry) {
          if (error) return done(error);
          IDBFS.storeLocalEntry(path, entry, done);
        });
      } else {
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) return done(error);
          IDBFS.storeRemoteEntry(store, path, entry, done);
        });
      }
    });
    remove.sort().reverse().forEach(function(path) {
      if (dst.type === 'local') {
        IDBFS.removeLocalEntry(path, done);
      } else {
        IDBFS.removeRemoteEntry(store, path, done);
      }
    });
  };
})();
