// The page's module as the test driver serves it: in place of the shipped core.mjs
// (and core.wasm), the testing module built beside the site from the same objects
// plus the exports the tests read (tools/formscript/page_testing.cpp). The page
// itself is the shipped page, untouched; it loads this as it loads its own module.
// Once the module is ready, `globalThis.balistraScript` gives formscript --web, the
// page's tests and the page's benchmark what no element shows:
//   model(WORDS)   the dump of the form behind the page (formscript's dumper)
//   scale()        the plot's user width and height, for a script's pointer moves
//   plotRegion()   the plot's region in the layout table (what a picture of it holds)
//   set(NAME, T)   formscript's `set`: code writes a Text or Caption, then the page
//                  brings itself in line as after any event
//   clipboard(), setClipboard(T)   the form's clipboard
//   beeps()        the beeps the form has sounded
//   cursor()       the sentence the plot's cursor says now (empty without one)
//   trace()        the last calculation's trace drawn again (the benchmark's)
//   saved()        resolves once no copy or save of the page is under way
import createTestingCore from "./testing/core.mjs";

// The browser's asynchronous calls a copy or a save makes (the file picker, a write
// through its handle, a canvas made into a PNG, the clipboard), counted while they run.
let pending = 0;
function counted(promise) {
  ++pending;
  return promise.finally(() => --pending);
}
function countWritable(writable) {
  const close = writable.close.bind(writable);
  writable.close = () => counted(close());
  return writable;
}
function countHandle(handle) {
  const create = handle.createWritable.bind(handle);
  handle.createWritable = (...a) => counted(create(...a).then(countWritable));
  return handle;
}
if (typeof window.showSaveFilePicker === "function") {
  const picker = window.showSaveFilePicker;
  window.showSaveFilePicker = (options) => counted(picker(options).then(countHandle));
}
if (navigator.clipboard?.write) {
  const write = navigator.clipboard.write.bind(navigator.clipboard);
  navigator.clipboard.write = (items) => counted(write(items));
}
const toBlob = HTMLCanvasElement.prototype.toBlob;
HTMLCanvasElement.prototype.toBlob = function (done, ...rest) {
  ++pending;
  toBlob.call(this, (blob) => {
    try {
      done(blob);
    } finally {
      --pending;
    }
  }, ...rest);
};
// Quiet for two turns of the event loop in a row: what a finished call started (the
// page's next step of a save, its message) has had its turn.
async function settled() {
  for (let quiet = 0; quiet < 2;) {
    await new Promise((done) => setTimeout(done, 0));
    quiet = pending === 0 ? quiet + 1 : 0;
  }
}

function install(core) {
  const text = (p) => core.UTF8ToString(p);
  const call = (fn, ...args) => {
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
  };
  // The page syncs with the form on any change of the selection.
  const inLine = () => document.dispatchEvent(new Event("selectionchange"));
  globalThis.balistraScript = {
    model: (words) => text(call(core._bal_model_dump, words)),
    scale: () => [core._bal_model_scale(0), core._bal_model_scale(1)],
    plotRegion: () => JSON.parse(text(core._bal_layout())).plotRegion,
    set: (name, t) => {
      call(core._bal_script_set, name, t);
      inLine();
    },
    clipboard: () => text(core._bal_clipboard()),
    setClipboard: (t) => {
      call(core._bal_set_clipboard, t);
      inLine();
    },
    beeps: () => core._bal_model_beeps(),
    cursor: () => text(core._bal_model_cursor()),
    trace: () => core._bal_bench_trace(),
    saved: settled,
  };
}

export default async function createCore(options) {
  const core = await createTestingCore(options);
  install(core);
  return core;
}
