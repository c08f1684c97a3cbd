// The bookmarklet on shop item pages served at their shops' own addresses (shop_pages.js): the
// layout pages written here, one for each kind of page the bookmarklet reads (old Taobao, old Tmall,
// 1688, the 2021+ app context), and the real pages that other people saved, when they are present.
// Each is scored as a user would judge the panel: the item's pictures found with the right kind and
// colour names, nothing else ticked, no picture twice, the item's own title.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");
const { startServer } = require("./server.js");
const { panelState } = require("./panel_state.js");
const { LAYOUT_PAGES, REAL_PAGE_LIST, REAL_PAGES, realPagesPresent, serveShopPages } = require("./shop_pages.js");
const { score, row, fileKey } = require("./scoring.js");
const block = require("../../site/getDuvariImagesURL.asp/block.js");

// Players and their parts, as the page data script names them.
const PLAYER = "video,[class*='video' i],[id*='video' i],[class*='player' i],[id*='player' i]";

const ROOT = path.resolve(__dirname, "../..");
const PROBE = path.join(ROOT, "build/tests/block_probe");
const SHOTS = path.join(ROOT, "build/site-screenshots");
const NOT_LOADED = "描述图还没有加载…";

let browser;
let context;
let bookmarkletSource;
const refused = [];

before(async () => {
  assert.ok(fs.existsSync(PROBE), `${PROBE} is missing: build it with scripts/build release block_probe`);
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
  // The bookmarklet as the data page makes it.
  const server = await startServer();
  const sitePage = await browser.newPage();
  await sitePage.goto(`${server.origin}/getDuvariImagesURL.asp/?v=8.0&`);
  await sitePage.waitForFunction(() => document.getElementById("bookmarklet").href.startsWith("javascript:"));
  const address = await sitePage.locator("#bookmarklet").getAttribute("href");
  bookmarkletSource = decodeURIComponent(address.slice("javascript:".length));
  await sitePage.close();
  await server.close();

  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await serveShopPages(context, refused);
});

after(async () => {
  if (browser) await browser.close();
});

// Runs the bookmarklet on the page at address and waits until its panel has settled (a description
// that the page loads later has been waited for). Returns the page, the panel's state and the
// requests that the bookmarklet made.
async function runOn(address) {
  const page = await context.newPage();
  // Until the page is quiet, so that what it asks for itself (its icon, its styles) comes before.
  await page.goto(address, { waitUntil: "networkidle" });
  const requests = [];
  page.on("request", (request) => requests.push(request));
  const refusedBefore = refused.length;
  await page.evaluate(bookmarkletSource);
  const root = page.locator("#tamberlow-data-panel");
  await root.locator(".card").first().waitFor();
  await page.waitForFunction(() => {
    const note = document.getElementById("tamberlow-data-panel").shadowRoot.querySelector(".desc-note");
    return !/正在等待/.test(note.textContent);
  }, null, { timeout: 15000 });
  const state = await panelState(page);
  const sent = requests.filter((r) => r.resourceType() !== "image" || r.method() !== "GET");
  assert.deepEqual(sent.map((r) => `${r.method()} ${r.url()}`), [], "the bookmarklet sent requests");
  assert.deepEqual(refused.slice(refusedBefore), [], "the bookmarklet asked for something that is no picture");
  return { page, state };
}

const ticked = (state) => state.cards.filter((c) => c.kind !== "none").map((c) => [c.kind, c.address, c.name]);

