// The form's WebAssembly module, compiled from the moment the page names this script
// (an async module in the head of index.html), while the page is still parsed and
// drawn: the page's own module (balistra.js), which runs only once the page is
// parsed, imports this same module instance and instantiates what it compiled.
const url = new URL("core.wasm", import.meta.url);

export const compiled = WebAssembly.compileStreaming(fetch(url)).catch(
  // A server that sends the file with another type: compiled from its bytes.
  () => fetch(url).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
