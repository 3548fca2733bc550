// Runs inside the module before the game starts: the saved games live in
// the browser's persistent storage (IndexedDB), mounted where a game folder
// that cannot be written keeps its saves ($XDG_DATA_HOME/zel/NAME).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  ENV['XDG_DATA_HOME'] = '/saves';
  ENV['XDG_CONFIG_HOME'] = '/saves/config';  // zel.ini: the options F10 changes
  addRunDependency('zel-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('zel: the saved games cannot be read: ' + error);
    removeRunDependency('zel-saves');
  });
});
// The packed game folder is read-only, as an installed game is.
Module['onRuntimeInitialized'] = function () {
  FS.chmod('/zel/game', 365);  // 0555
  // Whatever the game wrote since the last look goes to IndexedDB: while
  // the game waits, the page's own turn comes every few milliseconds.
  var syncing = false;
  Module['zelSync'] = function (done) {
    if (syncing) return;
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('zel: the saved games cannot be kept: ' + error);
      if (done) done(error);
    });
  };
  setInterval(Module['zelSync'], 1000);
  // The saved games kept for the packed game folder (for the page's test).
  Module['zelSavedGames'] = function () {
    try {
      return FS.readdir('/saves/zel/game').filter(function (name) { return name[0] !== '.'; });
    } catch (error) {
      return [];
    }
  };
  window.addEventListener('pagehide', function () { Module['zelSync'](); });
};
