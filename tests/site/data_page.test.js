// The data page and its bookmarklet in headless Chromium: what the bookmarklet finds and guesses on
// shop-like pages, the block that ticks and edits make, and what the program's own parser
// (build/tests/block_probe) reads back from it.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { chromium } = require("playwright-core");
const { startServer, STRICT_POLICY } = require("./server.js");
const { panelState } = require("./panel_state.js");
const block = require("../../site/getDuvariImagesURL.asp/block.js");

const ROOT = path.resolve(__dirname, "../..");
const PROBE = path.join(ROOT, "build/tests/block_probe");
const SHOTS = path.join(ROOT, "build/site-screenshots");

let server;
let browser;
let context;
let bookmarkletAddress;
let bookmarkletSource;
const offMachine = [];

// The item the program makes of a block, as block_probe prints it.
function probe(text) {
  const run = spawnSync(PROBE, { input: text, encoding: "utf8" });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  return JSON.parse(run.stdout);
}

function card(page, address) {
  return page.locator(`#tamberlow-data-panel .card[data-address="${address}"]`);
}

// Opens a fixture page and runs the bookmarklet, recording every request and policy violation that
// follow. By default the page goes to the javascript: address itself, as a click on the link would.
// Under a policy that forbids scripts the page may not do that, while the browser still runs a
// bookmark: there the decoded source is evaluated in the page, which the policy does not stop
// either, but which everything the code then does is subject to.
async function openWithBookmarklet(name, { evaluate = false } = {}) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.policyViolations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      window.policyViolations.push(event.violatedDirective + " " + event.blockedURI);
    });
  });
  const response = await page.goto(`${server.origin}/fixtures/${name}`);
  await page.waitForLoadState("load");
  const violationsBefore = await page.evaluate(() => window.policyViolations.length);
  const requests = [];
  page.on("request", (request) => requests.push(request));
  if (evaluate) await page.evaluate(bookmarkletSource);
  else await page.evaluate((address) => { location.href = address; }, bookmarkletAddress);
  await page.locator("#tamberlow-data-panel .card").first().waitFor();
  return { page, response, requests, violationsBefore };
}

before(async () => {
  assert.ok(fs.existsSync(PROBE), `${PROBE} is missing: build it with scripts/build release block_probe`);
  server = await startServer();
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.origin });
  // Every request stays on this machine: anything else is refused, and the run fails at its end.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/]|localhost[:/])/, (route) => {
    offMachine.push(route.request().url());
    return route.abort();
  });

  const page = await context.newPage();
  await page.goto(`${server.origin}/getDuvariImagesURL.asp?v=8.0&`);
  assert.equal(new URL(page.url()).pathname, "/getDuvariImagesURL.asp/");
  const link = page.locator("#bookmarklet");
  await page.waitForFunction(() => document.getElementById("bookmarklet").href.startsWith("javascript:"));
  bookmarkletAddress = await link.getAttribute("href");
  bookmarkletSource = decodeURIComponent(bookmarkletAddress.slice("javascript:".length));
  await page.close();
});

after(async () => {
  assert.deepEqual(offMachine, [], "requests that would have left the machine");
  if (browser) await browser.close();
  if (server) await server.close();
});

test("opened from the shipped folder, as the program opens it, the page offers the same bookmarklet to drag", async () => {
  const page = await context.newPage();
  const pageFile = path.join(ROOT, "site/getDuvariImagesURL.asp/index.html");
  await page.goto(pathToFileURL(pageFile).href + "?v=8.0&");
  await page.waitForFunction(() => document.getElementById("bookmarklet").href.startsWith("javascript:"));
  const link = page.locator("#bookmarklet");
  assert.equal(await link.getAttribute("href"), bookmarkletAddress);
  assert.equal(await link.getAttribute("aria-disabled"), null);
  // Dragged as the user drags it to the bookmarks bar: the drag starts on the link itself (nothing
  // on the page stops it) and carries a link. A drop inside a page never sees a javascript: address
  // (Chromium blanks it there); the bookmarks bar, outside the page, gets the link's address.
  await page.evaluate(() => {
    const zone = document.body.appendChild(document.createElement("div"));
    zone.id = "drop-zone";
    zone.style.cssText = "position:fixed;right:0;bottom:0;width:240px;height:120px;background:#eee";
    window.drag = {};
    window.addEventListener("dragstart", (event) => {
      window.drag.from = event.target.closest && event.target.closest("a") ? event.target.closest("a").id : "";
      setTimeout(() => { window.drag.stopped = event.defaultPrevented; });
    });
    zone.addEventListener("dragover", (event) => event.preventDefault());
    zone.addEventListener("drop", (event) => {
      event.preventDefault();
      window.drag.link = event.dataTransfer.getData("text/uri-list");
    });
  });
  await link.dragTo(page.locator("#drop-zone"));
  const drag = await page.evaluate(() => window.drag);
  assert.equal(drag.from, "bookmarklet");
  assert.equal(drag.stopped, false);
  assert.ok(drag.link, "the drop carried no link");
  // The home page's link leads to the same page in the folder.
  await page.goto(pathToFileURL(path.join(ROOT, "site/index.html")).href);
  await page.locator("a", { hasText: "获取宝贝图片相关数据" }).click();
  assert.equal(page.url(), pathToFileURL(pageFile).href);
  await page.close();
});

