// Shop item pages served at their shops' own addresses inside one browser context: the layout pages
// written here (fixtures/layouts/) and the real pages that other people saved (kept outside the
// project, never copied into it: ../shared/realpages beside the project, or TAMBERLOW_REALPAGES).
// A real page's scripts are made inert; every picture is answered with a made-up one from here, and
// everything else is refused, so nothing leaves the machine.
"use strict";
const fs = require("node:fs");
const path = require("node:path");

const ROOT = path.resolve(__dirname, "../..");
const REAL_PAGES = process.env.TAMBERLOW_REALPAGES || path.resolve(ROOT, "../shared/realpages");

const LAYOUTS = path.join(__dirname, "fixtures/layouts");

// The layout pages written here; their own scripts run, as a shop's would.
const LAYOUT_PAGES = [
  { file: "old-taobao.html", address: "https://item.taobao.com/item.htm?id=1001" },
  { file: "old-tmall.html", address: "https://detail.tmall.com/item.htm?id=1002" },
  { file: "offer-1688.html", address: "https://detail.1688.com/offer/1003.html" },
  { file: "app-2021.html", address: "https://item.taobao.com/item.htm?id=1004" },
];

const REAL_PAGE_LIST = [
  { file: "taobao-2020.html", address: "https://item.taobao.com/item.htm?id=562283240178", charset: "utf-8" },
  { file: "taobao-2023.html", address: "https://item.taobao.com/item.htm?id=690907579222", charset: "utf-8" },
  { file: "tmall-2018.html", address: "https://detail.tmall.com/item.htm?id=541636851254", charset: "utf-8" },
  { file: "tmall-2020.html", address: "https://detail.tmall.com/item.htm?id=605258110430", charset: "gbk" },
  { file: "1688-2026.html", address: "https://detail.1688.com/offer/823801520021.html", charset: "utf-8" },
];

function realPagesPresent() {
  return REAL_PAGE_LIST.every((page) => fs.existsSync(path.join(REAL_PAGES, page.file)));
}

// The page as a browser would get it with its scripts unable to run: scripts with an address go,
// inline ones keep their text (the page's data) under a type that no browser runs. JSON data
// scripts stay as they are. The bytes pass through as Latin-1 so a GBK page keeps its own.
function inertPage(file) {
  const text = fs.readFileSync(path.join(REAL_PAGES, file)).toString("latin1");
  return Buffer.from(text.replace(/<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi, (whole, attributes, body) => {
    if (/\bsrc\s*=/i.test(attributes)) return "";
    if (/type\s*=\s*["']?application\/(ld\+)?json/i.test(attributes)) return whole;
    return `<script type="text/x-inert"${attributes.replace(/\btype\s*=\s*("[^"]*"|'[^']*'|\S+)/i, "")}>` +
      `${body}</script>`;
  }), "latin1");
}

// A made-up picture for an address: 1 x 1 for spacer gifs, the size a name like "_16x16" or
// "-16-16" carries, else 800 x 800.
function pictureFor(address) {
  const name = decodeURIComponent(new URL(address).pathname.split("/").pop() || "");
  let size = [800, 800];
  const sized = /[_-](\d{1,4})[x-](\d{1,4})(?:[_.]|$)/i.exec(name);
  if (/^s\.gif$|spaceball|blank\.gif|^-$/i.test(name)) size = [1, 1];
  else if (sized) size = [Number(sized[1]), Number(sized[2])];
  let hash = 0;
  for (const c of name) hash = (hash * 31 + c.charCodeAt(0)) % 360;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size[0]}" height="${size[1]}">` +
    `<rect width="100%" height="100%" fill="hsl(${hash},55%,72%)"/></svg>`;
}

const PICTURE = /\.(jpe?g|png|gif|webp|bmp|svg)(?:_[^/]*)?$/i;

// Serves every layout page and (when present) every real page inside context; requests that are
// neither a page nor a picture are refused and listed in refused.
async function serveShopPages(context, refused) {
  const layouts = new Map(LAYOUT_PAGES.map((page) => [page.address, page]));
  const real = new Map(REAL_PAGE_LIST.map((page) => [page.address, page]));
  await context.route(/^https?:\/\//, (route) => {
    const url = route.request().url();
    if (layouts.has(url)) {
      return route.fulfill({ status: 200, contentType: "text/html; charset=utf-8",
        body: fs.readFileSync(path.join(LAYOUTS, layouts.get(url).file)) });
    }
    if (real.has(url)) {
      const page = real.get(url);
      return route.fulfill({ status: 200, contentType: `text/html; charset=${page.charset}`, body: inertPage(page.file) });
    }
    if (route.request().resourceType() === "image" || PICTURE.test(new URL(url).pathname))
      return route.fulfill({ status: 200, contentType: "image/svg+xml", body: pictureFor(url) });
    refused.push(url);
    return route.abort();
  });
}

module.exports = { LAYOUT_PAGES, REAL_PAGE_LIST, REAL_PAGES, realPagesPresent, serveShopPages };
