// A launch as the page carries it: in its address's fragment (never sent to a server),
// written after every calculation (the history entry replaced, so Back leaves the
// page), and opened from there when the page starts or the fragment changes; and from
// the files the system hands the installed page (the manifest's file handlers). The
// core reads and writes the text (input/launch.h) and says why one is refused; the
// page only carries its bytes.
import { form, withBytes } from "./core.js";
import { act } from "./view.js";

// The launch the address shows, as the page wrote it or opened it last.
let shown = null;

// The launch of the last calculation, into the address.
export function showLaunch(text) {
  shown = text;
  history.replaceState(history.state, "", `${location.pathname}${location.search}#${text}`);
}

// The address's launch into the window, unless it is the one shown already.
export function openAddress() {
  const fragment = location.hash.slice(1);
  if (!fragment || fragment === shown) return;
  shown = fragment;
  let text = fragment;
  try {
    text = decodeURIComponent(fragment); // a link whose characters a mail program escaped
  } catch {
    // the fragment as it stands: the core says why it is no launch
  }
  open(new TextEncoder().encode(text), "");
}

// The bytes of a launch (a file's first ones: no launch is longer) into the window.
function open(bytes, name) {
  act(() => withBytes(bytes, (p, size) => form.openLaunch(p, size, name)));
}

// The files the system hands the installed page, one after the other.
async function openFiles(params) {
  for (const handle of params.files ?? []) {
    const file = await handle.getFile();
    open(new Uint8Array(await file.slice(0, 4097).arrayBuffer()), file.name);
  }
}

export function listenForLaunches() {
  openAddress();
  window.addEventListener("hashchange", openAddress);
  window.launchQueue?.setConsumer(openFiles);
}