const LAYOUT_EXPECTED = {
  "old-taobao.html": {
    title: "旧版淘宝：羊毛开衫",
    ticked: [
      // named by its id and its owner's in the setup; its cover, a thumbnail of the gallery, is no picture
      ["mainVideo", "https://cloud.video.taobao.com/play/u/7/p/1/e/6/t/1/1001001.mp4", ""],
      ["main", "https://gd4.alicdn.com/imgextra/i4/7/TB-main-1.jpg", ""], // from g_config, before the thumbnails
      ["main", "https://gd3.alicdn.com/imgextra/i3/7/TB-main-2.jpg", ""], // once, though its thumbnail is on gd2
      ["main", "https://gd1.alicdn.com/imgextra/i1/7/TB-main-3.jpg", ""],
      ["colour", "https://gd2.alicdn.com/imgextra/i2/7/TB-colour-red.jpg", "酒红"],
      ["colour", "https://gd1.alicdn.com/imgextra/i3/7/TB-main-2.jpg", "燕麦"], // a main picture that is a colour's too
      ["descVideo", "https://cloud.video.taobao.com/play/u/7/p/2/e/6/t/1/1001002.mp4", ""], // loaded with the description
      ["desc", "https://img.alicdn.com/imgextra/i1/7/TB-desc-1.jpg", ""], // loaded once scrolled into view
      ["desc", "https://img.alicdn.com/imgextra/i2/7/TB-desc-2.jpg", ""],
    ],
    descNote: "",
    posters: ["https://img.alicdn.com/imgextra/i3/7/TB-video-cover.jpg", "https://img.alicdn.com/imgextra/i4/7/TB-desc-cover.jpg"],
  },
  "old-tmall.html": {
    title: "旧版天猫：电子琴 88 键", // the item's heading, not the logo's
    ticked: [
      // the setup's flash addresses as the mp4 that the gallery's player plays (listed once)
      ["mainVideo", "https://cloud.video.taobao.com/play/u/9/p/1/e/6/t/1/9001.mp4", ""],
      ["main", "https://img.alicdn.com/imgextra/i1/9/TB-tm-main-1.jpg", ""], // the big picture shows the chosen colour
      ["main", "https://img.alicdn.com/imgextra/i2/9/TB-tm-main-2.jpg", ""],
      ["colour", "https://img.alicdn.com/imgextra/i3/9/TB-tm-black.jpg", "黑色"],
      ["colour", "https://img.alicdn.com/imgextra/i4/9/TB-tm-white.jpg", "白色"],
      ["desc", "https://img.alicdn.com/imgextra/i1/9/TB-tm-desc-1.jpg", ""],
      ["desc", "https://img.alicdn.com/imgextra/i2/9/TB-tm-desc-2.jpg", ""], // not its s.gif placeholder
      ["descVideo", "https://cloud.video.taobao.com/play/u/9/p/2/e/6/t/1/9001.mp4", ""],
      // (the price explanation that the platform adds after every description is not ticked)
    ],
    descNote: "",
    posters: ["https://img.alicdn.com/imgextra/i4/9/TB-tm-video-cover.jpg", ""], // the setup's own poster
  },
  "offer-1688.html": {
    title: "1688：新疆红枣 250 克", // the offer's subject, not the shop's name in the heading
    ticked: [
      ["mainVideo", "https://cloud.video.taobao.com/play/u/1003/p/2/e/6/t/1/1003001.mp4", ""], // the context's videoUrl
      ["main", "https://cbu01.alicdn.com/img/ibank/O1CN-a-cib.jpg", ""],
      ["main", "https://cbu01.alicdn.com/img/ibank/O1CN-b-cib.jpg", ""], // _b.jpg ending gone
      ["colour", "https://cbu01.alicdn.com/img/ibank/O1CN-flavour-1-cib.jpg", "原味"],
      ["colour", "https://cbu01.alicdn.com/img/ibank/O1CN-flavour-2-cib.jpg", "辣味"],
      ["descVideo", "https://cloud.video.taobao.com/play/u/1003/p/2/e/6/t/1/1003002.mp4", ""], // in the shadow root too
      ["desc", "https://cbu01.alicdn.com/img/ibank/O1CN-desc-1-cib.jpg", ""], // inside an open shadow root
      ["desc", "https://cbu01.alicdn.com/img/ibank/O1CN-desc-2-cib.jpg", ""],
    ],
    descNote: "",
    posters: ["https://img.alicdn.com/imgextra/i3/6000000000001/O1CN-cover-0-tbvideo.jpg", ""],
  },
  "app-2021.html": {
    title: "新版淘宝：真丝衬衫",
    ticked: [
      // by its id and owner's id; its cover and play icon among the thumbnails are no pictures
      ["mainVideo", "https://cloud.video.taobao.com/play/u/5/p/1/e/6/t/1/1004001.mp4", ""],
      ["main", "https://img.alicdn.com/imgextra/i1/5/O1CN-new-main-1.jpg", ""],
      ["main", "https://img.alicdn.com/imgextra/i2/5/O1CN-new-main-2.jpg", ""],
      ["colour", "https://img.alicdn.com/imgextra/i3/5/O1CN-new-ivory.jpg", "象牙白"],
      ["colour", "https://img.alicdn.com/imgextra/i4/5/O1CN-new-blue.jpg", "雾霾蓝"],
      // (墨绿's swatch is a 2 x 2 placeholder: no colour picture)
    ],
    descNote: NOT_LOADED, // its description never comes
    posters: ["https://img.alicdn.com/imgextra/i1/5/O1CN-new-cover.jpg"],
  },
};

