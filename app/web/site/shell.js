// The page around the game: one tab at a time, the saved games in IndexedDB,
// the page's life cycle as the app's, the back button as the back key, and
// the service worker that keeps the game playable offline.
'use strict';
(function () {
  const DATA = '/data';
  const LOCK = 'quillmoor-desk-game';
  const canvas = document.getElementById('canvas');
  const splash = document.getElementById('splash');
  const notice = document.getElementById('notice');

  // Tests and the bench read this; nothing in the page depends on it.
  const state = window.qdState = {
    started: false, ended: false, syncs: 0, syncErrors: 0, otherTab: false,
    commitsStarted: 0, durableAt: 0, lastCommitMs: 0, aside: [],
    marks: {},
  };
  const mark = (name) => { state.marks[name] = performance.now(); };

  function showNotice(text, { banner = false, onTap = null } = {}) {
    notice.textContent = text;
    notice.className = 'shown' + (banner ? ' banner' : '');
    notice.onclick = onTap || (() => { notice.className = ''; });
  }

  // --- the saved games in IndexedDB: one record a file of /data, in the
  // layout earlier builds wrote (database "/data", store "FILE_DATA", each
  // record { timestamp, mode, contents } under the file's path).
  const DB_NAME = DATA, DB_VERSION = 21, FILES = 'FILE_DATA';
  const ASIDE_MARK = '.bad-';
  let db = null;
  let canWrite = false;      // false until the whole database was read
  let failureShown = false;
  let commitQueued = false;
  const inDatabase = new Set();  // the paths with a record of ours
  const changed = new Set();     // the paths written, renamed or removed since the last commit

  function reportWriteFailure(err, text) {
    state.syncErrors++;
    console.warn('quillmoor-desk: saving to this browser failed:', err);
    if (failureShown) return;
    failureShown = true;
    showNotice(text || ('Your game could not be saved in this browser (its storage is full or turned off). ' +
               'It will be lost when this page closes. Tap to go on playing.'), { banner: true });
  }

  // What a record of `path` holds now: the file, or null when there is none.
  function fileRecord(FS, path) {
    let st;
    try { st = FS.stat(path); } catch (e) { return null; }
    if (!FS.isFile(st.mode)) return null;
    return { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };
  }

  // Everything the game changed since the last commit, in one transaction
  // started now: the save is whole in the database or absent, and a page closed
  // once it is started keeps it. Only the files the game wrote are put, and
  // only the ones it removed are deleted.
  function commit() {
    commitQueued = false;
    if (changed.size === 0) return;
    const paths = [...changed];
    changed.clear();
    if (!canWrite) {
      if (db === null) reportWriteFailure('no database');
      return;
    }
    const FS = Module.FS;
    const startedAt = performance.now();
    let tx;
    try {
      tx = db.transaction(FILES, 'readwrite', { durability: 'strict' });
      const files = tx.objectStore(FILES);
      for (const path of paths) {
        const record = fileRecord(FS, path);
        if (record) {
          files.put(record, path);
          inDatabase.add(path);
        } else if (inDatabase.has(path)) {
          files.delete(path);
          inDatabase.delete(path);
        }
      }
    } catch (err) {
      paths.forEach((p) => changed.add(p));  // the next save tries them again
      reportWriteFailure(err);
      return;
    }
    // Committed now, not when the event loop next turns: a page being
    // unloaded (a reload in its pagehide) never turns it again, and the
    // browser dropped the transaction with the page.
    if (tx.commit) tx.commit();
    state.commitsStarted++;
    tx.oncomplete = () => {
      state.syncs++;
      state.durableAt = performance.now();
      state.lastCommitMs = state.durableAt - startedAt;
    };
    tx.onabort = () => {
      paths.forEach((p) => changed.add(p));
      reportWriteFailure(tx.error || 'aborted');
    };
  }
  function noteChange(path) {
    changed.add(path);
    // After the code that wrote it returns: a save is all its files at once.
    if (!commitQueued) { commitQueued = true; queueMicrotask(commit); }
  }
  // Every change under /data ends in one of these: a written file closed, a
  // rename over the old file, a removal.
  function watchDataWrites(FS) {
    const inData = (p) => typeof p === 'string' && p.startsWith(DATA + '/');
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = stream && inData(stream.path) && (stream.flags & 3) !== 0;
      const path = wrote ? stream.path : null;
      const r = close.apply(this, arguments);
      if (path) noteChange(path);
      return r;
    };
    for (const name of ['rename', 'unlink']) {
      const original = FS[name];
      FS[name] = function (a, b) {
        const r = original.apply(this, arguments);
        if (inData(a)) noteChange(a);
        if (inData(b)) noteChange(b);
        return r;
      };
    }
  }

  const request = (r) => new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  function openDatabase() {
    const open = indexedDB.open(DB_NAME, DB_VERSION);
    open.onupgradeneeded = () => {
      const d = open.result;
      if (!d.objectStoreNames.contains(FILES)) d.createObjectStore(FILES).createIndex('timestamp', 'timestamp');
    };
    return request(open);
  }
  function utcStamp() {
    return new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');
  }
  // A file of ours: a plain name in /data, a regular file, bytes.
  function soundFile(FS, key, value) {
    return value !== null && typeof value === 'object' && typeof value.mode === 'number' &&
      FS.isFile(value.mode) && value.contents instanceof Uint8Array;
  }
  function fileName(key) {
    if (typeof key !== 'string' || !key.startsWith(DATA + '/')) return null;
    const name = key.slice(DATA.length + 1);
    return name && name !== '.' && name !== '..' && !name.includes('/') ? name : null;
  }

  // Each record on its own: a sound file goes into /data as it is; one that is
  // not (a wrong mode, no contents, not bytes) is moved to a name of its own
  // that no save writes, so that it is kept and never written over; a key that
  // names no file of ours is left where it is. A database that cannot be read
  // through is never written: the session plays without saving.
  async function readDatabase(FS) {
    db = await openDatabase();
    const tx = db.transaction(FILES, 'readonly');
    const files = tx.objectStore(FILES);
    const keys = await request(files.getAllKeys());
    const damaged = [];
    await Promise.all(keys.map((key) => new Promise((resolve) => {
      const get = files.get(key);
      get.onsuccess = () => {
        const value = get.result, name = fileName(key);
        if (key === DATA) {
          // the directory itself
        } else if (name === null) {
          state.aside.push(String(key));
        } else if (!soundFile(FS, key, value)) {
          if (name.includes(ASIDE_MARK)) state.aside.push(key);
          else damaged.push([key, value]);
        } else {
          FS.writeFile(key, value.contents);
          inDatabase.add(key);
        }
        resolve();
      };
      get.onerror = (e) => {
        e.preventDefault();  // this record alone
        state.aside.push(String(key));
        resolve();
      };
    })));
    if (damaged.length === 0) return;
    const move = db.transaction(FILES, 'readwrite', { durability: 'strict' });
    const into = move.objectStore(FILES);
    const stamp = utcStamp();
    for (const [key, value] of damaged) {
      let aside = key + ASIDE_MARK + stamp;
      for (let n = 1; keys.includes(aside); ++n) aside = key + ASIDE_MARK + stamp + '-' + n;
      into.put(value, aside);
      into.delete(key);
      state.aside.push(aside);
    }
    await new Promise((resolve, reject) => {
      move.oncomplete = resolve;
      move.onabort = () => reject(move.error);
    });
    console.warn('quillmoor-desk: saved records kept aside:', damaged.map(([k]) => k).join(', '));
  }
  // Calls `done` once every commit started so far has ended.
  function whenWritten(done) {
    if (!canWrite || db === null) { done(); return; }
    const tx = db.transaction(FILES, 'readonly');
    tx.objectStore(FILES).count();
    tx.oncomplete = tx.onabort = () => done();
  }
  function mountData() {
    const FS = Module.FS;
    FS.mkdir(DATA);
    Module.addRunDependency('qd-data');
    mark('dataReading');
    readDatabase(FS).then(() => { canWrite = true; }, (err) => {
      // A browser without storage (private mode) still plays; it says so once.
      // A database that exists but could not be read is left as it is.
      reportWriteFailure(err, db === null ? null
        : 'Your saved game could not be read in this browser, so it is left as it was and this session is not ' +
          'saved. Tap to go on playing.');
    }).then(() => {
      mark('dataRead');
      watchDataWrites(FS);
      Module.removeRunDependency('qd-data');
    });
  }

  // --- the page's life cycle is the app's
  function pageHidden() {
    if (!state.started || state.ended) return;
    Module._qd_page_hidden();
    commit();  // at once: a hidden page may never run another task
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') pageHidden();
    else if (state.started && !state.ended) Module._qd_page_shown();
  });
  window.addEventListener('pagehide', pageHidden);
  window.addEventListener('pageshow', (e) => {
    if (e.persisted && state.started && !state.ended) Module._qd_page_shown();
  });

  // --- the back button is the back key
  // One entry of our own sits on top of the page's; going back from it is
  // the back key, and the entry is put back. Chrome skips entries a page
  // added before the user touched it, so it is added on the first touch.
  let trapped = false;
  function trapBack() {
    if (trapped || !state.started || state.ended) return;
    trapped = true;
    history.pushState({ quillmoor: 1 }, '');
  }
  window.addEventListener('pointerdown', trapBack, true);
  window.addEventListener('keydown', trapBack, true);
  window.addEventListener('popstate', () => {
    if (!trapped || state.ended) return;
    history.pushState({ quillmoor: 1 }, '');
    Module._qd_back();
  });

  // --- sound: browsers start audio only after a touch; SDL resumes its
  // context on that touch itself.

  function gameEnded() {
    state.ended = true;
    // The quit prompt's OK: the game has saved; write it out, then go back to
    // where the page came from (past our own entry).
    commit();
    whenWritten(() => {
      if (trapped) history.go(-2); else history.back();
      setTimeout(() => showNotice('Quillmoor Desk is closed. Tap to play again.', {
        onTap: () => location.reload(),
      }), 600);
    });
  }

  function gameStarted() {
    mark('gameStarted');
    state.started = true;
    canvas.focus();
  }
  // A colour over the frame's design area (given in the canvas's pixels), its
  // alpha 0 to 255: the canvas shows through at 1 - alpha over that colour
  // (black around it, as the frame's bars are), which is the frame blended
  // with it; the compositor does it, so a fade costs the game no pixel of its own.
  const cover = document.getElementById('cover');
  function coverFrames(r, g, b, a, x, y, w, h) {
    if (a === 0) {
      cover.style.display = 'none';
      canvas.style.opacity = '';
      return;
    }
    const box = canvas.getBoundingClientRect();
    const unit = box.width / canvas.width;
    Object.assign(cover.style, {
      display: 'block', left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px`,
    });
    Object.assign(cover.firstChild.style, {
      left: `${x * unit}px`, top: `${y * unit}px`, width: `${w * unit}px`, height: `${h * unit}px`,
      background: `rgb(${r}, ${g}, ${b})`,
    });
    canvas.style.opacity = String(1 - a / 255);
  }

  // The game's own splash is on the canvas: ours goes.
  function firstFrame() {
    mark('firstFrame');
    splash.remove();
  }

  function startGame() {
    mark('gameLoading');
    window.Module = {
      canvas,
      canvasOverlay: document.getElementById('layer'),
      preRun: [mountData],
      qdGameStarted: gameStarted,
      qdFirstFrame: firstFrame,
      qdCover: coverFrames,
      qdGameEnded: gameEnded,
      qdNotice: (text) => showNotice(text + ' Tap to go on playing.', { banner: true }),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => showNotice('Quillmoor Desk stopped: ' + what + '. Tap to start it again.', {
        onTap: () => location.reload(),
      }),
    };
    const script = document.createElement('script');
    script.src = 'quillmoor-desk.js';
    script.onerror = () => showNotice('The game could not be loaded. Tap to try again.', {
      onTap: () => location.reload(),
    });
    document.body.appendChild(script);
  }

  // --- one tab at a time: whoever holds the lock plays; it is held for the
  // page's whole life and let go by the browser when the page goes.
  function anotherTab() {
    state.otherTab = true;
    splash.remove();
    showNotice('Quillmoor Desk is open in another tab or window. Close it there, then tap here to play.', {
      onTap: () => location.reload(),
    });
  }
  // A reload's new page may ask before the old one has let go: a lock still
  // held after a short wait is another tab's.
  const LOCK_WAIT_MS = 2500;
  function withTheLock(start) {
    if (navigator.locks && navigator.locks.request) {
      const give = new AbortController();
      const timer = setTimeout(() => give.abort(), LOCK_WAIT_MS);
      navigator.locks.request(LOCK, { signal: give.signal }, () => {
        clearTimeout(timer);
        start();
        return new Promise(() => {});  // held until the page goes
      }).catch((err) => {
        if (err && err.name === 'AbortError') anotherTab(); else start();
      });
      return;
    }
    // No Web Locks: ask the other tabs over a channel, and answer them.
    if (!('BroadcastChannel' in window)) { start(); return; }
    const channel = new BroadcastChannel(LOCK);
    let playing = false, refused = false;
    channel.onmessage = (e) => {
      if (e.data === 'who-plays' && playing) channel.postMessage('i-play');
      if (e.data === 'i-play' && !playing) refused = true;
    };
    channel.postMessage('who-plays');
    setTimeout(() => {
      if (refused) { anotherTab(); return; }
      playing = true;
      start();
    }, 200);
  }

  mark('shell');
  withTheLock(startGame);

  // --- offline: the service worker keeps every file of this build
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((err) => {
        console.warn('quillmoor-desk: no offline copy:', err);
      });
    });
  }
})();
