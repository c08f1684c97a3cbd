// Scores what the bookmarklet ticked on a page against what the page's item really has. The real
// pages' expectations are kept as short digests of file names, colour names and titles, so that
// nothing of those pages is copied into the project; the test prints the names it finds.
"use strict";
const crypto = require("node:crypto");

function digest(text) {
  return crypto.createHash("sha256").update(String(text)).digest("hex").slice(0, 10);
}

// One file under its many host names (gd1 to gd4, img, gdp...) is one picture.
function fileKey(address) {
  const url = new URL(address);
  return /(^|\.)alicdn\.com$/i.test(url.hostname) ? url.pathname.split("/").pop() : url.href;
}

// expected: { main: [digest], colours: [[digest, name digest]], desc: [digest], videos: [[kind, digest]],
// title: digest }; cards: [{ address, kind, name }]. Returns the figures of one row of the table.
function score(expected, cards, title) {
  const ticked = cards.filter((card) => card.kind !== "none");
  const of = (kind) => ticked.filter((card) => card.kind === kind).map((card) => ({ ...card, key: digest(fileKey(card.address)) }));
  const main = of("main");
  const colour = of("colour");
  const desc = of("desc");
  const colourNames = new Map(expected.colours.map(([key, name]) => [key, name]));
  const count = (list, keys) => new Set(list.filter((card) => keys.includes(card.key)).map((card) => card.key)).size;
  const videoKeys = (expected.videos || []).map(([kind, key]) => `${kind} ${key}`);
  const videos = ticked.filter((card) => /Video$/.test(card.kind)).map((card) => ({ ...card, key: `${card.kind} ${digest(card.address)}` }));
  const repeats = [main, colour, desc, videos].reduce((sum, list) => sum + list.length - new Set(list.map((c) => c.key)).size, 0);
  const extra = [[main, expected.main], [colour, [...colourNames.keys()]], [desc, expected.desc], [videos, videoKeys]]
    .flatMap(([list, keys]) => list.filter((card) => !keys.includes(card.key)));
  return {
    main: count(main, expected.main),
    mainOf: expected.main.length,
    colour: count(colour, [...colourNames.keys()]),
    colourOf: colourNames.size,
    names: new Set(colour.filter((card) => colourNames.get(card.key) === digest(card.name)).map((c) => c.key)).size,
    desc: count(desc, expected.desc),
    descOf: expected.desc.length,
    videos: count(videos, videoKeys),
    videosOf: videoKeys.length,
    extra: extra.map((card) => `${card.kind} ${card.address}`),
    repeats,
    title: digest(title) === expected.title,
  };
}

// The expectation that score() reads, made from a checked list of cards (for writing the table).
function expectationOf(cards, title) {
  const keys = (kind) => [...new Set(cards.filter((c) => c.kind === kind).map((c) => digest(fileKey(c.address))))];
  return {
    main: keys("main"),
    colours: cards.filter((c) => c.kind === "colour").map((c) => [digest(fileKey(c.address)), digest(c.name)]),
    desc: keys("desc"),
    videos: cards.filter((c) => /Video$/.test(c.kind)).map((c) => [c.kind, digest(c.address)]),
    title: digest(title),
  };
}

function row(file, figures) {
  return `${file.padEnd(18)} main ${figures.main}/${figures.mainOf}  colour ${figures.colour}/${figures.colourOf}` +
    `  names ${figures.names}/${figures.colourOf}  desc ${figures.desc}/${figures.descOf}` +
    `  videos ${figures.videos}/${figures.videosOf}` +
    `  else ${figures.extra.length}  repeats ${figures.repeats}  title ${figures.title ? "right" : "wrong"}`;
}

module.exports = { score, expectationOf, row, digest, fileKey };
