// What the shop's own item page says about the item, read inside the page by the bookmarklet: the
// data the page keeps in its scripts first, then the places the shop's layouts put the item's
// pictures and title. The panel falls back on its general rules only where nothing here was found.
// Like panel.js, the data page reads this function's source back into the bookmarklet's address.
function tamberlowPageDataCode() {
  "use strict";

  var LAZY = ["data-src", "data-ks-lazyload", "data-original", "data-lazy-src", "data-lazyload", "data-lazy",
    "data-ks-lazyload-custom", "data-actualsrc", "data-echo", "data-url", "data-img"];

  // ---- Values inside script text --------------------------------------------------------------

  // The end (exclusive) of the JSON-like value that opens at text[start] ("{" or "["), or -1.
  function valueEnd(text, start) {
    var depth = 0;
    var quote = "";
    for (var at = start; at < text.length; at++) {
      var c = text[at];
      if (quote) {
        if (c === "\\") at++;
        else if (c === quote) quote = "";
      } else if (c === '"' || c === "'") {
        quote = c;
      } else if (c === "{" || c === "[") {
        depth++;
      } else if (c === "}" || c === "]") {
        depth--;
        if (depth === 0) return at + 1;
      }
    }
    return -1;
  }

  // Every value given to key (quoted or not) in text that parses as JSON, in order.
  function valuesOf(text, key) {
    var out = [];
    var pattern = new RegExp("[\"']?\\b" + key + "[\"']?\\s*[:=]\\s*(?=[\\[{])", "g");
    var match;
    while ((match = pattern.exec(text)) !== null) {
      var start = match.index + match[0].length;
      var end = valueEnd(text, start);
      if (end < 0) continue;
      try {
        out.push(JSON.parse(text.slice(start, end)));
      } catch (e) {
        // not JSON (a page's own code): other places may still hold the value
      }
    }
    return out;
  }

  function scriptTexts(doc) {
    var texts = [];
    doc.querySelectorAll("script").forEach(function (script) {
      if (!script.src && script.textContent) texts.push(script.textContent);
    });
    return texts;
  }

  function firstText(value) {
    return typeof value === "string" && value.trim() ? value.trim() : "";
  }

  // ---- The page's data ------------------------------------------------------------------------

  // Names of options by their "pid:vid" key, from the option list that every layout shows.
  function optionNames(doc) {
    var names = {};
    doc.querySelectorAll("li[data-value]").forEach(function (item) {
      var span = item.querySelector("span");
      var name = (item.getAttribute("title") || (span ? span.textContent : "")).replace(/\s+/g, " ").trim();
      if (name) names[item.getAttribute("data-value")] = name;
    });
    return names;
  }

  // Old Taobao (g_config.idata.item.auctionImages), old Tmall (TShop.Setup propertyPics), 1688
  // (window.context offerImgList, skuModel) and the 2021+ app context (item.images, skuBase).
  function readScripts(doc, data) {
    var names = optionNames(doc);
    scriptTexts(doc).forEach(function (text) {
      if (/auctionImages/.test(text)) valuesOf(text, "auctionImages").forEach(function (list) { data.main.push.apply(data.main, list); });
      if (/propertyPics/.test(text)) {
        valuesOf(text, "propertyPics").forEach(function (pictures) {
          Object.keys(pictures).forEach(function (key) {
            var list = [].concat(pictures[key] || []);
            if (key === "default") data.main.push.apply(data.main, list);
            else if (list[0]) data.colours.push({ address: list[0], name: names[key.replace(/^;|;$/g, "")] || "" });
          });
        });
      }
      if (/offerImgList/.test(text)) valuesOf(text, "offerImgList").forEach(function (list) { data.main.push.apply(data.main, list); });
      if (/skuProps/.test(text)) {
        valuesOf(text, "skuProps").forEach(function (props) {
          [].concat(props).forEach(function (prop) {
            (prop && prop.value || []).forEach(function (value) {
              if (value && value.imageUrl) data.colours.push({ address: value.imageUrl, name: firstText(value.name) });
            });
          });
        });
        valuesOf(text, "tempModel").forEach(function (model) { data.title = data.title || firstText(model.offerTitle); });
      }
      if (/"subject"/.test(text) && !data.title) {
        var subject = /"subject"\s*:\s*"((?:[^"\\]|\\.)*)"/.exec(text);
        if (subject) data.title = firstText(JSON.parse('"' + subject[1] + '"'));
      }
      if (/skuBase|"images"/.test(text)) {
        valuesOf(text, "item").forEach(function (item) {
          if (!item || !Array.isArray(item.images)) return;
          data.main.push.apply(data.main, item.images);
          data.title = data.title || firstText(item.title);
        });
        valuesOf(text, "skuBase").forEach(function (base) {
          (base && base.props || []).forEach(function (prop) {
            (prop.values || []).forEach(function (value) {
              if (value && value.image) data.colours.push({ address: value.image, name: firstText(value.name) });
            });
          });
        });
      }
    });
  }

  // ---- The shop's layouts ---------------------------------------------------------------------

  var MAIN_PLACES = "#J_UlThumb img,.od-gallery-turn-item-wrapper img.od-gallery-img," +
    "[class*='PicGallery--'] [class*='thumbnail' i] img";
  var OPTION_PLACES = ".tb-sku li[data-value],#J_isku li[data-value],.J_TSaleProp li[data-value]," +
    "[class*='skuItem--'] [class*='valueItem--']";
  var DESC_PLACES = "#J_DivItemDesc,#description .ke-post,[class*='descV8-'],#detailContentContainer,.html-description";
  var TITLE_PLACES = ["#J_Title .tb-main-title", ".tb-detail-hd h1", "[class*='ItemHeader--mainTitle']",
    "[class*='MainTitle--']", ".module-od-title .title-content .title-text", ".od-pc-offer-title-contain"];

  function cssAddress(element) {
    var match = /url\(\s*['"]?([^'")]+)/.exec(element && element.getAttribute("style") || "");
    return match ? match[1] : "";
  }

  // The address a picture element stands for: its lazy address before its src (a placeholder
  // then), and the last (largest) candidate of a srcset before a plain src.
  function pictureOf(img) {
    for (var i = 0; i < LAZY.length; i++) {
      var lazy = img.getAttribute(LAZY[i]);
      if (lazy && !/^data:/i.test(lazy)) return lazy;
    }
    var srcset = (img.getAttribute("srcset") || "").trim();
    if (srcset) return srcset.split(/,\s+/).pop().trim().split(/\s+/)[0];
    return img.getAttribute("src") || "";
  }

  // Pictures below root, open shadow roots included (root's own too).
  function picturesIn(root, out) {
    out = out || [];
    if (root.shadowRoot) picturesIn(root.shadowRoot, out);
    root.querySelectorAll("*").forEach(function (element) {
      if (element.tagName.toLowerCase() === "img") out.push(pictureOf(element));
      else if (cssAddress(element) && element.closest("[style*='url(']") === element) out.push(cssAddress(element));
      if (element.shadowRoot) picturesIn(element.shadowRoot, out);
    });
    return out.filter(function (address) { return address && !/^data:/i.test(address); });
  }

  function readLayouts(doc, data) {
    var thumbs = doc.querySelectorAll(MAIN_PLACES);
    thumbs.forEach(function (img) { data.main.push(pictureOf(img)); });
    var options = doc.querySelectorAll(OPTION_PLACES);
    data.known.main = data.main.length > 0 || thumbs.length > 0;
    data.known.colour = data.colours.length > 0 || options.length > 0;
    options.forEach(function (option) {
      var img = option.querySelector("img");
      var address = img ? pictureOf(img) : cssAddress(option.querySelector("[style*='url(']"));
      if (!address) return;
      var span = option.querySelector("span");
      var name = option.getAttribute("title") || (span ? span.textContent : "") || (img && img.getAttribute("alt")) || "";
      data.colours.push({ address: address, name: name.replace(/\s+/g, " ").trim() });
    });
    var areas = doc.querySelectorAll(DESC_PLACES);
    areas.forEach(function (area) { data.desc.push.apply(data.desc, picturesIn(area)); });
    data.descAreas = Array.prototype.slice.call(areas);
    data.known.desc = data.desc.length > 0 || areas.length > 0;
    for (var i = 0; i < TITLE_PLACES.length && !data.title; i++) {
      var heading = doc.querySelector(TITLE_PLACES[i]);
      if (heading) data.title = firstText(heading.getAttribute("data-title") || heading.textContent.replace(/\s+/g, " "));
    }
  }

  // What the page says: { title, main: [address], colours: [{ address, name }], desc: [address],
  // descAreas: [element], known: { main, colour, desc } }; addresses as the page writes them. A kind
  // is known when the page's data or a layout's place for it was found, even without pictures (an
  // item without colour pictures, a description still loading).
  function read(doc) {
    var data = { title: "", main: [], colours: [], desc: [], descAreas: [], known: {} };
    readScripts(doc, data);
    readLayouts(doc, data);
    return data;
  }

  // The description's pictures as they are now, for the wait after scrolling it into view.
  function descPictures(areas) {
    var out = [];
    areas.forEach(function (area) { picturesIn(area, out); });
    return out;
  }

  return { read: read, descPictures: descPictures };
}
