// Loads the browser edition in headless chromium, plays stage 1's best game with key presses, and
// checks the result screen and that the best score is still there after a reload; then the golden
// table's first random stages, which must be the desktop's boards; then shares stage 1 as a link and
// opens the link.
//   node page_test.cjs SITE_FOLDER WORK_FOLDER    (NODE_PATH reaching puppeteer-core)
"use strict";
const fs = require("fs");
const path = require("path");
const {withBrowser, run, check} = require("./browser.cjs");

const [site, work] = process.argv.slice(2);
const solutions = fs.readFileSync(path.join(__dirname, "..", "..", "stages", "solutions.txt"), "utf8");
const [, stageOneMoves, stageOneScore] = solutions.match(/^01-\S+\.ST2 ([UDLR]+) (\d+)/m);
// The last stage's best game is a crush: the sacrifice that ends the set.
const [, lastMoves] = solutions.match(/^30-\S+\.ST2 ([UDLR]+) (\d+)/m);
// The first rows of the golden table the desktop's tests check: difficulty, size, seed, board hash.
const golden = fs.readFileSync(path.join(__dirname, "..", "..", "tests", "generate", "golden_stages.tsv"), "utf8")
  .split("\n").filter((line) => line && !line.startsWith("#")).slice(0, 4).map((line) => line.split("\t"));
const keyOf = {U: "ArrowUp", D: "ArrowDown", L: "ArrowLeft", R: "ArrowRight"};
const phase = {waiting: 2, ended: 4};

async function main() {
  // A Japanese browser: the page's Auto language speaks the Japanese words checked below.
  await withBrowser(site, work, "ja-JP", async ({browser, address, watch}) => {
    const page = watch(await browser.newPage());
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

    // The set's last stage at its best: Enter on its result brings the ending, Enter again the list.
    await page.click('#stages button[data-stage="30"]');
    await inPhase(phase.waiting);
    for (let i = 0; i < lastMoves.length; ++i) {
      await page.keyboard.press(keyOf[lastMoves[i]]);
      if (i + 1 < lastMoves.length) await movesMade(i + 1);
    }
    await inPhase(phase.ended);
    await page.waitForFunction("window.slidoraTest.kept > 0", {timeout: 10000});
    await page.screenshot({path: path.join(work, "web-sacrifice.png")});
    check(!(await page.evaluate(() => window.slidoraTest.ending())), "the last stage's result comes first");
    await page.keyboard.press("Enter");
    await page.waitForFunction("window.slidoraTest.ending()", {timeout: 10000});
    await page.screenshot({path: path.join(work, "web-ending.png")});
    check(await page.evaluate(() => window.slidoraTest.setEnded) === 0, "Enter on it shows the ending");
    await page.keyboard.press("Enter");
    await page.waitForFunction("window.slidoraTest.setEnded === 1", {timeout: 10000});
    check(true, "and Enter on the ending opens the stage list");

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
    // Today's Stage: the same seed the desktop takes from the local date, at medium.
    const now = new Date();
    const todaySeed = String(now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate());
    await page.click("#today-button");
    await page.waitForFunction((s) => document.getElementById("message").textContent.includes("medium medium, seed " + s),
                               {timeout: 30000}, todaySeed);
    await inPhase(phase.waiting);
    check((await page.$eval("#message", (m) => m.textContent)).includes("Target"), "Today's Stage plays the day's stage with its target");

    // A stage shared as a link, and the link opened: the same board at once, in play, nothing kept.
    const sharing = watch(await browser.newPage(), {console: false});
    await sharing.goto(address, {waitUntil: "load"});
    await sharing.waitForFunction("window.slidoraTest && window.slidoraTest.ready", {timeout: 60000});
    await sharing.click('#stages button[data-stage="1"]');
    await sharing.waitForFunction((p) => window.slidoraTest.phase() === p, {timeout: 30000}, phase.waiting);
    await sharing.click("#share-button");
    const link = await sharing.evaluate(() => window.slidoraTest.shared);
    check(/^http:\/\/127\.0\.0\.1:\d+\/#stage=SL1-[0-9A-Z]+$/.test(link) && link.length < 200, "the share button gives a link: " + link);
    check((await sharing.$eval("#message", (m) => m.textContent)) === link, "and shows it");
    await sharing.close();

    const linked = watch(await browser.newPage(), {console: false});
    await linked.goto(link, {waitUntil: "load"});
    await linked.waitForFunction("window.slidoraTest && window.slidoraTest.ready", {timeout: 60000});
    await linked.waitForFunction((p) => window.slidoraTest.phase() === p, {timeout: 30000}, phase.waiting);
    const stageOne = fs.readdirSync(path.join(__dirname, "..", "..", "stages")).find((f) => /^01-.*\.ST2$/.test(f));
    const board = fs.readFileSync(path.join(__dirname, "..", "..", "stages", stageOne), "latin1").slice(0, 484);
    const shownBoard = await linked.evaluate(() => {
      let cells = "";
      for (let row = 0; row < 22; ++row) for (let column = 0; column < 22; ++column) cells += window.slidoraTest.cell(row, column);
      return cells;
    });
    check(shownBoard === board, "the link opens stage 1's board in play");
    await linked.screenshot({path: path.join(work, "web-linked.png")});
    // Only the address's fragment changes: the page stays, and a refused code leaves its game alone.
    await linked.goto(address + "#stage=" + link.split("#stage=")[1].slice(0, 20));
    await linked.waitForFunction(() => document.getElementById("message").textContent !== "", {timeout: 10000});
    const refused = await linked.$eval("#message", (m) => m.textContent);
    check(refused.includes("途中で切れています") && (await linked.evaluate(() => window.slidoraTest.phase())) === phase.waiting,
          "a link cut short is refused with its reason, and the game on screen goes on: " + refused);
    // Kept among the player's stages: listed, and played from its file from then on.
    await linked.click("#keep-button");
    await linked.waitForFunction(() => /\/code-[0-9a-f]{8}\.ST2$/.test(window.slidoraTest.stagePath()), {timeout: 10000});
    const keptName = await linked.evaluate(() => window.slidoraTest.stagePath().split("/").pop());
    check((await linked.evaluate(() => window.slidoraTest.stages().map((p) => p.split("/").pop()))).includes(keptName) &&
          (await linked.$eval("#keep-button", (b) => b.disabled)),
          "Keep puts the linked stage among the player's stages and plays it from there: " + keptName);
    await linked.close();

  });
}

run(main);
