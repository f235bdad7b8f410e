// The window's elements as the page has them, brought in line with the form after
// every action: what the form says changed (texts, selections, captions, flags,
// values, the focus, the plot, the beeps), the failure messages one after another,
// and the window fitted to the screen: scaled, or as its column on a narrow screen.
import { core, form } from "./core.js";
import { showLaunch } from "./launch.js";

export const frameEl = document.getElementById("frame");
export const windowEl = document.getElementById("window");
const captionEl = document.getElementById("caption");
const stage = document.getElementById("stage");
export const dialog = document.getElementById("message");
export const menuEl = document.getElementById("plot-menu");
export const plotCanvas = windowEl.querySelector("[data-kind='picture'] canvas");
// The drawing area's size in the layout's pixels, as the page was written from the
// core's layout table (render_window.mjs).
export const plotArea = { width: plotCanvas.offsetWidth, height: plotCanvas.offsetHeight };

// What the page shows of the form beyond the elements.
export const page = {
  focusName: "",
  clipboard: "", // the form's clipboard, as the last sync said
  beeps: 0,
  messagesShown: 0,
  scale: 1, // the window's, or the plot figure's in the narrow column
  composing: false, // an input method is composing in a box
};

let layout = null;
// The core's layout table, read the first time a picture of the plot is made (the
// elements themselves were written from it when the page was built).
export const layoutTable = () => (layout ??= form.layout());

// name -> { name, kind, el, input, ... }: el the control's element, input the part
// that takes the focus (the element itself for a box or a button).
export const entries = new Map();
const INNER = { option: "input", checkbox: "input", picture: "canvas" };
for (const el of windowEl.querySelectorAll("[data-kind]")) {
  const { name, kind } = el.dataset;
  const input = kind === "textbox" || kind === "button" ? el
    : INNER[kind] ? el.querySelector(INNER[kind]) : null;
  entries.set(name, { name, kind, el, input, shownText: "", shownSel: [0, 0], enabled: true,
                      held: false });
}
export function entryOf(node) {
  const el = node instanceof Element ? node.closest("[data-name]") : null;
  return el ? entries.get(el.dataset.name) : null;
}
export const focusedEntry = () => entries.get(page.focusName);

// --- From the form to the elements --------------------------------------------------

// What is still to show, in order: the window as it was when each message came,
// with the message over it, then the window as it is now.
const steps = [];

export function showSelection(entry) {
  const [start, end] = entry.shownSel;
  const input = entry.input;
  if (document.activeElement === input) input.setSelectionRange(start, end);
  else input.setSelectionRange(start, start);
}

function showEnabled(entry) {
  const { el, input, enabled, held } = entry;
  const usable = enabled || held;
  if (entry.kind === "frame") el.disabled = !usable;
  else if (input && input !== plotCanvas) input.disabled = !usable;
  el.classList.toggle("held", held);
  el.classList.toggle("disabled", !enabled);
  (input ?? el).setAttribute("aria-disabled", String(!enabled));
}

function apply(diff) {
  if ("launch" in diff) {
    showLaunch(diff.launch);
    delete diff.launch;
  }
  (diff.messages ?? []).forEach((message, i) => {
    // The plot behind the message is copied now: the core keeps it until the next sync.
    const picture = "plot" in message.state ? messagePicture(i) : null;
    steps.push({ state: message.state, picture, message });
  });
  delete diff.messages;
  steps.push({ state: diff, picture: null });
  showSteps();
}

function showSteps() {
  while (steps.length > 0 && !dialog.open) {
    const step = steps.shift();
    show(step.state, step.picture);
    if (step.message) showMessage(step.message);
  }
}

