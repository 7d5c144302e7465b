// Measures of the standings' web page, run in Chromium by the tests (web_page_checks.py):
// the layout of the rows at the width of a screen or of paper, the contrast of every text,
// the graphics of a season, and the rows as the page shows them. Each function returns plain
// data for the test to judge.
window.kvscorerMeasures = (() => {
  // "rgb(170, 170, 170)", "rgba(0, 0, 0, 0)" as [r, g, b, alpha].
  function parseColour(text) {
    const parts = text.match(/[\d.]+/g).map(Number);
    return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
  }

  // The relative luminance of WCAG 2.2.
  function luminance([r, g, b]) {
    const linear = (c) => {
      c /= 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  }

  function contrast(one, other) {
    const [a, b] = [luminance(one), luminance(other)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  }

  // `top` laid over `bottom` (opaque).
  function over(top, bottom) {
    const alpha = top[3];
    return [0, 1, 2].map((i) => top[i] * alpha + bottom[i] * (1 - alpha)).concat([1]);
  }

  // The colour behind an element: the backgrounds of it and its ancestors, laid over the
  // canvas (white where the root gives none).
  function backgroundOf(element) {
    const layers = [];
    for (let node = element; node; node = node.parentElement) {
      const colour = parseColour(getComputedStyle(node).backgroundColor);
      if (colour[3] > 0) layers.push(colour);
      if (colour[3] === 1) break;
    }
    let colour = [255, 255, 255, 1];
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  }

  function describe(element) {
    let text = element.tagName.toLowerCase();
    if (element.id) text += `#${element.id}`;
    // An SVG element's className is no string: its class attribute is.
    if (element.getAttribute("class")) text += `.${element.getAttribute("class")}`;
    const row = element.closest("tr[id]");
    if (row && row !== element) text += ` in tr#${row.id}`;
    return text;
  }

  // The text that CSS generates, or "" for none.
  function generated(style) {
    const content = style.content;
    if (!content || content === "none" || content === "normal") return "";
    const strings = content.match(/"((?:[^"\\]|\\.)*)"/g) || [];
    return strings.map((s) => s.slice(1, -1)).join("");
  }

  // Whether an element of an SVG is drawn: not a definition that <use> shows elsewhere, nor a
  // title, which screen readers say.
  function drawn(element) {
    return !element.closest("defs, title, desc");
  }

  // Every element's own text and every pseudo-element's content below `minimum` against
  // what lies behind it. The text of an SVG takes its fill.
  function contrastFailures(minimum) {
    const failures = [];
    let checked = 0;
    for (const element of document.body.querySelectorAll("*")) {
      const style = getComputedStyle(element);
      if (style.display === "none" || style.visibility === "hidden" || !drawn(element)) continue;
      const background = backgroundOf(element);
      const own = [...element.childNodes]
        .filter((node) => node.nodeType === Node.TEXT_NODE)
        .map((node) => node.textContent)
        .join("")
        .trim();
      const texts = [];
      if (own && element instanceof SVGElement) {
        texts.push([own, {color: style.fill}, background]);
      } else if (own) {
        texts.push([own, style, background]);
      }
      for (const pseudo of ["::before", "::after", "::marker"]) {
        const pseudoStyle = getComputedStyle(element, pseudo);
        const text = generated(pseudoStyle).trim();
        if (!text || pseudoStyle.display === "none") continue;
        const pseudoBackground = parseColour(pseudoStyle.backgroundColor);
        texts.push([text, pseudoStyle, over(pseudoBackground, background)]);
      }
      for (const [text, textStyle, behind] of texts) {
        checked += 1;
        const colour = over(parseColour(textStyle.color), behind);
        const ratio = contrast(colour, behind);
        if (ratio < minimum) {
          failures.push({
            element: describe(element),
            text: text.slice(0, 40),
            colour: textStyle.color,
            background: `rgb(${behind.slice(0, 3).join(", ")})`,
            ratio: Math.round(ratio * 100) / 100,
          });
        }
      }
    }
    return {checked, failures: failures.slice(0, 20), failed: failures.length};
  }

  // The graphics of the page: the season's charts, their legends' keys and the rows' trend
  // lines. Every line, marker and text of each SVG must lie inside its box (its viewBox, a
  // stroke's half width counted), and every stroke and every marker's fill must meet
  // `minimum` against what lies behind the SVG.
  function graphics(minimum) {
    const result = {svgs: 0, checked: 0, outside: [], faint: [], outsideCount: 0, faintCount: 0};
    for (const svg of document.body.querySelectorAll("svg")) {
      result.svgs += 1;
      const box = svg.viewBox.baseVal;
      const background = backgroundOf(svg);
      const where = describe(svg.closest("[id]") || svg);
      for (const part of svg.querySelectorAll("path, circle, use, text")) {
        if (!drawn(part)) continue;
        result.checked += 1;
        const style = getComputedStyle(part);
        const what = `${part.tagName} of ${svg.getAttribute("class")} in ${where}`;
        const b = part.getBBox();
        const half = part.tagName === "text" || style.stroke === "none"
          ? 0 : parseFloat(style.strokeWidth) / 2;
        if (b.x - half < box.x - 0.01 || b.y - half < box.y - 0.01 ||
            b.x + b.width + half > box.x + box.width + 0.01 ||
            b.y + b.height + half > box.y + box.height + 0.01) {
          result.outsideCount += 1;
          if (result.outside.length < 10) {
            result.outside.push(`${what}: ${Math.round(b.x)} ${Math.round(b.y)} ` +
                                `${Math.round(b.width)} ${Math.round(b.height)}`);
          }
        }
        if (part.tagName === "text") continue;
        const colours = [];
        if (style.stroke !== "none") colours.push(["stroke", style.stroke]);
        if (part.tagName !== "path" && style.fill !== "none") colours.push(["fill", style.fill]);
        for (const [kind, colour] of colours) {
          const ratio = contrast(over(parseColour(colour), background), background);
          if (ratio < minimum) {
            result.faintCount += 1;
            if (result.faint.length < 10) {
              result.faint.push(`${what}: its ${kind} ${colour} at ${ratio.toFixed(2)}:1`);
            }
          }
        }
      }
    }
    return result;
  }

  // The season's charts: each one's title, and its legend's entries (letter and name).
  function charts() {
    return [...document.querySelectorAll("figure.season")].map((figure) => ({
      next: (figure.nextElementSibling || {id: ""}).id,
      title: figure.querySelector("svg.chart > title").textContent,
      legend: [...figure.querySelectorAll(".legend li")].map((li) => li.textContent),
    }));
  }

  // Where the rows' first cells stand: each row's rank, movement, name (and a player's BBS)
  // and total must lie inside the viewport and inside their box, and the document must not
  // scroll sideways. With `everyCell`, every cell of every table must lie inside `limit`.
  function layout(everyCell, limit) {
    const viewport = document.documentElement.clientWidth;
    const result = {
      viewport,
      documentWidth: document.documentElement.scrollWidth,
      rows: 0,
      outside: [],
      outsideCount: 0,
      boxes: [],
    };
    const note = (element, right, bound) => {
      result.outsideCount += 1;
      if (result.outside.length < 10) {
        result.outside.push(`${describe(element)}: ${Math.round(right)} px past ${bound} px`);
      }
    };
    for (const box of document.querySelectorAll(".scroll")) {
      const edge = box.getBoundingClientRect().left + box.clientLeft + box.clientWidth;
      result.boxes.push({id: box.id, client: box.clientWidth, scroll: box.scrollWidth});
      for (const row of box.querySelectorAll("tbody tr")) {
        result.rows += 1;
        const cells = [...row.children];
        // Rank, movement, name, the BBS of a player, total.
        const first = everyCell ? cells : cells.slice(0, box.id === "players" ? 5 : 4);
        for (const cell of first) {
          const rect = cell.getBoundingClientRect();
          const bound = everyCell ? limit : Math.min(viewport, edge);
          if (rect.left < -0.5 || rect.right > bound + 0.5) note(cell, rect.right, bound);
        }
      }
      if (everyCell) {
        for (const cell of box.querySelectorAll("thead th, tfoot td, caption")) {
          const rect = cell.getBoundingClientRect();
          if (rect.right > limit + 0.5) note(cell, rect.right, limit);
        }
      }
    }
    return result;
  }

  // The rows as the page shows them: each cell's text, and for the movement its visible mark
  // and its visually hidden words apart.
  function rows(tableId) {
    const box = document.getElementById(tableId);
    return [...box.querySelectorAll("tbody tr")].map((row) => {
      const cells = [...row.children];
      const movement = cells[1];
      const hidden = movement.querySelector("span");
      const mark = [...movement.childNodes]
        .filter((node) => node.nodeType === Node.TEXT_NODE)
        .map((node) => node.textContent)
        .join("");
      return {
        id: row.id,
        nameCell: `${cells[2].tagName.toLowerCase()}:${cells[2].getAttribute("scope")}`,
        mark,
        hidden: hidden ? hidden.textContent.trim() : "",
        hiddenWidth: hidden ? hidden.getBoundingClientRect().width : 0,
        cells: cells.filter((cell) => cell !== movement).map((cell) => cell.textContent),
      };
    });
  }

  // The texts around the tables: the head's, the heading's accessible name (the rules are
  // hidden from it), the line under it, the links, the captions and headings, the feet and
  // the legend.
  function texts() {
    const meta = (attribute, name) => {
      const element = document.querySelector(`meta[${attribute}="${name}"]`);
      return element ? element.getAttribute("content") : null;
    };
    const heading = document.querySelector("h1");
    const time = document.querySelector("header time");
    return {
      title: document.title,
      heading: [...heading.childNodes]
        .filter((node) => !(node.nodeType === Node.ELEMENT_NODE &&
                            node.getAttribute("aria-hidden") === "true"))
        .map((node) => node.textContent)
        .join(""),
      rules: [...heading.querySelectorAll('span[aria-hidden="true"]')].map(
        (span) => generated(getComputedStyle(span, "::before")) + span.textContent.trim()),
      when: document.querySelector("header p").textContent,
      time: time ? {datetime: time.getAttribute("datetime"), text: time.textContent} : null,
      links: [...document.querySelectorAll("a")].map((a) => [a.getAttribute("href"), a.textContent]),
      icon: (document.querySelector('link[rel="icon"]') || {href: ""}).href,
      description: meta("name", "description"),
      ogTitle: meta("property", "og:title"),
      ogDescription: meta("property", "og:description"),
      ogType: meta("property", "og:type"),
      ogOther: [...document.querySelectorAll('meta[property^="og:"]')]
        .map((m) => m.getAttribute("property"))
        .filter((p) => !["og:title", "og:description", "og:type"].includes(p)),
      boxes: [...document.querySelectorAll(".scroll")].map((box) => ({
        id: box.id,
        role: box.getAttribute("role"),
        tabindex: box.getAttribute("tabindex"),
        label: box.getAttribute("aria-label"),
        caption: box.querySelector("caption").textContent,
        headings: [...box.querySelectorAll("thead th")].map((th) => th.textContent),
        scopes: [...box.querySelectorAll("thead th")].map((th) => th.getAttribute("scope")),
        foot: [...box.querySelectorAll("tfoot td")].map((td) => td.textContent),
        sticky: getComputedStyle(box.querySelector("thead th")).position,
        maxHeight: getComputedStyle(box).maxHeight,
        overflow: getComputedStyle(box).overflow,
      })),
      legend: [...document.querySelectorAll("footer p")].map((p) => p.textContent),
      scripts: document.querySelectorAll("script").length,
    };
  }

  // The elements whose own text is set smaller than `minimum` px.
  function smallType(minimum) {
    const small = [];
    for (const element of document.body.querySelectorAll("*")) {
      const own = [...element.childNodes].some(
        (node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim());
      const style = getComputedStyle(element);
      if (own && style.display !== "none" && !element.closest("td > span") &&
          parseFloat(style.fontSize) < minimum) {
        small.push(`${describe(element)}: ${style.fontSize}`);
      }
    }
    return small;
  }

  return {charts, contrastFailures, graphics, layout, rows, smallType, texts};
})();
