// --- Test hooks: formscript's view of the page (only with ?formscript) ---------------
// What no element shows as data, read from the form, the script's `set`, and the end of
// a save it chose. Apart from the page's own modules, as it is no part of the window.
import { call, core, form, text } from "./core.js";
import { layoutTable, page, refresh } from "./view.js";
import { underWay } from "./saves.js";

export function installTestHooks() {
  if (!new URLSearchParams(location.search).has("formscript")) return;
  globalThis.balistraScript = {
    beeps: () => page.beeps,
    model: (words) => text(call(core._bal_model_dump, words)),
    scale: () => [core._bal_model_scale(0), core._bal_model_scale(1)],
    plotRegion: () => layoutTable().plotRegion,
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
    // The copies and saves under way, done.
    saved: () => Promise.all([...underWay]),
  };
}
