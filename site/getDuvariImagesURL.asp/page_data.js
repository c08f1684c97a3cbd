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

  // What the platform adds to every item's description (Tmall's 价格说明, the price explanation): no
  // picture of this item.
  var PLATFORM_PARTS = "#J_ZebraPriceDesc,[mdv-cfg*='pricedesc' i],[class*='price-desc' i],[class*='priceDesc' i]," +
    "[id*='priceDesc' i]";

  // A player and its parts (poster, play icon, sprites): never a picture of the item.
  var PLAYER = "video,[class*='video' i],[id*='video' i],[class*='player' i],[id*='player' i]";

  // A picture that stands in for an option's own swatch until the page draws it: a 2 x 2 image, by
  // the size its file name carries or, when it is the img's loaded src, by its own size.
  function placeholder(img, address) {
    var size = /[-_](\d{1,4})[-x](\d{1,4})\.(?:png|gif|jpe?g|webp)$/i.exec(String(address).split(/[?#]/)[0]);
    if (size && Number(size[1]) <= 2 && Number(size[2]) <= 2) return true;
    return !!img && img.getAttribute("src") === address && img.complete && img.naturalWidth > 0 &&
      img.naturalWidth <= 2 && img.naturalHeight <= 2;
  }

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
      if (element.closest(PLATFORM_PARTS)) return;
      if (element.tagName.toLowerCase() === "img") out.push(pictureOf(element));
      else if (cssAddress(element) && element.closest("[style*='url(']") === element) out.push(cssAddress(element));
      if (element.shadowRoot) picturesIn(element.shadowRoot, out);
    });
    return out.filter(function (address) { return address && !/^data:/i.test(address); });
  }

  function readLayouts(doc, data) {
    var thumbs = doc.querySelectorAll(MAIN_PLACES);
    thumbs.forEach(function (img) { if (!img.matches(PLAYER)) data.main.push(pictureOf(img)); });
    var options = doc.querySelectorAll(OPTION_PLACES);
    data.known.main = data.main.length > 0 || thumbs.length > 0;
    data.known.colour = data.colours.length > 0 || options.length > 0;
    options.forEach(function (option) {
      var img = option.querySelector("img");
      var address = img ? pictureOf(img) : cssAddress(option.querySelector("[style*='url(']"));
      if (!address || placeholder(img, address)) return;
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

  // ---- Videos -------------------------------------------------------------------------------

  // The address the shops' players load for a video known by its id and its owner's id: the form of
  // the old Tmall page's main video (…/play/u/OWNER/p/1/e/6/t/1/ID.mp4).
  function playAddress(ownerId, videoId) {
    return "https://cloud.video.taobao.com/play/u/" + ownerId + "/p/1/e/6/t/1/" + videoId + ".mp4";
  }

  // A flash player's address (…/play/u/OWNER/p/N/e/1/t/8/ID.swf) as the mp4 that the same page's
  // video element plays, or "" for any other address.
  function mp4OfFlash(address) {
    var parts = /\/play\/u\/(\d+)\/p\/(\d+)\/e\/\d+\/t\/\d+\/(\d+)\.swf(?:$|[?#])/i.exec(address || "");
    return parts ? "https://cloud.video.taobao.com/play/u/" + parts[1] + "/p/" + parts[2] + "/e/6/t/1/" + parts[3] + ".mp4" : "";
  }

  // The object literal around position at in text, parsed, or null (braces inside strings before it
  // are not expected in the shops' video data).
  function objectAround(text, at) {
    var depth = 0;
    for (var start = at; start >= 0; start--) {
      if (text[start] === "}") depth++;
      else if (text[start] === "{" && depth-- === 0) {
        var end = valueEnd(text, start);
        try {
          return end < 0 ? null : JSON.parse(text.slice(start, end));
        } catch (e) {
          return null;
        }
      }
    }
    return null;
  }

  var POSTER_KEYS = ["coverUrl", "picUrl", "videoThumbnailURL", "poster"];

  // A video object of the page's data: 1688's { videoUrl, coverUrl } and { videoUrls: { ios } },
  // the Taobao setup's and the app context's { videoId, videoOwnerId, picUrl }.
  function videoOf(object) {
    if (!object || typeof object !== "object") return null;
    var address = firstText(object.videoUrl);
    if (!address && object.videoUrls && typeof object.videoUrls === "object") {
      address = Object.keys(object.videoUrls).map(function (key) { return firstText(object.videoUrls[key]); })
        .filter(Boolean)[0] || "";
    }
    if (!address && /^\d+$/.test(String(object.videoId)) && /^\d+$/.test(String(object.videoOwnerId)))
      address = playAddress(object.videoOwnerId, object.videoId);
    if (!address) return null;
    var poster = POSTER_KEYS.map(function (key) { return firstText(object[key]); }).filter(Boolean)[0] || "";
    return { address: address, kind: "main", poster: poster };
  }

  // The item's videos named in the page's scripts: every object that carries a video's address or
  // its id, and the old Tmall setup's flash addresses (the gallery's video and the description's).
  function readScriptVideos(doc, data) {
    scriptTexts(doc).forEach(function (text) {
      if (!/video|Vedio|valFlashUrl/i.test(text)) return;
      var key = /["'](?:videoUrl|videoId)["']\s*:/g;
      var match;
      while ((match = key.exec(text)) !== null) {
        var video = videoOf(objectAround(text, match.index));
        if (video) data.videos.push(video);
      }
      var poster = /["']imgVedioPic["']\s*:\s*["']([^"']+)["']/.exec(text);
      var flash = /["'](imgVedioUrl|valFlashUrl)["']\s*:\s*["']([^"']+)["']/g;
      while ((match = flash.exec(text)) !== null) {
        var address = mp4OfFlash(match[2]);
        var main = match[1] === "imgVedioUrl";
        if (address) data.videos.push({ address: address, kind: main ? "main" : "desc", poster: main && poster ? poster[1] : "" });
      }
    });
  }

  // Elements matching selector below root, open shadow roots included.
  function allIn(root, selector, out) {
    out = out || [];
    if (root.shadowRoot) allIn(root.shadowRoot, selector, out);
    root.querySelectorAll(selector).forEach(function (element) { out.push(element); });
    root.querySelectorAll("*").forEach(function (element) {
      if (element.shadowRoot) allIn(element.shadowRoot, selector, out);
    });
    return out;
  }

  var VIDEO_DESC_PLACES = DESC_PLACES + ",#item-flash,[id*='desc' i],[class*='desc' i],.ke-post";
  var NOT_THE_ITEMS_VIDEO = "[class*='recommend' i],[id*='ald' i],header,nav,footer";

  // The page's players: video elements (their own address or their first source's) and the flash
  // players of old pages. A player in the description holds a description video, any other the
  // item's main video.
  function videosIn(root, descOnly) {
    var out = [];
    allIn(root, "video,embed[src],object[data]").forEach(function (player) {
      if (player.closest(NOT_THE_ITEMS_VIDEO)) return;
      var tag = player.tagName.toLowerCase();
      var source = tag === "video" ? player.querySelector("source[src]") : null;
      var address = tag === "embed" ? mp4OfFlash(player.getAttribute("src")) :
        tag === "object" ? mp4OfFlash(player.getAttribute("data")) :
        player.getAttribute("src") || (source ? source.getAttribute("src") : "");
      if (!address || /^(blob|data):/i.test(address)) return;
      var kind = descOnly || player.closest(VIDEO_DESC_PLACES) ? "desc" : "main";
      out.push({ address: address, kind: kind, poster: tag === "video" ? player.getAttribute("poster") || "" : "" });
    });
    return out;
  }

  // What the page says: { title, main: [address], colours: [{ address, name }], desc: [address],
  // videos: [{ address, kind: "main" or "desc", poster }], posters: [address], descAreas: [element],
  // known: { main, colour, desc } }; addresses as the page writes them. A kind is known when the
  // page's data or a layout's place for it was found, even without pictures (an item without colour
  // pictures, a description still loading). Posters are the players' pictures, never the item's.
  function read(doc) {
    var data = { title: "", main: [], colours: [], desc: [], videos: [], posters: [], descAreas: [], known: {} };
    readScripts(doc, data);
    readScriptVideos(doc, data);
    readLayouts(doc, data);
    data.videos.push.apply(data.videos, videosIn(doc, false));
    data.videos.forEach(function (video) { if (video.poster) data.posters.push(video.poster); });
    return data;
  }

  // The description's pictures as they are now, for the wait after scrolling it into view.
  function descPictures(areas) {
    var out = [];
    areas.forEach(function (area) { picturesIn(area, out); });
    return out;
  }

  // The videos that the description holds now, for the same wait.
  function descVideos(areas) {
    var out = [];
    areas.forEach(function (area) { out.push.apply(out, videosIn(area, true)); });
    return out;
  }

  return { read: read, descPictures: descPictures, descVideos: descVideos, PLATFORM_PARTS: PLATFORM_PARTS, PLAYER: PLAYER };
}
