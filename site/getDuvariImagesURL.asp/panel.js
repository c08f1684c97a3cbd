// The bookmarklet's own code: on a shop item page it gathers every picture the page shows or
// references, takes the kind of each from the page's own data and layout (page_data.js) or, on a
// page it does not know, guesses it from where the picture stands, and opens a panel where the user
// corrects the choice, keeps items in a list and copies their data blocks. It loads nothing and
// sends nothing: it reads the page and writes the clipboard. The data page puts the source of this
// function and of block.js's and page_data.js's into one javascript: address.
function tamberlowPanel(block, pageData) {
  "use strict";

  var HOST_ID = "tamberlow-data-panel";
  var LIST_KEY = "tamberlow-item-list";
  var DESC_WAIT_MS = 5000;
  var LAZY_ATTRIBUTES = ["data-src", "data-ks-lazyload", "data-original", "data-lazy-src", "data-lazyload",
    "data-lazy", "data-ks-lazyload-custom", "data-actualsrc", "data-echo", "data-url", "data-img"];
  var SRCSET_ATTRIBUTES = ["srcset", "data-srcset", "data-ks-srcset"];
  var OPTION_AREA = "[class*='sku' i],[id*='sku' i],[class*='prop' i],[class*='option' i],[class*='color' i]," +
    "[class*='colour' i],[role='radiogroup'],fieldset";
  var OPTION = "li,label,[data-value],[role='radio']";
  var GALLERY_AREA = "[id*='thumb' i],[class*='thumb' i],[class*='gallery' i],[id*='gallery' i]," +
    "[class*='booth' i],[id*='booth' i],[class*='mainpic' i],[class*='main-pic' i],[class*='preview' i]";
  var DESC_AREA = "[id*='desc' i],[class*='desc' i],.ke-post";
  // Places that hold other things than the item: players, other products, the shop's own parts, what
  // the platform adds to every item.
  var NOT_THE_ITEM = "[class*='video' i],[id*='video' i],[class*='recommend' i],[id*='ald' i]," +
    "[class*='banner' i],[class*='logo' i],[class*='shop' i],[id*='shop' i],header,nav,footer," + pageData.PLATFORM_PARTS;
  var PLAYER = pageData.PLAYER;
  var KINDS = [["main", "主图"], ["colour", "颜色"], ["desc", "描述"], ["none", "不要"]];
  var VIDEO_KINDS = { main: ["mainVideo", "主图视频"], desc: ["descVideo", "描述视频"] };

  // ---- Gathering ----------------------------------------------------------------------------

  var found = [];
  var byKey = {};
  // The players' posters, by file: never listed as pictures.
  var posters = {};
  // The pictures that the options show, by file: the big picture showing one of them shows the
  // chosen option, not a gallery picture.
  var optionFiles = {};
  var base = document.baseURI;
  var foldLine = window.innerHeight || 800;

  // A picture host that serves one file under several names (gd1 to gd4, img, gdp...) is keyed
  // by the file name alone, so the same picture is listed once.
  function fileKey(address) {
    var url = new URL(address);
    if (/(^|\.)alicdn\.com$/i.test(url.hostname)) return url.pathname.split("/").pop();
    return address;
  }

  // Icons, spacers and sprites, by the size their file name carries or by their own name.
  function smallByName(address) {
    var name = address.split(/[?#]/)[0].split("/").pop();
    if (/^(s|spaceball|blank|spacer)\.gif$/i.test(name) || /sprite|spirit/i.test(name)) return true;
    var size = /[-_](\d{1,4})[-x](\d{1,4})\.(?:png|gif|jpe?g|webp)$/i.exec(name);
    return !!size && (Number(size[1]) <= 60 || Number(size[2]) <= 60);
  }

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
    var node = element;
    for (var depth = 0; node && depth < 4; depth++, node = node.parentElement) {
      var text = shortText(node);
      if (text || node.matches(OPTION)) return text;
    }
    return "";
  }

  // The general guess for a picture shown by element on a page of no known layout.
  function guess(element) {
    if (!element || !element.closest || element.closest(NOT_THE_ITEM)) return "none";
    var box = element.getBoundingClientRect();
    var small = box.width > 0 && box.width <= 160 && box.height <= 160;
    if (element.closest(OPTION_AREA) && element.closest(OPTION) && small) return "colour";
    if (element.closest(GALLERY_AREA)) return "main";
    if (element.closest(DESC_AREA)) return "desc";
    var top = box.top + window.scrollY;
    var item = element.closest("li");
    if (item && small && top < foldLine &&
        item.parentElement && item.parentElement.querySelectorAll("li img, li [style*='url(']").length >= 2)
      return shortText(item) ? "colour" : "main";
    if (box.width >= 300 && top >= foldLine) return "desc";
    return "none";
  }

  // Adds one address of the given kind with its name. A file already listed under the same kind
  // is not listed again; the page's data may list one file under two kinds (a main picture that
  // is a colour's picture too).
  function add(raw, kind, name) {
    var address = block.normaliseAddress(raw, base);
    if (!address) return null;
    var key = fileKey(address);
    if (posters[key] || byKey[kind + " " + key] || (kind === "none" && byKey.any[key])) return null;
    var picture = { address: address, kind: kind, name: name || "" };
    byKey[kind + " " + key] = picture;
    byKey.any[key] = true;
    found.push(picture);
    return picture;
  }
  byKey.any = {};

  // Adds one video ({ address, kind: "main" or "desc", poster }) as a card of its own kind, once a
  // kind; its poster is kept from the pictures.
  function addVideo(video) {
    var address = block.normaliseAddress(video.address, base);
    var poster = block.normaliseAddress(video.poster, base);
    if (poster) posters[fileKey(poster)] = true;
    if (!address || !VIDEO_KINDS[video.kind]) return null;
    var kind = VIDEO_KINDS[video.kind][0];
    var known = byKey[kind + " " + address];
    if (known) {
      known.poster = known.poster || poster; // the page's data may name a video whose player shows the poster
      return null;
    }
    var entry = { address: address, kind: kind, name: "", poster: poster, video: true };
    byKey[kind + " " + address] = entry;
    found.push(entry);
    return entry;
  }

  // The big picture of a gallery that shows what an option shows (the chosen option) and no
  // thumbnail of the gallery does.
  function showsChosenOption(element, address) {
    var box = element.getBoundingClientRect();
    if (box.width <= 160 || !optionFiles[fileKey(address)]) return false;
    var area = element.closest(GALLERY_AREA);
    var thumbnail = area && Array.prototype.some.call(area.querySelectorAll("img"), function (img) {
      var small = img.getBoundingClientRect().width <= 160;
      return small && imageAddresses(img).some(function (a) {
        var other = block.normaliseAddress(a, base);
        return other && fileKey(other) === fileKey(address);
      });
    });
    return !thumbnail;
  }

  function noteOptionFiles(data) {
    data.colours.forEach(function (colour) {
      var address = block.normaliseAddress(colour.address, base);
      if (address) optionFiles[fileKey(address)] = true;
    });
    document.querySelectorAll(OPTION_AREA).forEach(function (area) {
      area.querySelectorAll("img,[style*='url(']").forEach(function (element) {
        if (!element.closest(OPTION)) return;
        var addresses = element.tagName.toLowerCase() === "img" ? imageAddresses(element) : cssAddresses(element.getAttribute("style"));
        addresses.forEach(function (raw) {
          var address = block.normaliseAddress(raw, base);
          if (address) optionFiles[fileKey(address)] = true;
        });
      });
    });
  }

  // A picture that the general walk meets: known files are left as they are, and a kind that the
  // page's data or layout settled is not guessed.
  function addSeen(raw, element, known) {
    var address = block.normaliseAddress(raw, base);
    if (!address || byKey.any[fileKey(address)] || (element && element.closest && element.closest(PLAYER))) return;
    var kind = guess(element);
    if (kind === "main" && showsChosenOption(element, address)) return;
    if (known[kind]) kind = "none";
    if (kind !== "none" && smallByName(address)) kind = "none";
    add(address, kind, kind === "colour" ? nameNear(element) : "");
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

  // An img's own addresses: its lazy ones, else its src (a placeholder while a lazy one exists);
  // the largest of a srcset. Loaded spacer pixels (no bigger than 16 x 16) are never the item's.
  function imageAddresses(img) {
    var out = [];
    LAZY_ATTRIBUTES.forEach(function (name) {
      var value = img.getAttribute(name);
      if (value && !/^data:/i.test(value)) out.push(value);
    });
    SRCSET_ATTRIBUTES.forEach(function (name) {
      if (img.getAttribute(name)) out.push(largestOfSrcset(img.getAttribute(name)));
    });
    var loaded = img.complete && img.naturalWidth > 0;
    if (out.length === 0 && img.getAttribute("src") && !(loaded && img.naturalWidth <= 16 && img.naturalHeight <= 16))
      out.push(img.currentSrc || img.getAttribute("src"));
    return out;
  }

  // Backgrounds count only on an option (a colour swatch); elsewhere they are decoration.
  function gatherElement(element, known) {
    var tag = element.tagName.toLowerCase();
    var each = function (address) { addSeen(address, element, known); };
    if (tag === "img") imageAddresses(element).forEach(each);
    if (tag === "source") {
      SRCSET_ATTRIBUTES.forEach(function (name) {
        if (element.getAttribute(name)) addSeen(largestOfSrcset(element.getAttribute(name)), element.parentElement, known);
      });
    }
    if (!element.closest(OPTION) || !element.closest(OPTION_AREA)) return;
    // The style attribute as written: a page's style-src policy may keep it from taking effect.
    cssAddresses(element.getAttribute("style")).forEach(each);
    cssAddresses(getComputedStyle(element).backgroundImage).forEach(each);
  }

  // Descriptions that the page keeps as HTML text until they are scrolled into view.
  function gatherTemplate(html, known) {
    if (!/<img|background/i.test(html)) return;
    var parsed = null;
    try {
      parsed = new DOMParser().parseFromString(html, "text/html");
    } catch (e) {
      parsed = null; // a Trusted Types policy may forbid parsing text; read the attributes instead
    }
    var kind = known.desc ? "none" : "desc";
    if (parsed) {
      parsed.querySelectorAll("img,[background],[style*='url(']").forEach(function (element) {
        var addresses = element.tagName.toLowerCase() === "img" ? imageAddresses(element) : [];
        if (element.getAttribute("background")) addresses.push(element.getAttribute("background"));
        addresses.concat(cssAddresses(element.getAttribute("style"))).forEach(function (a) {
          if (!byKey.any[fileKey(block.normaliseAddress(a, base) || "http://x/")]) add(a, kind, "");
        });
      });
      return;
    }
    var pattern = /(?:src|data-src|data-ks-lazyload|data-original|background)\s*=\s*["']([^"']+)["']/gi;
    var match;
    while ((match = pattern.exec(html)) !== null) {
      if (!byKey.any[fileKey(block.normaliseAddress(match[1], base) || "http://x/")]) add(match[1], kind, "");
    }
  }

  // Every element below root, open shadow roots included.
  function walk(root, each) {
    root.querySelectorAll("*").forEach(function (element) {
      if (element.id === HOST_ID) return;
      each(element);
      if (element.shadowRoot) walk(element.shadowRoot, each);
    });
  }

  // The page's data and layout first; then every other picture, ticked by the general rules for
  // the kinds that those did not settle.
  function gather() {
    var data = pageData.read(document);
    data.posters.forEach(function (poster) {
      var address = block.normaliseAddress(poster, base);
      if (address) posters[fileKey(address)] = true;
    });
    noteOptionFiles(data);
    data.videos.filter(function (video) { return video.kind === "main"; }).forEach(addVideo);
    data.main.forEach(function (address) { add(address, "main", ""); });
    data.colours.forEach(function (colour) { add(colour.address, "colour", colour.name); });
    data.desc.forEach(function (address) { add(address, "desc", ""); });
    data.videos.filter(function (video) { return video.kind === "desc"; }).forEach(addVideo);
    var known = data.known;
    walk(document.body || document.documentElement, function (element) { gatherElement(element, known); });
    document.querySelectorAll("textarea,template,script[type*='template' i],script[type='text/html']")
      .forEach(function (element) {
        var tag = element.tagName.toLowerCase();
        gatherTemplate(tag === "textarea" ? element.value : tag === "template" ? element.innerHTML : element.textContent, known);
      });
    return data;
  }

  // The page's data or its layout's title place; else the item's heading (a first-level heading
  // that is neither a logo nor the shop's), the page's own summary, its window title.
  function pageTitle(data) {
    if (data.title) return data.title;
    var headings = Array.prototype.filter.call(document.querySelectorAll("h1"), function (h1) {
      return !h1.closest(NOT_THE_ITEM) && !h1.querySelector("img") && !/logo|shop/i.test(h1.id + " " + h1.className);
    });
    var heading = headings.length > 0 ? headings[0].textContent.replace(/\s+/g, " ").trim() : "";
    if (heading) return heading;
    var og = document.querySelector("meta[property='og:title']");
    if (og && og.getAttribute("content")) return og.getAttribute("content").trim();
    return document.title.replace(/\s*[-_|–—]\s*(淘宝网|阿里巴巴|1688.*|天猫.*|tmall.*|taobao.*)$/i, "").trim();
  }

  // The description's pictures, once it is scrolled into view: waits while the page adds them
  // (a short quiet spell after the last change ends the wait), then hands the new ones to done.
  // Changes inside a shadow root reach no observer outside it, so the areas are also looked at
  // twice a second.
  function waitForDescription(areas, done) {
    var before = {};
    found.forEach(function (picture) { before[picture.address] = true; });
    areas[0].scrollIntoView({ block: "start" });
    var observer = null;
    var quiet = null;
    var poll = null;
    var finish = function () {
      if (observer) observer.disconnect();
      clearInterval(poll);
      clearTimeout(quiet);
      clearTimeout(limit);
      var added = [];
      pageData.descVideos(areas).forEach(function (video) {
        var entry = addVideo(video);
        if (entry) added.push(entry);
      });
      pageData.descPictures(areas).forEach(function (address) {
        var picture = add(address, "desc", "");
        if (picture && !before[picture.address]) added.push(picture);
      });
      done(added);
    };
    var limit = setTimeout(finish, DESC_WAIT_MS);
    var seen = 0;
    var look = function () {
      var now = pageData.descPictures(areas).length;
      if (now === 0 || now === seen) return;
      seen = now;
      clearTimeout(quiet);
      quiet = setTimeout(finish, 600);
    };
    observer = new MutationObserver(look);
    poll = setInterval(look, 500);
    observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true,
      attributeFilter: ["src", "data-src", "data-ks-lazyload", "style"] });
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
    ".card.video{border-color:#8a4baf}.card.video.off{opacity:.55;border-color:#ddd}",
    ".play{position:relative}.play::after{content:'\\25B6';position:absolute;inset:0;display:flex;align-items:center;",
    "justify-content:center;font-size:40px;color:rgba(255,255,255,.9);text-shadow:0 0 6px #000}",
    ".video-kind{font-weight:bold;color:#8a4baf;font-size:13px}.video-address{font-size:11px;color:#666;word-break:break-all}",
    ".thumb{height:120px;display:flex;align-items:center;justify-content:center;background:#f4f4f4}",
    ".thumb img{max-width:100%;max-height:120px}",
    ".size{font-size:12px;color:#666}.kinds{display:flex;flex-wrap:wrap;gap:2px 8px;font-size:13px}",
    ".kinds label{white-space:nowrap}.name{width:100%;box-sizing:border-box;font:inherit;font-size:13px;margin-top:3px}",
    ".name[disabled]{visibility:hidden}",
    "textarea{width:100%;box-sizing:border-box;height:90px;font:12px monospace}",
    ".actions{display:flex;gap:12px;align-items:center;margin:6px 0}",
    "button{font:inherit;padding:4px 14px;cursor:pointer}.copy{background:#e4393c;color:#fff;border:0;border-radius:4px}",
    ".problems{color:#c05621;margin:4px 0;padding-left:20px}.desc-note{color:#c05621;font-weight:bold;margin:6px 0}"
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

  // The list of items kept for one copy, in the shop site's own storage (the page's origin), so
  // that it outlives a move to the next item page. Entries: { title, block }.
  function loadList() {
    try {
      var list = JSON.parse(window.localStorage.getItem(LIST_KEY) || "[]");
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }

  function saveList(list) {
    try {
      if (list.length === 0) window.localStorage.removeItem(LIST_KEY);
      else window.localStorage.setItem(LIST_KEY, JSON.stringify(list));
      return true;
    } catch (e) {
      return false; // storage refused (a private window, a sandboxed page): the list lives in the panel
    }
  }

  function openPanel(data) {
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
    title.value = pageTitle(data);
    var pageLabel = fields.appendChild(make("label", {}, "宝贝地址"));
    var page = pageLabel.appendChild(make("input", { class: "page" }));
    page.value = location.href;
    var note = panel.appendChild(make("p", { class: "note" }));
    var descNote = panel.appendChild(make("p", { class: "desc-note" }));
    function showNote() {
      var videos = found.filter(function (entry) { return entry.video; }).length;
      note.textContent = "共找到 " + (found.length - videos) + " 张图片" + (videos > 0 ? "和 " + videos + " 个视频" : "") +
        "，已预先分好类：请检查每张图片是主图、颜色分类图（填写颜色名称）、" +
        "描述图还是不要，然后点“复制数据”：程序窗口开着时会自己把复制的宝贝加入宝贝列表，否则粘贴到程序的“添加宝贝”窗口；" +
        "要一次添加多个宝贝，在每个宝贝页面点“加入列表”，最后点“复制列表”。";
    }
    showNote();

    var grid = panel.appendChild(make("div", { class: "grid" }));
    var cards = found.map(function (entry, index) {
      return entry.video ? makeVideoCard(grid, entry, update) : makeCard(grid, entry, index, update);
    });

    var actions = panel.appendChild(make("div", { class: "actions" }));
    var copy = actions.appendChild(make("button", { class: "copy" }, "复制数据"));
    var keep = actions.appendChild(make("button", { class: "keep" }));
    var copyList = actions.appendChild(make("button", { class: "copy-list" }));
    var clearList = actions.appendChild(make("button", { class: "clear-list" }, "清空列表"));
    var status = actions.appendChild(make("span", { class: "status" }));
    var list = loadList();
    function showList() {
      keep.textContent = "加入列表（" + list.length + "）";
      copyList.textContent = "复制列表（" + list.length + " 个宝贝）";
      copyList.disabled = clearList.disabled = list.length === 0;
    }
    showList();
    var problems = panel.appendChild(make("ul", { class: "problems" }));
    var output = panel.appendChild(make("textarea", { class: "block", readonly: "", spellcheck: "false" }));

    function item() {
      var chosen = { title: title.value, page: page.value, main: [], colours: [], desc: [], mainVideos: [], descVideos: [] };
      cards.forEach(function (card) {
        var kind = card.kind();
        if (kind === "main") chosen.main.push(card.address);
        if (kind === "desc") chosen.desc.push(card.address);
        if (kind === "mainVideo") chosen.mainVideos.push(card.address);
        if (kind === "descVideo") chosen.descVideos.push(card.address);
        if (kind === "colour") chosen.colours.push({ address: card.address, name: card.name() });
      });
      return chosen;
    }

    function update() {
      var chosen = item();
      output.value = block.buildBlock(chosen);
      counts.textContent = "主图 " + chosen.main.length + " · 颜色 " + chosen.colours.length + " · 描述 " + chosen.desc.length +
        " · 视频 " + (chosen.mainVideos.length + chosen.descVideos.length);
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

    // The program's window watches the clipboard while it runs and adds what was copied by itself.
    var WINDOW_TAKES_COPY = "。程序窗口开着时会自己把它加入宝贝列表，不用再粘贴（未开时粘贴到“添加宝贝”窗口）";

    // Writes text to the clipboard, or leaves it selected in the text box for the user to copy.
    function copyText(text, done) {
      output.value = text;
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(function () {
          status.textContent = done;
        }, copiedBySelection);
      } else {
        copiedBySelection();
      }
    }

    copy.addEventListener("click", function () {
      update();
      copyText(output.value, "已复制到剪贴板" + WINDOW_TAKES_COPY);
    });
    // An item's entry replaces an earlier one of the same title; the blocks go out separated by an
    // empty line, as the add dialog and the terminal program read them.
    keep.addEventListener("click", function () {
      update();
      var chosen = item();
      if (block.blockProblems(chosen).indexOf("宝贝名称不能为空") >= 0 || chosen.main.length === 0) {
        status.textContent = "请先填写宝贝名称并至少选一张主图";
        return;
      }
      list = list.filter(function (entry) { return entry.title !== chosen.title.trim(); });
      list.push({ title: chosen.title.trim(), block: output.value });
      status.textContent = saveList(list) ? "已加入列表" : "已加入列表（浏览器不允许保存，关闭面板后列表会丢失）";
      showList();
    });
    copyList.addEventListener("click", function () {
      copyText(list.map(function (entry) { return entry.block; }).join("\n\n"), "已复制列表中的 " + list.length + " 个宝贝" + WINDOW_TAKES_COPY);
    });
    clearList.addEventListener("click", function () {
      list = [];
      saveList(list);
      showList();
      status.textContent = "列表已清空";
    });
    title.addEventListener("input", update);
    page.addEventListener("input", update);
    close.addEventListener("click", function () { host.remove(); });
    root.addEventListener("keydown", function (event) { if (event.key === "Escape") host.remove(); });

    update();
    document.documentElement.appendChild(host);

    var descFound = found.some(function (picture) { return picture.kind === "desc"; });
    if (data.descAreas.length === 0 || descFound) return;
    descNote.textContent = "正在等待宝贝描述图加载…";
    waitForDescription(data.descAreas, function (added) {
      added.forEach(function (entry) {
        cards.push(entry.video ? makeVideoCard(grid, entry, update) : makeCard(grid, entry, found.indexOf(entry), update));
      });
      descNote.textContent = added.length > 0 ? "" :
        "描述图还没有加载…请关闭面板，在页面上向下滚动到宝贝详情，等描述图显示出来后再点一次书签。";
      showNote();
      update();
    });
  }

  // A video's card: its kind, its poster (the video itself is never loaded), its address and one tick,
  // set at first.
  function makeVideoCard(grid, video, update) {
    var label = video.kind === "mainVideo" ? "主图视频" : "描述视频";
    var card = grid.appendChild(make("figure", { class: "card video " + video.kind, "data-address": video.address,
      "data-kind": video.kind }));
    var thumb = card.appendChild(make("div", { class: "thumb play" }));
    if (video.poster) thumb.appendChild(make("img", { alt: "", referrerpolicy: "no-referrer" })).src = video.poster;
    card.appendChild(make("div", { class: "video-kind" }, label));
    card.appendChild(make("div", { class: "video-address", title: video.address }, video.address.split("/").pop()));
    var kinds = card.appendChild(make("label", { class: "kinds" }));
    var tick = kinds.appendChild(make("input", { type: "checkbox", class: "take" }));
    tick.checked = true;
    kinds.appendChild(document.createTextNode("下载这个视频"));
    tick.addEventListener("change", function () {
      card.classList.toggle("off", !tick.checked);
      update();
    });
    return { address: video.address, kind: function () { return tick.checked ? video.kind : "none"; } };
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

  openPanel(gather());
}
