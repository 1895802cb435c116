// The page around the game: the canvas the back surface is shown on, the keyed pictures, the
// sounds, the keys and buttons, the stage list and the stored files. No rules live here: the wasm
// session decides everything.
"use strict";

(function () {
  const kWidth = 640, kHeight = 481;
  const pictureNames = ["maptip", "pipo", "migi", "title"];
  // Which pictures draw without the pixels of their key colour (as the game cuts them).
  const pictureKeys = [null, 0x000000, 0xff00ff, null];
  const soundNames = ["bane", "boko", "idou", "sakebi", "start", "touyu", "yutanpo"];
  const savedFolder = "/saved";
  const stageFolder = savedFolder + "/stages";

  const screen = document.getElementById("screen");
  const shown = screen.getContext("2d");
  const back = document.createElement("canvas");
  back.width = kWidth;
  back.height = kHeight;
  const draw = back.getContext("2d");
  const pictures = [];
  let audio = null;
  const soundData = {};
  const soundBuffers = {};
  let game = null;
  let animating = false;
  let stageFiles = [];
  let screenZoom = 1;
  const messageLine = document.getElementById("message");

  function colour(rgb) { return "#" + (rgb >>> 0).toString(16).padStart(6, "0"); }

  function loadPicture(name, key) {
    return new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const c = canvas.getContext("2d");
        c.drawImage(image, 0, 0);
        if (key !== null) {
          const data = c.getImageData(0, 0, canvas.width, canvas.height);
          const p = data.data;
          const r = key >> 16 & 255, g = key >> 8 & 255, b = key & 255;
          for (let i = 0; i < p.length; i += 4) {
            if (p[i] === r && p[i + 1] === g && p[i + 2] === b) p[i + 3] = 0;
          }
          c.putImageData(data, 0, 0);
        }
        resolve(canvas);
      };
      image.onerror = () => reject(new Error("The picture \"" + name + "\" could not be read."));
      image.src = "pictures/" + name + ".png";
    });
  }

  // The largest whole zoom whose device pixels fit the viewport's (at least 1), or the one the
  // settings chose; the canvas's CSS size is its device pixels over the ratio, so each game pixel is
  // a whole square of device pixels at any ratio. A screen narrower than the game at zoom 1 scrolls
  // sideways, kept on the hero, rather than blur.
  function wholeZoom(viewWidth, viewHeight, ratio, chosen) {
    if (chosen > 0) return chosen;
    return Math.max(1, Math.floor(Math.min(viewWidth * ratio / kWidth, viewHeight * ratio / kHeight)));
  }

  // The canvas's own pixels: the game's screen, and at its right and bottom the fewest black ones that
  // make its CSS size whole CSS pixels, which the browser maps to device pixels one for one (at a
  // CSS size of 240.5, say, it would stretch one row twice).
  function paddedSize(size, zoom, ratio) {
    for (let extra = 0; extra < 8; ++extra) {
      const css = (size + extra) * zoom / ratio;
      if (Math.abs(css - Math.round(css)) < 1e-6) return size + extra;
    }
    return size;
  }

  function fitZoom() {
    const ratio = window.devicePixelRatio || 1;
    const view = document.documentElement;
    // The canvas takes what the buttons and the message line leave of the height.
    const room = Math.max(kHeight / ratio, window.innerHeight - 120);
    const zoom = wholeZoom(view.clientWidth, room, ratio, settings.zoom);
    const width = paddedSize(kWidth, zoom, ratio), height = paddedSize(kHeight, zoom, ratio);
    if (screen.width !== width || screen.height !== height) {
      // A canvas given a new size is cleared: the last frame goes back on.
      screen.width = width;
      screen.height = height;
      shown.fillStyle = "#000";
      shown.fillRect(0, 0, width, height);
      shown.drawImage(back, 0, 0);
    }
    screen.style.width = Math.round(width * zoom / ratio * 1e6) / 1e6 + "px";
    screen.style.height = Math.round(height * zoom / ratio * 1e6) / 1e6 + "px";
    screenZoom = zoom;
    followHero();
  }

  function followHero() {
    const frame = document.getElementById("screen-frame");
    if (!game || frame.scrollWidth <= frame.clientWidth) return;
    const scale = screen.getBoundingClientRect().width / kWidth;
    frame.scrollLeft = Math.max(0, (game._web_hero_x() + 10) * scale - frame.clientWidth / 2);
  }

  // Every text drawn since the test last asked, for the tests to read the screens' words.
  let drawnTexts = [];
  const page = {
    ready: () => pictures.length === 4,
    fillRect: (x, y, w, h, rgb) => { draw.fillStyle = colour(rgb); draw.fillRect(x, y, w, h); },
    drawPattern: (picture, n, x, y, w, h) => { draw.drawImage(pictures[picture], n * w, 0, w, h, x, y, w, h); },
    font: (rgb, pixels, bold, italic) => {
      draw.fillStyle = colour(rgb);
      draw.font = (italic ? "italic " : "") + (bold ? "bold " : "") + pixels + "px IPAPGothic";
      draw.textBaseline = "top";
    },
    text: (x, y, text) => {
      draw.fillText(text, x, y);
      // Only the latest are kept: a long game must not fill the memory with them.
      if (drawnTexts.length >= 4000) drawnTexts.splice(0, 1000);
      drawnTexts.push(text);
    },
    textWidth: (text) => Math.ceil(draw.measureText(text).width),
    present: () => { shown.drawImage(back, 0, 0); },
    soundsReady: () => audio !== null,
    play: (name) => {
      const buffer = soundBuffers[name];
      if (!audio || !buffer) return;
      const voice = audio.createBufferSource();
      voice.buffer = buffer;
      voice.connect(audio.destination);
      voice.start();
    },
    changed: () => { updateButtons(); startFrames(); },
    ask: (kind, id, state) => askWorker(kind, id, state),
    drop: (kind) => dropWorker(kind),
    vibrate: (name) => {
      if (navigator.vibrate) navigator.vibrate(vibrations[name] || 50);
    },
    message: (text) => { messageLine.textContent = text; },
    kept: () => { storeFiles().then(() => { showStageList(); window.slidoraTest.kept += 1; }); },
    // The set is played through (its ending seen, when earned): the list, with its new scores.
    setEnded: () => {
      showStageList();
      document.getElementById("stages").scrollIntoView({block: "start"});
      window.slidoraTest.setEnded += 1;
    },
  };
  const vibrations = {"壁に衝突": 60, "ゲームオーバー": [200, 100, 200]};

  // The searches: a Web Worker for each kind of question (hint, dead end, best game), so the page
  // keeps drawing while one runs. A question asked while its worker is still busy with an older one,
  // or dropped, ends that worker: a search cannot be stopped otherwise. A new one starts when needed.
  // The fourth kind is the page's own: the proven best of a stage of the player's.
  const kStageBest = 3;
  const searchWorkers = [null, null, null, null];
  const searchBusy = [false, false, false, false];
  // When each kind's question went out and how long its last answer took, for the test's figures.
  const searchAsked = [0, 0, 0, 0];
  const searchTrips = [null, null, null, null];

  function workerFor(kind) {
    if (searchWorkers[kind]) return searchWorkers[kind];
    const worker = new Worker("search-worker.js");
    worker.onmessage = (e) => {
      const a = e.data;
      searchBusy[kind] = false;
      searchTrips[kind] = performance.now() - searchAsked[kind];
      game.ccall("web_search_answer", null, ["number", "number", "number", "number", "number", "number", "string"],
                 [a.kind, a.id, a.a, a.b, a.c, a.d, a.moves]);
      if (kind === kStageBest) { showStageList(); askStageBests(); }
      updateButtons();
      startFrames();
    };
    worker.onerror = (e) => {
      e.preventDefault();
      const id = worker.questionId;
      endWorker(kind);
      if (kind === kStageBest) {
        game.ccall("web_search_answer", null, ["number", "number", "number", "number", "number", "number", "string"],
                   [kind, id, 0, 0, -1, 0, ""]);
        askStageBests();
      } else {
        game._web_search_failed(kind, id);
      }
      updateButtons();
      startFrames();
    };
    searchWorkers[kind] = worker;
    return worker;
  }

  function endWorker(kind) {
    if (searchWorkers[kind]) searchWorkers[kind].terminate();
    searchWorkers[kind] = null;
    searchBusy[kind] = false;
  }

  function askWorker(kind, id, state) {
    if (searchBusy[kind]) endWorker(kind);
    const worker = workerFor(kind);
    worker.questionId = id;
    searchBusy[kind] = true;
    searchAsked[kind] = performance.now();
    worker.postMessage({kind: kind, id: id, state: state}, [state.buffer]);
  }

  function dropWorker(kind) { if (searchBusy[kind]) endWorker(kind); }

  // Browsers let sound start only after the player's first key or touch.
  function startAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    for (const name of soundNames) {
      if (!soundData[name]) continue;
      audio.decodeAudioData(soundData[name].slice(0)).then((b) => { soundBuffers[name] = b; }, () => {});
    }
  }

  function startFrames() {
    if (animating || !game) return;
    animating = true;
    requestAnimationFrame(frame);
  }

  function frame() {
    const more = game._web_frame();
    followHero();
    if (more) requestAnimationFrame(frame); else animating = false;
  }

  function updateButtons() {
    // One button pauses and continues, as the desktop's menu item does.
    const pause = document.getElementById("pause-button");
    const paused = game.ccall("web_can", "number", ["string"], ["continue"]) === 1;
    pause.dataset.command = paused ? "continue" : "pause";
    pause.textContent = paused ? "Continue" : "Pause";
    for (const button of document.querySelectorAll("#controls button[data-command]")) {
      button.disabled = !game.ccall("web_can", "number", ["string"], [button.dataset.command]);
    }
    document.getElementById("keep-button").disabled = game._web_can_keep() !== 1;
  }

  // A linked or made stage kept among the player's stages, as the desktop keeps one: from then on it
  // keeps its best score and is listed, and the game goes on from its file.
  async function keepStage() {
    const kept = game.ccall("web_keep_stage", "string", ["string"], [stageFolder]);
    if (!kept) return;
    await storeFiles();
    showStageList();
    askStageBests();
    startStage(kept);
    page.message("Kept as " + kept.substring(kept.lastIndexOf("/") + 1));
  }

  function storeFiles() {
    return new Promise((resolve) => game.FS.syncfs(false, (error) => {
      if (error) page.message("The best score could not be stored in this browser: " + error);
      resolve();
    }));
  }

  function loadFiles() {
    return new Promise((resolve) => game.FS.syncfs(true, () => resolve()));
  }

  // The shipped stages, copied once into the stored folder, where their best scores are kept.
  function copyShippedStages() {
    const FS = game.FS;
    if (!FS.analyzePath(stageFolder).exists) FS.mkdir(stageFolder);
    game.ccall("web_read_index", "number", ["string"], ["/shipped/index.tsv"]);
    for (const file of FS.readdir("/shipped")) {
      if (!/\.ST2$/i.test(file)) continue;
      const target = stageFolder + "/" + file;
      if (!FS.analyzePath(target).exists) FS.writeFile(target, FS.readFile("/shipped/" + file));
    }
  }

  // The list in the desktop's order (the shipped set's, then the player's own stages by name), which
  // Next Stage follows too: the player's best, then the best any game can make.
  function showStageList() {
    const listing = game.ccall("web_stage_list", "string", ["string"], [stageFolder]);
    stageFiles = listing.split("\n").filter((line) => line).map((line) => {
      const [path, title, bestPossible, score] = line.split("\t");
      return {path, title, bestPossible: Number(bestPossible), score: Number(score)};
    });
    const list = document.getElementById("stages");
    const caption = (stage, i) => (i + 1) + ". " + stage.title + "  " + (stage.score >= 0 ? stage.score : "—") + " / " +
                                  (stage.bestPossible >= 0 ? stage.bestPossible : "?");
    // The same stages: only the scores change, and a button the player is about to press stays.
    const shown = Array.from(list.querySelectorAll("button[data-stage]"));
    if (shown.length === stageFiles.length && shown.every((button, i) => button.dataset.path === stageFiles[i].path)) {
      shown.forEach((button, i) => { button.textContent = caption(stageFiles[i], i); });
      return;
    }
    list.textContent = "";
    stageFiles.forEach((stage, i) => {
      const item = document.createElement("li");
      const button = document.createElement("button");
      button.textContent = caption(stage, i);
      button.dataset.stage = String(i + 1);
      button.dataset.path = stage.path;
      button.addEventListener("click", () => startStage(stage.path));
      const save = document.createElement("button");
      save.className = "export";
      save.textContent = "↓";
      save.title = "Export";
      save.dataset.export = String(i + 1);
      save.addEventListener("click", () => exportStage(stage.path));
      item.append(button, save);
      list.appendChild(item);
    });
  }

  // The player's own stages have no shipped best: a worker works each one out in turn, and the list
  // and the result screens show it once proven.
  function askStageBests() {
    if (searchBusy[kStageBest]) return;
    for (const stage of stageFiles) {
      if (stage.bestPossible >= 0) continue;
      if (game.ccall("web_ask_stage_best", "number", ["string"], [stage.path])) return;
    }
  }

  function startStage(path) {
    startAudio();
    page.message("");
    game.ccall("web_start_stage", "number", ["string", "number"], [path, -1]);
    screen.scrollIntoView({block: "start"});
    updateButtons();
    startFrames();
  }

  // A link's "#stage=CODE": that stage, played at once as a test play (nothing is kept of it).
  function startLinkedStage() {
    const mark = "#stage=";
    if (!location.hash.startsWith(mark)) return;
    page.message("");
    game.ccall("web_start_code", "number", ["string"], [decodeURIComponent(location.hash.slice(mark.length))]);
    updateButtons();
    startFrames();
  }

  // The stage on screen as a link (with the player's route once a game has ended): into the
  // clipboard where the browser allows it, and shown on the message line in any case.
  function share() {
    const code = game.ccall("web_stage_code", "string", [], []);
    if (!code) {
      page.message("Start a stage to share it.");
      return;
    }
    const link = location.origin + location.pathname + "#stage=" + code;
    window.slidoraTest.shared = link;
    page.message(link);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).catch(() => {});
  }

  // Made stages come from a Web Worker of their own (generate-worker.js): a hard or expert stage
  // takes seconds, and the page keeps drawing and listening meanwhile. One stage is made at a time;
  // Cancel, or a new stage asked for, ends the worker (a making cannot be stopped otherwise).
  let makingWorker = null;
  let making = null;  // {id, resolve} of the stage being made
  let lastMakingId = 0;

  function stopMaking() {
    if (makingWorker) makingWorker.terminate();
    makingWorker = null;
    if (making) making.resolve(null);
    making = null;
    document.getElementById("random-cancel").hidden = true;
  }

  // Resolves to {hash, best, content} (hash and content empty when the seed makes no stage), or null
  // when cancelled or the worker failed.
  function makeStage(seed, difficulty, size) {
    if (making) stopMaking();
    if (!makingWorker) {
      makingWorker = new Worker("generate-worker.js");
      makingWorker.onmessage = (e) => {
        if (!making || e.data.id !== making.id) return;
        const done = making;
        making = null;
        document.getElementById("random-cancel").hidden = true;
        done.resolve(e.data);
      };
      makingWorker.onerror = (e) => {
        e.preventDefault();
        stopMaking();
        page.message("The stage could not be made in this browser.");
      };
    }
    return new Promise((resolve) => {
      making = {id: ++lastMakingId, resolve: resolve};
      document.getElementById("random-cancel").hidden = false;
      makingWorker.postMessage({id: making.id, seed: seed, difficulty: difficulty, size: size});
    });
  }

  // A made stage, the same as the desktop's for the same seed; "Random" draws a fresh seed first.
  // Only a new seed comes from Math.random: the stage depends on the seed alone.
  async function playRandomStage(fresh) {
    const field = document.getElementById("random-seed");
    if (fresh || !/^[0-9]+$/.test(field.value)) field.value = String(Math.floor(Math.random() * 1e9));
    const seed = field.value;
    const difficulty = document.getElementById("random-difficulty").value;
    const size = document.getElementById("random-size").value;
    startAudio();
    page.message("Making the stage…");
    const made = await makeStage(seed, difficulty, size);
    if (!made) return;  // cancelled: the message says so already
    if (!made.content) {
      page.message("No stage could be made from this seed.");
      return;
    }
    if (!game.ccall("web_play_made", "number", ["string", "number", "string", "string", "string"],
                    [made.content, made.best, difficulty, size, seed])) {
      page.message("A made stage starts once the game under way has ended.");
      return;
    }
    page.message("Random " + difficulty + " " + size + ", seed " + seed + " — 目標 / Target: " + made.best);
    screen.scrollIntoView({block: "start"});
    updateButtons();
    startFrames();
  }

  // Today's Stage, the desktop's: the local date (YYYYMMDD) as the seed, at medium difficulty and size.
  function playTodaysStage() {
    const now = new Date();
    document.getElementById("random-seed").value =
        String(now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate());
    document.getElementById("random-difficulty").value = "medium";
    document.getElementById("random-size").value = "medium";
    return playRandomStage(false);
  }

  function cancelMaking() {
    stopMaking();
    page.message("The stage was not made: cancelled.");
  }

  // A stage with its best score as a .ST2 file of the player's: the very bytes kept here, which are
  // the bytes the desktop writes, so nothing is lost when the browser clears its storage.
  function stageBytes(path) { return game.FS.readFile(path); }

  function exportStage(path) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([stageBytes(path)], {type: "application/octet-stream"}));
    link.download = path.substring(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // A stage file the player brings (picker or drop): checked as the desktop checks one, kept beside
  // the shipped ones and started.
  async function importStage(file) {
    startAudio();
    if (file.size > game._web_max_stage_bytes()) {
      game.ccall("web_too_large", null, ["string"], [file.name]);
      return false;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const kept = game.ccall("web_import_stage", "string", ["string", "array", "number", "string"],
                            [file.name, bytes, bytes.length, stageFolder]);
    if (!kept) return false;
    await storeFiles();
    showStageList();
    askStageBests();
    startStage(kept);
    return true;
  }

  // The same keys as the desktop: arrows or W A S D for directions.
  const directionKeys = {ArrowUp: 0, ArrowDown: 1, ArrowRight: 2, ArrowLeft: 3, KeyW: 0, KeyS: 1, KeyD: 2, KeyA: 3};
  function commandOfKey(e) {
    if ((e.ctrlKey && e.code === "KeyZ" && !e.shiftKey) || e.code === "Backspace") return "undo";
    if (e.ctrlKey && (e.code === "KeyY" || (e.shiftKey && e.code === "KeyZ"))) return "redo";
    if (!e.ctrlKey && e.code === "KeyH") return "hint";
    if (e.code === "Escape") return "stop";
    if (e.code === "Space") return "faster";
    if (!e.ctrlKey && e.code === "KeyB") return "best";
    if (!e.ctrlKey && e.code === "KeyM") return "solution";
    if (!e.ctrlKey && e.code === "KeyN") return "next";
    // At a game's end the next stage; after the set's last one the ending, then the list.
    if (e.code === "Enter" || e.code === "NumpadEnter") return "next";
    return null;
  }

  function listen() {
    window.addEventListener("keydown", (e) => {
      // A dialog that is open takes the keys.
      if (document.querySelector("dialog[open]")) return;
      startAudio();
      if (e.code in directionKeys && !e.ctrlKey && !e.altKey) {
        e.preventDefault();
        if (!e.repeat) game._web_key(directionKeys[e.code], 1);
        startFrames();
        return;
      }
      const command = commandOfKey(e);
      // Enter is the buttons' own key too: it is taken only where it goes on from a game's end.
      const taken = command && (command !== "next" || game.ccall("web_can", "number", ["string"], ["next"]) === 1);
      if (taken) {
        e.preventDefault();
        game.ccall("web_command", null, ["string"], [command]);
        updateButtons();
        startFrames();
      }
    });
    window.addEventListener("keyup", (e) => {
      if (e.code in directionKeys) game._web_key(directionKeys[e.code], 0);
    });
    window.addEventListener("blur", () => { for (let d = 0; d < 4; ++d) game._web_key(d, 0); });
    window.addEventListener("pointerdown", startAudio);
    for (const button of document.querySelectorAll("#controls button[data-command]")) {
      button.addEventListener("click", () => {
        game.ccall("web_command", null, ["string"], [button.dataset.command]);
        updateButtons();
        startFrames();
      });
    }
    document.getElementById("share-button").addEventListener("click", share);
    document.getElementById("keep-button").addEventListener("click", keepStage);
    window.addEventListener("hashchange", startLinkedStage);
    document.getElementById("random-button").addEventListener("click", () => playRandomStage(true));
    document.getElementById("seed-button").addEventListener("click", () => playRandomStage(false));
    document.getElementById("today-button").addEventListener("click", playTodaysStage);
    document.getElementById("random-cancel").addEventListener("click", cancelMaking);
    document.getElementById("list-button").addEventListener("click",
        () => document.getElementById("stages").scrollIntoView({block: "start"}));
    const picker = document.getElementById("import-file");
    document.getElementById("import-button").addEventListener("click", () => picker.click());
    picker.addEventListener("change", () => { if (picker.files[0]) importStage(picker.files[0]); picker.value = ""; });
    window.addEventListener("dragover", (e) => { e.preventDefault(); });
    window.addEventListener("drop", (e) => {
      e.preventDefault();
      if (e.dataTransfer && e.dataTransfer.files[0]) importStage(e.dataTransfer.files[0]);
    });
    listenToTouch();
    listenToDialogs();
    window.addEventListener("resize", fitZoom);
    window.addEventListener("gamepadconnected", () => { startAudio(); startPadPolling(); });
    startPadPolling();
  }

  // The first pad: d-pad or left stick for directions, A on as Enter, B undo, X hint, Y retry, Start
  // pause (the standard mapping's buttons 0, 1, 2, 3 and 9), as on the desktop. Read on every
  // animation frame while a pad is there.
  const padDirections = [[12, 0], [13, 1], [15, 2], [14, 3]];
  const padCommands = [[0, "next"], [1, "undo"], [2, "hint"], [3, "retry"]];
  const padHeld = [false, false, false, false];
  const padPressed = {};
  let padPolling = false;

  function firstPad() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) if (pad && pad.connected) return pad;
    return null;
  }

  function pollPad() {
    const pad = firstPad();
    if (!pad) {
      for (let d = 0; d < 4; ++d) if (padHeld[d]) { padHeld[d] = false; game._web_key(d, 0); }
      padPolling = false;
      return;
    }
    const pressed = (i) => !!(pad.buttons[i] && pad.buttons[i].pressed);
    const x = pad.axes[0] || 0, y = pad.axes[1] || 0;
    // Half way out counts as pushed.
    const stick = [y < -0.5, y > 0.5, x > 0.5, x < -0.5];
    for (const [button, direction] of padDirections) {
      const held = pressed(button) || stick[direction];
      if (held !== padHeld[direction]) {
        padHeld[direction] = held;
        game._web_key(direction, held ? 1 : 0);
        if (held) startFrames();
      }
    }
    const paused = game.ccall("web_can", "number", ["string"], ["continue"]) === 1;
    for (const [button, command] of [...padCommands, [9, paused ? "continue" : "pause"]]) {
      const now = pressed(button);
      if (now && !padPressed[button]) {
        game.ccall("web_command", null, ["string"], [command]);
        updateButtons();
        startFrames();
      }
      padPressed[button] = now;
    }
    requestAnimationFrame(pollPad);
  }

  function startPadPolling() {
    if (padPolling || !firstPad()) return;
    padPolling = true;
    requestAnimationFrame(pollPad);
  }

  // A swipe on the board: the direction it went furthest in, once it has gone a tenth of the board,
  // held until the finger lifts, as a held key is.
  let swipe = null;
  function listenToTouch() {
    const release = () => {
      if (swipe && swipe.direction >= 0) game._web_key(swipe.direction, 0);
      swipe = null;
    };
    screen.addEventListener("touchstart", (e) => {
      startAudio();
      if (e.touches.length !== 1) { release(); return; }
      e.preventDefault();
      swipe = {x: e.touches[0].clientX, y: e.touches[0].clientY, direction: -1};
    }, {passive: false});
    screen.addEventListener("touchmove", (e) => {
      if (!swipe || e.touches.length !== 1) return;
      e.preventDefault();
      const dx = e.touches[0].clientX - swipe.x, dy = e.touches[0].clientY - swipe.y;
      const reach = screen.getBoundingClientRect().width * 440 / kWidth / 10;
      if (swipe.direction >= 0 || Math.max(Math.abs(dx), Math.abs(dy)) < reach) return;
      swipe.direction = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 2 : 3) : (dy > 0 ? 1 : 0);
      game._web_key(swipe.direction, 1);
      startFrames();
    }, {passive: false});
    screen.addEventListener("touchend", release);
    screen.addEventListener("touchcancel", release);
  }

  // The settings, kept in this browser: sound effects, vibration, language (the page's own words and
  // the manual), zoom (0: the largest that fits).
  const settingsKey = "slidora-settings";
  const settings = {sound: 1, vibration: 1, language: "auto", zoom: 0};
  // Automatic, as on the desktop: Japanese for a browser that prefers it, English otherwise.
  function pageLanguage() {
    if (settings.language === "ja" || settings.language === "en") return settings.language;
    return (navigator.language || "ja").toLowerCase().startsWith("ja") ? "ja" : "en";
  }
  function loadSettings() {
    try { Object.assign(settings, JSON.parse(localStorage.getItem(settingsKey) || "{}")); } catch (e) { /* keep the defaults */ }
  }
  function applySettings() {
    if (game) {
      game._web_settings(settings.sound ? 1 : 0, settings.vibration ? 1 : 0, pageLanguage() === "en" ? 1 : 0);
      if (stageFiles.length) showStageList();
    }
    const language = pageLanguage();
    document.documentElement.lang = language;
    for (const element of document.querySelectorAll("[data-ja]")) {
      element.textContent = language === "en" ? element.dataset.en : element.dataset.ja;
    }
    for (const element of document.querySelectorAll("[data-ja-label]")) {
      element.setAttribute("aria-label", language === "en" ? element.dataset.enLabel : element.dataset.jaLabel);
    }
    for (const element of document.querySelectorAll("[data-ja-placeholder]")) {
      element.placeholder = language === "en" ? element.dataset.enPlaceholder : element.dataset.jaPlaceholder;
    }
    fitZoom();
  }
  function saveSettings() {
    try { localStorage.setItem(settingsKey, JSON.stringify(settings)); } catch (e) {
      page.message("The settings could not be stored in this browser.");
    }
  }

  function listenToDialogs() {
    const dialogs = {settings: "settings-dialog", manual: "manual-dialog", about: "about-dialog"};
    for (const [name, id] of Object.entries(dialogs)) {
      const dialog = document.getElementById(id);
      document.getElementById(name + "-button").addEventListener("click", () => {
        if (name === "settings") fillSettingsForm();
        if (name === "manual") showManual();
        if (name === "about") document.getElementById("about-text").textContent = game.ccall("web_about", "string", [], []);
        dialog.showModal();
      });
    }
    const form = document.getElementById("settings-form");
    form.addEventListener("submit", (e) => {
      if (e.submitter && e.submitter.value === "cancel") return;
      settings.sound = form.elements.sound.value === "1" ? 1 : 0;
      settings.vibration = form.elements.vibration.value === "1" ? 1 : 0;
      settings.language = ["ja", "en"].includes(form.elements.language.value) ? form.elements.language.value : "auto";
      settings.zoom = Number(form.elements.zoom.value) || 0;
      saveSettings();
      applySettings();
    });
  }
  function fillSettingsForm() {
    const form = document.getElementById("settings-form");
    form.elements.sound.value = String(settings.sound);
    form.elements.vibration.value = String(settings.vibration);
    form.elements.language.value = settings.language;
    form.elements.zoom.value = String(settings.zoom);
  }
  async function showManual() {
    const text = document.getElementById("manual-text");
    const name = pageLanguage() === "en" ? "readme_en.txt" : "readme_ja.txt";
    try {
      const response = await fetch(name);
      text.textContent = response.ok ? await response.text() : "";
    } catch (e) { text.textContent = ""; }
  }

  window.slidoraTest = {ready: false, kept: 0, setEnded: 0, phase: () => game._web_phase(),
                        ending: () => game._web_ending() === 1,
                        cell: (row, column) => game._web_cell(row, column), shared: "",
                        // "HASH BEST" of a made stage, from the page's own worker; "" for none.
                        randomStage: (seed, difficulty, size) => makeStage(seed, difficulty, size).then(
                          (made) => made && made.content ? made.hash + " " + made.best : ""),
                        making: () => making !== null, makingWorker: () => makingWorker !== null,
                        moves: () => game._web_moves(), padChanged: startPadPolling, hintReady: () => game._web_hint_ready() === 1,
                        scoreOf: (n) => game.ccall("web_score_of", "number", ["string"], [stageFiles[n - 1].path]),
                        stageBytes: (n) => Array.from(stageBytes(stageFiles[n - 1].path)),
                        stages: () => stageFiles.map((s) => s.path),
                        zoom: () => screenZoom, wholeZoom: wholeZoom,
                        searchAnswers: () => game._web_search_answers(),
                        workers: () => searchWorkers.filter((w) => w).length,
                        hintWorker: () => searchWorkers[0], lastTrip: (kind) => searchTrips[kind],
                        searching: (kind) => searchBusy[kind],
                        bestPossible: (n) => stageFiles[n - 1].bestPossible,
                        importStage: (name, bytes) => importStage(new File([new Uint8Array(bytes)], name)),
                        stagePath: () => game.ccall("web_stage_path", "string", [], []),
                        totalTiles: () => game._web_total_tiles(), showing: () => game._web_showing() === 1,
                        heroX: () => game._web_hero_x(),
                        drawnTexts: () => drawnTexts.splice(0)};

  async function start() {
    loadSettings();
    fitZoom();
    const loaded = await Promise.all(pictureNames.map((n, i) => loadPicture(n, pictureKeys[i])));
    pictures.push(...loaded);
    await Promise.all(soundNames.map((name) =>
        fetch("sounds/" + name + ".wav").then((r) => r.ok ? r.arrayBuffer() : null).then((d) => { soundData[name] = d; }, () => {})));
    await document.fonts.load("16px IPAPGothic");
    game = await createSlidora({slidoraPage: page});
    game.slidoraPage = page;
    game.FS.mkdir(savedFolder);
    game.FS.mount(game.FS.filesystems.IDBFS, {}, savedFolder);
    await loadFiles();
    copyShippedStages();
    await storeFiles();
    showStageList();
    askStageBests();
    listen();
    applySettings();
    game.ccall("web_title", null, ["string"], ["3"]);
    updateButtons();
    startLinkedStage();
    window.slidoraTest.ready = true;
  }

  start().catch((error) => { page.message(String(error)); console.error(error); });
})();