test("addresses are normalised the same way for the panel and the hand form", () => {
  const base = "http://shop.test/item.htm?id=1";
  const cases = [
    ["//img.test/a.jpg", "https://img.test/a.jpg"],
    ["/a/b.jpg_60x60q90.jpg", "http://shop.test/a/b.jpg"],
    ["https://img.test/b.jpg_60x60q90.jpg_.webp", "https://img.test/b.jpg"],
    ["https://img.test/c.png_430x430.png", "https://img.test/c.png"],
    ["https://img.test/d.jpg_.webp", "https://img.test/d.jpg"],
    ["https://img.test/e.jpg_q50.jpg", "https://img.test/e.jpg"],
    ["https://cbu01.test/ibank/O1CN01-cib.jpg_b.jpg", "https://cbu01.test/ibank/O1CN01-cib.jpg"],
    ["https://cbu01.test/ibank/O1CN01-cib.jpg_sum.jpg", "https://cbu01.test/ibank/O1CN01-cib.jpg"],
    ["https://img.test/h.jpg_160x160xz.jpg", "https://img.test/h.jpg"],
    ["https://img.test/i.jpg_110x10000Q75.jpg_.webp", "https://img.test/i.jpg"],
    ["https://img.test/j_b.jpg", "https://img.test/j_b.jpg"],
    ["https://img.test/f_60x60.jpg", "https://img.test/f_60x60.jpg"],
    ["https://img.test/g.jpg?x=1#top", "https://img.test/g.jpg?x=1"],
    ["data:image/gif;base64,R0lGOD", ""],
    ["javascript:void(0)", ""],
    ["  ", ""],
  ];
  for (const [raw, expected] of cases) assert.equal(block.normaliseAddress(raw, base), expected, raw);
});

test("names and addresses with , ; % + and spaces survive the program's parser", () => {
  const item = {
    title: "标题, 带;逗号 100%+\r\n第二行",
    page: "https://item.test/item.htm?id=7&spm=a,b;c%2B+d",
    main: ["https://img.test/m,1;2%25+3.jpg", "https://img.test/m,1;2%25+3.jpg", "ftp://img.test/x.jpg"],
    colours: [
      { address: "https://img.test/c 1.jpg", name: "红, 色;50%+1" },
      { address: "https://img.test/c2.jpg", name: "  " },
      { address: "https://img.test/c2.jpg", name: "a+b %41" },
    ],
    desc: ["https://img.test/d.jpg", "not an address"],
    mainVideos: ["https://video.test/v,1;2.mp4", "https://video.test/v,1;2.mp4", "//video.test/no-scheme.mp4"],
    descVideos: ["https://video.test/d 1.mp4"],
  };
  assert.deepEqual(probe(block.buildBlock(item)), {
    result: 0,
    title: "标题, 带;逗号 100%+ 第二行",
    page: "https://item.test/item.htm?id=7&spm=a,b;c%2B+d",
    main: ["https://img.test/m%2C1%3B2%25+3.jpg"],
    colours: ["https://img.test/c%201.jpg", "https://img.test/c2.jpg", "https://img.test/c2.jpg"],
    names: ["红, 色;50%+1", "颜色2", "a+b %41"],
    desc: ["https://img.test/d.jpg"],
    mainVideos: ["https://video.test/v%2C1%3B2.mp4"],
    descVideos: ["https://video.test/d%201.mp4"],
  });
  // Without videos the block keeps its five fields; with only description videos the sixth stays empty.
  const plain = { title: "t", page: "", main: ["https://img.test/m.jpg"], colours: [], desc: [] };
  assert.equal(block.buildBlock(plain).split("\n")[1].split(",").length, 5);
  assert.equal(block.buildBlock({ ...plain, mainVideos: [], descVideos: [] }), block.buildBlock(plain));
  const descOnly = block.buildBlock({ ...plain, descVideos: ["https://video.test/d.mp4"] });
  assert.equal(descOnly.split("\n")[1], "https://img.test/m.jpg,,,,,,https://video.test/d.mp4");
  assert.deepEqual([probe(descOnly).mainVideos, probe(descOnly).descVideos], [[], ["https://video.test/d.mp4"]]);
});

