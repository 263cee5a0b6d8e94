// The page's side of the web platform: the browser APIs the engine's web backends call. Linked with
// --js-library; each function is declared extern "C" where it is used.
mergeInto(LibraryManager.library, {
  goalrush_toggle_fullscreen: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  },

  // One GET through fetch. No cookies, no referrer, nothing cached: the game's requests carry nothing
  // about the player. The outcome goes to goalrush_fetch_done(id, outcome, status, body, length) with
  // outcome 0 reply, 1 refused or unreachable, 2 timed out, 3 too large, 4 failed otherwise.
  goalrush_fetch__deps: ['malloc', 'free'],
  goalrush_fetch: function(id, address, timeoutMs, maxBytes) {
    var url = UTF8ToString(address);
    var finished = false;
    var done = function(outcome, status, bytes) {
      if (finished) return;
      finished = true;
      var length = bytes ? bytes.length : 0;
      var pointer = length ? _malloc(length) : 0;
      if (pointer) HEAPU8.set(bytes, pointer);
      _goalrush_fetch_done(id, outcome, status, pointer, length);
      if (pointer) _free(pointer);
    };
    var controller = typeof AbortController != 'undefined' ? new AbortController() : null;
    var timer = setTimeout(function() {
      if (controller) controller.abort();
      done(2, 0, null);
    }, timeoutMs);
    var options = {method: 'GET', credentials: 'omit', cache: 'no-store', referrerPolicy: 'no-referrer'};
    if (controller) options.signal = controller.signal;
    fetch(url, options).then(function(response) {
      return response.arrayBuffer().then(function(body) {
        clearTimeout(timer);
        if (body.byteLength > maxBytes) return done(3, response.status, null);
        done(0, response.status, new Uint8Array(body));
      });
    }).catch(function(error) {
      clearTimeout(timer);
      // A cross-origin reply without permission, an unreachable host and a blocked address all
      // look the same from a page: a TypeError.
      done(error && error.name == 'TypeError' ? 1 : 4, 0, null);
    });
  },

  // A new tab that cannot reach back into the game's page. The scheme is checked once more, so
  // nothing but a web or store address is ever handed to the browser (never script).
  goalrush_open_tab: function(address) {
    var url = UTF8ToString(address);
    if (!/^(https?|market):/i.test(url)) return 0;
    window.open(url, '_blank', 'noopener,noreferrer');
    return 1;
  },

  // The asynchronous clipboard needs a secure page (https, or the machine itself); a phone on the
  // same network reaches the page over plain http, where only the old copy command works.
  $goalrushCopy: function(text) {
    var copyWithCommand = function() {
      var area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      try {
        document.execCommand('copy');
      } catch (e) {
      }
      document.body.removeChild(area);
    };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).catch(copyWithCommand);
    } else {
      copyWithCommand();
    }
  },

  goalrush_copy_text__deps: ['$goalrushCopy'],
  goalrush_copy_text: function(text) {
    goalrushCopy(UTF8ToString(text));
    return 1;
  },

  // The Web Share API where the browser has it (phones, mostly). When the player closes the sheet
  // nothing more happens; when the browser refuses it, the text is copied instead.
  goalrush_share_text__deps: ['$goalrushCopy'],
  goalrush_share_text: function(pointer) {
    var text = UTF8ToString(pointer);
    if (!navigator.share || !window.isSecureContext) return 0;
    if (navigator.canShare && !navigator.canShare({text: text})) return 0;
    navigator.share({text: text}).catch(function(error) {
      if (!error || error.name != 'AbortError') goalrushCopy(text);
    });
    return 1;
  },

  // The first frame is on the canvas: the loading note goes, and tests read the time it took.
  goalrush_first_frame: function() {
    window.goalrushFirstFrame = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
  },

  // The run is over (the player left from the menu, or the harness's limit was reached): the page
  // says so, and tests read the exit status.
  goalrush_run_ended: function(status) {
    window.goalrushEnded = status;
    var box = document.getElementById('message');
    if (box && box.hidden) {
      box.textContent = 'The game has ended. Reload the page to play again.';
      box.hidden = false;
    }
  },

  // The harness's options from the page's address, as a JSON list of [name, value] pairs.
  goalrush_address_options__deps: ['malloc'],
  goalrush_address_options: function() {
    var pairs = [];
    new URLSearchParams(window.location.search).forEach(function(value, name) {
      pairs.push([name, value]);
    });
    return allocateUTF8(JSON.stringify(pairs));
  },

  // The data folder lives in IndexedDB (IDBFS). Opening mounts it and copies what was saved into
  // memory, then calls goalrush_storage_opened(ok). Every persist afterwards writes the files that
  // changed since the last one in a single transaction, committed at once: a tab closed right after
  // is not waiting on a slower round trip first.
  $goalrushStorage: {db: null, known: {}, warned: false},

  goalrush_storage_open__deps: ['$IDBFS', '$FS', '$goalrushStorage'],
  goalrush_storage_open: function(folderPointer) {
    var folder = UTF8ToString(folderPointer);
    try {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('goalrush: cannot mount the data folder ' + folder + ': ' + e);
      _goalrush_storage_opened(0);
      return;
    }
    FS.syncfs(true, function(error) {
      var db = IDBFS.dbs[folder];
      if (error || !db) {
        console.warn('goalrush: saved progress cannot be read or kept in this browser (' + error + ')');
        _goalrush_storage_opened(0);
        return;
      }
      goalrushStorage.db = db;
      goalrushStorage.known = goalrushStorageTimes(folder);
      _goalrush_storage_opened(1);
    });
  },

  $goalrushStorageTimes__deps: ['$IDBFS', '$FS'],
  $goalrushStorageTimes: function(folder) {
    var times = {};
    IDBFS.getLocalSet(FS.lookupPath(folder).node.mount, function(error, local) {
      if (error) return;
      for (var path in local.entries) times[path] = local.entries[path]['timestamp'].getTime();
    });
    return times;
  },

  goalrush_storage_persist__deps: ['$IDBFS', '$goalrushStorage', '$goalrushStorageTimes'],
  goalrush_storage_persist: function(folderPointer) {
    var state = goalrushStorage;
    if (!state.db) return;
    var folder = UTF8ToString(folderPointer);
    var times = goalrushStorageTimes(folder);
    var changed = [];
    var removed = [];
    for (var path in times) {
      if (state.known[path] !== times[path]) changed.push(path);
    }
    for (var path in state.known) {
      if (!(path in times)) removed.push(path);
    }
    if (!changed.length && !removed.length) return;
    var transaction;
    try {
      transaction = state.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      if (!state.warned) console.warn('goalrush: cannot save progress: ' + e);
      state.warned = true;
      return;
    }
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    var ignore = function() {};
    changed.sort().forEach(function(path) {
      IDBFS.loadLocalEntry(path, function(error, entry) {
        if (error) return;
        IDBFS.storeRemoteEntry(store, path, entry, ignore);
      });
    });
    removed.sort().reverse().forEach(function(path) {
      IDBFS.removeRemoteEntry(store, path, ignore);
    });
    state.known = times;
    transaction.onerror = function(event) {
      event.preventDefault();
    };
    transaction.onabort = function() {
      // Everything is written again next time.
      state.known = {};
      if (!state.warned) console.warn('goalrush: saving progress failed: ' + transaction.error);
      state.warned = true;
    };
    if (transaction.commit) transaction.commit();
  },
});
