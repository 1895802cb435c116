// Loads the browser edition in headless chromium, plays stage 1's best game with key presses, and
// checks the result screen and that the best score is still there after a reload; then the golden
// table's first random stages, which must be the desktop's boards.
//   node page_test.cjs SITE_FOLDER WORK_FOLDER    (NODE_PATH reaching puppeteer-core)
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [site, work] = process.argv.slice(2);
const solutions = fs.readFileSync(path.join(__dirname, "..", "..", "stages", "solutions.txt"), "utf8");
const [, stageOneMoves, stageOneScore] = solutions.match(/^01-\S+\.ST2 ([UDLR]+) (\d+)/m);
// The first rows of the golden table the desktop's tests check: difficulty, size, seed, board hash.
const golden = fs.readFileSync(path.join(__dirname, "..", "..", "tests", "generate", "golden_stages.tsv"), "utf8")
  .split("\n").filter((line) => line && !line.startsWith("#")).slice(0, 4).map((line) => line.split("\t"));
const keyOf = {U: "ArrowUp", D: "ArrowDown", L: "ArrowLeft", R: "ArrowRight"};
const phase = {waiting: 2, ended: 4};

const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png",
               ".wav": "audio/wav", ".ttf": "font/ttf", ".data": "application/octet-stream"};

function serve() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(site, name === "/" ? "index.html" : name);
    if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {"Content-Type": types[path.extname(file)] || "text/plain"});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function check(condition, what) {
  if (!condition) throw new Error("FAILED: " + what);
  console.log("ok: " + what);
}

