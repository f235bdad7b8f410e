// A paste of a long text on the page, measured (never a test):
//   node bench/web/paste_bench.mjs SITE [BOX,...]
// Into each kind of box (a filtered input, the converter's box, a result box that
// takes a paste, a read-only one that takes none), 1 Mi characters of ASCII and as
// many beyond it ("ñ€" repeated), by the form's paste (Shift+Insert) and by the
// browser's (Ctrl+V, the system's clipboard): the longest task the page ran from the
// key to the box drawn (the browser's own long tasks, 50 ms and longer), and whether
// the box shows the text the form holds. Goal: every task under 1 s.
import { loadavg } from "node:os";
import { openPage, PageWindow } from "../../tools/formscript/web/browser.mjs";

const [site] = process.argv.slice(2);
if (!site) {
  console.error("usage: node bench/web/paste_bench.mjs SITE");
  process.exit(2);
}
const load = () => loadavg().map((l) => l.toFixed(2)).join(" ");
console.log(`load average at the start: ${load()}`);

const texts = { ascii: "7".repeat(1 << 20), "ñ€": "ñ€".repeat(1 << 19) };
const boxes = process.argv[3]?.split(",") ?? ["txtry0", "txtkmh", "txtrfinal", "txtaltura"];
const o = await openPage(site);
const win = new PageWindow(o.page);
await o.page.evaluate(() => {
  window.benchTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.benchTasks.push(e.duration);
  }).observe({ type: "longtask" });
});
// Two frames and a pause: the box is drawn and the long tasks are reported.
const settled = () => o.page.evaluate(() => new Promise((done) =>
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 200)))));

let worst = 0;
let wrong = 0;
for (const name of boxes) {
  for (const [kind, text] of Object.entries(texts)) {
    for (const how of ["Shift+Insert", "Ctrl+V"]) {
      // The clipboard holds the text first (the form's, and the system's for Ctrl+V):
      // only the tasks from the key on are the paste's.
      await o.page.evaluate((t) => balistraScript.setClipboard(t), text);
      if (how === "Ctrl+V") await o.page.evaluate((t) => navigator.clipboard.writeText(t), text);
      await win.click(name);
      await win.selectAll();
      await settled();
      await o.page.evaluate(() => (window.benchTasks = []));
      await o.page.keyboard.press(how === "Ctrl+V" ? "Control+KeyV" : "Shift+Insert");
      await settled();
      const { longest, same, length } = await o.page.evaluate((n) => {
        const box = document.querySelector(`[data-name="${CSS.escape(n)}"]`);
        const line = balistraScript.model(n).split("\n").find((l) => l.startsWith(`${n}.Text=`));
        const held = line.slice(n.length + 6).replace(/\\(.)/g, (_, c) => (c === "n" ? "\n" : c === "r" ? "\r" : c));
        return { longest: Math.max(0, ...window.benchTasks), same: box.value === held, length: box.value.length };
      }, name);
      worst = Math.max(worst, longest);
      if (!same) ++wrong;
      console.log(`${name} ${kind} ${how}: longest task ${longest ? `${longest.toFixed(0)} ms` : "< 50 ms"}` +
        ` (goal < 1000 ms), ${length} UTF-16 units in the box, ${same ? "as the form has it" : "NOT as the form has it"}`);
      // The box emptied again (a read-only one keeps its text), and the clipboard.
      await win.click(name);
      await win.selectAll();
      await win.key(8);
      await o.page.evaluate(() => balistraScript.setClipboard(""));
    }
  }
}
const faults = [...o.faults];
await o.close();
console.log(`longest task of any paste: ${worst.toFixed(0)} ms (goal < 1000 ms); boxes not as the form has them: ${wrong}`);
console.log(`faults: ${faults.length ? faults.join("; ") : "none"}`);
console.log(`load average at the end: ${load()}`);
