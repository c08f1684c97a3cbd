// The bookmarklet's own code: on a shop item page it gathers every picture the page shows or
// references, guesses what each one is, and opens a panel where the user corrects the guess and
// copies the data block. It loads nothing and sends nothing: it reads the page and writes the
// clipboard. The data page puts the source of this function and of block.js's into one javascript:
// address, which calls it with the block builder.
function tamberlowPanel(block) {
  "use strict";

  var HOST_ID = "tamberlow-data-panel";
  var LAZY_ATTRIBUTES = ["data-src", "data-ks-lazyload", "data-original", "data-lazy-src", "data-lazyload",
    "data-lazy", "data-ks-lazyload-custom", "data-actualsrc", "data-echo", "data-url", "data-img"];
  var SRCSET_ATTRIBUTES = ["srcset", "data-srcset", "data-ks-srcset"];
  var OPTION_AREA = "[class*='sku' i],[id*='sku' i],[class*='prop' i],[class*='option' i],[class*='color' i]," +
    "[class*='colour' i],[role='radiogroup'],fieldset";
  var GALLERY_AREA = "[id*='thumb' i],[class*='thumb' i],[class*='gallery' i],[id*='gallery' i]," +
    "[class*='booth' i],[id*='booth' i],[class*='mainpic' i],[class*='main-pic' i],[class*='preview' i]";
  var DESC_AREA = "[id*='desc' i],[class*='desc' i],.ke-post";
  var KINDS = [["main", "主图"], ["colour", "颜色"], ["desc", "描述"], ["none", "不要"]];

  // ---- Gathering ----------------------------------------------------------------------------

  var found = [];
  var byAddress = {};
  var base = document.baseURI;
  var foldLine = window.innerHeight || 800;

  function shortText(element) {
    if (!element) return "";
    var text = (element.getAttribute("title") || element.textContent || "").replace(/\s+/g, " ").trim();
    return text.length > 0 && text.length <= 40 ? text : "";
  }

  // The name that an option picture carries: its own alt or title, else its option's title or text.
  function nameNear(element) {
    if (!element || !element.getAttribute) return "";
    var own = (element.getAttribute("alt") || element.getAttribute("title") || "").trim();
    if (own) return own;
    // Up from the picture to its option (a list entry, label or value holder), the first title or
    // short text on the way.
    var node = element;
    for (var depth = 0; node && depth < 4; depth++, node = node.parentElement) {
      var text = shortText(node);
      if (text || node.matches("li,label,[data-value],[role='radio']")) return text;
    }
    return "";
  }

  // The first guess for a picture shown by element: "colour", "main", "desc" or "none".
  function guess(element) {
    if (!element || !element.closest) return "none";
    if (element.closest(OPTION_AREA)) return "colour";
    if (element.closest(GALLERY_AREA)) return "main";
    if (element.closest(DESC_AREA)) return "desc";
    var box = element.getBoundingClientRect();
    var top = box.top + window.scrollY;
    var item = element.closest("li");
    if (item && box.width > 0 && box.width <= 160 && box.height <= 160 && top < foldLine &&
        item.parentElement && item.parentElement.querySelectorAll("li img, li [style*='url(']").length >= 2)
      return shortText(item) ? "colour" : "main";
    if (box.width >= 300 && top >= foldLine) return "desc";
    return "none";
  }

  var STRENGTH = { colour: 3, main: 2, desc: 1, none: 0 };

  // Adds one address; kind is the guess, or undefined to guess from element.
  function add(raw, element, kind) {
    var address = block.normaliseAddress(raw, base);
    if (!address) return;
    if (kind === undefined) kind = guess(element);
    var seen = byAddress[address];
    var name = kind === "colour" ? nameNear(element) : "";
    if (seen) {
      if (STRENGTH[kind] > STRENGTH[seen.kind]) seen.kind = kind;
      if (!seen.name) seen.name = name;
      return;
    }
    byAddress[address] = { address: address, kind: kind, name: name };
    found.push(byAddress[address]);
  }

  // The largest candidate of a srcset (by its w or x figure).
  function largestOfSrcset(srcset) {
    var best = "";
    var bestSize = -1;
    String(srcset).split(/,\s+/).forEach(function (candidate) {
      var parts = candidate.trim().split(/\s+/);
      if (!parts[0]) return;
      var size = parts[1] ? parseFloat(parts[1]) : 1;
      if (size > bestSize) {
        best = parts[0].replace(/,$/, "");
        bestSize = size;
      }
    });
    return best;
  }

  function cssAddresses(value) {
    var out = [];
    var pattern = /url\(\s*(['"]?)(.*?)\1\s*\)/g;
    var match;
    while ((match = pattern.exec(value || "")) !== null) out.push(match[2]);
    return out;
  }

  function gatherImage(img, kind) {
    var lazy = false;
    LAZY_ATTRIBUTES.forEach(function (name) {
      var value = img.getAttribute(name);
      if (value && !/^data:/i.test(value)) {
        lazy = true;
        add(value, img, kind);
      }
    });
    SRCSET_ATTRIBUTES.forEach(function (name) {
      if (img.getAttribute(name)) add(largestOfSrcset(img.getAttribute(name)), img, kind);
    });
    var src = img.getAttribute("src");
    if (!src) return;
    // With a lazy address present, src is a placeholder until the picture loads; spacer pixels
    // (loaded and no bigger than 16 x 16) are never pictures of the item.
    var loaded = img.complete && img.naturalWidth > 0;
    if (loaded && img.naturalWidth <= 16 && img.naturalHeight <= 16) return;
    if (lazy && !(loaded && img.currentSrc)) return;
    add(img.currentSrc || src, img, kind);
  }

  function gatherElement(element) {
    var kind; // guessed once an address turns up
    var tag = element.tagName.toLowerCase();
    if (tag === "img") gatherImage(element, kind);
    if (tag === "source") {
      SRCSET_ATTRIBUTES.forEach(function (name) {
        if (element.getAttribute(name)) add(largestOfSrcset(element.getAttribute(name)), element.parentElement);
      });
    }
    if (element.getAttribute("background")) add(element.getAttribute("background"), element, kind);
    // The style attribute as written: a page's style-src policy may keep it from taking effect.
    cssAddresses(element.getAttribute("style")).forEach(function (a) { add(a, element, kind); });
    cssAddresses(getComputedStyle(element).backgroundImage).forEach(function (a) { add(a, element, kind); });
  }

  // Descriptions that the page keeps as HTML text until they are scrolled into view.
  function gatherTemplate(html) {
    if (!/<img|background/i.test(html)) return;
    var parsed = null;
    try {
      parsed = new DOMParser().parseFromString(html, "text/html");
    } catch (e) {
      parsed = null; // a Trusted Types policy may forbid parsing text; read the attributes instead
    }
    if (parsed) {
      parsed.querySelectorAll("img,[background],[style*='url(']").forEach(function (element) {
        if (element.tagName.toLowerCase() === "img") gatherImage(element, "desc");
        if (element.getAttribute("background")) add(element.getAttribute("background"), null, "desc");
        cssAddresses(element.getAttribute("style")).forEach(function (a) { add(a, null, "desc"); });
      });
      return;
    }
    var pattern = /(?:src|data-src|data-ks-lazyload|data-original|background)\s*=\s*["']([^"']+)["']/gi;
    var match;
    while ((match = pattern.exec(html)) !== null) add(match[1], null, "desc");
  }

  function gather() {
    document.querySelectorAll("body *").forEach(function (element) {
      if (element.id === HOST_ID) return;
      gatherElement(element);
    });
    document.querySelectorAll("textarea,template,script[type*='template' i],script[type='text/html']")
      .forEach(function (element) {
        var tag = element.tagName.toLowerCase();
        gatherTemplate(tag === "textarea" ? element.value : tag === "template" ? element.innerHTML : element.textContent);
      });
  }

  function pageTitle() {
    var h1 = document.querySelector("h1");
    var heading = h1 ? h1.textContent.replace(/\s+/g, " ").trim() : "";
    if (heading) return heading;
    var og = document.querySelector("meta[property='og:title']");
    if (og && og.getAttribute("content")) return og.getAttribute("content").trim();
    return document.title.replace(/\s*[-_|–—]\s*(淘宝网|天猫.*|tmall.*|taobao.*)$/i, "").trim();
  }

  // ---- The panel ----------------------------------------------------------------------------

  var STYLE = [
    ":host{all:initial}",
    ".back{position:fixed;inset:0;background:rgba(0,0,0,.45);display:flex;justify-content:center;align-items:flex-start;",
    "overflow:auto;font:14px/1.5 'Noto Sans CJK SC','Microsoft YaHei',sans-serif;color:#222}",
    ".panel{background:#fff;margin:24px;padding:16px 20px;border-radius:8px;width:min(1100px,calc(100vw - 48px));",
    "box-shadow:0 4px 24px rgba(0,0,0,.35)}",
    "header{display:flex;align-items:center;gap:12px}h2{font-size:18px;margin:0;flex:1}",
    ".fields label{display:flex;gap:8px;align-items:center;margin:6px 0}.fields input{flex:1;font:inherit;padding:3px 6px}",
    ".note{color:#555;margin:6px 0}",
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(170px,1fr));gap:10px;margin:10px 0}",
    ".card{border:2px solid #ddd;border-radius:6px;padding:6px;margin:0}",
    ".card.main{border-color:#e4393c}.card.colour{border-color:#2a8bf2}.card.desc{border-color:#38a169}",
    ".card.none{opacity:.55}",
    ".thumb{height:120px;display:flex;align-items:center;justify-content:center;background:#f4f4f4}",
    ".thumb img{max-width:100%;max-height:120px}",
    ".size{font-size:12px;color:#666}.kinds{display:flex;flex-wrap:wrap;gap:2px 8px;font-size:13px}",
    ".kinds label{white-space:nowrap}.name{width:100%;box-sizing:border-box;font:inherit;font-size:13px;margin-top:3px}",
    ".name[disabled]{visibility:hidden}",
    "textarea{width:100%;box-sizing:border-box;height:90px;font:12px monospace}",
    ".actions{display:flex;gap:12px;align-items:center;margin:6px 0}",
    "button{font:inherit;padding:4px 14px;cursor:pointer}.copy{background:#e4393c;color:#fff;border:0;border-radius:4px}",
    ".problems{color:#c05621;margin:4px 0;padding-left:20px}"
  ].join("");

  function make(tag, attributes, text) {
    var element = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (name) { element.setAttribute(name, attributes[name]); });
    if (text !== undefined) element.textContent = text;
    return element;
  }

  // Styles through a constructed style sheet where the browser has them, since a page's
  // style-src policy may refuse a style element.
  function applyStyle(root) {
    try {
      var sheet = new CSSStyleSheet();
      sheet.replaceSync(STYLE);
      root.adoptedStyleSheets = [sheet];
    } catch (e) {
      root.appendChild(make("style", {}, STYLE));
    }
  }

  function openPanel() {
    var old = document.getElementById(HOST_ID);
    if (old) old.remove();
    var host = make("div", { id: HOST_ID });
    host.style.setProperty("position", "fixed", "important");
    host.style.setProperty("inset", "0", "important");
    host.style.setProperty("z-index", "2147483647", "important");
    var root = host.attachShadow({ mode: "open" });
    applyStyle(root);

    var back = root.appendChild(make("div", { class: "back" }));
    var panel = back.appendChild(make("div", { class: "panel" }));
    var header = panel.appendChild(make("header"));
    header.appendChild(make("h2", {}, "宝贝图片数据"));
    var counts = header.appendChild(make("span", { class: "counts" }));
    var close = header.appendChild(make("button", { class: "close" }, "关闭"));

    var fields = panel.appendChild(make("div", { class: "fields" }));
    var titleLabel = fields.appendChild(make("label", {}, "宝贝名称"));
    var title = titleLabel.appendChild(make("input", { class: "title" }));
    title.value = pageTitle();
    var pageLabel = fields.appendChild(make("label", {}, "宝贝地址"));
    var page = pageLabel.appendChild(make("input", { class: "page" }));
    page.value = location.href;
    panel.appendChild(make("p", { class: "note" },
      "共找到 " + found.length + " 张图片，已按位置预先分好类：请检查每张图片是主图、颜色分类图（填写颜色名称）、描述图还是不要，" +
      "然后点“复制数据”，粘贴到程序的“添加宝贝”窗口。"));

    var grid = panel.appendChild(make("div", { class: "grid" }));
    var cards = found.map(function (picture, index) { return makeCard(grid, picture, index, update); });

    var actions = panel.appendChild(make("div", { class: "actions" }));
    var copy = actions.appendChild(make("button", { class: "copy" }, "复制数据"));
    var status = actions.appendChild(make("span", { class: "status" }));
    var problems = panel.appendChild(make("ul", { class: "problems" }));
    var output = panel.appendChild(make("textarea", { class: "block", readonly: "", spellcheck: "false" }));

    function item() {
      var chosen = { title: title.value, page: page.value, main: [], colours: [], desc: [] };
      cards.forEach(function (card) {
        var kind = card.kind();
        if (kind === "main") chosen.main.push(card.address);
        if (kind === "desc") chosen.desc.push(card.address);
        if (kind === "colour") chosen.colours.push({ address: card.address, name: card.name() });
      });
      return chosen;
    }

    function update() {
      var chosen = item();
      output.value = block.buildBlock(chosen);
      counts.textContent = "主图 " + chosen.main.length + " · 颜色 " + chosen.colours.length + " · 描述 " + chosen.desc.length;
      problems.textContent = "";
      block.blockProblems(chosen, output.value).forEach(function (text) { problems.appendChild(make("li", {}, text)); });
      status.textContent = "";
    }

    function copiedBySelection() {
      output.focus();
      output.select();
      var done = false;
      try {
        done = document.execCommand("copy");
      } catch (e) {
        done = false;
      }
      status.textContent = done ? "已复制到剪贴板" : "浏览器不允许写剪贴板，请在下面的文本框中按 Ctrl+A、Ctrl+C 复制";
    }

    copy.addEventListener("click", function () {
      update();
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(output.value).then(function () {
          status.textContent = "已复制到剪贴板";
        }, copiedBySelection);
      } else {
        copiedBySelection();
      }
    });
    title.addEventListener("input", update);
    page.addEventListener("input", update);
    close.addEventListener("click", function () { host.remove(); });
    root.addEventListener("keydown", function (event) { if (event.key === "Escape") host.remove(); });

    update();
    document.documentElement.appendChild(host);
  }

  function makeCard(grid, picture, index, update) {
    var card = grid.appendChild(make("figure", { class: "card " + picture.kind, "data-address": picture.address }));
    var thumb = card.appendChild(make("div", { class: "thumb" }));
    var img = thumb.appendChild(make("img", { alt: "", title: picture.address, referrerpolicy: "no-referrer" }));
    var size = card.appendChild(make("div", { class: "size" }, "加载中…"));
    img.addEventListener("load", function () { size.textContent = img.naturalWidth + " × " + img.naturalHeight; });
    img.addEventListener("error", function () { size.textContent = "无法加载"; });
    img.src = picture.address;

    var kinds = card.appendChild(make("div", { class: "kinds" }));
    var radios = KINDS.map(function (pair) {
      var label = kinds.appendChild(make("label"));
      var radio = label.appendChild(make("input", { type: "radio", name: "kind" + index, value: pair[0] }));
      radio.checked = pair[0] === picture.kind;
      label.appendChild(document.createTextNode(pair[1]));
      return radio;
    });
    var name = card.appendChild(make("input", { class: "name", placeholder: "颜色名称" }));
    name.value = picture.name;

    function kind() {
      var checked = radios.filter(function (radio) { return radio.checked; })[0];
      return checked ? checked.value : "none";
    }
    function refresh() {
      card.className = "card " + kind();
      name.disabled = kind() !== "colour";
      update();
    }
    radios.forEach(function (radio) { radio.addEventListener("change", refresh); });
    name.addEventListener("input", update);
    name.disabled = kind() !== "colour";
    return { address: picture.address, kind: kind, name: function () { return name.value; } };
  }

  gather();
  openPanel();
}