// A page of no known layout: the general rules guess from where each picture stands.
test("the bookmarklet finds the shop page's pictures, guesses their kinds and sends nothing", async () => {
  const { page, requests } = await openWithBookmarklet("shop.html");
  const o = server.origin;
  const state = await panelState(page);
  assert.equal(page.url(), `${o}/fixtures/shop.html`);
  assert.equal(state.title, "测试连衣裙 2026 新款, 夏季");
  assert.equal(state.page, `${o}/fixtures/shop.html`);
  assert.deepEqual(state.cards.map((c) => [c.address, c.kind, c.name]), [
    [`${o}/img/logo.png`, "none", ""],
    [`${o}/img/m1.jpg`, "main", ""], // the big picture and the first thumbnail
    ["https://localhost/img/m2.jpg", "main", ""], // lazy, protocol-relative, .webp ending
    [`${o}/img/m3.jpg`, "main", ""], // srcset
    [`${o}/img/m4big.png`, "main", ""], // picture/source: its largest candidate
    [`${o}/img/m4.png`, "main", ""],
    [`${o}/img/m5.jpg`, "main", ""], // lazy: its loaded placeholder is not listed
    // (the video player's sprite inside the gallery is no picture: not listed)
    // (the banner's background from the style sheet is decoration: not listed)
    [`${o}/img/c1.jpg`, "colour", "红色"], // inline background of an option
    [`${o}/img/c2.jpg`, "colour", "藏青, 深色; 50%+"],
    [`${o}/img/c3.jpg`, "colour", "米白"],
    [`${o}/img/pay-16-16.png`, "none", ""], // an icon by its size
    [`${o}/img/r1.jpg`, "none", ""], // other products beside the options
    [`${o}/img/r2.jpg`, "none", ""],
    [`${o}/img/x1.jpg`, "desc", ""], // large, below the fold
    [`${o}/img/x2.jpg`, "none", ""], // the same, but the shop's decoration
    [`${o}/img/d1.jpg`, "desc", ""],
    [`${o}/img/d2.jpg`, "desc", ""],
    [`${o}/img/d7,a;b%25c+d.jpg`, "desc", ""],
    [`${o}/img/d3.jpg`, "desc", ""], // from the description kept in a textarea
    ["https://localhost/img/d4.jpg", "desc", ""],
    [`${o}/img/d5.jpg`, "desc", ""], // from a script template
  ]);
  const sent = requests.filter((r) => r.resourceType() !== "image" || r.method() !== "GET");
  assert.deepEqual(sent.map((r) => r.method() + " " + r.url()), []);
  await page.close();
});

// The choices that the panel test makes and the hand form repeats.
function expectedItem(o) {
  return {
    result: 0,
    title: "夏季连衣裙, 新款 100%",
    page: `${o}/fixtures/shop.html`,
    main: [`${o}/img/m1.jpg`, "https://localhost/img/m2.jpg", `${o}/img/m3.jpg`, `${o}/img/m4big.png`],
    colours: [`${o}/img/c1.jpg`, `${o}/img/c2.jpg`, `${o}/img/c3.jpg`],
    names: ["大红;限量+1", "藏青, 深色; 50%+", "米白 100%"],
    desc: [`${o}/img/d1.jpg`, `${o}/img/d2.jpg`, `${o}/img/d7%2Ca%3Bb%25c+d.jpg`, `${o}/img/d3.jpg`,
      "https://localhost/img/d4.jpg", `${o}/img/d5.jpg`, `${o}/img/x2.jpg`],
    mainVideos: [],
    descVideos: [],
  };
}

let panelBlock;

