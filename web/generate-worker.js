// A Web Worker for made stages: the page posts {id, seed, difficulty, size} and hears {id, hash,
// best, content} back. Questions that come before the module is ready wait for it.
"use strict";
importScripts("slidora-generate.js");

let maker = null;
const early = [];

function run(question) {
  maker.ccall("generate_run", null, ["number", "string", "string", "string"],
              [question.id, question.seed, question.difficulty, question.size]);
}

onmessage = (e) => { if (maker) run(e.data); else early.push(e.data); };

createGenerate().then((module) => {
  maker = module;
  for (const question of early.splice(0)) run(question);
});
