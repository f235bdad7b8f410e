// The web page's goals, measured (never a test):
//   node bench/web/page_bench.mjs SITE [NATIVE_BENCH_CORE]
// Prints each figure with its goal; times are medians of several runs in the
// system's headless Chromium. The start-up and the trace are ratios against a
// reference measured in the same run: a static page of the same window without
// WebAssembly (the page's own markup as shown once ready, its scripts left out), and
// the native trace (build/bench/bench_core).
import { gzipSync } from "node:zlib";
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync,
         writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, openPage, PageWindow } from "../../tools/formscript/web/browser.mjs";
import { serve } from "../../tools/formscript/web/serve.mjs";

// Both named (scripts/bench.sh does): the site is the web build's, the native
// benchmark the default build's, and neither is guessed.
const [site, nativeBench] = process.argv.slice(2);
if (!site) {
  console.error("usage: node bench/web/page_bench.mjs SITE [NATIVE_BENCH_CORE]");
  process.exit(2);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Other work on the machine skews every time; the ratios less so.
const load = () => loadavg().map((l) => l.toFixed(2)).join(" ");
console.log(`load average at the start: ${load()}`);

// Transfer size: every file of the site as sent gzipped (fonts as they are).
let bytes = 0;
const walk = (dir) => {
  for (const f of readdirSync(dir)) {
    const p = join(dir, f);
    if (statSync(p).isDirectory()) walk(p);
    else if (!/\.(txt|br|gz)$/.test(f)) bytes += /\.woff2$/.test(f) ? statSync(p).size : gzipSync(readFileSync(p), { level: 9 }).length;
  }
};
walk(site);
console.log(`transfer size, gzip: ${(bytes / 1024).toFixed(1)} KB (goal <= 250 KB)`);
const moduleBytes = ["core.wasm", "core.mjs"]
  .reduce((n, f) => n + gzipSync(readFileSync(join(site, f)), { level: 9 }).length, 0);
console.log(`the page's module (core.wasm and core.mjs), gzip: ${(moduleBytes / 1024).toFixed(1)} KB`);

// Click on Calcular to the plot painted: from the press to the end of the first frame
// after the page's handler (a frame asked for in the press itself, so that the
// driver's own round trips never push it to a later frame).
const o = await openPage(site);
const win = new PageWindow(o.page);
await o.page.evaluate(() => {
  document.addEventListener("mousedown", () => (window.benchPress = performance.now()), true);
  // After the page's own handler: the form has drawn and the canvas is painted.
  document.addEventListener("mousedown", () => {
    window.benchWork = performance.now() - window.benchPress;
    window.benchFrame = new Promise((done) =>
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - window.benchPress), 0)));
  });
});
async function clickToPaint(speed) {
  const runs = [], work = [];
  for (let i = 0; i < 9; ++i) {
    await win.click("cmdborrar");
    await win.click("txtvinicial");
    await win.selectAll();
    for (const ch of speed) await win.key(ch.charCodeAt(0));
    const at = await win.pointOver("cmdcalcular", true);
    await o.page.mouse.click(...at);
    runs.push(await o.page.evaluate(() => window.benchFrame));
    work.push(await o.page.evaluate(() => window.benchWork));
  }
  return `${median(runs).toFixed(1)} ms to the end of the next frame, ${median(work).toFixed(1)} ms of work`;
}
const flight60 = await clickToPaint("340");
const points = await o.page.evaluate(() => balistraScript.model("plot"));
console.log(`click to painted plot, 60 s flight: ${flight60} (goal < 16 ms) [${points.match(/points=(\d+)/)[1]} points]`);
const flight4000 = await clickToPaint("22632");
const points2 = await o.page.evaluate(() => balistraScript.model("plot"));
console.log(`click to painted plot, ${points2.match(/points=(\d+)/)[1]} points: ${flight4000} (goal < 100 ms)`);