function show(diff, picture) {
  let grown = false; // a box's text changed: the column's boxes fit their texts again
  if ("caption" in diff && captionEl.textContent !== diff.caption) {
    document.title = diff.caption;
    captionEl.textContent = diff.caption;
  }
  for (const [name, change] of Object.entries(diff.controls ?? {})) {
    const entry = entries.get(name);
    if (!entry) continue;
    if ("text" in change) {
      entry.shownText = change.text;
      if (entry.input.value !== change.text) {
        entry.input.value = change.text;
        grown = true;
      }
    }
    if ("caption" in change && entry.el.textContent !== change.caption)
      entry.el.textContent = change.caption;
    if ("value" in change) entry.input.checked = change.value === 1;
    if ("enabled" in change) entry.enabled = change.enabled === 1;
    if ("held" in change) entry.held = change.held === 1;
    if ("enabled" in change || "held" in change) showEnabled(entry);
    if ("sel" in change) {
      entry.shownSel = change.sel;
      showSelection(entry);
    }
  }
  if (grown) growBoxes();
  if ("description" in diff) plotDescriptionEl.textContent = diff.description;
  if ("said" in diff) say(diff.said);
  if ("cursor" in diff) showCursor(diff.cursor);
  if (Object.entries(diff.controls ?? {}).some(([name, change]) =>
    "caption" in change && figureEl.contains(entries.get(name)?.el))) refitFigure();
  if ("focus" in diff) page.focusName = diff.focus;
  const wanted = entries.get(page.focusName)?.input;
  if (wanted && document.activeElement !== wanted && !dialog.open && menuEl.hidden && !inNotice()) {
    wanted.focus({ preventScroll: true });
    // The column is taller than the screen: the control with the focus is brought onto
    // it (the window, scaled to fit, never scrolls).
    if (narrow.matches) wanted.scrollIntoView({ block: "nearest", inline: "nearest" });
    if (entries.get(page.focusName).kind === "textbox") showSelection(entries.get(page.focusName));
  }
  // A pointer's command asked to show what it wrote (the core's rule): the column
  // scrolls its section's top onto the screen; the focus stays where it is.
  if (diff.reveal && narrow.matches)
    windowEl.querySelector(`.section[data-section="${diff.reveal}"]`)?.scrollIntoView({ block: "start" });
  if ("plot" in diff) {
    if (picture) paintPicture(picture);
    else paintPlot();
  }
  if ("beeps" in diff) {
    for (let i = page.beeps; i < diff.beeps; ++i) sound();
    page.beeps = diff.beeps;
  }
  if ("clipboard" in diff) page.clipboard = diff.clipboard;
}

// --- The results, for assistive technology ------------------------------------------

// What the form tells a screen reader (the results after each Calcular, each step of the
// plot's cursor) goes into the page's polite status region; the pointer's readout never.
const announceEl = document.getElementById("announce");

// A new build of the site is ready: the notice shows, and the status region says it.
// Its buttons (load it, close the notice) stand outside the window, where the keys reach it at the ends of the
// window's focus cycle (input.js); while it has the focus, the page's syncs leave it
// there.
export const noticeEl = document.getElementById("update");
export const inNotice = () => noticeEl.contains(document.activeElement);
export function offerUpdate() {
  if (!noticeEl.hidden) return;
  noticeEl.hidden = false;
  document.getElementById("update-reload").addEventListener("click", () => location.reload());
  // Closed, it leaves the keys where the form's focus waits.
  document.getElementById("update-close").addEventListener("click", () => {
    const inside = inNotice();
    if (inside) document.activeElement.blur();
    noticeEl.hidden = true;
    if (inside) refresh();
  });
  announceEl.textContent = document.getElementById("update-text").textContent;
}
const plotDescriptionEl = document.getElementById("plot-description");

function say(text) {
  // Emptied first: the same words again are said again.
  announceEl.textContent = "";
  if (text) announceEl.textContent = text;
}

// The cursor's marker over the plot, never in its drawing: a ring at the cursor's point
// with its time beside it, where the form puts it (in the drawing's pixels).
let cursorEl = null;
function showCursor(mark) {
  if (!mark && !cursorEl) return; // made when a marker first shows: the page stays as written
  if (!cursorEl) {
    cursorEl = document.createElement("div");
    cursorEl.className = "cursor-mark";
    cursorEl.setAttribute("aria-hidden", "true");
    cursorEl.append(document.createElement("span"));
    plotCanvas.parentElement.append(cursorEl);
  }
  const inside = mark && mark.column >= 0 && mark.column <= plotArea.width &&
    mark.row >= 0 && mark.row <= plotArea.height;
  cursorEl.hidden = !inside;
  if (!inside) return;
  cursorEl.style.left = `${(mark.column / plotArea.width) * 100}%`;
  cursorEl.style.top = `${(mark.row / plotArea.height) * 100}%`;
  // The time stands inside the plot: left of the point in its right part, under it at the top.
  cursorEl.classList.toggle("flip", mark.column > plotArea.width * 0.6);
  cursorEl.classList.toggle("under", mark.row < plotArea.height * 0.2);
  cursorEl.firstChild.textContent = mark.label;
}

