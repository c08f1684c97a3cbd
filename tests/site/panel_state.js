// What the bookmarklet's open panel shows: its fields, its notes, its block and its cards (pictures and videos).
"use strict";

function panelState(page) {
  return page.evaluate(() => {
    const root = document.getElementById("tamberlow-data-panel").shadowRoot;
    return {
      title: root.querySelector(".title").value,
      page: root.querySelector(".page").value,
      descNote: root.querySelector(".desc-note").textContent,
      block: root.querySelector(".block").value,
      // A video card's kind is "mainVideo" or "descVideo" while it is ticked, "none" when not.
      cards: [...root.querySelectorAll(".card")].map((card) => card.classList.contains("video") ? {
        address: card.dataset.address,
        kind: card.querySelector(".take").checked ? card.dataset.kind : "none",
        name: "",
        poster: card.querySelector("img") ? card.querySelector("img").getAttribute("src") : "",
      } : {
        address: card.dataset.address,
        kind: card.querySelector("input[type=radio]:checked").value,
        name: card.querySelector(".name").value,
      }),
    };
  });
}

module.exports = { panelState };
