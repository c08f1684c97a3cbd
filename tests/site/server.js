// A small static server on loopback for the browser tests: the site from site/, the shop-like pages
// from fixtures/ (csp.html with a strict Content-Security-Policy), and made-up pictures under /img/.
"use strict";
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");

const ROOT = path.resolve(__dirname, "../..");
const SITE = path.join(ROOT, "site");
const FIXTURES = path.join(__dirname, "fixtures");
const STRICT_POLICY = "default-src 'self'; script-src 'none'; style-src 'self'; img-src 'self'";
const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".txt": "text/plain; charset=utf-8" };

// Picture sizes by the first letter of the name (the rest of the name is only a label).
function pictureSize(name) {
  if (name.startsWith("spacer")) return [1, 1];
  if (name.startsWith("logo")) return [120, 40];
  return { m: [800, 800], c: [400, 400], d: [750, 1000], b: [1200, 200], x: [790, 600] }[name[0]] || [300, 300];
}

function picture(name) {
  const [width, height] = pictureSize(name);
  let hash = 0;
  for (const c of name.replace(/[._].*$/, "")) hash = (hash * 31 + c.charCodeAt(0)) % 360;
  const label = name.replace(/[^\w.-]/g, "?").slice(0, 24);
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">` +
    `<rect width="100%" height="100%" fill="hsl(${hash},60%,70%)"/>` +
    `<text x="50%" y="50%" font-size="${Math.max(8, Math.min(width, height) / 6)}" text-anchor="middle" ` +
    `font-family="sans-serif">${label}</text></svg>`;
}

function sendFile(response, file, headers) {
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404).end("not found");
      return;
    }
    const type = TYPES[path.extname(file)] || "application/octet-stream";
    response.writeHead(200, { "Content-Type": type, ...headers }).end(data);
  });
}

function handle(request, response) {
  const url = new URL(request.url, "http://loopback");
  const pathname = decodeURIComponent(url.pathname);
  if (pathname.startsWith("/img/")) {
    response.writeHead(200, { "Content-Type": "image/svg+xml" }).end(picture(pathname.slice(5)));
    return;
  }
  const fixture = pathname.startsWith("/fixtures/");
  const root = fixture ? FIXTURES : SITE;
  const file = path.join(root, fixture ? pathname.slice("/fixtures".length) : pathname);
  if (!file.startsWith(root)) {
    response.writeHead(403).end();
    return;
  }
  const headers = fixture && path.basename(file) === "csp.html" ? { "Content-Security-Policy": STRICT_POLICY } : {};
  fs.stat(file, (error, stat) => {
    if (!error && stat.isDirectory()) {
      if (!pathname.endsWith("/")) {
        response.writeHead(301, { Location: url.pathname + "/" + url.search }).end();
        return;
      }
      sendFile(response, path.join(file, "index.html"), headers);
      return;
    }
    sendFile(response, file, headers);
  });
}

// Starts the server on a port the kernel picks; resolves to { origin, close }.
function startServer() {
  const server = http.createServer(handle);
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const origin = `http://127.0.0.1:${server.address().port}`;
      resolve({ origin, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

module.exports = { startServer, STRICT_POLICY };
