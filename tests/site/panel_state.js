// What the bookmarklet's open panel shows: its fields, its notes, its block and its cards.
"use strict";

function panelState(page) {
  return page.evaluate(() => {
    const root = document.getElementById("tamberlow-data-panel").shadowRoot;
    return {
      title: root.querySelector(".title").value,
      page: root.querySelector(".page").value,
      descNote: root.querySelector(".desc-note").textContent,
      block: root.querySelector(".block").value,
      cards: [...root.querySelectorAll(".card")].map((card) => ({
        address: card.dataset.address,
        kind: card.querySelector("input[type=radio]:checked").value,
        name: card.querySelector(".name").value,
      })),
    };
  });
}

module.exports = { panelState };
