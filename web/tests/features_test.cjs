// The browser edition beyond stage 1: the layout's whole zoom on phones and desktops, a swipe, the
// searches in their workers, a stage brought in and one taken out (held against the desktop's own
// writing), the desktop's stage order, the shown games, the settings kept, and every shipped stage's
// start screen as the desktop draws it (the board pixel for pixel, the rest but for its texts'
// anti-aliasing). Prints the figures the README quotes.
//   node features_test.cjs SITE_FOLDER WORK_FOLDER    (NODE_PATH reaching puppeteer-core;
//   SLIDORA_DESKTOP_BUILD: the desktop's build folder, for its stage writer and slidora-stage)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {execFileSync} = require("child_process");
const {withBrowser, run, check} = require("./browser.cjs");

const [site, work] = process.argv.slice(2);
const desktop = process.env.SLIDORA_DESKTOP_BUILD;
if (!desktop) throw new Error("SLIDORA_DESKTOP_BUILD must name the desktop's build folder");
const desktopWriter = path.join(desktop, "tests", "web", "desktop-stage-writer");
const stageTool = path.join(desktop, "tools", "slidora_stage", "slidora-stage");
const stagesFolder = path.join(__dirname, "..", "..", "stages");
const shots = "/tmp/web-shots";
fs.mkdirSync(shots, {recursive: true});

// The first line of a stage in solutions.txt is its best game.
const bestGames = {};
for (const [, file, moves, score] of fs.readFileSync(path.join(stagesFolder, "solutions.txt"), "utf8")
         .matchAll(/^(\S+\.ST2) ([UDLR]+) (\d+)/gm)) {
  if (!bestGames[file]) bestGames[file] = {moves, score: Number(score)};
}
const keyOf = {U: "ArrowUp", D: "ArrowDown", L: "ArrowLeft", R: "ArrowRight"};
const phase = {title: 0, waiting: 2, ended: 4};
const kWidth = 640, kHeight = 481, kBoard = 440;

// A stage file of a 22 x 22 field: pillars round it, ice with a few pillars and many hot-water
// bottles inside, the start, the kerosene and the stove. The same every run (a fixed LCG).
function wideField() {
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const cells = [];
  for (let row = 0; row < 22; ++row)
    for (let column = 0; column < 22; ++column) {
      const edge = row === 0 || column === 0 || row === 21 || column === 21;
      const roll = next();
      cells.push(edge ? 9 : roll < 0.3 ? 9 : roll < 0.5 ? 7 : 3);
    }
  cells[1 * 22 + 1] = 0;
  cells[10 * 22 + 10] = 5;
  cells[20 * 22 + 20] = 1;
  return Buffer.from(cells.join("") + "\r\n", "ascii");
}

function figures() {
  let raw = 0, packed = 0;
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) { walk(file); continue; }
      if (/copyright|Readme_IPA/.test(entry.name)) continue;  // the face's licence texts are links, not loaded
      const bytes = fs.readFileSync(file);
      const gz = zlib.gzipSync(bytes, {level: 9}).length;
      raw += bytes.length;
      packed += gz;
      if (/\.(wasm|js|data|ttf)$/.test(entry.name)) console.log(`figure: ${entry.name} ${bytes.length} bytes, ${gz} gzipped`);
    }
  };
  walk(site);
  console.log(`figure: the whole page ${raw} bytes, ${packed} gzipped`);
}

