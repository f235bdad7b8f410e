// The README's pictures of the page (docs/web-*.png), each after the default
// calculation on a screen a student meets, and the phone's plot after a launch of
// 1E11 m/s:
//   node bench/web/readme_shots.mjs SITE      (SITE: build-web/site; run from the root)
// The page in the system's headless Chromium, as its tests open it.
import { openPage, PageWindow } from "../../tools/formscript/web/browser.mjs";

const site = process.argv[2];
if (!site) {
  console.error("usage: node bench/web/readme_shots.mjs SITE");
  process.exit(2);
}
// When the frame after the fonts is drawn.
const settled = (page) => page.evaluate(() => document.fonts.ready.then(() =>
  new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))));
// [name, the browser's screen, a part of the page scrolled to the top]
const shots = [
  ["360x780", { viewport: { width: 360, height: 780 }, deviceScaleFactor: 2, hasTouch: true }, null],
  ["780x360", { viewport: { width: 780, height: 360 }, deviceScaleFactor: 2, hasTouch: true }, ".section.figure"],
  ["800x1280", { viewport: { width: 800, height: 1280 }, deviceScaleFactor: 1, hasTouch: true }, null],
  ["1280x800", { viewport: { width: 1280, height: 800 } }, null],
  ["1920x1080", { viewport: { width: 1920, height: 1080 } }, null],
];
for (const [name, options, show] of shots) {
  const o = await openPage(site, options);
  await new PageWindow(o.page, { touch: !!options.hasTouch }).click("cmdcalcular");
  // Sideways, the plot's figure at the top of the screen.
  if (show) await o.page.evaluate((s) => document.querySelector(s).scrollIntoView({ block: "start" }), show);
  await settled(o.page);
  await o.page.screenshot({ path: `docs/web-${name}.png` });
  if (o.faults.length) console.error(`${name}: ${o.faults.join("; ")}`);
  await o.close();
}
{
  const o = await openPage(site, shots[0][1]);
  const win = new PageWindow(o.page, { touch: true });
  await win.click("txtvinicial");
  await win.selectAll();
  await o.page.keyboard.type("100000000000");
  await win.click("cmdcalcular");
  await o.page.evaluate(() => document.querySelector(".section.figure").scrollIntoView({ block: "start" }));
  await settled(o.page);
  await o.page.screenshot({ path: "docs/web-360x780-1e11.png" });
  await o.close();
}