// The trace alone in the page: the last calculation's trace drawn again through the
// testing module the test driver serves (no plot set-up, no copy to the canvas), against the native trace's
// ns per point at the same bound (BM_Trace/3000000: the default flight with its
// steps set to 3,000,000 points; here a real 3999.6 s flight).
await win.click("cmdborrar");
await win.click("txtvinicial");
await win.selectAll();
for (const ch of "22630") await win.key(ch.charCodeAt(0));
await win.click("cmdcalcular");
const traceMs = await o.page.evaluate(() => {
  const runs = [];
  let last = balistraScript.trace(); // warm-up
  for (let i = 0; i < 9; ++i) {
    const t0 = performance.now();
    last = balistraScript.trace();
    runs.push(performance.now() - t0);
  }
  return { runs, points: Math.floor(last) + 1 }; // n = 0 while n <= pasos
});
const pageNs = (median(traceMs.runs) * 1e6) / traceMs.points;
let traceLine = `trace in the page, ${traceMs.points} points: ${pageNs.toFixed(2)} ns per point`;
if (nativeBench && existsSync(nativeBench)) {
  const file = join(mkdtempSync(join(tmpdir(), "balistra-native-")), "trace.json");
  execFileSync(nativeBench, ["--benchmark_filter=BM_Trace/3000000$", "--benchmark_repetitions=5",
    "--benchmark_report_aggregates_only=true", `--benchmark_out=${file}`,
    "--benchmark_out_format=json"], { stdio: "ignore" });
  const out = JSON.parse(readFileSync(file, "utf8"));
  rmSync(join(file, ".."), { recursive: true, force: true });
  const med = out.benchmarks.find((b) => b.aggregate_name === "median");
  const nativeNs = 1e9 / med.items_per_second;
  traceLine += ` / native ${nativeNs.toFixed(2)} ns = ${(pageNs / nativeNs).toFixed(2)}x (goal <= 2x)`;
} else {
  traceLine += ` (no native reference: name the default build's bench/bench_core)`;
}
console.log(traceLine);

// Navigation to the window drawn, against a static page of the same window without
// WebAssembly: the page's own markup and styles as the page shows them once ready,
// values and all, its scripts left out. Both from one server; each load in a fresh
// browser context (nothing cached). A window is drawn at the end of the first frame
// after it is ready (the page: html[data-ready="1"], set once the form is synced,
// the plot painted and the input open; the static page: from the start) and every
// face of its fonts has loaded (before that its text is held invisible).
const reference = await o.page.evaluate(() => {
  const live = document.getElementById("stage");
  const stage = live.cloneNode(true);
  const liveAll = [live, ...live.querySelectorAll("*")];
  const all = [stage, ...stage.querySelectorAll("*")];
  const rules = [];
  let positioned = 0;
  all.forEach((el, i) => {
    const from = liveAll[i];
    if (from.closest("#window") && from !== document.getElementById("window") &&
        getComputedStyle(from).position === "absolute") ++positioned;
    // What the page set as properties goes into the markup.
    if (from instanceof HTMLInputElement) {
      el.setAttribute("value", from.value);
      el.toggleAttribute("checked", from.checked);
    }
    // The page allows no inline style: each element's style goes to a stylesheet.
    if (el.getAttribute("style")) {
      el.classList.add(`ref-${rules.length}`);
      rules.push(`.ref-${rules.length} { ${el.style.cssText} }`);
      el.removeAttribute("style");
    }
  });
  const head = [...document.head.children]
    .filter((e) => !(e.tagName === "SCRIPT" || e.rel === "modulepreload" ||
                     (e.rel === "preload" && e.getAttribute("as") !== "font")))
    .map((e) => e.outerHTML).join("\n");
  return { positioned, css: rules.join("\n"),
           html: `<!DOCTYPE html>\n<html lang="es" data-ready="1">\n<head>\n${head}\n` +
                 `<link rel="stylesheet" href="reference.css">\n</head>\n<body>\n` +
                 `${stage.outerHTML}\n</body>\n</html>\n` };
});
const faults = [...o.faults];
await o.close();

