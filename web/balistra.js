// The web binding: the window as a page. One element per row of the core's layout
// table (written into the page at build time by render_window.mjs, so the window is
// drawn while the module loads), every raw user action fed into the form, and after
// each action the elements brought in line with what the form says changed (core:
// web/exports.cpp, src/web/session.h). Nothing is decided here: no number is read,
// no key filtered, no focus moved but where the form has it.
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
};

// --- The window's elements, as the page has them ------------------------------------

const frameEl = document.getElementById("frame");
const windowEl = document.getElementById("window");
const captionEl = document.getElementById("caption");
const stage = document.getElementById("stage");
const dialog = document.getElementById("message");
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
const pendingMessages = [];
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
  if (wanted && document.activeElement !== wanted && !dialog.open) {
    wanted.focus({ preventScroll: true });
    if (entries.get(focusName).kind === "textbox") showSelection(entries.get(focusName));
  }
  if ("plot" in diff) paintPlot();
  if ("beeps" in diff) {
    for (let i = beeps; i < diff.beeps; ++i) sound();
    beeps = diff.beeps;
  }
  if ("clipboard" in diff) clipboard = diff.clipboard;
  if (diff.messages) {
    pendingMessages.push(...diff.messages);
    showNextMessage();
  }
}

function refresh() {
  apply(form.sync());
}

// Every action: what the box edited by itself goes back first, then the action, then
// the elements follow the form.
function act(action) {
  if (dialog.open) return;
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
  if (plotCanvas.width !== w || plotCanvas.height !== h) {
    plotCanvas.width = w;
    plotCanvas.height = h;
  }
  const image = new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, at, w * h * 4), w, h);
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
function showNextMessage() {
  if (dialog.open || pendingMessages.length === 0) return;
  const { title, text: body } = pendingMessages.shift();
  document.getElementById("message-title").textContent = title;
  document.getElementById("message-text").textContent = body;
  dialog.showModal();
  document.getElementById("message-ok").focus();
}
document.getElementById("message-ok").addEventListener("click", () => dialog.close());
dialog.addEventListener("close", () => {
  showNextMessage();
  if (!dialog.open) refresh();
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
  if (e.altKey && !e.ctrlKey) {
    // An access key. Alt+Tab and the browser's own are left alone.
    if (single) {
      e.preventDefault();
      act(() => form.alt(key.codePointAt(0)));
    }
    return;
  }
  if (e.ctrlKey && !e.altKey) {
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
  const shown = pendingMessages.length;
  act(() => form.click(name));
  // A box places its caret where it was pressed, unless the focus went elsewhere or a
  // message came in between; nothing else moves the focus by itself.
  if (!isBox || focusName !== name || dialog.open || pendingMessages.length !== shown)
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
document.addEventListener("selectionchange", () => {
  if (!dialog.open && !composing) {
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

// formscript's view of the page (only with ?formscript): what no element shows as
// data, read from the form, and the script's `set` and `export`.
if (new URLSearchParams(location.search).has("formscript")) {
  globalThis.balistraScript = {
    beeps: () => beeps,
    model: (words) => text(call(core._bal_model_dump, words)),
    scale: () => [core._bal_model_scale(0), core._bal_model_scale(1)],
    clipboard: () => form.clipboard(),
    setClipboard: (t) => {
      form.setClipboard(t);
      refresh();
    },
    set: (name, t) => {
      call(core._bal_script_set, name, t);
      refresh();
    },
    // The benchmark's: the last calculation's trace drawn again; its last step.
    trace: () => core._bal_bench_trace(),
    exportText: (what) => {
      const out = text(core._bal_model_export(what));
      refresh();
      return out;
    },
  };
}
document.documentElement.dataset.ready = "1";