async function main() {
  const server = await serve();
  const address = "http://127.0.0.1:" + server.address().port + "/";
  const profile = fs.mkdtempSync(path.join(work, "chromium-profile-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: "new",
    userDataDir: profile,
    // CI runs as root, where chromium needs no sandbox to start at all.
    args: ["--no-sandbox", "--disable-gpu", "--autoplay-policy=no-user-gesture-required"],
  });
  const problems = [];
  try {
    const page = await browser.newPage();
    page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
    page.on("pageerror", (e) => problems.push(String(e)));
    await page.setViewport({width: 360, height: 640, deviceScaleFactor: 2});
    const ready = () => page.waitForFunction("window.slidoraTest && window.slidoraTest.ready", {timeout: 60000});
    const inPhase = (p) => page.waitForFunction((p) => window.slidoraTest.phase() === p, {timeout: 30000}, p);

    let since = Date.now();
    await page.goto(address, {waitUntil: "load"});
    await ready();
    console.log("figure: page ready on a fresh profile in " + (Date.now() - since) + " ms");
    await page.screenshot({path: path.join(work, "web-title.png")});
    check(await page.evaluate(() => window.slidoraTest.phase()) === 0, "the page opens on the title screen");
    check(await page.evaluate(() => window.slidoraTest.scoreOf(1)) === -1, "stage 1 has no best score yet");

    await page.click('#stages button[data-stage="1"]');
    await inPhase(phase.waiting);
    const movesMade = (n) => page.waitForFunction((n, p) => window.slidoraTest.moves() === n && window.slidoraTest.phase() === p,
                                                  {timeout: 10000}, n, phase.waiting);
    since = Date.now();
    await page.click('#controls button[data-command="hint"]');
    await page.waitForFunction("window.slidoraTest.hintReady()", {timeout: 30000});
    console.log("figure: a hint on stage 1 came back in " + (Date.now() - since) + " ms");
    await page.screenshot({path: path.join(work, "web-hint.png")});
    check(true, "the hint button brings a hint");

    // The first move, taken back and given again through the buttons.
    await page.keyboard.press(keyOf[stageOneMoves[0]]);
    await movesMade(1);
    await page.click('#controls button[data-command="undo"]');
    await movesMade(0);
    await page.click('#controls button[data-command="redo"]');
    await movesMade(1);
    check(true, "undo and redo take the first move back and give it again");
    await page.click("#pause-button");
    check(await page.$eval("#pause-button", (b) => b.textContent) === "Continue", "the pause button pauses the game");
    await page.click("#pause-button");
    check(await page.$eval("#pause-button", (b) => b.textContent) === "Pause", "and continues it");

    // A key pressed and let go: the slide starts on the press, whatever its length.
    for (let i = 1; i < stageOneMoves.length; ++i) {
      await page.keyboard.press(keyOf[stageOneMoves[i]]);
      if (i + 1 < stageOneMoves.length) await movesMade(i + 1);
    }
    await inPhase(phase.ended);
    await page.waitForFunction("window.slidoraTest.kept > 0", {timeout: 10000});
    await page.screenshot({path: path.join(work, "web-result.png")});
    check(await page.evaluate(() => window.slidoraTest.scoreOf(1)) === Number(stageOneScore),
          "the best game of stage 1 keeps its score " + stageOneScore);

    since = Date.now();
    await page.reload({waitUntil: "load"});
    await ready();
    console.log("figure: page ready on a second visit in " + (Date.now() - since) + " ms");
    check(await page.evaluate(() => window.slidoraTest.scoreOf(1)) === Number(stageOneScore),
          "the best score is still there after a reload");
    const listed = await page.$eval('#stages button[data-stage="1"]', (b) => b.textContent);
    check(listed.includes(stageOneScore), "the stage list shows it: " + listed);
    // A pad as the Gamepad API shows it: the d-pad, then the stick, then B.
    await page.evaluate(() => {
      const pad = {connected: true, axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
      window.testPad = pad;
      navigator.getGamepads = () => [pad];
      window.slidoraTest.padChanged();
    });
    await page.click('#stages button[data-stage="1"]');
    await inPhase(phase.waiting);
    // Held until the slide it starts is under way, then let go within a frame, so it moves once.
    const holdForOneMove = (change) => page.evaluate((change) => new Promise((resolve) => {
      const before = window.slidoraTest.moves();
      const pad = window.testPad;
      const set = (on) => {
        if (change.button !== undefined) pad.buttons[change.button].pressed = on;
        else [pad.axes[0], pad.axes[1]] = on ? change.axes : [0, 0];
      };
      set(true);
      const watch = () => {
        if (window.slidoraTest.moves() > before) { set(false); resolve(); } else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    }), change);
    const dpad = {U: 12, D: 13, L: 14, R: 15};
    const stickOf = {U: [0, -1], D: [0, 1], L: [-1, 0], R: [1, 0]};
    await holdForOneMove({button: dpad[stageOneMoves[0]]});
    await movesMade(1);
    await holdForOneMove({axes: stickOf[stageOneMoves[1]]});
    await movesMade(2);
    check(true, "the pad's d-pad and stick move the hero");
    await page.evaluate(() => { window.testPad.buttons[1].pressed = true; });
    await movesMade(1);
    check(true, "the pad's B undoes");

    for (const [difficulty, size, seed, hash] of golden) {
      const answer = await page.evaluate((s, d, z) => window.slidoraTest.randomStage(s, d, z), seed, difficulty, size);
      check(answer.split(" ")[0] === hash, `${difficulty} ${size} seed ${seed} makes the desktop's board ${hash} (${answer})`);
    }
    await page.select("#random-difficulty", "easy");
    await page.select("#random-size", "small");
    await page.click("#random-button");
    await page.waitForFunction(() => document.getElementById("message").textContent.includes("Target"), {timeout: 30000});
    await inPhase(phase.waiting);
    await page.screenshot({path: path.join(work, "web-random.png")});
    const seed = await page.$eval("#random-seed", (f) => f.value);
    const shown = await page.$eval("#message", (m) => m.textContent);
    check(/^[0-9]+$/.test(seed) && shown.includes("seed " + seed), "the Random button plays a stage and shows its seed: " + shown);

    check(problems.length === 0, "no console errors" + (problems.length ? ": " + problems.join("; ") : ""));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => process.exit(0), (error) => { console.error(error); process.exit(1); });