test("on each shop layout the item's pictures come from the page's data and places, and nothing else is ticked", async () => {
  for (const { file, address } of LAYOUT_PAGES) {
    const expected = LAYOUT_EXPECTED[file];
    const { page, state } = await runOn(address);
    assert.equal(state.title, expected.title, file);
    assert.deepEqual(ticked(state), expected.ticked, file);
    assert.deepEqual(state.cards.filter((c) => c.poster !== undefined).map((c) => c.poster), expected.posters, file);
    if (expected.descNote) assert.ok(state.descNote.startsWith(expected.descNote), `${file}: ${state.descNote}`);
    else assert.equal(state.descNote, "", file);
    // Pictures that are not the item's are still there to tick by hand.
    assert.ok(state.cards.length >= expected.ticked.length);
    await page.close();
  }
});

// The program's parser on each block of a text copied from the list.
function probeEach(text) {
  return text.split(/\n\s*\n/).map((part) => {
    const run = spawnSync(PROBE, { input: part, encoding: "utf8" });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    return JSON.parse(run.stdout);
  });
}

test("items kept in the list on one site's pages are copied at once, one block each", async () => {
  const first = await runOn("https://item.taobao.com/item.htm?id=1001");
  const panel = first.page.locator("#tamberlow-data-panel");
  assert.equal(await panel.locator(".keep").textContent(), "加入列表（0）");
  assert.ok(await panel.locator(".copy-list").isDisabled());
  await panel.locator(".keep").click();
  await panel.locator(".keep").click(); // the same item again replaces its entry
  assert.equal(await panel.locator(".keep").textContent(), "加入列表（1）");
  await first.page.close();

  const second = await runOn("https://item.taobao.com/item.htm?id=1004");
  const list = second.page.locator("#tamberlow-data-panel");
  assert.equal(await list.locator(".keep").textContent(), "加入列表（1）"); // kept across the pages
  await list.locator(".keep").click();
  assert.equal(await list.locator(".copy-list").textContent(), "复制列表（2 个宝贝）");
  await list.locator(".copy-list").click();
  await list.locator(".status", { hasText: "已复制列表中的 2 个宝贝" }).waitFor();
  const copied = await second.page.evaluate(() => navigator.clipboard.readText());
  const items = probeEach(copied);
  assert.deepEqual(items.map((item) => [item.title, item.main.length, item.names, item.desc.length,
    item.mainVideos.length, item.descVideos.length]), [
    ["旧版淘宝：羊毛开衫", 3, ["酒红", "燕麦"], 2, 1, 1],
    ["新版淘宝：真丝衬衫", 2, ["象牙白", "雾霾蓝"], 0, 1, 0],
  ]);
  assert.match(copied, /\n\n/);
  fs.mkdirSync(SHOTS, { recursive: true });
  await second.page.screenshot({ path: path.join(SHOTS, "list-panel.png") });

  await list.locator(".clear-list").click();
  assert.equal(await list.locator(".keep").textContent(), "加入列表（0）");
  await second.page.close();
});

