// Progress in the browser: the data folder is an IndexedDB-backed file system, read in before the program
// starts and written back after every save. The preference store saves by writing a temporary file and renaming
// it over the old one, so a rename into the data folder is the moment a save is complete.
(function () {
  var dataDir = '/data';
  var syncing = false;
  var again = false;

  function persist() {
    if (Module.velmoraSavesUnavailable) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('velmora: cannot store progress in IndexedDB: ' + err);
      else if (Module.onVelmoraSaved) Module.onVelmoraSaved();
      if (again) {
        again = false;
        persist();
      }
    });
  }
  Module.velmoraPersist = persist;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    var rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      rename(oldPath, newPath);
      if (String(newPath).indexOf(dataDir + '/') === 0) persist();
    };
    addRunDependency('velmora-saves');
    FS.syncfs(true, function (err) {
      if (err) {
        // Private windows and some embedded browsers refuse IndexedDB: the game still runs, progress lasts
        // until the page closes.
        Module.velmoraSavesUnavailable = true;
        console.warn('velmora: no IndexedDB, progress will not outlive this page: ' + err);
      }
      removeRunDependency('velmora-saves');
    });
  });

  // Analytics logs are appended without a rename; they go out with the next save or when the page is left.
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module.calledRun) persist();
    });
  }
})();
