// The form's WebAssembly module, compiled while the page is still parsed and drawn:
// this script is an async module in the head of index.html, and the page's own module
// (balistra.js), which runs only once the page is parsed, imports this same module
// instance and instantiates what it compiled. Coming over the network (a first visit),
// the module is asked for once the browser reports the window's first contentful paint
// (a frame on the screen, not only its callbacks run), so that it never shares the
// line with what that frame needs; from the service worker's cache, or for a page in
// the background, it is asked for at once.
const url = new URL("core.wasm", import.meta.url);

// Where no paint is reported in this time, the module is asked for anyway.
const PAINT_WAIT_MS = 3000;

const firstFrameDrawn = () => new Promise((done) => {
  if (navigator.serviceWorker?.controller || document.visibilityState === "hidden") {
    done();
  } else if (globalThis.PerformanceObserver?.supportedEntryTypes?.includes("paint")) {
    const observer = new PerformanceObserver((list) => {
      if (list.getEntriesByName("first-contentful-paint").length === 0) return;
      observer.disconnect();
      done();
    });
    observer.observe({ type: "paint", buffered: true });
    setTimeout(done, PAINT_WAIT_MS);
  } else {
    // A browser that reports no paints: the task after the first frame's callbacks.
    requestAnimationFrame(() => setTimeout(done, 0));
  }
});

export const compiled = firstFrameDrawn().then(() => WebAssembly.compileStreaming(fetch(url))).catch(
  // A server that sends the file with another type: compiled from its bytes.
  () => fetch(url).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
