// The form's WebAssembly module, compiled while the page is still parsed and drawn:
// this script is an async module in the head of index.html, and the page's own module
// (balistra.js), which runs only once the page is parsed, imports this same module
// instance and instantiates what it compiled. Coming over the network (a first visit),
// the module is asked for once the window's first frame is drawn, so that it never
// shares the line with what that frame needs; from the service worker's cache it is
// asked for at once.
const url = new URL("core.wasm", import.meta.url);

const firstFrameDrawn = () => new Promise((done) => {
  if (navigator.serviceWorker?.controller || document.visibilityState === "hidden") done();
  else requestAnimationFrame(() => setTimeout(done, 0));
});

export const compiled = firstFrameDrawn().then(() => WebAssembly.compileStreaming(fetch(url))).catch(
  // A server that sends the file with another type: compiled from its bytes.
  () => fetch(url).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