const both = mkdtempSync(join(tmpdir(), "balistra-bench-"));
cpSync(site, both, { recursive: true });
writeFileSync(join(both, "reference.html"), reference.html);
writeFileSync(join(both, "reference.css"), reference.css + "\n");
const { server, url } = await serve(both);
// The files the server sends, by path, since the last look.
let asked = new Map();
server.on("request", (req) => {
  const path = new URL(req.url, url).pathname;
  asked.set(path, (asked.get(path) ?? 0) + 1);
});
const browser = await launchBrowser();
const loadFaults = [];
// A phone on a slow mobile network: 1.6 Mbps down, 750 kbps up, 150 ms of latency,
// and its processor four times slower than this machine's (the browser's own
// throttling, through its debugging protocol).
const SLOW_LINK = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8, cpu: 4 };
async function throttle(page, link) {
  if (!link) return;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: link.latency,
    downloadThroughput: link.downloadThroughput, uploadThroughput: link.uploadThroughput });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: link.cpu });
}
const windowDrawn = (page) => page.evaluate(() => new Promise((done) => {
  const look = () => {
    const m = performance.getEntriesByName("bench:window-drawn")[0];
    if (m) done(m.startTime);
    else setTimeout(look, 5);
  };
  look();
}));
function drawnProbe() {
  const ready = () => document.documentElement?.dataset.ready === "1";
  // The shipped faces (a local stand-in is loaded only while they are on their way).
  const shipped = () => [...document.fonts].filter((face) => face.family.replace(/"/g, "") === "Balistra Sans");
  const fonts = () => shipped().length > 0 && shipped().every((face) => face.status === "loaded");
  let seen = false;
  const look = () => {
    if (seen || !ready() || !fonts()) return;
    seen = true;
    requestAnimationFrame(() => setTimeout(() => performance.mark("bench:window-drawn"), 0));
  };
  new MutationObserver(look).observe(document, { subtree: true, attributeFilter: ["data-ready"] });
  document.fonts.addEventListener("loadingdone", look);
  document.addEventListener("DOMContentLoaded", look);
}
// A first visit: the window drawn, in a fresh browser context (nothing cached). With
// `whole`, the visit goes on until the service worker has kept the site, and says how
// often the server sent each file.
async function drawnAt(path, link = null, whole = false) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
  await context.addInitScript(drawnProbe);
  const page = await context.newPage();
  page.on("pageerror", (e) => loadFaults.push(`${path}: ${e.message}`));
  await throttle(page, link);
  asked = new Map();
  await page.goto(url + path);
  const at = await windowDrawn(page);
  if (whole) await page.evaluate(() => navigator.serviceWorker.ready);
  const sent = asked;
  await context.close();
  return whole ? { at, sent } : at;
}
// A repeat visit: the page served by its service worker (sw.js), which kept the site's
// files on the first visit; each load a navigation in the same browser context.
async function repeatLoads(count, link = null) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
  await context.addInitScript(drawnProbe);
  const page = await context.newPage();
  page.on("pageerror", (e) => loadFaults.push(`repeat visit: ${e.message}`));
  await throttle(page, link);
  await page.goto(url + "index.html");
  await page.evaluate(() => navigator.serviceWorker.ready);
  const times = [];
  for (let i = 0; i < count; ++i) {
    await page.goto(url + "index.html");
    if (!(await page.evaluate(() => !!navigator.serviceWorker.controller)))
      loadFaults.push("repeat visit: not served by the worker");
    times.push(await windowDrawn(page));
  }
  await context.close();
  return times;
}
// The first and the repeat visit against the static page's first visit, each a median.
async function visits(name, link, count) {
  await drawnAt("index.html", link); // warm-up of the browser itself
  await drawnAt("reference.html", link);
  const pageLoads = [], refLoads = [];
  for (let i = 0; i < count; ++i) {
    pageLoads.push(await drawnAt("index.html", link));
    refLoads.push(await drawnAt("reference.html", link));
  }
  const repeat = await repeatLoads(count, link);
  const pageMs = median(pageLoads), refMs = median(refLoads), repeatMs = median(repeat);
  console.log(`${name}: navigation to window drawn: ${pageMs.toFixed(1)} ms / static page of the same ` +
    `${reference.positioned} positioned elements ${refMs.toFixed(1)} ms = ` +
    `${(pageMs / refMs).toFixed(2)}x (goal <= 1.5x) [medians of ${pageLoads.length} loads]`);
  console.log(`${name}: repeat visit, served by the service worker: ${repeatMs.toFixed(1)} ms / static page ` +
    `${refMs.toFixed(1)} ms = ${(repeatMs / refMs).toFixed(2)}x (goal <= 1.2x) [median of ${repeat.length} loads]`);
}
await visits("fast link", null, 9);
// The slow link: the files of one first visit, the worker's keeping included (each
// should come once), then the same ratios.
const { sent } = await drawnAt("index.html", SLOW_LINK, true);
const again = [...sent].filter(([, n]) => n > 1).map(([path, n]) => `${path} ${n}x`);
console.log(`slow link (1.6 Mbps, 150 ms, CPU 4x): first visit asked for ${sent.size} files, ` +
  `${again.length ? `again: ${again.join(", ")}` : "each once"} (goal: each once)`);