async function main() {
  figures();
  await withBrowser(site, work, "ja-JP", async ({browser, address, watch}) => {
    const open = async (viewport) => {
      const page = watch(await browser.newPage());
      await page.setViewport(viewport);
      await page.goto(address, {waitUntil: "load"});
      await page.waitForFunction("window.slidoraTest && window.slidoraTest.ready", {timeout: 60000});
      return page;
    };
    const inPhase = (page, p) => page.waitForFunction((p) => window.slidoraTest.phase() === p, {timeout: 30000}, p);
    const movesMade = (page, n) => page.waitForFunction(
        (n, p) => window.slidoraTest.moves() === n && window.slidoraTest.phase() === p, {timeout: 20000}, n, phase.waiting);
    const startStage = async (page, n) => {
      await page.click(`#stages button[data-stage="${n}"]`);
      await inPhase(page, phase.waiting);
    };
    const play = async (page, moves) => {
      for (let i = 0; i < moves.length; ++i) {
        await page.keyboard.press(keyOf[moves[i]]);
        if (i + 1 < moves.length) await movesMade(page, i + 1);
      }
      await inPhase(page, phase.ended);
    };
    const frames = (page, n) => page.evaluate((n) => new Promise((resolve) => {
      const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);

    // ---- Layout: the largest whole zoom whose device pixels fit; the expected zoom is worked out
    // by hand from the viewport (the canvas gets the height less 120 CSS pixels of buttons).
    const layouts = [
      {width: 360, height: 640, deviceScaleFactor: 1, zoom: 1, fits: false},  // 360 device pixels: none fits, zoom 1 scrolls
      {width: 360, height: 640, deviceScaleFactor: 2, zoom: 1, fits: true},   // 720 / 640
      {width: 360, height: 640, deviceScaleFactor: 3, zoom: 1, fits: true},   // 1080 / 640
      {width: 1280, height: 900, deviceScaleFactor: 1, zoom: 1, fits: true},  // 780 / 481
      {width: 1920, height: 1200, deviceScaleFactor: 2, zoom: 4, fits: true}, // 2160 / 481
    ];
    for (const layout of layouts) {
      const page = await open({width: layout.width, height: layout.height, deviceScaleFactor: layout.deviceScaleFactor});
      const shown = await page.evaluate(() => {
        const screen = document.getElementById("screen");
        const box = screen.getBoundingClientRect();
        return {zoom: window.slidoraTest.zoom(), width: box.width * devicePixelRatio, height: box.height * devicePixelRatio,
                pixelsWide: screen.width, pixelsHigh: screen.height,
                cssWidth: box.width, pageWidth: document.documentElement.scrollWidth,
                rendering: getComputedStyle(document.getElementById("screen")).imageRendering};
      });
      const name = `${layout.width}x${layout.height} at DPR ${layout.deviceScaleFactor}`;
      // The canvas holds the game's screen and up to a few black pixels more, so that its CSS size is
      // whole CSS pixels; each of its pixels is zoom x zoom device pixels.
      const ratio = layout.deviceScaleFactor;
      check(shown.zoom === layout.zoom && shown.pixelsWide >= kWidth && shown.pixelsWide < kWidth + ratio &&
            shown.pixelsHigh >= kHeight && shown.pixelsHigh < kHeight + ratio &&
            shown.width === shown.pixelsWide * layout.zoom && shown.height === shown.pixelsHigh * layout.zoom,
            `${name}: zoom ${shown.zoom}, the canvas ${shown.pixelsWide} x ${shown.pixelsHigh} pixels on ${shown.width} x ${shown.height} device pixels`);
      check(shown.rendering === "pixelated", `${name}: the canvas is drawn pixelated`);
      check(shown.pageWidth <= layout.width && (shown.cssWidth <= layout.width) === layout.fits,
            `${name}: ` + (layout.fits ? "the screen fits the width" : "only the screen's frame scrolls sideways"));
      await startStage(page, 1);
      const shot = path.join(shots, `layout-${layout.width}x${layout.height}-dpr${layout.deviceScaleFactor}.png`);
      await page.screenshot({path: shot});
      // Crisp: every device pixel of the board on screen is the colour of the game pixel under it.
      const blurred = await page.evaluate(async (data, board) => {
        const image = new Image();
        image.src = "data:image/png;base64," + data;
        await image.decode();
        const screen = document.getElementById("screen");
        const box = screen.getBoundingClientRect();
        const ratio = devicePixelRatio, zoom = window.slidoraTest.zoom();
        const left = Math.round(box.x * ratio), top = Math.round(box.y * ratio);
        const visible = Math.min(board * zoom, image.width - left), tall = Math.min(board * zoom, image.height - top);
        const canvas = document.createElement("canvas");
        canvas.width = visible;
        canvas.height = tall;
        canvas.getContext("2d").drawImage(image, left, top, visible, tall, 0, 0, visible, tall);
        const shown = canvas.getContext("2d").getImageData(0, 0, visible, tall).data;
        const game = screen.getContext("2d").getImageData(0, 0, board, board).data;
        let wrong = 0;
        for (let y = 0; y < tall; ++y)
          for (let x = 0; x < visible; ++x) {
            const s = (y * visible + x) * 4, g = (Math.floor(y / zoom) * board + Math.floor(x / zoom)) * 4;
            if (shown[s] !== game[g] || shown[s + 1] !== game[g + 1] || shown[s + 2] !== game[g + 2]) {
              ++wrong;
            }
          }
        return {wrong, checked: visible * tall};
      }, fs.readFileSync(shot).toString("base64"), kBoard);
      check(blurred.checked > 0 && blurred.wrong === 0,
            `${name}: the board on screen is the game's pixels, each a whole ${layout.zoom} x ${layout.zoom} square (${blurred.wrong} of ${blurred.checked} off)`);
      await page.close();
    }

    // ---- A swipe on the board moves the hero; a tap does not.
    {
      const page = await open({width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
      await startStage(page, 1);
      const box = await page.$eval("#screen", (c) => { const r = c.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width}; });
      const x = box.x + box.w * 200 / kWidth, y = box.y + box.w * 200 / kWidth;
      await page.touchscreen.touchStart(x, y);
      await page.touchscreen.touchEnd();
      await frames(page, 10);
      check(await page.evaluate(() => window.slidoraTest.moves()) === 0, "a tap on the board moves nothing");
      const before = await page.evaluate(() => window.slidoraTest.heroX());
      // Stage 1's best game starts to the right.
      await page.touchscreen.touchStart(x, y);
      await page.touchscreen.touchMove(x + 20, y + 2);
      await page.touchscreen.touchMove(x + 60, y + 4);
      await page.waitForFunction(() => window.slidoraTest.moves() === 1, {timeout: 10000});
      await page.touchscreen.touchEnd();
      await movesMade(page, 1);
      check(await page.evaluate(() => window.slidoraTest.heroX()) > before, "a swipe to the right slides the hero right");
      await page.close();
    }

    // ---- Searches: answered by a worker while the page goes on drawing frames.
    {
      const page = await open({width: 1280, height: 900, deviceScaleFactor: 1});
      for (const n of [1, 30]) {
        await startStage(page, n);
        // The session asks for the hint itself as the game comes to rest; the page counts the
        // frames it draws until the answer is there.
        const trip = await page.evaluate(() => new Promise((resolve) => {
          const heard = window.slidoraTest.searchAnswers();
          let drawn = 0;
          document.querySelector('#controls button[data-command="retry"]').click();
          const watch = () => {
            ++drawn;
            if (window.slidoraTest.hintReady()) resolve({ms: window.slidoraTest.lastTrip(0), drawn, heard: window.slidoraTest.searchAnswers() - heard});
            else requestAnimationFrame(watch);
          };
          requestAnimationFrame(watch);
        }));
        console.log(`figure: a hint on stage ${n}: ${trip.ms.toFixed(0)} ms from question to the worker's answer; ${trip.drawn} frames drawn from the retry to the answer`);
        check(trip.heard >= 1 && trip.drawn >= 2, `stage ${n}: the hint came from a worker (${trip.heard} answers) while frames were drawn`);
      }
      check(await page.evaluate(() => window.slidoraTest.workers()) >= 1, "the search workers are kept for the next question");

      // A wide field of bottles: over half a million positions to search (slidora-stage solve
      // counts 548457), long enough to see the page draw on while a worker works them through.
      const fieldStage = wideField();
      await page.evaluate((bytes) => window.slidoraTest.importStage("wide field.ST2", bytes), Array.from(fieldStage));
      await inPhase(page, phase.waiting);
      const long = await page.evaluate(() => new Promise((resolve) => {
        let drawn = 0;
        const watch = () => {
          if (window.slidoraTest.searching(0)) ++drawn;
          if (window.slidoraTest.hintReady()) resolve({drawn, ms: window.slidoraTest.lastTrip(0)});
          else requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
      }));
      console.log(`figure: a hint on the wide field: ${long.ms.toFixed(0)} ms in its worker, ${long.drawn} frames drawn meanwhile`);
      check(long.drawn >= 5, `the page drew ${long.drawn} frames while the worker searched`);

      // A question given up ends its worker: a move while the field's hint is being worked out. The
      // move goes in within the frame that sees the worker busy, before any answer can be heard.
      const ended = await page.evaluate(() => new Promise((resolve) => {
        document.querySelector('#controls button[data-command="retry"]').click();
        const watch = () => {
          if (window.slidoraTest.phase() !== 2 || !window.slidoraTest.searching(0)) { requestAnimationFrame(watch); return; }
          const asked = window.slidoraTest.hintWorker(), heard = window.slidoraTest.searchAnswers();
          window.dispatchEvent(new KeyboardEvent("keydown", {code: "ArrowRight"}));
          window.dispatchEvent(new KeyboardEvent("keyup", {code: "ArrowRight"}));
          resolve({ended: window.slidoraTest.hintWorker() !== asked, heard: window.slidoraTest.searchAnswers() - heard});
        };
        requestAnimationFrame(watch);
      }));
      check(ended.ended && ended.heard === 0, "a move while the hint is worked out ends the hint's worker, unheard");

      // Frames per slide step at the display's rate (headless chromium draws at 60 Hz).
      await startStage(page, 1);
      const step = await page.evaluate(() => new Promise((resolve) => {
        let drawn = 0;
        const tiles = window.slidoraTest.totalTiles();
        window.dispatchEvent(new KeyboardEvent("keydown", {code: "ArrowRight"}));
        window.dispatchEvent(new KeyboardEvent("keyup", {code: "ArrowRight"}));
        const watch = () => {
          ++drawn;
          if (window.slidoraTest.moves() === 1 && window.slidoraTest.phase() === 2) resolve({drawn, tiles: window.slidoraTest.totalTiles() - tiles});
          else requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
      }));
      console.log(`figure: stage 1's first slide, ${step.tiles} tiles, took ${step.drawn} frames: ${(step.drawn / step.tiles).toFixed(2)} frames a tile`);
      check(step.tiles > 0, "the first slide moves tiles");
      await page.close();
    }

    // ---- Stages brought in and taken out, the stage order, the shown games, the settings.
    {
      const page = await open({width: 1280, height: 900, deviceScaleFactor: 1});
      const downloads = fs.mkdtempSync(path.join(work, "downloads-"));
      const cdp = await page.target().createCDPSession();
      await cdp.send("Page.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});

      const before = await page.evaluate(() => window.slidoraTest.stages().length);
      const stageTwo = fs.readdirSync(stagesFolder).find((f) => /^02-.*\.ST2$/.test(f));
      const bytes = Array.from(fs.readFileSync(path.join(stagesFolder, stageTwo)));
      // Through the file picker, as the player brings one.
      const picked = path.join(fs.mkdtempSync(path.join(work, "picked-")), "my own.st2");
      fs.writeFileSync(picked, Buffer.from(bytes));
      await (await page.$("#import-file")).uploadFile(picked);
      await page.waitForFunction(() => window.slidoraTest.stagePath().endsWith("/my own.st2"), {timeout: 10000});
      await inPhase(page, phase.waiting);
      // The field brought in above is kept too: the player's own stages follow the shipped set by name.
      const stages = await page.evaluate(() => window.slidoraTest.stages());
      const names = stages.map((p) => p.substring(p.lastIndexOf("/") + 1));
      check(stages.length === before + 1 && names.slice(30).join("|") === "my own.st2|wide field.ST2" &&
            names.slice(0, 30).every((name, i) => name.startsWith(String(i + 1).padStart(2, "0") + "-")),
            "a stage brought in is listed after the shipped set, by name among the player's own");
      check((await page.evaluate(() => window.slidoraTest.stagePath())).endsWith("/my own.st2"), "and it starts at once");
      await play(page, bestGames[stageTwo].moves);
      await page.waitForFunction("window.slidoraTest.kept > 0", {timeout: 10000});
      check(await page.evaluate(() => window.slidoraTest.scoreOf(31)) === bestGames[stageTwo].score,
            "it plays to its end and keeps its best score");
      // Its best possible score is proven by a worker: stage 2's board, so the shipped index's measure.
      const indexed = fs.readFileSync(path.join(stagesFolder, "index.tsv"), "utf8").split("\n")
                          .find((line) => line.startsWith(stageTwo + "\t")).split("\t")[4];
      await page.waitForFunction((best) => window.slidoraTest.bestPossible(31) === best, {timeout: 30000}, Number(indexed));
      check(true, `a worker proves its best possible score, ${indexed}, as the index measured it for stage 2`);

      // The same board again, without a score: the kept best stays, and the list does not grow.
      await page.evaluate((bytes) => window.slidoraTest.importStage("my own.st2", bytes), bytes);
      check(await page.evaluate(() => window.slidoraTest.stages().length) === before + 1 &&
            await page.evaluate(() => window.slidoraTest.scoreOf(31)) === bestGames[stageTwo].score,
            "the same stage brought in again keeps the better score already kept");

      // Dropped on the page, as a player drags a file in; the reader's message names the file.
      const refusals = [
        {name: "notes.txt", bytes: Array.from(Buffer.from("not a stage\n")), says: "notes.txt: "},
        {name: "huge.ST2", bytes: Array.from(Buffer.alloc((1 << 20) + 1, 0x30)), says: "huge.ST2: ステージではありません: ファイルが 1048576 バイトを超えています"},
      ];
      for (const refusal of refusals) {
        await page.evaluate(() => { document.getElementById("message").textContent = ""; });
        await page.evaluate((r) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(r.bytes)], r.name));
          window.dispatchEvent(new DragEvent("drop", {dataTransfer: transfer, cancelable: true}));
        }, refusal);
        await page.waitForFunction(() => document.getElementById("message").textContent !== "", {timeout: 10000});
        const said = await page.$eval("#message", (m) => m.textContent);
        check(said.startsWith(refusal.says) && !said.includes("/import") &&
              await page.evaluate(() => window.slidoraTest.stages().length) === before + 1,
              `${refusal.name} dropped on the page is refused with one message: ${said}`);
      }

      // Stage 1 cleared here and on the desktop: the exported file holds the desktop's very bytes.
      const stageOne = fs.readdirSync(stagesFolder).find((f) => /^01-.*\.ST2$/.test(f));
      await startStage(page, 1);
      await play(page, bestGames[stageOne].moves);
      await page.waitForFunction("window.slidoraTest.kept > 1", {timeout: 10000});
      await page.click('#stages button[data-export="1"]');
      const exported = path.join(downloads, stageOne);
      for (let i = 0; i < 100 && !fs.existsSync(exported); ++i) await new Promise((r) => setTimeout(r, 100));
      const desktopFolder = fs.mkdtempSync(path.join(work, "desktop-"));
      const desktopCopy = path.join(desktopFolder, stageOne);
      fs.copyFileSync(path.join(stagesFolder, stageOne), desktopCopy);
      execFileSync(desktopWriter, [desktopCopy, bestGames[stageOne].moves]);
      const desktopBytes = fs.readFileSync(desktopCopy);
      check(fs.existsSync(exported) && Buffer.compare(fs.readFileSync(exported), desktopBytes) === 0 &&
            Buffer.compare(desktopBytes, fs.readFileSync(path.join(stagesFolder, stageOne))) !== 0,
            "the exported stage 1 is byte for byte the file the desktop writes for its best game");

      // The shown games, through the session's commands.
      await page.click('#controls button[data-command="best"]');
      await page.waitForFunction(() => window.slidoraTest.showing(), {timeout: 10000});
      check(true, "the best game kept is shown");
      await page.click('#controls button[data-command="stop"]');
      await page.waitForFunction(() => !window.slidoraTest.showing(), {timeout: 10000});
      await page.click('#controls button[data-command="solution"]');
      await page.waitForFunction(() => window.slidoraTest.showing(), {timeout: 30000});
      check(true, "the model solution is shown");
      await page.click('#controls button[data-command="stop"]');
      await page.waitForFunction(() => !window.slidoraTest.showing(), {timeout: 10000});

      // Next Stage follows the list: stage 2 after stage 1, the player's own stage after the last shipped.
      await page.waitForFunction(() => !document.querySelector('#controls button[data-command="next"]').disabled, {timeout: 10000});
      await page.click('#controls button[data-command="next"]');
      await inPhase(page, phase.waiting);
      check((await page.evaluate(() => window.slidoraTest.stagePath())).endsWith("/" + stageTwo), "Next Stage after stage 1 is stage 2");
      await startStage(page, 30);
      await play(page, Object.entries(bestGames).find(([file]) => file.startsWith("30-"))[1].moves);
      await page.waitForFunction(() => !document.querySelector('#controls button[data-command="next"]').disabled, {timeout: 10000});
      await page.click('#controls button[data-command="next"]');
      await inPhase(page, phase.waiting);
      check((await page.evaluate(() => window.slidoraTest.stagePath())).endsWith("/my own.st2"),
            "and after the last shipped stage, the player's first own stage");

      // Settings kept over a reload: a chosen zoom of 2.
      await page.click("#settings-button");
      await page.click('#settings-form input[name="zoom"][value="2"]');
      await page.click('#settings-form input[name="sound"][value="0"]');
      await page.click('#settings-form input[name="language"][value="en"]');
      await page.click('#settings-form button[value="ok"]');
      // Stage 1's English title, as the shipped index gives it.
      const titleEn = fs.readFileSync(path.join(stagesFolder, "index.tsv"), "utf8").split("\n")
                          .find((line) => line.startsWith(stageOne + "\t")).split("\t")[2];
      check(await page.$eval('#controls button[data-command="hint"]', (b) => b.textContent) === "Hint" &&
            (await page.$eval('#stages button[data-stage="1"]', (b) => b.textContent)).startsWith("1. " + titleEn + " "),
            `English chosen, the buttons say the desktop's English words and the list "${titleEn}"`);
      check(await page.evaluate(() => window.slidoraTest.zoom()) === 2, "the settings' zoom of 2 is taken at once");
      await page.reload({waitUntil: "load"});
      await page.waitForFunction("window.slidoraTest && window.slidoraTest.ready", {timeout: 60000});
      check(await page.evaluate(() => window.slidoraTest.zoom()) === 2, "and kept over a reload");
      await page.click("#settings-button");
      check(await page.$eval('#settings-form input[name="sound"][value="0"]', (i) => i.checked) &&
            await page.$eval('#settings-form input[name="language"][value="en"]', (i) => i.checked), "with sound effects off and English");
      await page.screenshot({path: path.join(shots, "settings-1280x900.png")});
      await page.click('#settings-form button[value="cancel"]');
      await page.click("#manual-button");
      const manual = fs.readFileSync(path.join(__dirname, "..", "..", "ui", "readme_en.txt"), "utf8");
      await page.waitForFunction((m) => document.getElementById("manual-text").textContent === m, {timeout: 10000}, manual);
      check(true, "the manual shows the desktop's English readme");
      await page.click('#manual-dialog button[value="ok"]');
      await page.click("#about-button");
      const about = await page.$eval("#about-text", (p) => p.textContent);
      // The desktop's version, as its CMakeLists.txt declares it.
      const [, version] = fs.readFileSync(path.join(__dirname, "..", "..", "CMakeLists.txt"), "utf8").match(/project\(Slidora VERSION ([\d.]+)/);
      check(about === `The Slidora\nVersion ${version}\nCopyright © 2026 The Slidora developers`, "the about box has the desktop's lines: " + about);
      await page.screenshot({path: path.join(shots, "about-1280x900.png")});
      await page.screenshot({path: path.join(shots, "manual-1280x900.png")});
      await page.close();
    }

    // ---- Every shipped stage's start screen against slidora-stage render --at-rest: the board pixel for
    // pixel, and the whole screen apart from the texts, which the two draw with their own font engines.
    {
      const page = await open({width: 1280, height: 900, deviceScaleFactor: 1});
      const renders = fs.mkdtempSync(path.join(work, "renders-"));
      const files = fs.readdirSync(stagesFolder).filter((f) => /\.ST2$/.test(f)).sort();
      const listed = await page.evaluate(() => window.slidoraTest.stages().map((p) => p.substring(p.lastIndexOf("/") + 1)));
      // Where each text on the game's screen goes: its cell (Surface draws a text with its cell's
      // top-left corner at x, y) and its glyphs' reach, as this browser measures them.
      await page.evaluate(() => {
        window.textBoxes = [];
        const fillText = CanvasRenderingContext2D.prototype.fillText;
        CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
          if (this.canvas.width === 640 && this.canvas.height === 481) {
            const m = this.measureText(text);
            const pixels = Number(/(\d+)px/.exec(this.font)[1]);
            window.textBoxes.push({text, left: Math.min(x, x - m.actualBoundingBoxLeft), right: Math.max(x + m.width, x + m.actualBoundingBoxRight),
                                   top: Math.min(y, y - m.actualBoundingBoxAscent), bottom: Math.max(y + pixels, y + m.actualBoundingBoxDescent)});
          }
          return fillText.apply(this, arguments);
        };
      });
      // The screens' words are in the page's language (English, as the settings above keep it).
      const language = await page.evaluate(() => document.documentElement.lang);
      let same = 0, outside = 0, worst = 0, outsideText = 0;
      // Each stage as the page holds it, with the best score its games here have kept (stage 1's, say),
      // beside the shipped index, whose lines bring the stages' rules.
      fs.copyFileSync(path.join(stagesFolder, "index.tsv"), path.join(renders, "index.tsv"));
      for (const file of files) {
        const png = path.join(renders, file + ".png");
        const held = path.join(renders, file);
        fs.writeFileSync(held, Buffer.from(await page.evaluate((n) => window.slidoraTest.stageBytes(n), listed.indexOf(file) + 1)));
        execFileSync(stageTool, ["render", held, png, "--lang", language, "--at-rest"],
                     {env: {...process.env, QT_QPA_PLATFORM: "offscreen"}, stdio: ["ignore", "ignore", "ignore"]});
        await page.evaluate(() => { window.textBoxes = []; });
        await startStage(page, listed.indexOf(file) + 1);
        const seen = await page.evaluate(async (data, board, width, height, keep) => {
          const image = new Image();
          image.src = "data:image/png;base64," + data;
          await image.decode();
          const canvas = document.createElement("canvas");
          canvas.width = width;
          canvas.height = height;
          const c = canvas.getContext("2d");
          c.drawImage(image, 0, 0);
          const want = c.getImageData(0, 0, width, height).data;
          const screen = document.getElementById("screen");
          const got = screen.getContext("2d").getImageData(0, 0, width, height).data;
          // A pixel of the other engine's anti-aliasing may fall a pixel or two beside this one's box.
          const margin = 2;
          const inText = (x, y) => window.textBoxes.some((b) => x >= b.left - margin && x < b.right + margin &&
                                                               y >= b.top - margin && y < b.bottom + margin);
          const difference = c.createImageData(width, height);
          let boardPixels = 0, outside = 0, worst = 0;
          const strays = [];
          for (let i = 0; i < want.length; i += 4) {
            const d = Math.max(Math.abs(want[i] - got[i]), Math.abs(want[i + 1] - got[i + 1]), Math.abs(want[i + 2] - got[i + 2]));
            difference.data[i + 3] = 255;
            if (d === 0) continue;
            difference.data[i] = 255;
            difference.data[i + 1] = 255 - d;
            const x = (i / 4) % width, y = Math.floor(i / 4 / width);
            if (x < board && y < board) { ++boardPixels; continue; }
            ++outside;
            worst = Math.max(worst, d);
            if (!inText(x, y) && strays.length < 5) strays.push(x + "," + y);
          }
          c.putImageData(difference, 0, 0);
          return {board: boardPixels, outside, worst, strays, texts: window.textBoxes.length,
                  shown: keep ? screen.toDataURL("image/png") : "", difference: keep ? canvas.toDataURL("image/png") : ""};
        }, fs.readFileSync(png).toString("base64"), kBoard, kWidth, kHeight, file.startsWith("01-"));
        if (seen.shown) {
          // The first stage's three pictures, to be looked at.
          fs.copyFileSync(png, path.join(shots, "whole-screen-render.png"));
          fs.writeFileSync(path.join(shots, "whole-screen-page.png"), Buffer.from(seen.shown.split(",")[1], "base64"));
          fs.writeFileSync(path.join(shots, "whole-screen-difference.png"), Buffer.from(seen.difference.split(",")[1], "base64"));
        }
        if (seen.board === 0) ++same;
        else console.log(`${file}: ${seen.board} board pixels differ from slidora-stage render`);
        outside += seen.outside;
        worst = Math.max(worst, seen.worst);
        if (seen.strays.length) {
          ++outsideText;
          console.log(`${file}: pixels differ outside every text's box, at ${seen.strays.join(" ")}`);
        }
        console.log(`figure: ${file} start screen, ${seen.outside} pixels differ outside the board ` +
                    `(${(100 * seen.outside / (kWidth * kHeight)).toFixed(2)}% of the screen, at most ${seen.worst} a channel), ${seen.texts} texts drawn`);
      }
      console.log(`figure: the ${files.length} start screens in ${language}, ${outside} pixels differ outside the board in all ` +
                  `(${(100 * outside / (files.length * kWidth * kHeight)).toFixed(2)}% of the screens, at most ${worst} a channel)`);
      check(files.length === 30 && same === files.length, `every shipped stage's board starts as the desktop draws it (${same} of ${files.length})`);
      check(outsideText === 0, "and the rest of every start screen differs from it only inside the texts' boxes");
      await page.close();
    }

  });
}

run(main);
