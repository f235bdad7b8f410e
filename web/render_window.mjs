// Writes the page's window into the site at build time, so that the browser draws it
// before the WebAssembly module has arrived:
//
//   node render_window.mjs STATE_PROGRAM SOURCE_DIR SITE ICON
//
// STATE_PROGRAM (web/page_state.cpp, built for Node) prints the core's layout table
// and the form's first sync: one element per layout row with what the form shows at
// start-up (texts, captions, values, enabled flags). SOURCE_DIR/index.html gets the
// elements inside #window, the form's caption as its title, and the window inert
// until the page's module has the form ready, and the icon's drawing (ICON, an SVG
// file) in its title bar; SITE/style.css is SOURCE_DIR/style.css
// with each element's place (the page allows no inline style). The elements stand
// in the narrow screen's column of sections and rows (the core's arrangement table),
// which on a wide screen are no boxes at all (`display: contents`), so that every
// element keeps its place in the window; the stylesheet's `(--narrow)` becomes the
// core's widths of the column (a narrow screen, or an upright one). The column's rules hold while the frame is not `.as-window` (the page
// sets that for a moment to paint a picture of the plot as the window shows it). The page
// (balistra.js) takes these elements as they are and brings them in line with the
// form at its first sync; a page test holds the two alike. (In the column the page
// shows each box as a <textarea> that wraps its text, view.js.)
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [stateProgram, sourceDir, site, icon] = process.argv.slice(2);
if (!icon) {
  console.error("usage: node render_window.mjs STATE_PROGRAM SOURCE_DIR SITE ICON");
  process.exit(2);
}
const { layout, state } = JSON.parse(execFileSync(process.execPath, [stateProgram], { encoding: "utf8" }));