export function refresh() {
  apply(form.sync());
}

// What a focused box did by itself (Delete, a caret placed by the pointer, a word
// chosen by a double click) goes back to the form, whose rule takes it or not.
export function handBack() {
  const entry = entryOf(document.activeElement);
  if (!entry || entry.kind !== "textbox" || entry.name !== page.focusName || page.composing) return;
  const input = entry.input;
  const sel = [input.selectionStart ?? 0, input.selectionEnd ?? 0];
  if (input.value !== entry.shownText) {
    form.edited(entry.name, input.value, sel[0], sel[1]);
    entry.shownText = input.value;
    entry.shownSel = sel;
  } else if (sel[0] !== entry.shownSel[0] || sel[1] !== entry.shownSel[1]) {
    form.select(entry.name, sel[0], sel[1]);
    entry.shownSel = sel;
  }
}

// Every action: what the box edited by itself goes back first, then the action, then
// the elements follow the form.
export function act(action) {
  if (dialog.open || !menuEl.hidden) return;
  handBack();
  action();
  refresh();
}

export function paintPlot() {
  core._bal_set_ratio(plotRatio());
  const w = core._bal_plot_width();
  const h = core._bal_plot_height();
  const at = core._bal_plot_rgba(); // R, G, B, A bytes, as ImageData holds them
  paintPicture(new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, at, w * h * 4), w, h));
}

// The plot behind message `i` of the last sync, copied: the core keeps it only until
// the next sync.
function messagePicture(i) {
  const at = core._bal_message_plot_rgba(i);
  if (!at) return null;
  const w = core._bal_message_plot_width(i);
  const h = core._bal_message_plot_height(i);
  // A copy of its bytes as ImageData takes them (clamped bytes; a plain byte array
  // is refused).
  return new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, at, w * h * 4).slice(), w, h);
}

function paintPicture(image) {
  const { width: w, height: h } = image;
  if (plotCanvas.width !== w || plotCanvas.height !== h) {
    plotCanvas.width = w;
    plotCanvas.height = h;
  }
  // Opaque: made at the first paint (an opaque canvas is black until painted).
  plotCanvas.getContext("2d", { alpha: false }).putImageData(image, 0, 0);
}

// The system beep: a short tone.
let audio = null;
function sound() {
  try {
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.frequency.value = 880;
    gain.gain.setValueAtTime(0.15, audio.currentTime);
    gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + 0.12);
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  } catch {
    // No sound where the page may not play any.
  }
}

// --- The failure messages -------------------------------------------------------------

// The failure message: modal, answered with OK (or Esc), one after another.
function showMessage({ title, text: body }) {
  ++page.messagesShown;
  document.getElementById("message-title").textContent = title;
  document.getElementById("message-text").textContent = body;
  dialog.showModal();
  document.getElementById("message-ok").focus();
}
// Answered (OK, Enter or Esc): what the action did after the message shows at once,
// before any other event; the dialog's own close event comes a task later. The browser
// gives the focus back to the element that had it when the message opened, with a
// caret of its own and the document's selection left elsewhere (where the press that
// brought the message was released): a box shows the form's caret and selection again
// before anything reads them back, so that its keys edit it.
function afterMessage() {
  const entry = focusedEntry();
  if (entry?.kind === "textbox" && document.activeElement === entry.input) showSelection(entry);
  showSteps();
  if (!dialog.open) refresh();
}
function answerMessage() {
  dialog.close();
  afterMessage();
}
document.getElementById("message-ok").addEventListener("click", answerMessage);
dialog.addEventListener("cancel", (e) => {
  e.preventDefault();
  answerMessage();
});
dialog.addEventListener("close", () => {
  if (!dialog.open) afterMessage();
});

