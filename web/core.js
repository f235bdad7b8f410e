// The page's calls into the core: the form behind the window, in the WebAssembly
// module (exports.cpp, src/web/session.h). Strings go in as UTF-8 in memory the page
// allocates in the module, and come back as UTF-8 the module keeps until its next
// answer.
import createCore from "./core.mjs";
import { compiled } from "./compile.mjs";

// The WebAssembly module has been compiling since the page drew itself (compile.mjs); it
// is instantiated while the page takes its elements.
export const loading = createCore({
  instantiateWasm(imports, receive) {
    compiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance));
    return {};
  },
});
// The module once it is ready (null before).
export let core = null;
export function ready(module) {
  core = module;
}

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
export const call = (fn, ...args) => withStrings(args, fn);
// Bytes into the module for the length of `fn`, which gets where they are and how many.
export function withBytes(bytes, fn) {
  const p = core._bal_alloc(bytes.length + 1);
  core.HEAPU8.set(bytes, p);
  try {
    return fn(p, bytes.length);
  } finally {
    core._bal_free(p);
  }
}
export const text = (p) => core.UTF8ToString(p);

// What a key left to the page once the form did its part (Session::key).
export const KEY_LEFT = { nothing: 0, platform: 1, boxEdits: 2, clipboard: 3, menu: 4, paste: 8, commands: 16 };

export const form = {
  click: (name) => call(core._bal_click, name),
  character: (u) => core._bal_character(u),
  key: (code) => core._bal_key(code),
  // A key pressed, by the browser's name of it, as the form's key table reads it.
  keyDown: (key, shift, ctrl, alt) => call(core._bal_key_down, key, shift ? 1 : 0, ctrl ? 1 : 0, alt ? 1 : 0),
  // Whether the browser keeps the key for itself: the page leaves it alone.
  platformKeeps: (key, shift, ctrl, alt) =>
    call(core._bal_platform_keeps, key, shift ? 1 : 0, ctrl ? 1 : 0, alt ? 1 : 0) !== 0,
  tab: (forward) => core._bal_tab(forward ? 1 : 0),
  arrow: (direction) => core._bal_arrow(direction),
  alt: (u) => core._bal_alt(u) !== 0,
  move: (name, x, y) => call(core._bal_move, name, x, y),
  clickPlot: (x, y) => core._bal_click_plot(x, y),
  paste: (name, t) => call(core._bal_paste, name, t),
  edit: (name, command) => call(core._bal_edit, name, command),
  edited: (name, t, start, end) => call(core._bal_edited, name, t, start, end),
  select: (name, start, end) => call(core._bal_select, name, start, end),
  giveFocus: (name) => call(core._bal_give_focus, name),
  clipboard: () => text(core._bal_clipboard()),
  // The HTML of the table the form last put on the clipboard (empty: none).
  clipboardHtml: () => text(core._bal_clipboard_html()),
  setClipboard: (t) => call(core._bal_set_clipboard, t),
  sync: () => JSON.parse(text(core._bal_sync())),
  commands: () => JSON.parse(text(core._bal_commands())),
  layout: () => JSON.parse(text(core._bal_layout())),
  offers: (command) => call(core._bal_offers, command) !== 0,
  opensPlotMenu: () => core._bal_opens_plot_menu() !== 0,
  copyResults: () => core._bal_copy_results(),
  copyValues: () => core._bal_copy_values(),
  // The bytes of the file a save command writes (empty: none, or a PNG to paint).
  fileBytes: (command, name) =>
    withStrings([command, name], (c, n) => {
      const p = core._bal_file_bytes(c, n);
      return core.HEAPU8.slice(p, p + core._bal_result_size());
    }),
  pngScale: (command, name) => call(core._bal_png_scale, command, name),
  saveFailed: (name, error) => call(core._bal_save_failed, name, error),
  // The `size` bytes at `p` as a launch (the file `name`'s; "" for the address's).
  openLaunch: (p, size, name) => call(core._bal_open_launch, p, size, name),
};