test("ticks and edits in the panel make the block that the program reads as the item", async () => {
  const { page } = await openWithBookmarklet("shop.html");
  const o = server.origin;
  const title = page.locator("#tamberlow-data-panel .title");
  await title.fill("夏季连衣裙, 新款 100%");
  await card(page, `${o}/img/m4.png`).locator("input[value=none]").check();
  await card(page, `${o}/img/x1.jpg`).locator("input[value=none]").check();
  await card(page, `${o}/img/m5.jpg`).locator("input[value=none]").check();
  await card(page, `${o}/img/x2.jpg`).locator("input[value=desc]").check();
  await card(page, `${o}/img/c1.jpg`).locator(".name").fill("大红;限量+1");
  await card(page, `${o}/img/c3.jpg`).locator(".name").fill("米白 100%");
  await card(page, `${o}/img/c3.jpg`).locator("input[value=desc]").check();
  assert.ok(await card(page, `${o}/img/c3.jpg`).locator(".name").isDisabled());
  await card(page, `${o}/img/c3.jpg`).locator("input[value=colour]").check();

  await page.locator("#tamberlow-data-panel .copy").click();
  await page.locator("#tamberlow-data-panel .status", { hasText: "已复制到剪贴板" }).waitFor();
  // The panel tells the user that the running window takes the copy by itself.
  assert.match(await page.locator("#tamberlow-data-panel .status").textContent(), /程序窗口开着时会自己把它加入宝贝列表/);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const state = await panelState(page);
  assert.equal(copied, state.block);
  const item = expectedItem(o);
  // Picture order follows the page; x2 comes before the description pictures there.
  item.desc = [`${o}/img/x2.jpg`, ...item.desc.filter((a) => !a.endsWith("/x2.jpg"))];
  assert.deepEqual(probe(copied), item);
  panelBlock = copied;

  await page.locator("#tamberlow-data-panel .size", { hasText: "750 × 1000" }).first().waitFor();
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, "shop-panel.png") });
  await page.close();
});

test("the hand form makes the same block as the panel for the same choices", async (t) => {
  if (!panelBlock) return t.skip("the panel test did not get as far as its block");
  const o = server.origin;
  const page = await context.newPage();
  await page.goto(`${server.origin}/getDuvariImagesURL.asp/?v=8.0&`);
  await page.fill("#name", "夏季连衣裙, 新款 100%");
  await page.fill("#page", `${o}/fixtures/shop.html`);
  await page.fill("#main", [`${o}/img/m1.jpg_60x60q90.jpg`, "//localhost/img/m2.jpg", `${o}/img/m3.jpg`,
    `${o}/img/m4big.png`].join("\n"));
  await page.fill("#colourImages", [`${o}/img/c1.jpg`, `${o}/img/c2.jpg`, `${o}/img/c3.jpg`].join("\n"));
  await page.fill("#colourNames", "大红;限量+1\n藏青, 深色; 50%+\n米白 100%");
  await page.fill("#desc", [`${o}/img/x2.jpg`, `${o}/img/d1.jpg`, `${o}/img/d2.jpg`, `${o}/img/d7,a;b%25c+d.jpg`,
    `${o}/img/d3.jpg`, "https://localhost/img/d4.jpg_.webp", `${o}/img/d5.jpg`].join("\n"));
  await page.click("#make");
  assert.equal(await page.inputValue("#block"), panelBlock);
  assert.equal(await page.locator("#problems li").count(), 0);

  await page.fill("#descVideos", "//localhost/img/v-desc.mp4");
  await page.click("#make");
  const withVideo = probe(await page.inputValue("#block"));
  assert.deepEqual([withVideo.mainVideos, withVideo.descVideos], [[], ["https://localhost/img/v-desc.mp4"]]);
  await page.fill("#descVideos", "");

  await page.fill("#colourNames", "大红");
  await page.click("#make");
  await page.locator("#problems li", { hasText: "数量不一致" }).waitFor();
  await page.close();
});

