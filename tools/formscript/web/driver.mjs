// formscript --web, the browser's side: the native formscript runs the script and
// asks, one JSON request a line on standard input, for each action on the page and
// for the state read back from its elements. Each answer is its length in bytes on
// a line, then the bytes; a request the browser could not perform is answered with
// "!" before the length and the reason as the bytes, and fails its script line.
//
//   node driver.mjs SITE [--viewport=W,H,RATIO] [--touch]
//
// --viewport opens the page in a window of W by H CSS pixels at that device pixel
// ratio, as a phone's browser (isMobile); --touch sends clicks as taps.
import { createInterface } from "node:readline";
import { openPage, PageWindow } from "./browser.mjs";

const [site, ...options] = process.argv.slice(2);
const touch = options.includes("--touch");
const size = options.find((o) => o.startsWith("--viewport="))?.slice("--viewport=".length);
const pageOptions = { hasTouch: touch };
if (size) {
  const [width, height, ratio] = size.split(",").map(Number);
  Object.assign(pageOptions, { viewport: { width, height }, deviceScaleFactor: ratio, isMobile: true });
}
const reply = (text = "", failed = false) => {
  const body = Buffer.from(text, "utf8");
  process.stdout.write(`${failed ? "!" : ""}${body.length}\n`);
  process.stdout.write(body);
};

let opened;
try {
  opened = await openPage(site, pageOptions);
} catch (e) {
  console.error(`formscript --web: the page did not open: ${e.message}`);
  process.exit(1);
}
const win = new PageWindow(opened.page, { touch });
reply("ready");

const ops = {
  click: (r) => win.click(r.name),
  selectAll: () => win.selectAll(),
  key: (r) => win.key(r.code),
  paste: (r) => win.paste(r.text),
  tab: (r) => win.tab(r.forward),
  alt: (r) => win.alt(r.ch),
  press: (r) => win.press(r),
  move: (r) => win.move(r.name, r.x, r.y),
  tap: (r) => win.tap(r.name, r.x, r.y),
  set: (r) => win.set(r.name, r.text),
  shot: (r) => win.shot(r.file),
  exportData: (r) => win.command("savedata", r.file, r.international ? ".intl.csv" : null),
  exportPlot: (r) => win.command("saveplot", r.file),
  exportResults: () => win.command("copyresults"),
  open: (r) => win.open(r.file),
  state: () => win.state(),
  model: (r) => win.model(r.words),
  quit: async () => {
    const faults = opened.faults.join("\n");
    await opened.close();
    return faults;
  },
};

for await (const line of createInterface({ input: process.stdin })) {
  if (!line) continue;
  const request = JSON.parse(line);
  let answer = "", failed = false;
  try {
    answer = (await ops[request.op](request)) ?? "";
  } catch (e) {
    answer = `${request.op}: ${e.message}`;
    failed = true;
  }
  reply(answer, failed);
  if (request.op === "quit") process.exit(0);
}
await opened.close();