// --- The window fits the screen ------------------------------------------------------

// At the core's narrow width and below, the page shows the window's column (the
// stylesheet places the elements where the core's arrangement puts them); the plot's
// figure is scaled to the column's width. Wider, the window is scaled as a whole where
// it does not fit. The plot is drawn at the device's resolution either way: the
// window's scale times the device pixel ratio, and a pinch zoom's scale (capped, so
// that a deep zoom asks no huge picture of the core).
const narrow = matchMedia(windowEl.dataset.column);
const figureEl = windowEl.querySelector(".figure");
const FIGURE_WIDTH = Number(windowEl.dataset.figureWidth);
const FIGURE_HEIGHT = Number(windowEl.dataset.figureHeight);
const MAX_SCALE = Number(windowEl.dataset.maxScale);
const MAX_RATIO = 8;
page.zoom = 1; // a pinch zoom's, on a touch screen
// The window's own scale at the last fit, with the device pixel ratio and the room it
// was fitted to: a browser's zoom changes the ratio (and the room in CSS pixels with
// it), a window that is resized only the room.
let fitted = null;

export function plotRatio() {
  return Math.min(MAX_RATIO, (window.devicePixelRatio || 1) * page.scale * page.zoom);
}

export function fit() {
  const before = plotRatio();
  page.zoom = Math.max(1, window.visualViewport?.scale ?? 1);
  frameEl.style.transform = "";
  if (narrow.matches) {
    stage.style.width = "";
    stage.style.height = "";
    boxesWrap(true);
    growBoxes();
    fitFigure();
    frameEl.style.setProperty("--ring", "2px");
  } else {
    boxesWrap(false);
    const width = frameEl.offsetWidth;
    const height = frameEl.offsetHeight;
    const room = document.documentElement.clientWidth - 16;
    // The window grows as a whole, as the desktop's does, to the largest scale at which
    // it fits the screen's width and height (up to the core's largest), and shrinks to
    // the width where it does not fit. A browser's zoom keeps the scale, so that it
    // zooms the window as it zooms any page.
    const ratio = window.devicePixelRatio, size = `${room}x${window.innerHeight}`;
    if (!fitted || (ratio === fitted.ratio && size !== fitted.size)) {
      const fits = Math.min(room / width, (window.innerHeight - 16) / height);
      fitted = { scale: Math.min(room / width, Math.max(1, Math.min(MAX_SCALE, fits))) };
    }
    Object.assign(fitted, { ratio, size });
    page.scale = fitted.scale;
    frameEl.style.transform = page.scale !== 1 ? `scale(${page.scale})` : "";
    // The focus ring stays 2 px wide on the screen where the window shrinks (style.css),
    // and grows with it.
    frameEl.style.setProperty("--ring", `${Math.max(2, 2 / page.scale)}px`);
    stage.style.width = `${Math.ceil(width * page.scale)}px`;
    stage.style.height = `${Math.ceil(height * page.scale)}px`;
  }
  if (plotRatio() !== before && core) paintPlot();
}
// The boxes of the column wrap their texts onto as many lines as they need, so that a
// long result shows whole on a narrow screen: there each box is a <textarea> with the
// name, role, state, text, selection and focus of the window's one-line <input> (which
// it replaces, and which comes back wider); it says it holds one line (the form's text
// has no line breaks), as the window's box does. The keys, the caret and the selection
// go through the form as in the window's box: only the element is another.
const BOX_STATE = ["value", "disabled", "readOnly"];
function boxesWrap(wrap) {
  for (const entry of entries.values()) {
    const old = entry.input;
    if (entry.kind !== "textbox" || (old.tagName === "TEXTAREA") === wrap) continue;
    const box = document.createElement(wrap ? "textarea" : "input");
    for (const { name, value } of old.attributes) {
      if (!["type", "value", "style", "aria-multiline"].includes(name)) box.setAttribute(name, value);
    }
    if (wrap) box.setAttribute("aria-multiline", "false");
    else box.type = "text";
    for (const property of BOX_STATE) box[property] = old[property];
    const focused = document.activeElement === old;
    const { selectionStart, selectionEnd, selectionDirection } = old;
    // The page's listeners find the new element by its name from now on.
    entry.el = entry.input = box;
    old.replaceWith(box);
    if (focused) box.focus({ preventScroll: true });
    box.setSelectionRange(selectionStart, selectionEnd, selectionDirection);
  }
}
// Each box of the column as tall as its text (--height, which the column's stylesheet
// reads), at least one line's: all measured at their natural height first, then set.
function growBoxes() {
  if (!narrow.matches) return;
  const boxes = [...entries.values()].filter((e) => e.kind === "textbox").map((e) => e.input);
  for (const box of boxes) box.style.removeProperty("--height");
  const heights = boxes.map((box) => box.scrollHeight + box.offsetHeight - box.clientHeight);
  boxes.forEach((box, i) => {
    if (heights[i] > box.offsetHeight) box.style.setProperty("--height", `${heights[i]}px`);
  });
}
document.fonts?.ready.then(growBoxes);