// A page of no known layout with a player in the gallery and one in the description, and the noise
// of real pages: the big picture shows the chosen option, the platform's price explanation follows
// the description.
test("videos get cards of their own with their posters, and no player part is listed as a picture", async () => {
  const { page, requests } = await openWithBookmarklet("shop-video.html");
  const o = server.origin;
  const state = await panelState(page);
  assert.deepEqual(state.cards.map((c) => [c.address, c.kind, c.name]), [
    [`${o}/img/v-main.mp4`, "mainVideo", ""],
    [`${o}/img/v-desc.mp4`, "descVideo", ""], // from its source element
    [`${o}/img/m1.jpg`, "main", ""],
    [`${o}/img/m2.jpg`, "main", ""],
    // (the big picture shows c2, the chosen option: it is the option's colour picture, no main picture)
    // (the posters and the play icon: not listed)
    [`${o}/img/c1.jpg`, "colour", "红色"],
    [`${o}/img/c2.jpg`, "colour", "藏青"],
    [`${o}/img/d1.jpg`, "desc", ""],
    [`${o}/img/d2.jpg`, "desc", ""],
    [`${o}/img/x-price.jpg`, "none", ""], // the platform's price explanation
  ]);
  assert.deepEqual(state.cards.slice(0, 2).map((c) => c.poster), [`${o}/img/m-poster.jpg`, `${o}/img/d-poster.jpg`]);
  const panel = page.locator("#tamberlow-data-panel");
  assert.deepEqual(await panel.locator(".card.video .video-kind").allTextContents(), ["主图视频", "描述视频"]);
  assert.match(await panel.locator(".counts").textContent(), /视频 2$/);
  let item = probe(state.block);
  assert.deepEqual([item.main.length, item.mainVideos, item.descVideos], [2, [`${o}/img/v-main.mp4`], [`${o}/img/v-desc.mp4`]]);

  // Unticked, a video leaves the block; the list carries what is ticked.
  await card(page, `${o}/img/v-main.mp4`).locator(".take").uncheck();
  item = probe((await panelState(page)).block);
  assert.deepEqual([item.mainVideos, item.descVideos], [[], [`${o}/img/v-desc.mp4`]]);
  await card(page, `${o}/img/v-main.mp4`).locator(".take").check();
  await panel.locator(".keep").click();
  await panel.locator(".copy-list").click();
  await panel.locator(".status", { hasText: "已复制列表中的 1 个宝贝。程序窗口开着时会自己把它加入宝贝列表" }).waitFor();
  item = probe(await page.evaluate(() => navigator.clipboard.readText()));
  assert.deepEqual([item.mainVideos, item.descVideos], [[`${o}/img/v-main.mp4`], [`${o}/img/v-desc.mp4`]]);
  await panel.locator(".clear-list").click();

  // The panel never loads a video: only pictures (the posters among them).
  const sent = requests.filter((r) => r.resourceType() !== "image" || r.method() !== "GET");
  assert.deepEqual(sent.map((r) => r.method() + " " + r.url()), []);
  await panel.locator(".card.video img").first().evaluate((img) => img.decode());
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, "video-panel.png") });
  await page.close();
});

test("the bookmarklet works on a page whose policy forbids every script", async () => {
  const { page, response, requests, violationsBefore } = await openWithBookmarklet("csp.html", { evaluate: true });
  assert.equal(response.headers()["content-security-policy"], STRICT_POLICY);
  // The policy is in force: neither the page's inline script nor its external one ran.
  assert.equal(await page.title(), "严格策略的宝贝页面-天猫Tmall.com");
  assert.ok(violationsBefore >= 2, `expected the page's own scripts to be refused, saw ${violationsBefore}`);

  const o = server.origin;
  const state = await panelState(page);
  assert.deepEqual(state.cards.map((c) => [c.address, c.kind, c.name]), [
    [`${o}/img/m1.jpg`, "main", ""],
    [`${o}/img/m2.jpg`, "main", ""],
    [`${o}/img/c1.jpg`, "colour", "黑色"], // its style attribute is refused by the policy but still read
    [`${o}/img/d1.jpg`, "desc", ""],
    [`${o}/img/d2.jpg`, "desc", ""],
  ]);
  assert.equal(state.title, "严格策略的宝贝页面");
  // Nothing the bookmarklet did was refused, and it loaded nothing but the thumbnails.
  await page.locator("#tamberlow-data-panel .size", { hasText: "800 × 800" }).first().waitFor();
  assert.deepEqual((await page.evaluate(() => window.policyViolations)).slice(violationsBefore), []);
  assert.deepEqual(requests.filter((r) => r.resourceType() !== "image").map((r) => r.url()), []);
  const item = probe(state.block);
  assert.deepEqual([item.main.length, item.names, item.desc.length], [2, ["黑色"], 2]);
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, "csp-panel.png") });
  await page.close();
});
