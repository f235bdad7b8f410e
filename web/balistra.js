// The web binding: the window as a page. One element per row of the core's layout
// table (written into the page at build time by render_window.mjs, so the window is
// drawn while the module loads), every raw user action fed into the form, and after
// each action the elements brought in line with what the form says changed (core:
// web/exports.cpp, src/web/session.h). Nothing is decided here: no number is read,
// no key filtered, no focus moved but where the form has it. The plot's menu offers
// what the form offers, and the files it saves hold the form's bytes (the PNG is the
// plot painted as the page shows it); a file that cannot be written is told by the form.
import createCore from "./core.mjs";
import { compiled } from "./compile.mjs";

// The WebAssembly module has been compiling since the page named it (compile.mjs); it
// is instantiated while the page takes its elements. The window stays inert (no
// focus, no input) until the form is ready behind it.
const loading = createCore({
  instantiateWasm(imports, receive) {
    compiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance));
    return {};
  },
});
let core = null;

// --- Calls into the core ------------------------------------------------------------

function withStrings(args, fn) {
  const owned = [];
  const converted = args.map((a) => {
    if (typeof a !== "string") return a;
    const size = core.lengthBytesUTF8(a) + 1;
    const p = core._bal_alloc(size);
    core.stringToUTF8(a, p, size);
    owned.push(p);
    return p;
  });
  try {
    return fn(...converted);
  } finally {
    for (const p of owned) core._bal_free(p);
  }
}
const call = (fn, ...args) => withStrings(args, fn);
const text = (p) => core.UTF8ToString(p);

const form = {
  click: (name) => call(core._bal_click, name),
  character: (u) => core._bal_character(u),
  key: (code) => core._bal_key(code),
  tab: (forward) => core._bal_tab(forward ? 1 : 0),
  arrow: (direction) => core._bal_arrow(direction),
  alt: (u) => core._bal_alt(u) !== 0,
  move: (name, x, y) => call(core._bal_move, name, x, y),
  paste: (name, t) => call(core._bal_paste, name, t),
  edit: (name, command) => call(core._bal_edit, name, command),
  edited: (name, t, start, end) => call(core._bal_edited, name, t, start, end),
  select: (name, start, end) => call(core._bal_select, name, start, end),
  clipboard: () => text(core._bal_clipboard()),
  setClipboard: (t) => call(core._bal_set_clipboard, t),
  sync: () => JSON.parse(text(core._bal_sync())),
  offers: (command) => call(core._bal_offers, command) !== 0,
  copyResults: () => core._bal_copy_results(),
  // The bytes of the file a save command writes (empty: none, or a PNG to paint).
  fileBytes: (command, name) =>
    withStrings([command, name], (c, n) => {
      const p = core._bal_file_bytes(c, n);
      return core.HEAPU8.slice(p, p + core._bal_result_size());
    }),
  pngScale: (command, name) => call(core._bal_png_scale, command, name),
  saveFailed: (name, error) => call(core._bal_save_failed, name, error),
};

// --- The window's elements, as the page has them ------------------------------------

const frameEl = document.getElementById("frame");
const windowEl = document.getElementById("window");
const captionEl = document.getElementById("caption");
const stage = document.getElementById("stage");
const dialog = document.getElementById("message");
const menuEl = document.getElementById("plot-menu");
let commands = []; // the plot menu's, from the core once it is ready
let layout = null;
// The core's layout table, read the first time a picture of the plot is made (the
// elements themselves were written from it when the page was built).
const layoutTable = () => (layout ??= JSON.parse(text(core._bal_layout())));
const plotCanvas = windowEl.querySelector("[data-kind='picture'] canvas");
// name -> { name, kind, el, input, ... }: el the control's element, input the part
// that takes the focus (the element itself for a box or a button).
const entries = new Map();
const INNER = { option: "input", checkbox: "input", picture: "canvas" };
for (const el of windowEl.querySelectorAll("[data-kind]")) {
  const { name, kind } = el.dataset;
  const input = kind === "textbox" || kind === "button" ? el
    : INNER[kind] ? el.querySelector(INNER[kind]) : null;
  entries.set(name, { name, kind, el, input, shownText: "", shownSel: [0, 0], enabled: true,
                      held: false });
}