// The figure in the column: a gutter as wide as the height axis's widest label (less
// the figure's margin, where it may reach), then the plot and the time axis scaled to
// the column's width, as far as the labels right of the axis still end on the screen
// (they too may stand in the figure's margin), and no taller than the screen, so that
// the readout under the plot shows while a finger moves over it (a phone held
// sideways). The column's text is larger than the window's, so its axes give their
// labels room as the window's cannot: the time's two rows of labels stand one under
// the other; labels too long to stand across their axis stand upright, centred on
// their ticks (the height's where, across, they would take more than an eighth of the
// column beside a plot its width holds; the time's where, across, they would overlap
// in their row); what lies under the time's labels moves down below them (--drop). A
// label that still meets one shown before it is left out, the fixed ones shown first,
// then the height's from the top and the time's from the end of the flight, so that
// each axis shows its extent.
const textWidth = (el) => {
  const range = document.createRange();
  range.selectNodeContents(el);
  return range.getBoundingClientRect().width;
};
const cssNumber = (el, name) => parseFloat(getComputedStyle(el).getPropertyValue(name));
const LABEL_GAP = 2;
function fitFigure() {
  const labels = [...figureEl.querySelectorAll(".label")];
  for (const el of labels) {
    el.classList.remove("upright", "crowded");
    el.style.removeProperty("--dx");
    el.style.removeProperty("--dy");
  }
  const style = getComputedStyle(figureEl);
  const marginLeft = parseFloat(style.marginLeft) || 0;
  const margin = parseFloat(style.marginRight) || 0;
  const all = labels.map((el) => ({ el, x: cssNumber(el, "--x"), y: cssNumber(el, "--y"),
    tickX: cssNumber(el, "--tick-x"), tickY: cssNumber(el, "--tick-y"), length: textWidth(el) }));
  const heights = all.filter((l) => l.tickY >= 0);
  const times = all.filter((l) => l.tickX >= 0);
  const fixed = all.filter((l) => !heights.includes(l) && !times.includes(l));
  const line = parseFloat(getComputedStyle(heights[0]?.el ?? figureEl).lineHeight) || 14;
  const readY = Math.min(...fixed.filter((l) => l.el.matches(".readout")).map((l) => l.y));
  const zeroY = Math.min(...fixed.filter((l) => Number.isNaN(l.x)).map((l) => l.y));
  const rows = [...new Set(times.map((l) => l.y))].sort((a, b) => a - b);
  const screen = window.innerHeight - 16;
  const column = figureEl.clientWidth;
  // Where each label would stand at the scale s: across, the time's rows one under the
  // other; upright, a time label hangs from its row, centred on its tick.
  const rowTop = (s, y) => rows.slice(0, rows.indexOf(y) + 1)
    .reduce((top, row, k) => (k === 0 ? s * row : Math.max(s * row, top + line + LABEL_GAP)), 0);
  const arrange = (heightUp, timeUp) => {
    const widest = Math.max(0, ...all.filter((l) => Number.isNaN(l.x))
      .map((l) => (heightUp && heights.includes(l) ? line : l.length)));
    const gutter = Math.max(12, Math.ceil(widest + 4 - marginLeft));
    const room = column - gutter;
    let scale = room / FIGURE_WIDTH;
    const ends = []; // [x, width]: a label right of the axis ends at s * x + width
    for (const l of all) {
      if (timeUp && times.includes(l)) ends.push([l.tickX, line / 2]);
      else if (l.x > 0) ends.push([l.x, l.length]);
    }
    for (const [x, width] of ends) scale = Math.min(scale, (room + margin - width) / x);
    // The bottom of each time label (and the gap under it) as s * y + c: the figure is
    // s * FIGURE_HEIGHT tall, and taller by what passes the readout's top.
    const bottoms = times.map((l) => (timeUp ? [[l.y, l.length + LABEL_GAP]]
      : rows.slice(0, rows.indexOf(l.y) + 1).map((row, j, above) =>
        [row, (above.length - j) * (line + LABEL_GAP)]))).flat();
    let high = screen / FIGURE_HEIGHT;
    for (const [y, c] of bottoms) high = Math.min(high, (screen - c) / (FIGURE_HEIGHT - (readY - y)));
    const s = Math.max(0.5, Math.min(scale, high));
    const drop = Math.max(0, ...bottoms.map(([y, c]) => s * (y - readY) + c));
    // Held by the screen's height, the figure stands in the middle of the column, its
    // labels still on the screen.
    let spare = high < scale ? Math.max(0, (room - FIGURE_WIDTH * s) / 2) : 0;
    for (const [x, width] of ends) spare = Math.min(spare, room + margin - width - x * s);
    return { heightUp, timeUp, gutter, scale, high, s, drop, spare };
  };
  // Across, a row's labels stand apart.
  const timeFits = (s) => times.every((a) => times.every((b) =>
    b.y !== a.y || b.x <= a.x || s * a.x + a.length + LABEL_GAP <= s * b.x));
  const choose = (heightUp) => arrange(heightUp, !timeFits(arrange(heightUp, false).s));
  let fitted = choose(false);
  const widestHeight = Math.max(0, ...heights.map((l) => l.length));
  if (widestHeight + 4 - marginLeft > column / 8 && fitted.scale < fitted.high) fitted = choose(true);
  const s = (page.scale = fitted.s);
  figureEl.style.setProperty("--gutter", `${fitted.gutter + Math.floor(Math.max(0, fitted.spare))}px`);
  figureEl.style.setProperty("--s", String(s));
  figureEl.style.setProperty("--drop", `${fitted.drop}px`);
  for (const l of times) {
    if (fitted.timeUp) {
      l.el.classList.add("upright");
      l.el.style.setProperty("--dx", `${s * (l.tickX - l.x) - line / 2}px`);
    } else {
      l.el.style.setProperty("--dy", `${rowTop(s, l.y) - s * l.y}px`);
    }
  }
  if (fitted.heightUp) {
    // Centred on its tick, within the axis: from the figure's top to the origin's "0".
    for (const l of heights) {
      l.el.classList.add("upright");
      const top = Math.max(0, Math.min(s * l.tickY - l.length / 2, s * zeroY - LABEL_GAP - l.length));
      l.el.style.setProperty("--dy", `${top - s * l.y}px`);
    }
  }
  const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const shown = fixed.map((l) => l.el.getBoundingClientRect()).filter((r) => r.width > 0);
  for (const l of [...heights.sort((a, b) => a.tickY - b.tickY), ...times.sort((a, b) => b.tickX - a.tickX)]) {
    const r = l.el.getBoundingClientRect();
    if (l.length === 0) continue;
    if (shown.some((other) => meets(other, r))) l.el.classList.add("crowded");
    else shown.push(r);
  }
}
// After the axes' labels changed: the figure again, and the plot if its scale moved.
function refitFigure() {
  if (!narrow.matches) return;
  const before = plotRatio();
  fitFigure();
  if (plotRatio() !== before && core) paintPlot();
}

narrow.addEventListener?.("change", fit);
window.visualViewport?.addEventListener("resize", fit);
