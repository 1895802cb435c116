// What the browser tests share: the site served on a free port of this machine, and Debian's
// chromium started headless on a fresh profile.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png",
               ".wav": "audio/wav", ".ttf": "font/ttf", ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8"};

function serve(site) {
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

// language: the browser's own (navigator.language), which the page's Auto language follows; the
// tests hold the page's Japanese words unless they ask for another.
async function launch(work, language = "ja-JP") {
  const profile = fs.mkdtempSync(path.join(work, "chromium-profile-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: "new",
    userDataDir: profile,
    // CI runs as root, where chromium needs no sandbox to start at all.
    args: ["--no-sandbox", "--disable-gpu", "--autoplay-policy=no-user-gesture-required", "--accept-lang=" + language],
  });
  return {browser, profile};
}

function check(condition, what) {
  if (!condition) throw new Error("FAILED: " + what);
  console.log("ok: " + what);
}

// Serves the site, starts chromium in the given language and runs body({browser, address, watch}):
// watch(page) counts the page's errors and its console's as problems ({console: false}: its errors
// alone), and none may have come by the body's end. Chromium, the server and the profile go either way.
async function withBrowser(site, work, language, body) {
  const server = await serve(site);
  const address = "http://127.0.0.1:" + server.address().port + "/";
  const {browser, profile} = await launch(work, language);
  const problems = [];
  const watch = (page, {console: consoleToo = true} = {}) => {
    if (consoleToo) page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
    page.on("pageerror", (e) => problems.push(String(e)));
    return page;
  };
  try {
    await body({browser, address, watch});
    check(problems.length === 0, "no console errors" + (problems.length ? ": " + problems.join("; ") : ""));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// A test's main, its failure the process's.
function run(main) {
  main().then(() => process.exit(0), (error) => { console.error(error); process.exit(1); });
}

module.exports = {serve, launch, check, withBrowser, run};
