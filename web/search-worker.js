// A Web Worker for the game's searches: the page posts {kind, id, state} and hears {kind, id, a, b,
// c, d, moves} back. Questions that come before the module is ready wait for it.
"use strict";
importScripts("slidora-search.js");

let search = null;
const early = [];

function run(question) {
  search.ccall("search_run", null, ["number", "number", "array", "number"],
               [question.kind, question.id, question.state, question.state.length]);
}

onmessage = (e) => { if (search) run(e.data); else early.push(e.data); };

createSearch().then((module) => {
  search = module;
  for (const question of early.splice(0)) run(question);
});
