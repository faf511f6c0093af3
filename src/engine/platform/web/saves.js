// Progress in the browser. The data folder lives in memory and is kept in two stores:
// - IndexedDB (the whole folder), read in before the program starts and written back after every save. Its
//   writes finish after the frame that made the save, so a tab closed at once can lose them;
// - a synchronous copy of the record in localStorage, written inside the frame that made the save, so that
//   nothing closing the tab afterwards can lose it.
// Each save gets the next generation number, kept in both stores beside the record (never inside it); on load
// the store with the newest generation wins, so neither a slow IndexedDB nor a full localStorage can roll
// progress back. The preference store saves by writing a temporary file and renaming it over the old one, so a
// rename onto the record is the moment a save is complete.
(function () {
  var dataDir = '/data';
  var recordPath = dataDir + '/prefs.json';
  var stampPath = dataDir + '/save-generation';
  var copyKey = 'velmora.save';  // {"generation": N, "record": text}
  var kSyncPatienceMs = 8000;
  var codePrefix = 'VELMORA1-';

  var generation = 0;
  var syncing = null;  // the running IndexedDB write, or null
  var again = false;
  var warned = false;
  var stores = {indexedDB: false, copy: false, lastIndexedDB: null, lastCopy: null, generation: 0, persisted: null};
  Module.velmoraSaveStores = stores;

  function indexedDBOrNull() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // some browsers throw on the mere access when storage is blocked
    }
  }

  function localStorageOrNull() {
    try {
      return typeof localStorage !== 'undefined' && localStorage ? localStorage : null;
    } catch (e) {
      return null;
    }
  }

  // Said once, when a save found no store that would keep it.
  function noStoreKept() {
    if (warned) return;
    warned = true;
    console.warn('velmora: this browser refuses to store progress');
    if (Module.onVelmoraSavesLost) Module.onVelmoraSavesLost();
  }

  function readText(path) {
    try {
      return FS.readFile(path, {encoding: 'utf8'});
    } catch (e) {
      return null;
    }
  }

  function writeCopy(text) {
    var storage = localStorageOrNull();
    if (!storage) return false;
    try {
      storage.setItem(copyKey, JSON.stringify({generation: generation, record: text}));
      return true;
    } catch (e) {
      return false;  // full, or refused (private modes)
    }
  }

  function readCopy() {
    var storage = localStorageOrNull();
    if (!storage) return null;
    try {
      var copy = JSON.parse(storage.getItem(copyKey));
      if (copy && typeof copy.generation === 'number' && typeof copy.record === 'string') return copy;
    } catch (e) {
      // a damaged copy counts as none: IndexedDB's record stands
    }
    return null;
  }

  // IndexedDB's callback can fail to come at all (a transaction that aborts on a full disk): after a while the
  // write counts as refused, so that the next save tries again instead of waiting forever.
  function persist() {
    if (!stores.indexedDB) return;
    if (syncing) {
      again = true;
      return;
    }
    var write = syncing = {};
    var finish = function (err) {
      if (syncing !== write) return;
      clearTimeout(timer);
      syncing = null;
      stores.lastIndexedDB = !err;
      if (err) {
        console.warn('velmora: IndexedDB refused the progress: ' + err);
        if (stores.lastCopy === false) noStoreKept();
      } else if (Module.onVelmoraSaved) {
        Module.onVelmoraSaved();
      }
      if (again) {
        again = false;
        persist();
      }
    };
    var timer = setTimeout(function () { finish('no answer from IndexedDB'); }, kSyncPatienceMs);
    try {
      FS.syncfs(false, finish);
    } catch (e) {
      finish(e);
    }
  }
  Module.velmoraPersist = persist;

  // A save is complete: stamp it, copy it at once, and send the folder to IndexedDB.
  function saved() {
    var text = readText(recordPath);
    if (text === null) return;
    generation++;
    stores.generation = generation;
    try {
      FS.writeFile(stampPath, String(generation));
    } catch (e) {
      // the stamp lives in memory like the record; a failure here fails the record's own write first
    }
    stores.lastCopy = writeCopy(text);
    if (stores.indexedDB) persist();
    else if (!stores.lastCopy) noStoreKept();
  }

  // Both stores were read: the newest complete record is the one the game starts with.
  function reconcile() {
    var stamp = parseInt(readText(stampPath), 10);
    var stored = isFinite(stamp) ? stamp : 0;
    var record = readText(recordPath);
    var copy = readCopy();
    stores.copy = localStorageOrNull() !== null;
    if (copy && (copy.generation > stored || record === null)) {
      generation = copy.generation;
      FS.writeFile(recordPath, copy.record);
      FS.writeFile(stampPath, String(generation));
      persist();  // IndexedDB catches up with the copy
    } else {
      generation = stored;
      // The copy is behind (written before it existed, or refused once): bring it level.
      if (record !== null && (!copy || copy.generation < stored)) stores.copy = writeCopy(record);
    }
    stores.generation = generation;
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    var rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      rename(oldPath, newPath);
      if (String(newPath) === recordPath) saved();
      else if (String(newPath).indexOf(dataDir + '/') === 0) persist();
    };
    if (!indexedDBOrNull()) {
      // Some private modes and embedded browsers have no IndexedDB: the copy alone keeps progress.
      console.warn('velmora: no IndexedDB in this browser; progress is kept in localStorage only');
      reconcile();
      return;
    }
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('velmora-saves');
    var settled = false;
    var done = function (err) {
      if (settled) return;
      settled = true;
      if (err) console.warn('velmora: cannot read progress from IndexedDB: ' + err);
      stores.indexedDB = !err;
      reconcile();
      removeRunDependency('velmora-saves');
    };
    // A browser that never answers must not keep the game from starting.
    setTimeout(function () { done('no answer from IndexedDB'); }, kSyncPatienceMs);
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
  });

  // Progress codes, to move progress to another browser or device: the record's text with a check sum, in
  // characters that survive being copied through chats and mail.
  function checksum(text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; ++i) {
      h ^= text.charCodeAt(i);
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return ('0000000' + h.toString(16)).slice(-8);
  }

  function toBase64(text) {
    var bytes = new TextEncoder().encode(text);
    var binary = '';
    for (var i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64(code) {
    var binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
  }

  // The record a code carries, or the reason it is refused. Only a text the game's preference store would read
  // as its own is accepted: an object of texts whose game record holds the four maps.
  function decodeCode(code) {
    var compact = String(code).replace(/\s+/g, '');
    if (compact.indexOf(codePrefix) !== 0) return {error: 'page.code_not_ours'};
    var body = compact.slice(codePrefix.length);
    var dot = body.lastIndexOf('.');
    if (dot < 0) return {error: 'page.code_incomplete'};
    var text;
    try {
      text = fromBase64(body.slice(0, dot));
    } catch (e) {
      return {error: 'page.code_damaged'};
    }
    if (checksum(text) !== body.slice(dot + 1)) {
      return {error: 'page.code_damaged'};
    }
    try {
      var prefs = JSON.parse(text);
      var ok = prefs && typeof prefs === 'object' && !Array.isArray(prefs) && typeof prefs.GamePrefs === 'string' &&
               Object.keys(prefs).every(function (k) { return typeof prefs[k] === 'string'; });
      var game = ok && JSON.parse(prefs.GamePrefs);
      ok = ok && game && typeof game === 'object' &&
           ['intValues', 'floatValues', 'boolValues', 'stringValues'].every(function (m) {
             return game[m] && Array.isArray(game[m].keys) && Array.isArray(game[m].values);
           });
      if (!ok) return {error: 'page.code_no_progress'};
    } catch (e) {
      return {error: 'page.code_no_progress'};
    }
    return {record: text};
  }

  Module.velmoraExportCode = function () {
    var text = readText(recordPath);
    if (text === null) return null;  // nothing saved yet
    return codePrefix + toBase64(text) + '.' + checksum(text);
  };

  Module.velmoraCheckCode = function (code) { return decodeCode(code).error || null; };

  // Replaces the record with the code's and calls `done(error)` once both stores have it (or refused it). The
  // game reads its record once, so the caller reloads the page afterwards. A refused code changes nothing.
  Module.velmoraImportCode = function (code, done) {
    var decoded = decodeCode(code);
    if (decoded.error) {
      done(decoded.error);
      return;
    }
    // The game's record in memory is the old one: no frame may save it over the new one before the reload.
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    FS.writeFile(recordPath, decoded.record);
    saved();
    if (!stores.indexedDB || stores.lastIndexedDB === false) {
      done(stores.lastCopy ? null : 'page.store_refused');
      return;
    }
    var wait = function () {
      if (syncing || again) setTimeout(wait, 50);
      else done(stores.lastCopy || stores.lastIndexedDB ? null : 'page.store_refused');
    };
    wait();
  };

  // Analytics logs are appended without a rename; they go out with the next save or when the page is left.
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module.calledRun) persist();
    });
  }

  // Browsers clear a site's storage under pressure, and Safari after a week unused: ask to be kept.
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) { stores.persisted = !!granted; }, function () { stores.persisted = false; });
  }
})();
