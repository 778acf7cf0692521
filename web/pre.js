// Runs inside the module before main: where the progress store lives, how it reaches lasting
// storage, and what happens when the game ends. Shared by the page and by node.
(function () {
  var isNode = typeof window === 'undefined' && typeof process === 'object';
  // This emscripten streams the module with fetch() whenever one exists, and node's fetch takes
  // no file paths: under node the module is read from disk instead.
  if (isNode && typeof globalThis.fetch === 'function') globalThis.fetch = undefined;
  var started = 0;   // number of the last copy to IndexedDB asked for
  var finished = 0;  // number of the last copy that has finished
  var running = false;
  var retry = null;
  var lasting = true;  // false when there is no IndexedDB: then nothing can be copied

  function log(text) { (Module.printErr || console.error)('store: ' + text); }

  function copy() {
    if (running) return;
    running = true;
    var covering = started;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        // Quota or a closed database: keep the copy pending and try again shortly.
        log('cannot copy progress to IndexedDB (' + err + '); trying again');
        if (!retry) retry = setTimeout(function () { retry = null; copy(); }, 1000);
        return;
      }
      finished = Math.max(finished, covering);
      if (Module.onPersisted) Module.onPersisted(finished);
      if (started > finished) copy();
    });
  }

  // IndexedDB copies a file only when its time differs from the copy's, in milliseconds: a
  // write in the same millisecond as the last copy would be missed. Every write gets a new time.
  var lastTime = 0;
  function touch() {
    var t = Math.max(Date.now(), lastTime + 1);
    lastTime = t;
    FS.readdir('/data').forEach(function (name) {
      var path = '/data/' + name;
      if (FS.isFile(FS.stat(path).mode)) FS.utime(path, t, t);
    });
  }

  Module.bexaniPersist = function () {
    started += 1;
    if (lasting && !isNode) touch();
    if (!lasting) finished = started;  // said once at start: progress lasts for this tab only
    else copy();
    return started;
  };
  Module.bexaniPersisted = function () { return finished; };
  // True when no copy is waiting or running: everything written so far is in IndexedDB.
  Module.bexaniIdle = function () { return finished >= started && !running; };

  // While the game sleeps with nothing playing, the sound is stopped too: SDL's audio callback
  // would otherwise run on the page's thread dozens of times a second. Only a context stopped
  // here is started again at the wake; one that never started waits for the first touch.
  var soundAsleep = false;
  Module.bexaniSoundSleeps = function (asleep) {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (asleep && context.state === 'running') {
      soundAsleep = true;
      context.suspend();
    } else if (!asleep && soundAsleep) {
      soundAsleep = false;
      context.resume();
    }
  };

  Module.bexaniFirstFrame = function () {
    if (Module.onFirstFrame) Module.onFirstFrame();
  };

  Module.bexaniEnded = function (status) {
    Module.exitStatus = status;
    if (Module.onGameEnded) Module.onGameEnded(status);
    else if (isNode) process.exit(status);
  };

  // Under node an end without the game's own (a data file that did not load, say) is a failure.
  if (isNode) {
    process.on('exit', function () {
      if (Module.exitStatus === undefined) {
        console.error('bexani: stopped before the game ended');
        process.exitCode = 1;
      }
    });
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir('/data');
    if (isNode) {
      // No screen and no speakers: SDL's stand-ins, as the desktop tests use.
      ENV.SDL_VIDEODRIVER = 'dummy';
      ENV.SDL_AUDIODRIVER = 'dummy';
      // BEXANI_DATA_DIR names a real folder to keep the store in, as --data-dir does.
      var dir = process.env.BEXANI_DATA_DIR;
      if (dir) FS.mount(NODEFS, { root: dir }, '/data');
      return;
    }
    if (typeof indexedDB === 'undefined') {
      lasting = false;
      log('no IndexedDB here: progress lasts only while this page is open');
      return;
    }
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('bexani-store');
    FS.syncfs(true, function (err) {
      if (err) {
        lasting = false;
        log('cannot read progress from IndexedDB (' + err + '); it lasts only while this page is open');
      }
      removeRunDependency('bexani-store');
    });
  });
})();
