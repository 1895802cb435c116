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

  // The whole zoom that fits the window (at least 1); the canvas keeps its pixels crisp.
  function fitZoom() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(window.innerWidth * ratio / kWidth, (window.innerHeight * 0.6) * ratio / kHeight);
    const zoom = Math.max(1, Math.floor(room));
    screen.style.width = (kWidth * zoom / ratio) + "px";
    screen.style.height = (kHeight * zoom / ratio) + "px";
    if (window.innerWidth * ratio < kWidth) {
      // Narrower than one game pixel per device pixel: the largest fraction that still fits whole.
      screen.style.width = "100vw";
      screen.style.height = (100 * kHeight / kWidth) + "vw";
    }
  }

  const page = {
    ready: () => pictures.length === 4,
    fillRect: (x, y, w, h, rgb) => { draw.fillStyle = colour(rgb); draw.fillRect(x, y, w, h); },
    drawPattern: (picture, n, x, y, w, h) => { draw.drawImage(pictures[picture], n * w, 0, w, h, x, y, w, h); },
    font: (rgb, pixels, bold, italic) => {
      draw.fillStyle = colour(rgb);
      draw.font = (italic ? "italic " : "") + (bold ? "bold " : "") + pixels + "px IPAPGothic";
      draw.textBaseline = "top";
    },
    text: (x, y, text) => { draw.fillText(text, x, y); },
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
    message: (text) => { messageLine.textContent = text; },
    kept: () => { storeFiles().then(() => { showStageList(); window.slidoraTest.kept += 1; }); },
    // The set is played through (its ending seen, when earned): the list, with its new scores.
    setEnded: () => {
      showStageList();
      document.getElementById("stages").scrollIntoView({block: "start"});
      window.slidoraTest.setEnded += 1;
    },
  };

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
    // The shipped index in playing order: file, Japanese title, English title, key, best possible, ...
    const index = new TextDecoder().decode(FS.readFile("/shipped/index.tsv"));
    stageFiles = [];
    for (const line of index.split("\n")) {
      if (line.startsWith("#") || !line.trim()) continue;
      const fields = line.split("\t");
      stageFiles.push({file: fields[0], title: fields[1], bestPossible: Number(fields[4])});
    }
    for (const {file} of stageFiles) {
      const target = stageFolder + "/" + file;
      if (!FS.analyzePath(target).exists) FS.writeFile(target, FS.readFile("/shipped/" + file));
    }
  }

  function showStageList() {
    const list = document.getElementById("stages");
    list.textContent = "";
    stageFiles.forEach((stage, i) => {
      const item = document.createElement("li");
      const button = document.createElement("button");
      const score = game.ccall("web_score_of", "number", ["string"], [stageFolder + "/" + stage.file]);
      // The player's best, then the best any game can make.
      button.textContent = (i + 1) + ". " + stage.title + "  " + (score >= 0 ? score : "—") + " / " + stage.bestPossible;
      button.dataset.stage = String(i + 1);
      button.addEventListener("click", () => startStage(i));
      item.appendChild(button);
      list.appendChild(item);
    });
  }

  function startStage(i) {
    startAudio();
    page.message("");
    game.ccall("web_start_stage", "number", ["string", "number"],
               [stageFolder + "/" + stageFiles[i].file, stageFiles[i].bestPossible]);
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
                        randomStage: (seed, difficulty, size) =>
                          game.ccall("web_random_stage", "string", ["string", "string", "string", "number"], [seed, difficulty, size, 0]),
  }

  // The same keys as the desktop: arrows or W A S D for directions.
  const directionKeys = {ArrowUp: 0, ArrowDown: 1, ArrowRight: 2, ArrowLeft: 3, KeyW: 0, KeyS: 1, KeyD: 2, KeyA: 3};
  function commandOfKey(e) {
    if ((e.ctrlKey && e.code === "KeyZ" && !e.shiftKey) || e.code === "Backspace") return "undo";
    if (e.ctrlKey && (e.code === "KeyY" || (e.shiftKey && e.code === "KeyZ"))) return "redo";
    if (!e.ctrlKey && e.code === "KeyH") return "hint";
    if (e.code === "Escape") return "stop";
    if (e.code === "Space") return "faster";
    // At a game's end the next stage; after the set's last one the ending, then the list.
    if (e.code === "Enter" || e.code === "NumpadEnter") return "next";
    return null;
  }

  function listen() {
    window.addEventListener("keydown", (e) => {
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
    window.addEventListener("hashchange", startLinkedStage);
    document.getElementById("random-button").addEventListener("click", () => playRandomStage(true));
    document.getElementById("seed-button").addEventListener("click", () => playRandomStage(false));
    document.getElementById("list-button").addEventListener("click",
        () => document.getElementById("stages").scrollIntoView({block: "start"}));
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

  window.slidoraTest = {ready: false, kept: 0, setEnded: 0, phase: () => game._web_phase(),
                        ending: () => game._web_ending() === 1,
                        moves: () => game._web_moves(), cell: (row, column) => game._web_cell(row, column), shared: "", padChanged: startPadPolling, hintReady: () => game._web_hint_ready() === 1,
                        randomStage: (seed, difficulty, size) =>
                          game.ccall("web_random_stage", "string", ["string", "string", "string", "number"], [seed, difficulty, size, 0]),
                        scoreOf: (n) => game.ccall("web_score_of", "number", ["string"], [stageFolder + "/" + stageFiles[n - 1].file])};

  async function start() {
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
    listen();
    game.ccall("web_title", null, ["string"], ["3"]);
    updateButtons();
    startLinkedStage();
    window.slidoraTest.ready = true;
  }

  start().catch((error) => { page.message(String(error)); console.error(error); });
})();
