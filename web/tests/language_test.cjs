// The page's language over the drawn screens: with English chosen the start notes, the result screen,
// a made stage's note and a refusal are the desktop's English (its catalogue, translations/slidora_en.ts, read
// here on its own); with Japanese they stay the texts of the code. Then made stages in their own
// worker: the page draws while a hard stage is made, and Cancel ends the worker.
//   node language_test.cjs SITE_FOLDER WORK_FOLDER    (NODE_PATH reaching puppeteer-core)
"use strict";
const fs = require("fs");
const path = require("path");
const {withBrowser, run, check} = require("./browser.cjs");

const [site, work] = process.argv.slice(2);
const root = path.join(__dirname, "..", "..");
const shots = "/tmp/weblang-shots";
fs.mkdirSync(shots, {recursive: true});

// The catalogue's English by context and Japanese text.
const entities = {amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'"};
const decode = (t) => t.replace(/&(amp|lt|gt|quot|apos);/g, (_, e) => entities[e]);
const english = {};
for (const [, name, body] of fs.readFileSync(path.join(root, "translations", "slidora_en.ts"), "utf8")
         .matchAll(/<context>\s*<name>([^<]*)<\/name>([\s\S]*?)<\/context>/g)) {
  for (const [, source, translation] of body.matchAll(/<source>([^<]*)<\/source>\s*<translation>([^<]*)<\/translation>/g))
    english[name + "\u0000" + decode(source)] = decode(translation);
}
const inEnglish = (context, text) => {
  const found = english[context + "\u0000" + text];
  if (!found) throw new Error(`the catalogue has no English for ${context} / ${text}`);
  return found;
};

const stageOne = fs.readFileSync(path.join(root, "stages", "index.tsv"), "utf8").split("\n")
                   .find((line) => line.startsWith("01-")).split("\t");
// Stage 1's note, Japanese and English, as its index line gives it: its first line each.
const noteJa = stageOne[stageOne.length - 2].split("|")[0], noteEn = stageOne[stageOne.length - 1].split("|")[0];
const [, stageOneMoves] = fs.readFileSync(path.join(root, "stages", "solutions.txt"), "utf8").match(/^01-\S+\.ST2 ([UDLR]+)/m);
const keyOf = {U: "ArrowUp", D: "ArrowDown", L: "ArrowLeft", R: "ArrowRight"};
const phase = {title: 0, waiting: 2, ended: 4};

async function main() {
  // An English browser, so Auto is English here and Japanese comes only when chosen.
  await withBrowser(site, work, "en-US", async ({browser, address, watch}) => {
    const page = watch(await browser.newPage());
    await page.setViewport({width: 1280, height: 900});
    await page.goto(address, {waitUntil: "load"});
    await page.waitForFunction("window.slidoraTest && window.slidoraTest.ready", {timeout: 60000});
    const inPhase = (p) => page.waitForFunction((p) => window.slidoraTest.phase() === p, {timeout: 30000}, p);
    const choose = async (language) => {
      await page.click("#settings-button");
      await page.click(`#settings-form input[name="language"][value="${language}"]`);
      await page.click('#settings-form button[value="ok"]');
    };
    const drawn = () => page.evaluate(() => window.slidoraTest.drawnTexts());
    const has = (texts, wanted) => texts.some((t) => t.includes(wanted));

    // The same game in each language: the notes as it starts, the result screen as it ends.
    check(await page.evaluate(() => navigator.language) === "en-US", "the browser prefers English");
    const cases = [
      {language: "ja", english: false},
      {language: "en", english: true},
      {language: "auto", english: true},  // as the browser prefers
      {language: "ja", english: false},  // and back, with no reload
    ];
    const cleared = "成功";
    for (const c of cases) {
      await choose(c.language);
      await drawn();
      await page.click('#stages button[data-stage="1"]');
      await inPhase(phase.waiting);
      const atStart = await drawn();
      const [wantNote, otherNote] = c.english ? [noteEn, noteJa] : [noteJa, noteEn];
      check(has(atStart, wantNote) && !has(atStart, otherNote),
            `${c.language}: stage 1 starts with its note "${wantNote}" in the speech box`);
      for (let i = 0; i < stageOneMoves.length; ++i) {
        await page.keyboard.press(keyOf[stageOneMoves[i]]);
        if (i + 1 < stageOneMoves.length)
          await page.waitForFunction((n) => window.slidoraTest.moves() === n && window.slidoraTest.phase() === 2,
                                     {timeout: 20000}, i + 1);
      }
      await inPhase(phase.ended);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const atEnd = await drawn();
      const [want, other] = c.english ? [inEnglish("Screen", cleared), cleared] : [cleared, inEnglish("Screen", cleared)];
      check(has(atEnd, want) && !has(atEnd, other), `${c.language}: the result screen says "${want}"`);
      await page.screenshot({path: path.join(shots, `result-${c.language}.png`)});
    }

    // The random stages' controls in the desktop's words, in each language.
    const randomControls = () => page.evaluate(() => ({
      easy: document.querySelector('#random-difficulty option[value="easy"]').textContent,
      small: document.querySelector('#random-size option[value="small"]').textContent,
      today: document.getElementById("today-button").textContent,
      cancel: document.getElementById("random-cancel").textContent,
      seedLabel: document.getElementById("random-seed").getAttribute("aria-label"),
    }));
    const randomWords = {easy: ["RandomStageDialog", "やさしい"], small: ["RandomStageDialog", "小 (10×10)"],
                         today: ["RandomStageMenu", "今日のステージ"], cancel: ["RandomStageMenu", "キャンセル"],
                         seedLabel: ["RandomStageDialog", "シード"]};
    for (const language of ["ja", "en"]) {
      await choose(language);
      const shown = await randomControls();
      for (const [control, [context, ja]] of Object.entries(randomWords)) {
        const want = language === "en" ? inEnglish("slidora::" + context, ja) : ja;
        check(shown[control] === want, `${language}: the random stages' ${control} reads "${want}" (it reads "${shown[control]}")`);
      }
    }

    // A made stage's note in English: the desktop's words for its choices and seed.
    await choose("en");
    await page.select("#random-difficulty", "easy");
    await page.select("#random-size", "small");
    await page.$eval("#random-seed", (f) => { f.value = "7"; });
    await drawn();
    await page.click("#seed-button");
    await page.waitForFunction(() => document.getElementById("message").textContent.includes("Target"), {timeout: 60000});
    await inPhase(phase.waiting);
    const note = inEnglish("slidora::RandomStageMenu", "%1・%2 #%3")
                     .replace("%1", inEnglish("slidora::RandomStageMenu", "やさしい"))
                     .replace("%2", inEnglish("slidora::RandomStageMenu", "小")).replace("%3", "7");
    check(has(await drawn(), note), `en: a made stage's note says "${note}"`);
    await page.screenshot({path: path.join(shots, "made-en.png")});

    // The messages too: a file too large to be a stage is refused in the desktop's English words.
    await page.evaluate(() => { document.getElementById("message").textContent = ""; });
    await page.evaluate((n) => window.slidoraTest.importStage("huge.ST2", new Array(n).fill(0x30)), (1 << 20) + 1);
    const tooLarge = "huge.ST2: " + inEnglish("Files", "ステージではありません: ファイルが %1 バイトを超えています").replace("%1", "1048576");
    await page.waitForFunction((m) => document.getElementById("message").textContent === m, {timeout: 10000}, tooLarge);
    check(true, `en: a file too large is refused with "${tooLarge}"`);

    // ---- An expert stage is made in its worker: the page keeps drawing, Cancel ends the worker and
    // plays nothing, and the next one is made anew.
    await page.select("#random-difficulty", "expert");
    await page.select("#random-size", "large");
    // Seed 11 takes the desktop's generator 1.8 s on this machine: long enough to cancel while it is made.
    await page.$eval("#random-seed", (f) => { f.value = "11"; });
    const before = await page.evaluate(() => window.slidoraTest.stagePath());
    const moves = await page.evaluate(() => window.slidoraTest.moves());
    await page.click("#seed-button");
    check(await page.evaluate(() => window.slidoraTest.making()) &&
          (await page.$eval("#message", (m) => m.textContent)) === "Making the stage…" &&
          !(await page.$eval("#random-cancel", (b) => b.hidden)), "making an expert stage says so and offers Cancel");
    // Frames go on while it is made: on the page's thread the making would hold them all.
    const framesWhileMaking = await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const step = () => (++n === 20 || !window.slidoraTest.making() ? resolve({n, making: window.slidoraTest.making()}) : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }));
    check(framesWhileMaking.n === 20 && framesWhileMaking.making, "the page draws 20 frames while the stage is made");
    await page.screenshot({path: path.join(shots, "making.png")});
    await page.click("#random-cancel");
    check(!(await page.evaluate(() => window.slidoraTest.making())) && !(await page.evaluate(() => window.slidoraTest.makingWorker())) &&
          (await page.$eval("#random-cancel", (b) => b.hidden)), "Cancel ends the making worker and hides itself");
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    check((await page.evaluate(() => window.slidoraTest.stagePath())) === before &&
          (await page.evaluate(() => window.slidoraTest.moves())) === moves &&
          (await page.$eval("#message", (m) => m.textContent)).includes("cancelled"), "and nothing else is played");
    await page.$eval("#random-difficulty", (s) => { s.value = "easy"; });
    await page.$eval("#random-size", (s) => { s.value = "small"; });
    await page.click("#seed-button");
    await page.waitForFunction(() => document.getElementById("message").textContent.includes("Target"), {timeout: 60000});
    check(true, "a stage asked for after Cancel is made by a new worker");
  });
}

run(main);