// What the real pages' items have, as digests of their file names, colour names and titles
// (scoring.js); the test prints what it found by name.
const REAL_EXPECTED = {
  "taobao-2020.html": {
    title: "0ad689d20c",
    main: ["e3e6885145", "d5b886ad53", "2ccffead5a", "a509d9d9cd", "aefbeba0e4"],
    desc: [],
    colours: [["e5621e4365", "9c7ad07921"], ["2ccffead5a", "913a4cb91b"]],
  },
  "taobao-2023.html": {
    title: "94e0f049c0",
    main: ["445d28e8fe", "1fb00579b7", "d9f6a9b0e0", "21ff5e73ba", "cb12c7356c"],
    desc: [],
    colours: [],
    videos: [["mainVideo", "17f5dbbf74"]], // named by id and owner id in the setup
  },
  "tmall-2018.html": {
    title: "e423da8718",
    main: ["a1b79fdd1b", "dd84ad6bce", "6f62cf5568", "ce93b8bee6", "f1f67b14d8"],
    desc: ["ee1c4fa89f", "13ebb70d04", "3302f68f62", "9aa3ea5b90", "4db753bb21", "12e55179de", "acffb985fd",
      "1715917440", "15390bc983", "14745ead8d", "d331e2172d", "586cc318de", "27c54e12b2", "5cb3ba99c2",
      "5a1d873b0f", "1e2328e1ac", "a7bf6d277a", "3b07a5dfc5", "e6ce9ccfb9", "c8c39beab2", "246224cdcf",
      "587c4f07d8", "2d38dbf4f2", "c276792a43", "a03a87b46f", "c625f57b73", "bda64a162c", "8436b68ba6",
      "dd2949ba7a", "c698fc13b7", "ef80553afa", "6f9f800785", "fb21320ae9"],
    colours: [["149a23fa48", "80fce246ea"], ["90b08313f1", "7b856c6147"], ["5f6b4c08f8", "3faa77b666"], ["963ae76e23", "dae2a115e3"]],
    videos: [["mainVideo", "8b3fdbe089"], ["descVideo", "3d29c3aab4"]], // the gallery's player and the detail's
  },
  "tmall-2020.html": {
    title: "6531eb6dd3",
    main: ["65b37dbcab", "4ffb3661d2", "5efe7c1a36", "88e46201ba", "3e47568db4"],
    desc: ["8a9f5b9e3e", "02eda4c5ec", "64323a216f"],
    colours: [["7114ee785d", "30c83dc25b"], ["48143473ac", "d451c07d73"], ["6ac79a1148", "789f61dbfc"], ["18d7c4148c", "ed7d2c5418"], ["674acabd34", "f56e7eff58"], ["38a466ed63", "2ed9c6faba"]],
  },
  "1688-2026.html": {
    title: "12054f5639",
    main: ["7ac861200c", "9a0765dad1", "2a69bed6b8", "d32723e59b", "207ec08aba"],
    desc: [],
    colours: [],
    videos: [["mainVideo", "e658aa4713"]], // the context's videoUrl
  }
};

// The pages whose description the shop loads later from another address.
const LOADED_LATER = ["taobao-2020.html", "taobao-2023.html", "1688-2026.html"];

test("on the real shop pages every picture of the item is found and nothing else is ticked", async (t) => {
  if (!realPagesPresent()) return t.skip(`the real pages are not at ${REAL_PAGES} (set TAMBERLOW_REALPAGES)`);
  for (const { file, address } of REAL_PAGE_LIST) {
    const { page, state } = await runOn(address);
    const figures = score(REAL_EXPECTED[file], state.cards, state.title);
    t.diagnostic(`${row(file, figures)}  (${state.title})`);
    figures.extra.forEach((extra) => t.diagnostic(`  also ticked: ${extra}`));
    assert.deepEqual(
      [figures.main, figures.colour, figures.names, figures.desc, figures.videos, figures.extra, figures.repeats, figures.title],
      [figures.mainOf, figures.colourOf, figures.colourOf, figures.descOf, figures.videosOf, [], 0, true], row(file, figures));
    // A player's poster is no picture, ticked or not, and nothing inside a player is ticked.
    const pictures = state.cards.filter((c) => c.poster === undefined);
    const posters = state.cards.filter((c) => c.poster).map((c) => fileKey(new URL(c.poster, address).href));
    assert.deepEqual(pictures.filter((c) => posters.includes(fileKey(c.address))), [], `${file}: a poster listed`);
    // The parts: pictures in the box around a video element, pictures that name themselves a video's
    // or a player's (play icons), and the video elements' posters.
    const playerParts = (await page.evaluate((selector) => [...document.querySelectorAll("video")]
      .flatMap((video) => [...(video.parentElement.parentElement || video.parentElement).querySelectorAll("img")])
      .concat([...document.querySelectorAll("img")].filter((img) => img.matches(selector)))
      .map((img) => img.getAttribute("src") || "")
      .concat([...document.querySelectorAll("video[poster]")].map((video) => video.getAttribute("poster"))),
    PLAYER)).map((raw) => block.normaliseAddress(raw, address)).filter(Boolean).map(fileKey);
    assert.deepEqual(pictures.filter((c) => c.kind !== "none" && playerParts.includes(fileKey(c.address))), [],
      `${file}: a player's part ticked as a picture`);
    if (LOADED_LATER.includes(file)) assert.ok(state.descNote.startsWith(NOT_LOADED), `${file}: ${state.descNote}`);
    fs.mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, `real-${file.replace(/\.html$/, "")}.png`) });
    await page.close();
  }
});