const escape = (t) => String(t).replace(/[&<>"]/g, (c) => `&${{ "&": "amp", "<": "lt", ">": "gt", '"': "quot" }[c]};`);
// Attributes from a list of [name, value]: a value of true stands alone, false or
// null leaves the attribute out.
const attributes = (list) => list
  .filter(([, v]) => v !== false && v !== null && v !== undefined)
  .map(([k, v]) => (v === true ? ` ${k}` : ` ${k}="${escape(v)}"`)).join("");

// The place of each element, as a rule of the stylesheet.
const rules = [`#window { width: ${layout.width}px; height: ${layout.height}px; }`,
  `.plotbox canvas { width: ${layout.plotArea.width}px; height: ${layout.plotArea.height}px; }`];
function place(selector, item, sized) {
  const box = sized ? ` width: ${item.width}px; height: ${item.height}px;` : "";
  rules.push(`${selector} { left: ${item.left}px; top: ${item.top}px;${box} }`);
}

function captionWithKey(caption, accessKey) {
  if (accessKey === undefined) return escape(caption);
  return escape(caption.slice(0, accessKey)) +
    `<span class="key">${escape(caption.slice(accessKey, accessKey + 1))}</span>` +
    escape(caption.slice(accessKey + 1));
}

// What the form shows of a control with state at start-up: its enabled flags as the
// page shows them (a disabled control that holds the focus stays usable), its text or
// caption, its value.
function shown(item) {
  const change = state.controls?.[item.name] ?? {};
  const enabled = change.enabled !== 0;
  const held = change.held === 1;
  return {
    change, enabled, held,
    classes: [held ? "held" : null, enabled ? null : "disabled"].filter(Boolean),
    disabled: !(enabled || held),
    ariaDisabled: "enabled" in change ? String(!enabled) : null,
  };
}

function element(item, children) {
  const s = shown(item);
  const own = [["data-name", item.name], ["data-kind", item.kind]];
  const selector = `#window [data-kind][data-name="${item.name}"]`;
  const tabIndex = ["tabindex", item.tabIndex >= 0 ? "0" : "-1"];
  const label = ["aria-label", item.accessibleName || null];
  const cls = (...names) => ["class", [...names, ...s.classes].filter(Boolean).join(" ")];
  switch (item.kind) {
    case "line":
      place(`#window [data-line="${item.name}"]`, item, true);
      return `<div class="line" data-line="${escape(item.name)}" aria-hidden="true"></div>`;
    case "label": {
      place(selector, item, !item.autoSize || item.border);
      const classes = ["label", item.autoSize ? "auto" : null, item.wordWrap ? "wrap" : null,
        item.align !== "left" ? item.align : null, item.border ? "readout" : null,
        item.font !== "default" ? `font-${item.font}` : null];
      const caption = s.change.caption ?? item.caption;
      // No live region: a readout changes on every move of the pointer (the page
      // announces a calculation's results once, in its own status region).
      return `<div${attributes([cls(...classes), ...own, label])}>${escape(caption)}</div>`;
    }
    case "textbox":
      place(selector, item, true);
      // A box that takes typing asks a touch screen for its full keyboard: its row of
      // digits has the minus and the comma beside them, while the decimal pad of some
      // phones has no minus and their numeric and telephone pads no comma (a box also
      // takes the exponent's E).
      // A box's name ends with its unit ("Alcance m"): its own name and a hidden unit.
      const unit = item.unit ? `unit-${item.name}` : null;
      return `<input${attributes([["type", "text"], cls("textbox", item.align), ...own,
        ["readonly", item.locked], ["inputmode", item.locked ? null : "text"],
        ["spellcheck", "false"], ["autocomplete", "off"],
        ["autocapitalize", "off"], ["autocorrect", "off"], label, tabIndex,
        ["id", unit && `box-${item.name}`], ["aria-labelledby", unit && `box-${item.name} ${unit}`],
        ["value", s.change.text ?? ""], ["disabled", s.disabled], ["aria-disabled", s.ariaDisabled]])}>` +
        (unit ? `<span id="${escape(unit)}" hidden>${escape(item.unit)}</span>` : "");
    case "button": {
      place(selector, item, true);
      const keys = item.accessKey === undefined ? null
        : `Alt+${item.caption[item.accessKey].toUpperCase()}`;
      return `<button${attributes([["type", "button"], cls("command"), ...own,
        ["aria-keyshortcuts", keys], label, tabIndex, ["disabled", s.disabled],
        ["aria-disabled", s.ariaDisabled]])}>${captionWithKey(item.caption, item.accessKey)}</button>`;
    }
    case "option":
    case "checkbox":
      place(selector, item, true);
      // A button as narrow as its circle or square shows no caption in the window
      // (its label beside it says what it is): none in the column either.
      return `<label${attributes([cls("choice", item.width <= 24 ? "bare" : null), ...own])}><input${attributes([
        ["type", item.kind === "option" ? "radio" : "checkbox"], ["data-name", item.name],
        ["aria-label", item.accessibleName || item.caption], tabIndex,
        ["checked", s.change.value === 1], ["disabled", s.disabled],
        ["aria-disabled", s.ariaDisabled]])}><span>${escape(item.caption)}</span></label>`;
    case "frame":
      place(selector, item, true);
      return `<fieldset${attributes([cls("frame"), ...own, label, ["disabled", s.disabled],
        ["aria-disabled", s.ariaDisabled]])}>\n${children}\n</fieldset>`;
    case "picture":
      place(selector, item, true);
      return `<div${attributes([cls("plotbox"), ...own])}><canvas${attributes([
        ["width", layout.plotArea.width], ["height", layout.plotArea.height], ["role", "img"],
        ["data-name", item.name], label, ["aria-describedby", "plot-description"],
        tabIndex, ["aria-disabled", s.ariaDisabled]])}></canvas></div>`;
    default:
      return "";
  }
}

// The sections of the column in reading order, their rows in order; the rows of a
// frame inside it. Every row of the layout is placed once: the lines the column leaves
// out follow the sections (a narrow screen hides them).
const byName = new Map(layout.items.map((item) => [item.name, item]));
const placed = new Set();
function take(name) {
  const item = byName.get(name);
  if (!item || placed.has(name)) throw new Error(`arrangement: ${name} unknown or placed twice`);
  placed.add(name);
  return item;
}
const section = (s, body) =>
  `<div class="section${s.figure ? " figure" : ""}" data-section="${escape(s.section)}">\n${body}\n</div>`;
const sections = layout.sections.map((s) => {
  if (s.figure) return section(s, s.rows[0].map((name) => element(take(name), "")).join("\n"));
  const parts = [];
  let frame = null;
  let frameRows = [];
  const closeFrame = () => {
    if (frame) parts.push(element(take(frame), frameRows.join("\n")));
    frame = null;
    frameRows = [];
  };
  for (const row of s.rows) {
    const items = row.map(take);
    const markup = `<div class="row">${items.map((item) => element(item, "")).join("")}</div>`;
    const container = items[0].container;
    if (container !== (frame ?? "")) closeFrame();
    if (container) {
      frame = container;
      frameRows.push(markup);
    } else {
      parts.push(markup);
    }
  }
  closeFrame();
  return section(s, parts.join("\n"));
});
const rest = layout.items.filter((item) => !placed.has(item.name));
if (rest.some((item) => item.kind !== "line")) throw new Error("arrangement: a control is left out");
const elements = [...sections, ...rest.map((item) => element(item, ""))].join("\n");

// The figure on a narrow screen: the window's own geometry from the height axis's
// ticks rightwards, scaled by --s, after a gutter (--gutter) where the height axis's
// labels end, right-aligned (they may reach into the figure's margin); the page sets
// both to fill the column (view.js).
const figure = layout.sections.find((s) => s.figure);
const figureItems = figure.rows[0].map((name) => byName.get(name));
const axisLeft = Math.min(...figureItems.filter((i) => i.kind === "line").map((i) => i.left));
const figureTop = Math.min(...figureItems.map((i) => i.top));
const plotBox = figureItems.find((i) => i.kind === "picture");
const figureWidth = plotBox.left + plotBox.width - axisLeft;
const figureHeight = Math.max(...figureItems.map((i) => i.top + i.height)) - figureTop;
const scaled = (px) => `calc(var(--s) * ${px}px)`;
const COLUMN = "#frame:not(.as-window) #window";
// The labels the plot writes (the table gives them no caption), each with the tick it
// belongs to: a height label the first tick at or below its top, a time label the
// first at or right of its left edge. The page may stand them upright or leave one
// out where they would overlap (view.js).
const ticks = figureItems.filter((i) => i.kind === "line");
const ticked = figureItems.filter((i) => i.kind === "label" && !i.caption && !i.border);
const lowestLabel = Math.max(...ticked.map((i) => i.top + i.height));
const tickOf = (item) => item.left < axisLeft
  ? { y: Math.min(...ticks.filter((l) => l.height <= 1 && l.top >= item.top).map((l) => l.top)) - figureTop }
  : { x: Math.min(...ticks.filter((l) => l.width <= 1 && l.left >= item.left).map((l) => l.left)) - axisLeft };
const narrowRules = [
  // Taller by --drop where the time's labels stand upright and pass the readout's top.
  `${COLUMN} .figure { height: calc(${scaled(figureHeight)} + var(--drop, 0px)); }`,
  `${COLUMN} .figure .plotbox canvas { width: ${scaled(layout.plotArea.width)}; height: ${scaled(layout.plotArea.height)}; }`];
for (const item of figureItems) {
  const selector = item.kind === "line" ? `${COLUMN} [data-line="${item.name}"]`
    : `${COLUMN} [data-kind][data-name="${item.name}"]`;
  // --y: its top in the window's pixels from the figure's; what lies under the time's
  // labels moves down by --drop.
  const below = item.top >= lowestLabel;
  const top = `--y: ${item.top - figureTop}; top: ` +
    (below ? `calc(${scaled(item.top - figureTop)} + var(--drop, 0px));` : `${scaled(item.top - figureTop)};`);
  const tick = ticked.includes(item) ? tickOf(item) : {};
  if (!Object.values(tick).every(Number.isFinite)) throw new Error(`figure: no tick for ${item.name}`);
  const tickRule = "y" in tick ? ` --tick-y: ${tick.y};` : "x" in tick ? ` --tick-x: ${tick.x};` : "";
  if (item.left < axisLeft) {
    narrowRules.push(`${selector} { left: auto; right: calc(100% - var(--gutter) + 3px); ${top}${tickRule} text-align: right; }`);
    continue;
  }
  // --x: where it stands right of the axis, in the window's pixels (the page fits
  // the figure so that the labels there end within the screen).
  const sized = item.kind !== "label" || !item.autoSize || item.border;
  const box = sized ? ` width: max(1px, ${scaled(item.width)}); height: max(1px, ${scaled(item.height)});` : "";
  narrowRules.push(`${selector} { --x: ${item.left - axisLeft};${tickRule} ` +
    `left: calc(var(--gutter) + ${scaled(item.left - axisLeft)}); ${top}${box} }`);
}

// The screens that show the column: narrow ones, and those taller than wide up to the
// core's upright width (a tablet held upright).
const column = `(max-width: ${layout.narrowWidth}px), ` +
  `(orientation: portrait) and (max-width: ${layout.uprightWidth}px)`;

// Each piece of the page is replaced exactly once, or the build fails.
let page = readFileSync(join(sourceDir, "index.html"), "utf8");
function put(from, to) {
  const at = page.indexOf(from);
  if (at < 0 || page.indexOf(from, at + 1) >= 0) throw new Error(`index.html: no single ${from}`);
  page = page.slice(0, at) + to + page.slice(at + from.length);
}
const caption = escape(state.caption);
put("<title>Balistra</title>", `<title>${caption}</title>`);
put('<h1 id="caption">Balistra</h1>', `<h1 id="caption">${caption}</h1>`);
put('<div id="frame"', '<div id="frame" inert');
// The title bar's picture is the icon's drawing itself, written in (the icon's file is
// the browser's tab icon, which the browser fetches on its own: one download of it).
const drawing = readFileSync(icon, "utf8").replace(/<\?xml[^>]*>|<!--[\s\S]*?-->|<title>[^<]*<\/title>/g, "")
  .replace(/\s*\n\s*/g, " ").trim()
  .replace(/^<svg([^>]*?)\swidth="\d+" height="\d+"/, '<svg$1 width="16" height="16" aria-hidden="true" focusable="false"');
if (!/^<svg[^>]* width="16" height="16" aria-hidden="true"/.test(drawing) || /style=|<script/i.test(drawing))
  throw new Error(`${icon}: not a plain drawing`);
put('<img src="icon.svg" alt="" width="16" height="16">', drawing);
put('<div id="window" role="group"></div>',
    `<div id="window" role="group" data-column="${column}" data-max-scale="${layout.maxScale}" ` +
    `data-figure-width="${figureWidth}" data-figure-height="${figureHeight}">\n${elements}\n</div>`);
writeFileSync(join(site, "index.html"), page);
// The widths of the two arrangements, each replaced at least once.
let style = readFileSync(join(sourceDir, "style.css"), "utf8");
for (const [query, width] of [["(--narrow)", column]]) {
  if (!style.includes(query)) throw new Error(`style.css: no ${query}`);
  style = style.replaceAll(query, width);
}
writeFileSync(join(site, "style.css"), style +
  "\n/* The place of each element of the window (web/render_window.mjs). */\n" +
  rules.join("\n") + "\n" +
  "/* The figure of the narrow screen's column. */\n" +
  `@media ${column} {\n${narrowRules.join("\n")}\n}\n`);
