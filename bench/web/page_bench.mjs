// The web page's goals, measured (never a test): node bench/web/page_bench.mjs SITE
// Prints each figure with its goal; times are medians of several runs in the
// system's headless Chromium.
import { gzipSync } from "node:zlib";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { openPage, PageWindow } from "../../tools/formscript/web/browser.mjs";

const site = process.argv[2] ?? "build-web/site";
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Transfer size: every file of the site as sent gzipped (fonts as they are).
let bytes = 0;
const walk = (dir) => {
  for (const f of readdirSync(dir)) {
    const p = join(dir, f);
    if (statSync(p).isDirectory()) walk(p);
    else if (!/\.txt$/.test(f)) bytes += /\.woff2$/.test(f) ? statSync(p).size : gzipSync(readFileSync(p), { level: 9 }).length;
  }
};
walk(site);
console.log(`transfer size, gzip: ${(bytes / 1024).toFixed(1)} KB (goal <= 250 KB)`);

// Click on Calcular to the plot painted: from the press to the frame after it.
const o = await openPage(site);
const win = new PageWindow(o.page);
await o.page.evaluate(() => {
  window.benchPress = 0;
  document.addEventListener("mousedown", () => (window.benchPress = performance.now()), true);
  // After the page's own handler: the form has drawn and the canvas is painted.
  document.addEventListener("mousedown", () => (window.benchWork = performance.now() - window.benchPress));
});
async function clickToPaint(speed) {
  const runs = [], work = [];
  for (let i = 0; i < 5; ++i) {
    await win.click("cmdborrar");
    await win.click("txtvinicial");
    await win.selectAll();
    for (const ch of speed) await win.key(ch.charCodeAt(0));
    const at = await win.pointOver("cmdcalcular", true);
    await o.page.mouse.click(...at);
    runs.push(await o.page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - window.benchPress), 0)))));
    work.push(await o.page.evaluate(() => window.benchWork));
  }
  return `${median(runs).toFixed(1)} ms to the next frame, ${median(work).toFixed(1)} ms of work`;
}
const flight60 = await clickToPaint("340");
const points = await o.page.evaluate(() => balistraScript.model("plot"));
console.log(`click to painted plot, 60 s flight: ${flight60} (goal < 16 ms) [${points.match(/points=(\d+)/)[1]} points]`);
const flight4000 = await clickToPaint("22632");
const points2 = await o.page.evaluate(() => balistraScript.model("plot"));
console.log(`click to painted plot, ${points2.match(/points=(\d+)/)[1]} points: ${flight4000} (goal < 100 ms)`);
console.log(`faults: ${o.faults.length ? o.faults.join("; ") : "none"}`);
await o.close();