await visits("slow link (1.6 Mbps, 150 ms, CPU 4x)", SLOW_LINK, 5);

// A link of the default launch: how much it adds to the page's address, and the page
// opened with it, from the window ready (its input open, before the address is read)
// to the end of the first frame after the start, whose last step calculated the link's
// launch and painted it; against the same start with no link (the default window
// shown, nothing calculated).
function linkProbe() {
  const inert = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "inert");
  Object.defineProperty(HTMLElement.prototype, "inert", { ...inert, set(value) {
    if (!value && this.id === "frame" && window.benchReady === undefined) window.benchReady = performance.now();
    inert.set.call(this, value);
  } });
  // The start ends with html[data-ready="1"]; its observer runs right after that step.
  new MutationObserver(() => {
    if (document.documentElement?.dataset.ready !== "1" || window.benchFrame) return;
    window.benchWork = performance.now() - window.benchReady;
    window.benchFrame = new Promise((done) => requestAnimationFrame(() =>
      setTimeout(() => done(performance.now() - window.benchReady), 0)));
  }).observe(document, { subtree: true, attributeFilter: ["data-ready"] });
}
async function readyToPainted(path) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
  await context.addInitScript(linkProbe);
  const page = await context.newPage();
  page.on("pageerror", (e) => loadFaults.push(`${path}: ${e.message}`));
  await page.goto(url + path);
  await page.waitForSelector("html[data-ready='1']", { timeout: 30000 });
  const frame = await page.evaluate(() => window.benchFrame);
  const work = await page.evaluate(() => window.benchWork);
  const flight = await page.evaluate(() => document.querySelector("[data-name='txtvuelo']").value);
  const hash = await page.evaluate(() => location.hash);
  if (path.includes("#") && (!flight || `index.html${hash}` !== path))
    loadFaults.push(`${path}: the link was not calculated`);
  await context.close();
  return { frame, work };
}
const calculated = await (async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 600 } });
  const page = await context.newPage();
  await page.goto(url + "index.html");
  await page.waitForSelector("html[data-ready='1']", { timeout: 30000 });
  await page.keyboard.press("Alt+KeyC");
  const hash = await page.evaluate(() => location.hash);
  await context.close();
  return hash;
})();
const linkRuns = [], bareRuns = [];
for (let i = 0; i < 9; ++i) {
  linkRuns.push(await readyToPainted(`index.html${calculated}`));
  bareRuns.push(await readyToPainted("index.html"));
}
await browser.close();
await new Promise((done) => server.close(done));
rmSync(both, { recursive: true, force: true });
const address = url + "index.html";
console.log(`link of the default launch: ${calculated.length} characters beyond the page's address ` +
  `(goal <= 100): ${address}${calculated}`);
const ms = (runs, key) => median(runs.map((r) => r[key])).toFixed(1);
console.log(`link of the default launch opened, window ready to painted: ${ms(linkRuns, "frame")} ms to ` +
  `the end of the next frame, ${ms(linkRuns, "work")} ms of work (goal < 16 ms, as a click) / no link ` +
  `${ms(bareRuns, "frame")} ms, ${ms(bareRuns, "work")} ms of work [medians of ${linkRuns.length} loads]`);
faults.push(...loadFaults);
console.log(`faults: ${faults.length ? faults.join("; ") : "none"}`);
console.log(`load average at the end: ${load()}`);