// --- From the form to the elements --------------------------------------------------

let focusName = "";
let clipboard = "";
let beeps = 0;
let messagesShown = 0;
// What is still to show, in order: the window as it was when each message came,
// with the message over it, then the window as it is now.
const steps = [];
let scale = 1;

function showSelection(entry) {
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
  if ("caption" in diff && captionEl.textContent !== diff.caption) {
    document.title = diff.caption;
    captionEl.textContent = diff.caption;
  }
  for (const [name, change] of Object.entries(diff.controls ?? {})) {
    const entry = entries.get(name);
    if (!entry) continue;
    if ("text" in change) {
      entry.shownText = change.text;
      if (entry.input.value !== change.text) entry.input.value = change.text;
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
  if ("focus" in diff) focusName = diff.focus;
  const wanted = entries.get(focusName)?.input;
  if (wanted && document.activeElement !== wanted && !dialog.open && menuEl.hidden) {
    wanted.focus({ preventScroll: true });
    if (entries.get(focusName).kind === "textbox") showSelection(entries.get(focusName));
  }
  if ("plot" in diff) {
    if (picture) paintPicture(picture);
    else paintPlot();
  }
  if ("beeps" in diff) {
    for (let i = beeps; i < diff.beeps; ++i) sound();
    beeps = diff.beeps;
  }
  if ("clipboard" in diff) clipboard = diff.clipboard;
}

function refresh() {
  apply(form.sync());
}

// Every action: what the box edited by itself goes back first, then the action, then
// the elements follow the form.
function act(action) {
  if (dialog.open || !menuEl.hidden) return;
  handBack();
  action();
  refresh();
}

function paintPlot() {
  const ratio = (window.devicePixelRatio || 1) * scale;
  core._bal_set_ratio(ratio);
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
  return new ImageData(core.HEAPU8.slice(at, at + w * h * 4), w, h);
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

// The failure message: modal, answered with OK (or Esc), one after another.
function showMessage({ title, text: body }) {
  ++messagesShown;
  document.getElementById("message-title").textContent = title;
  document.getElementById("message-text").textContent = body;
  dialog.showModal();
  document.getElementById("message-ok").focus();
}
// Answered (OK, Enter or Esc): what the action did after the message shows at once,
// before any other event; the dialog's own close event comes a task later.
function afterMessage() {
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

// --- From the elements to the form ---------------------------------------------------

function entryOf(node) {
  const el = node instanceof Element ? node.closest("[data-name]") : null;
  return el ? entries.get(el.dataset.name) : null;
}
const focusedEntry = () => entries.get(focusName);

let composing = false;

// What a focused box did by itself (Delete, a caret placed by the pointer, a word
// chosen by a double click) goes back to the form.
function handBack() {
  const entry = entryOf(document.activeElement);
  if (!entry || entry.kind !== "textbox" || entry.name !== focusName || composing) return;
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

const ARROWS = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
const CONTROL_CODES = { Backspace: 8, Enter: 13, Escape: 27 };

function onKeyDown(e) {
  if (dialog.open) return; // the message takes its own keys
  if (!menuEl.hidden) {
    menuKey(e); // the open menu takes every key
    return;
  }
  if (e.key === "Alt") {
    frameEl.classList.add("alt-held");
    return;
  }
  if (e.isComposing || e.key === "Process" || e.key === "Unidentified" || e.key === "Dead") return;
  const key = e.key;
  const single = [...key].length === 1;
  const entry = focusedEntry();
  const inBox = entry?.kind === "textbox" && document.activeElement === entry.input;
  if (key === "Tab" && !e.ctrlKey && !e.altKey) {
    e.preventDefault();
    act(() => form.tab(!e.shiftKey));
    return;
  }
  // The plot's menu from the keyboard, while the plot has the focus.
  const menuKeyPressed = key === "ContextMenu" || (key === "F10" && e.shiftKey && !e.ctrlKey);
  if (menuKeyPressed && !e.altKey && focusName === "Dibu" && document.activeElement === plotCanvas) {
    e.preventDefault();
    const r = plotCanvas.getBoundingClientRect();
    openMenu(r.left + r.width / 2, r.top + r.height / 2);
    return;
  }
  if (e.altKey && !e.ctrlKey) {
    // An access key. Alt+Tab and the browser's own are left alone.
    if (single) {
      e.preventDefault();
      act(() => form.alt(key.codePointAt(0)));
    }
    return;
  }
  if (e.ctrlKey && !e.altKey) {
    // Ctrl+Shift with a command's letter runs it, wherever the focus is.
    const command = e.shiftKey && commands.find((c) => c.key === key.toUpperCase());
    if (command) {
      e.preventDefault();
      run(command.command);
      return;
    }
    if (/^[a-z]$/i.test(key)) {
      e.preventDefault();
      const code = key.toLowerCase().charCodeAt(0) - 96;
      act(() => form.key(code));
      if (code === 3 || code === 24) navigator.clipboard?.writeText(clipboard).catch(() => {});
      return;
    }
    if (key === "Backspace") {
      e.preventDefault();
      act(() => form.key(127));
      return;
    }
    if (!single && inBox) return; // Ctrl+arrows, Ctrl+Home: the box moves its caret
    if (!/^F\d+$/.test(key)) e.preventDefault();
    return;
  }
  if (key in CONTROL_CODES) {
    e.preventDefault();
    act(() => form.key(CONTROL_CODES[key]));
    return;
  }
  if (key === "Insert" && e.shiftKey) {
    e.preventDefault();
    if (inBox) act(() => form.edit(focusName, "paste"));
    return;
  }
  if (single) {
    e.preventDefault();
    act(() => form.character(key.codePointAt(0)));
    return;
  }
  // Keys without a character: a box edits by itself (handed back), an option group
  // moves with the arrows, the function keys stay the browser's.
  if (inBox) {
    act(() => {});
    return;
  }
  if (key in ARROWS && entry?.kind === "option") {
    e.preventDefault();
    act(() => form.arrow(ARROWS[key]));
    return;
  }
  if (!/^F\d+$/.test(key)) e.preventDefault();
}

function onKeyUp(e) {
  if (e.key === "Alt") frameEl.classList.remove("alt-held");
  if (!dialog.open) act(() => {});
}

// Text that reaches a box other than by a key press with a character: typed on a
// screen keyboard or composed (each character goes through the form as a key press),
// or deleted by a key the box handles itself (handed back).
function onBeforeInput(e) {
  const entry = entryOf(e.target);
  if (!entry || entry.kind !== "textbox") return;
  switch (e.inputType) {
    case "insertText":
    case "insertReplacementText": {
      e.preventDefault();
      const data = e.data ?? e.dataTransfer?.getData("text/plain") ?? "";
      act(() => {
        for (const ch of data) form.character(ch.codePointAt(0));
      });
      return;
    }
    case "deleteContentBackward":
      e.preventDefault();
      act(() => form.key(8));
      return;
    case "insertFromDrop":
    case "insertFromPaste":
    case "insertLineBreak":
    case "insertParagraph":
    case "historyUndo":
    case "historyRedo":
      e.preventDefault();
      return;
    default:
      return; // handed back on "input"
  }
}

function onCompositionEnd(e) {
  composing = false;
  const entry = entryOf(e.target);
  if (!entry) return;
  // What the composition put in goes: its characters are typed into the form.
  entry.input.value = entry.shownText;
  showSelection(entry);
  act(() => {
    for (const ch of e.data ?? "") form.character(ch.codePointAt(0));
  });
}

// The box menu's (and the system's) paste, copy and cut.
function onPaste(e) {
  const entry = entryOf(e.target);
  e.preventDefault();
  if (!entry || entry.kind !== "textbox") return;
  const pasted = e.clipboardData?.getData("text/plain") ?? "";
  act(() => {
    form.setClipboard(pasted);
    form.edit(entry.name, "paste");
  });
}

function onCopyOrCut(e) {
  const entry = entryOf(e.target);
  if (!entry || entry.kind !== "textbox") return;
  e.preventDefault();
  act(() => form.edit(entry.name, e.type));
  e.clipboardData?.setData("text/plain", clipboard);
}

function onMouseDown(e) {
  if (dialog.open) return;
  const entry = entryOf(e.target);
  const name = entry ? entry.name : "FORM1";
  const isBox = entry?.kind === "textbox";
  if (e.button === 2 && isBox) {
    // The box takes the focus for its menu; the selection of a box that has it stays.
    if (focusName !== name) act(() => form.click(name));
    return;
  }
  if (e.button !== 0) {
    e.preventDefault();
    return;
  }
  const shown = messagesShown;
  act(() => form.click(name));
  // A box places its caret where it was pressed, unless the focus went elsewhere or a
  // message came in between; nothing else moves the focus by itself.
  if (!isBox || focusName !== name || dialog.open || messagesShown !== shown)
    e.preventDefault();
}

function onClick(e) {
  // The form has done what a click does; a check box or option button must not
  // toggle by itself.
  if (entryOf(e.target) && e.target !== document.getElementById("message-ok")) {
    const kind = entryOf(e.target).kind;
    if (kind === "option" || kind === "checkbox") e.preventDefault();
  }
}

function onPointerMove(e) {
  if (dialog.open) return;
  const entry = entryOf(e.target);
  if (entry?.kind === "picture") {
    const r = plotCanvas.getBoundingClientRect();
    const x = ((e.clientX - r.left) / r.width) * 309;
    const y = ((e.clientY - r.top) / r.height) * 221;
    act(() => form.move("Dibu", x, y));
    return;
  }
  act(() => form.move(entry ? entry.name : "FORM1", 0, 0));
}

// The focus moved by something other than the form (an assistive technology, the
// browser's own find): the form is told, and has the last word.
function onFocusIn(e) {
  if (dialog.open) return;
  const entry = entryOf(e.target);
  if (!entry || entry.name === focusName) return;
  act(() => call(core._bal_give_focus, entry.name));
}

// --- The plot's menu -----------------------------------------------------------------
// Opened by a right click or a long press on the plot, or from the keyboard while the
// plot has the focus; its items are the form's commands, offered as the form says. A
// right click is no click: the form's focus stays, and comes back when it closes.

const menuItems = []; // { command, el }
let menuReturn = null; // what had the focus when the menu opened

function buildMenu() {
  for (const c of commands) {
    if (c.separator) {
      const line = document.createElement("div");
      line.className = "separator";
      line.setAttribute("role", "separator");
      menuEl.append(line);
    }
    const el = document.createElement("div");
    el.className = "item";
    el.setAttribute("role", "menuitem");
    el.tabIndex = -1;
    el.dataset.command = c.command;
    el.setAttribute("aria-keyshortcuts", `Control+Shift+${c.key}`);
    const caption = document.createElement("span");
    caption.className = "caption";
    caption.textContent = c.caption;
    const key = document.createElement("span");
    key.className = "shortcut";
    key.setAttribute("aria-hidden", "true");
    key.textContent = `Ctrl+Shift+${c.key}`;
    el.append(caption, key);
    el.addEventListener("click", () => choose(c.command));
    menuEl.append(el);
    menuItems.push({ command: c.command, el });
  }
}

const enabledItems = () => menuItems.filter((i) => i.el.getAttribute("aria-disabled") !== "true");

function openMenu(x, y) {
  if (dialog.open || !menuEl.hidden) return;
  handBack();
  refresh();
  for (const { command, el } of menuItems)
    el.setAttribute("aria-disabled", String(!form.offers(command)));
  menuReturn = document.activeElement;
  menuEl.hidden = false;
  const room = document.documentElement;
  const { width, height } = menuEl.getBoundingClientRect();
  menuEl.style.left = `${Math.max(0, Math.min(x, room.clientWidth - width))}px`;
  menuEl.style.top = `${Math.max(0, Math.min(y, room.clientHeight - height))}px`;
  (enabledItems()[0]?.el ?? menuEl).focus({ preventScroll: true });
}

function closeMenu() {
  if (menuEl.hidden) return;
  menuEl.hidden = true;
  const back = menuReturn;
  menuReturn = null;
  if (back?.isConnected && back !== document.body) back.focus({ preventScroll: true });
  refresh();
}

// An item chosen: the menu closes, then its command runs, if offered.
function choose(command) {
  const item = menuItems.find((i) => i.command === command);
  if (menuEl.hidden || item.el.getAttribute("aria-disabled") === "true") return;
  closeMenu();
  run(command);
}

function menuKey(e) {
  const items = enabledItems();
  const at = items.findIndex((i) => i.el === document.activeElement);
  const move = (to) => items.length && items[(to + items.length) % items.length].el.focus();
  switch (e.key) {
    case "ArrowDown":
      move(at + 1);
      break;
    case "ArrowUp":
      move(at < 0 ? -1 : at - 1);
      break;
    case "Home":
      move(0);
      break;
    case "End":
      move(-1);
      break;
    case "Enter":
    case " ":
      if (at >= 0) choose(items[at].command);
      break;
    case "Escape":
    case "Tab":
      closeMenu();
      break;
    default:
      break;
  }
  if (e.key !== "Alt") e.preventDefault();
}

function onContextMenu(e) {
  if (!menuEl.hidden || dialog.open) {
    e.preventDefault();
    return;
  }
  if (e.target !== plotCanvas) return; // a box keeps the browser's own menu
  e.preventDefault();
  openMenu(e.clientX, e.clientY);
}

// A press outside the open menu only closes it; the press and its click reach nothing.
let swallowClick = false;
function onMenuMouseDown(e) {
  if (menuEl.hidden || menuEl.contains(e.target)) {
    if (menuEl.contains(e.target)) e.preventDefault(); // the item keeps no focus ring of a press
    return;
  }
  e.preventDefault();
  e.stopPropagation();
  swallowClick = e.button === 0;
  closeMenu();
}
function onMenuClick(e) {
  if (!swallowClick) return;
  swallowClick = false;
  e.preventDefault();
  e.stopPropagation();
}

// A long press on the plot, where the browser makes no menu of it itself.
let longPress = null;
function onPlotPointerDown(e) {
  if (e.pointerType !== "touch" || dialog.open) return;
  clearTimeout(longPress?.timer);
  const press = { x: e.clientX, y: e.clientY, opened: false };
  press.timer = setTimeout(() => {
    press.opened = true;
    openMenu(press.x, press.y);
  }, 500);
  longPress = press;
}
function onPlotPointerMove(e) {
  if (longPress && Math.hypot(e.clientX - longPress.x, e.clientY - longPress.y) > 8)
    clearTimeout(longPress.timer);
}
function onPlotTouchEnd(e) {
  if (!longPress) return;
  clearTimeout(longPress.timer);
  // The touch that opened the menu is no tap: no click follows it.
  if (longPress.opened || !menuEl.hidden) e.preventDefault();
  longPress = null;
}

// --- The commands: copies and saves --------------------------------------------------

const underWay = new Set(); // the copies and saves under way (formscript waits for them)
function track(promise) {
  const done = promise.finally(() => underWay.delete(done));
  underWay.add(done);
}

function run(command) {
  if (dialog.open || !menuEl.hidden) return;
  handBack();
  refresh();
  if (!form.offers(command)) return;
  if (command === "copyresults") {
    act(() => form.copyResults());
    navigator.clipboard?.writeText(clipboard).catch(() => {});
  } else if (command === "copyplot") {
    copyPlot();
  } else {
    track(saveFile(command));
  }
}

// The picture as a PNG at the plot's size, where the browser lets a page put one on
// the clipboard.
function copyPlot() {
  if (!navigator.clipboard?.write || typeof ClipboardItem === "undefined") return;
  const item = new ClipboardItem({ "image/png": plotPng(1) });
  track(navigator.clipboard.write([item]).catch(() => {}));
}

// The file is asked for with the browser's save picker where it has one, with the
// desktop dialog's types and suggested name; elsewhere it is downloaded under the
// suggested name. A cancelled picker does nothing; a write that fails goes to the
// form, which tells it.
async function saveFile(command) {
  const question = commands.find((c) => c.command === command).file;
  let handle = null;
  if (typeof window.showSaveFilePicker === "function") {
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: question.suggestedName,
        excludeAcceptAllOption: true,
        types: question.types.map((t) => ({ description: t.description,
                                             accept: { [t.mediaType]: [t.ending] } })),
      });
    } catch (e) {
      if (e?.name === "AbortError") return;
      // The picker is refused here (a policy, a frame): a download instead.
    }
  }
  const name = handle ? handle.name : question.suggestedName;
  const scale = form.pngScale(command, name);
  const blob = scale > 0 ? await plotPng(scale) : new Blob([form.fileBytes(command, name)]);
  if (!blob || blob.size === 0) return; // nothing to take any more
  if (!handle) {
    download(blob, name);
    return;
  }
  try {
    const writable = await handle.createWritable();
    await writable.write(blob);
    await writable.close();
  } catch (e) {
    act(() => form.saveFailed(name, e?.name ?? ""));
  }
}

function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The plot as the window shows it, with its ticks and axis labels and nothing else of
// the window, over the core's plot region, at `scale` times the device pixel ratio:
// what the desktop window's picture of the plot holds. Painted from the elements as
// they stand: the ticks, the labels, then the box with the drawing's own pixels.
function plotPng(scale) {
  const ratio = (window.devicePixelRatio || 1) * scale;
  const region = layoutTable().plotRegion;
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(region.width * ratio);
  canvas.height = Math.round(region.height * ratio);
  const ctx = canvas.getContext("2d", { alpha: false });
  ctx.scale(ratio, ratio);
  ctx.translate(-region.left, -region.top);
  ctx.fillStyle = getComputedStyle(windowEl).backgroundColor;
  ctx.fillRect(region.left, region.top, region.width, region.height);
  const parts = layoutTable().items.filter((item) => item.plotPart);
  for (const item of parts) {
    if (item.kind !== "line") continue;
    const line = windowEl.querySelector(`[data-line="${CSS.escape(item.name)}"]`);
    ctx.fillStyle = getComputedStyle(line).backgroundColor;
    ctx.fillRect(item.left, item.top, item.width, item.height);
  }
  for (const item of parts) if (item.kind === "label") paintLabel(ctx, entries.get(item.name).el);
  for (const item of parts) if (item.kind === "picture") paintPlotBox(ctx, entries.get(item.name).el);
  return new Promise((done) => canvas.toBlob(done, "image/png"));
}

// Where an element lies in the window, in its own pixels (the window may be scaled).
function placeInWindow(el) {
  let x = 0, y = 0;
  for (let at = el; at && at !== windowEl; at = at.offsetParent) {
    x += at.offsetLeft + (at !== el ? at.clientLeft : 0);
    y += at.offsetTop + (at !== el ? at.clientTop : 0);
  }
  return [x, y];
}

const STRETCH = { "87.5%": "semi-condensed", "100%": "normal" };

function paintLabel(ctx, el) {
  const lines = el.textContent.split("\n");
  if (!el.textContent) return;
  const style = getComputedStyle(el);
  const px = (v) => parseFloat(v) || 0;
  ctx.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  ctx.fontStretch = STRETCH[style.fontStretch] ?? "normal";
  ctx.fillStyle = style.color;
  ctx.textBaseline = "alphabetic";
  const [x0, y0] = placeInWindow(el);
  const left = x0 + el.clientLeft + px(style.paddingLeft);
  const width = el.clientWidth - px(style.paddingLeft) - px(style.paddingRight);
  let top = y0 + el.clientTop + px(style.paddingTop);
  const lineHeight = px(style.lineHeight);
  const align = style.textAlign === "right" || style.textAlign === "end" ? "right"
    : style.textAlign === "center" ? "center" : "left";
  ctx.textAlign = align;
  const x = align === "right" ? left + width : align === "center" ? left + width / 2 : left;
  for (const line of lines) {
    const m = ctx.measureText(line);
    const ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    ctx.fillText(line, x, top + (lineHeight - ascent - descent) / 2 + ascent);
    top += lineHeight;
  }
}

// The box: its background, its sunken border (each side in its colour, mitred at
// the corners as the page draws it) and the drawing, pixel for pixel.
function paintPlotBox(ctx, el) {
  const style = getComputedStyle(el);
  const [x, y] = placeInWindow(el);
  const w = el.offsetWidth, h = el.offsetHeight;
  const t = el.clientTop, l = el.clientLeft;
  const r = w - l - el.clientWidth, b = h - t - el.clientHeight;
  ctx.fillStyle = style.backgroundColor;
  ctx.fillRect(x, y, w, h);
  const side = (color, points) => {
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.moveTo(x + points[0][0], y + points[0][1]);
    for (const [px, py] of points.slice(1)) ctx.lineTo(x + px, y + py);
    ctx.fill();
  };
  side(style.borderTopColor, [[0, 0], [w, 0], [w - r, t], [l, t]]);
  side(style.borderRightColor, [[w, 0], [w, h], [w - r, h - b], [w - r, t]]);
  side(style.borderBottomColor, [[0, h], [w, h], [w - r, h - b], [l, h - b]]);
  side(style.borderLeftColor, [[0, 0], [l, t], [l, h - b], [0, h]]);
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(plotCanvas, x + l + plotCanvas.offsetLeft, y + t + plotCanvas.offsetTop,
                plotCanvas.offsetWidth, plotCanvas.offsetHeight);
}

// --- The window scales as a whole to fit a narrow screen ----------------------------

function fit() {
  frameEl.style.transform = "";
  const width = frameEl.offsetWidth;
  const height = frameEl.offsetHeight;
  const room = document.documentElement.clientWidth - 16;
  const before = scale;
  scale = Math.min(1, room / width);
  frameEl.style.transform = scale < 1 ? `scale(${scale})` : "";
  stage.style.width = `${Math.ceil(width * scale)}px`;
  stage.style.height = `${Math.ceil(height * scale)}px`;
  if (scale !== before && core) paintPlot();
}

// --- Start ---------------------------------------------------------------------------

// The window's scale first, so that a narrow screen shows the window scaled while the
// module loads.
fit();
window.addEventListener("resize", fit);
core = await loading;
commands = JSON.parse(text(core._bal_commands()));
buildMenu();
frameEl.inert = false;
refresh(); // the first sync says everything, and paints the plot
matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener?.("change", paintPlot);
document.addEventListener("keydown", onKeyDown, true);
document.addEventListener("keyup", onKeyUp, true);
windowEl.addEventListener("beforeinput", onBeforeInput, true);
windowEl.addEventListener("input", () => act(() => {}), true);
windowEl.addEventListener("compositionstart", () => (composing = true), true);
windowEl.addEventListener("compositionend", onCompositionEnd, true);
windowEl.addEventListener("paste", onPaste, true);
windowEl.addEventListener("copy", onCopyOrCut, true);
windowEl.addEventListener("cut", onCopyOrCut, true);
windowEl.addEventListener("mousedown", onMouseDown, true);
windowEl.addEventListener("click", onClick, true);
windowEl.addEventListener("pointermove", onPointerMove, true);
windowEl.addEventListener("focusin", onFocusIn, true);
document.addEventListener("contextmenu", onContextMenu, true);
document.addEventListener("mousedown", onMenuMouseDown, true);
document.addEventListener("click", onMenuClick, true);
plotCanvas.addEventListener("pointerdown", onPlotPointerDown);
plotCanvas.addEventListener("pointermove", onPlotPointerMove);
plotCanvas.addEventListener("pointercancel", () => clearTimeout(longPress?.timer));
plotCanvas.addEventListener("touchend", onPlotTouchEnd, { passive: false });
document.addEventListener("selectionchange", () => {
  if (!dialog.open && menuEl.hidden && !composing) {
    const before = focusName;
    handBack();
    if (before === focusName) refresh();
  }
});
window.addEventListener("blur", () => frameEl.classList.remove("alt-held"));
// A press that the page never sees (on a disabled box) would leave the focus nowhere;
// the control that has it in the form takes it back.
windowEl.addEventListener("focusout", (e) => {
  if (e.relatedTarget) return;
  queueMicrotask(() => {
    const wanted = entries.get(focusName)?.input;
    if (wanted && !dialog.open && (!document.activeElement || document.activeElement === document.body))
      wanted.focus({ preventScroll: true });
  });
});

document.documentElement.dataset.ready = "1";
