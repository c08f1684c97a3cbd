// Builds the item image data block that the program's add dialog accepts. Shared by the data page's
// hand form and the bookmarklet (which carries a copy of this file inside its address).
//
//   line 1  the item title, as it is (line breaks become spaces)
//   line 2  main , colour , description picture addresses , colour names , page address
//           [, main video addresses , description video addresses]
//
// The two video fields are written only when the item has videos, so a block without them reads as
// it always did. The address lists are joined by ";". A comma or semicolon inside an address would split a
// field, so those two are percent-encoded. Colour names and the page address are form-encoded UTF-8.
// The data page reads this function's source back (toString) to put it into the bookmarklet, so the
// page needs no fetch and works opened from a folder (a file: address) as well as from a server.
function tamberlowBlockCode() {
  "use strict";

  // The dialog takes at most this many bytes (its field's capacity, less the terminating zero).
  var BLOCK_LIMIT = 131071;

  // Thumbnail endings that image hosts add after the real file name, such as
  // "x.jpg_60x60q90.jpg", "x.jpg_q50.jpg", "x.png_430x430.png", "x.jpg_160x160xz.jpg", "x.jpg_.webp"
  // and 1688's "x.jpg_b.jpg" and "x.jpg_sum.jpg".
  var THUMB_ENDING =
    /(\.(?:jpe?g|png|gif|webp))(?:_(?:b|sum|(?:\d+x\d+)?(?:xz)?(?:q\d+)?)(?:\.(?:jpe?g|png|webp))?)?(?:_\.webp)?$/i;

  // One address as the block should carry it, or "" when it is no http(s) picture address:
  // protocol-relative becomes https, relative is resolved against base, thumbnail endings go.
  function normaliseAddress(raw, base) {
    var text = String(raw == null ? "" : raw).trim();
    if (text === "") return "";
    if (text.indexOf("//") === 0) text = "https:" + text;
    var url;
    try {
      url = base ? new URL(text, base) : new URL(text);
    } catch (e) {
      return "";
    }
    if (url.protocol !== "http:" && url.protocol !== "https:") return "";
    url.hash = "";
    url.pathname = url.pathname.replace(THUMB_ENDING, "$1");
    return url.href;
  }

  // Keeps an address from splitting its field or list.
  function encodeAddress(address) {
    return address.replace(/,/g, "%2C").replace(/;/g, "%3B").replace(/\s/g, function (c) {
      return "%" + ("0" + c.charCodeAt(0).toString(16).toUpperCase()).slice(-2);
    });
  }

  // Form-encoded UTF-8: what the program decodes with "+" as a space and %XX as a byte.
  function encodeText(text) {
    return encodeURIComponent(text).replace(/%20/g, "+");
  }

  function isHttp(address) {
    return /^https?:\/\//i.test(address);
  }

  function uniqueHttp(addresses) {
    var seen = {};
    var out = [];
    addresses.forEach(function (address) {
      var encoded = encodeAddress(String(address).trim());
      if (!isHttp(encoded) || seen[encoded]) return;
      seen[encoded] = true;
      out.push(encoded);
    });
    return out;
  }

  function cleanTitle(title) {
    return String(title == null ? "" : title).replace(/[\r\n]+/g, " ").trim();
  }

  // item: { title, page, main: [address], colours: [{ address, name }], desc: [address],
  // mainVideos: [address], descVideos: [address] } (the video lists may be left out).
  // Main and description pictures keep their first place only (the program drops repeats there);
  // colour pictures keep every entry, each with its own name. A colour without a name is called
  // "颜色N", since the program names its file after it.
  function buildBlock(item) {
    var colours = (item.colours || []).filter(function (colour) {
      return isHttp(encodeAddress(String(colour.address).trim()));
    });
    var names = colours.map(function (colour, index) {
      var name = String(colour.name == null ? "" : colour.name).replace(/\s+/g, " ").trim();
      return encodeText(name || "颜色" + (index + 1));
    });
    var fields = [
      uniqueHttp(item.main || []).join(";"),
      colours.map(function (colour) { return encodeAddress(String(colour.address).trim()); }).join(";"),
      uniqueHttp(item.desc || []).join(";"),
      names.join(";"),
      encodeText(String(item.page == null ? "" : item.page).trim())
    ];
    var mainVideos = uniqueHttp(item.mainVideos || []);
    var descVideos = uniqueHttp(item.descVideos || []);
    if (mainVideos.length > 0 || descVideos.length > 0) fields.push(mainVideos.join(";"));
    if (descVideos.length > 0) fields.push(descVideos.join(";"));
    return cleanTitle(item.title) + "\n" + fields.join(",");
  }

  // What keeps the dialog from taking the item, in words for the user (empty when nothing does).
  function blockProblems(item, block) {
    var problems = [];
    if (cleanTitle(item.title) === "") problems.push("宝贝名称不能为空");
    if (uniqueHttp(item.main || []).length === 0) problems.push("至少要选一张主图");
    if (uniqueHttp(item.desc || []).length === 0) problems.push("没有描述图（程序默认会提示描述图数量为 0）");
    if (block !== undefined && new TextEncoder().encode(block).length > BLOCK_LIMIT)
      problems.push("数据太长，程序只接收前 " + BLOCK_LIMIT + " 字节");
    return problems;
  }

  return {
    normaliseAddress: normaliseAddress,
    encodeAddress: encodeAddress,
    encodeText: encodeText,
    buildBlock: buildBlock,
    blockProblems: blockProblems
  };
}

var tamberlowBlock = tamberlowBlockCode();

if (typeof module === "object" && module && module.exports) module.exports = tamberlowBlock;
