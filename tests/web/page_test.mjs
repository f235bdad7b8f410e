// The page in headless Chromium (Debian's), with the browser's own input events.
// Run by CTest in the web build: node --test page_test.mjs, with BALISTRA_WEB_SITE
// the built site.
import { test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, openPage, PageWindow } from "../../tools/formscript/web/browser.mjs";
import { serve } from "../../tools/formscript/web/serve.mjs";

const site = process.env.BALISTRA_WEB_SITE;
// axe-core, the accessibility audit, from the test driver's node_modules.
const axeSource = () => readFile(createRequire(new URL("../../tools/formscript/web/package.json",
  import.meta.url)).resolve("axe-core/axe.min.js"), "utf8");
// What axe-core checks: WCAG 2.2 at levels A and AA, by their tags, and its best practices.
const AXE_OPTIONS = { resultTypes: ["violations"], runOnly: { type: "tag",
  values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"] } };
const monkeyEvents = Number(process.env.BALISTRA_MONKEY_EVENTS || 400);

const value = (page, name) =>
  page.evaluate((n) => document.querySelector(`[data-name="${n}"]`).value, name);
const focused = (page) =>
  page.evaluate(() => document.activeElement?.closest("[data-name]")?.dataset.name ?? "");
// The form's own focus, as its dump says it.
const formFocus = async (page) => (await page.evaluate(() => balistraScript.model("focus"))).trim();

// The plot's menu as the page shows it: open or not, its items in order (a separator
// as "-"), each with whether it is offered, and the item with the focus.
const menu = (page) => page.evaluate(() => {
  const m = document.getElementById("plot-menu");
  return {
    open: !m.hidden,
    items: [...m.children].map((el) => el.getAttribute("role") === "separator" ? "-"
      : `${el.querySelector(".caption").textContent} ${el.querySelector(".shortcut").textContent}` +
        (el.getAttribute("aria-disabled") === "true" ? " (off)" : "")),
    focused: document.activeElement?.closest?.("#plot-menu [role=menuitem]")?.dataset.command ?? "",
  };
});
const offered = async (page) =>
  (await menu(page)).items.filter((i) => i !== "-" && !i.endsWith("(off)")).map((i) => i.split(" Ctrl")[0]);
const plotCentre = async (page) => {
  const r = await page.locator("[data-name='Dibu'] canvas").boundingBox();
  return [r.x + r.width / 2, r.y + r.height / 2];
};
const rightClickPlot = async (page) => page.mouse.click(...await plotCentre(page), { button: "right" });
// Chooses an item of the open menu with the pointer.
const clickItem = async (page, command) => {
  const r = await page.locator(`#plot-menu [data-command="${command}"]`).boundingBox();
  await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
};
// A save through the plot's menu, with `file` chosen in the stand-in file picker.
const saveThroughMenu = async (page, command, file) => {
  await page.evaluate((f) => balistraPicker.choose(f), file);
  await rightClickPlot(page);
  await clickItem(page, command);
  await page.evaluate(() => balistraScript.saved());
};

test("the page keeps to its origin and its policy, and logs no error", async () => {
  const o = await openPage(site, { script: false });
  try {
    const { page, url, faults } = o;
    const response = await page.request.get(url);
    assert.match(response.headers()["content-security-policy"], /default-src 'self'/);
    const meta = await page.evaluate(
      () => document.querySelector("meta[http-equiv='Content-Security-Policy']").content);
    assert.equal(meta, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
                       "object-src 'none'; base-uri 'none'; form-action 'none'; " +
                       "worker-src 'self'; manifest-src 'self'");
    assert.equal(await page.evaluate(() => document.querySelectorAll("script:not([src])").length), 0);
    // A session of work: typing, a calculation, the pointer over the plot, a failure.
    await page.keyboard.type("12");
    await page.keyboard.press("Alt+KeyC");
    await page.locator("[data-name='Dibu'] canvas").scrollIntoViewIfNeeded();
    const plot = await page.locator("[data-name='Dibu'] canvas").boundingBox();
    await page.mouse.move(plot.x + 100, plot.y + 50);
    assert.match(await page.locator("[data-name='lblmouse']").textContent(), /^Posición: /);
    await page.mouse.click(plot.x - 40, plot.y + plot.height + 60); // the bare background
    await page.locator("[data-name='txtaccelinicial(1)']").click();
    await page.keyboard.press("Home");
    await page.keyboard.press("Shift+End");
    await page.keyboard.type("0");
    await page.keyboard.press("Alt+KeyC");
    assert.equal(await page.evaluate(() => document.getElementById("message").open), true);
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => document.getElementById("message").open), false);
    assert.deepEqual(faults, []);
    // A script written into the page is refused (and told on the console).
    const ran = await page.evaluate(() => {
      const s = document.createElement("script");
      s.textContent = "window.injected = true";
      document.body.append(s);
      return window.injected === true;
    });
    assert.equal(ran, false);
  } finally {
    await o.close();
  }
});

test("the shipped module exports only the page's calls and carries no test code", async () => {
  // The loader names every export of the module (the module's own names are minified).
  const loader = await readFile(join(site, "core.mjs"), "utf8");
  const exported = [...new Set(loader.match(/\b_bal_[a-z_]+/g))];
  // The page's own scripts: every .js and .mjs of the site but the loader.
  const scripts = (await readdir(site)).filter((f) => /\.m?js$/.test(f) && f !== "core.mjs");
  const page = (await Promise.all(scripts.map((f) => readFile(join(site, f), "utf8")))).join("\n");
  assert.ok(exported.includes("_bal_sync"), `the page's calls are there: ${exported}`);
  for (const name of exported) assert.ok(page.includes(name), `${name} is exported, never called`);
  const text = (await readFile(join(site, "core.wasm"))).toString("latin1");
  for (const word of ["formscript", "no control named", "estado.", "plot.ScaleWidth="])
    assert.ok(!text.includes(word), `the module holds "${word}"`);
  // The page as it ships shows no testing view.
  const o = await openPage(site, { script: false });
  try {
    assert.equal(await o.page.evaluate(() => typeof globalThis.balistraScript), "undefined");
    assert.deepEqual(o.faults, []);
  } finally {
    await o.close();
  }
});

// A screen where the window is drawn at its own size (wider, it grows).
const OWN_SIZE = { viewport: { width: 800, height: 600 } };

test("the window written into the page at build time is the one the form shows once ready", async () => {
  const o = await openPage(site, { script: false, ...OWN_SIZE });
  try {
    const { page, url, faults } = o;
    const written = await (await page.request.get(url)).text();
    const differences = await page.evaluate((html) => {
      const page = new DOMParser().parseFromString(html, "text/html");
      const out = [];
      if (!page.getElementById("frame").hasAttribute("inert")) out.push("written #frame is not inert");
      if (document.getElementById("frame").inert) out.push("live #frame is still inert");
      if (page.title !== document.title) out.push(`title ${page.title} / ${document.title}`);
      // Each element as it looks: its attributes, classes, text, and for a box its
      // value, checked and disabled (properties live, attributes as written).
      const look = (el, live) => {
        const attrs = [...el.attributes].map((a) => a.name)
          .filter((n) => !["class", "style", "inert", "value", "checked", "disabled"].includes(n))
          .sort().map((n) => `${n}=${el.getAttribute(n)}`);
        const own = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE)
          .map((n) => n.textContent).join("");
        const field = [];
        if (el.matches("input[type=text]")) field.push(live ? el.value : el.getAttribute("value") ?? "");
        if (el.matches("input[type=radio], input[type=checkbox]"))
          field.push(live ? el.checked : el.hasAttribute("checked"));
        if (el.matches("input, button, fieldset")) field.push(live ? el.disabled : el.hasAttribute("disabled"));
        return JSON.stringify([el.tagName, [...el.classList].sort(), attrs, own, field]);
      };
      const liveAll = [...document.querySelectorAll("#frame *")];
      const pageAll = [...page.querySelectorAll("#frame *")];
      if (liveAll.length !== pageAll.length) out.push(`${pageAll.length} elements / ${liveAll.length}`);
      pageAll.forEach((el, i) => {
        const a = look(el, false), b = liveAll[i] ? look(liveAll[i], true) : "missing";
        if (a !== b) out.push(`written ${a}\n   live ${b}`);
      });
      return out;
    }, written);
    assert.deepEqual(differences, []);
    assert.ok(written.includes('data-name="txtry0"'), "the boxes are in the page itself");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("the window is drawn while the module loads, and takes no input until the form is ready", async () => {
  const { server, url } = await serve(site);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    let release;
    const held = new Promise((done) => (release = done));
    await page.route("**/core.wasm", async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const box = page.locator("[data-name='txtry0']");
    await box.waitFor();
    assert.equal(await box.inputValue(), "15");
    const r = await box.boundingBox();
    assert.ok(r.width > 30 && r.height > 15, `the box is laid out: ${JSON.stringify(r)}`);
    // A click and keys before the form is ready change nothing.
    await page.mouse.click(r.x + r.width - 3, r.y + r.height / 2);
    await page.keyboard.type("99");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    assert.equal(await box.inputValue(), "15");
    assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
    release();
    await page.waitForSelector("html[data-ready='1']");
    assert.equal(await box.inputValue(), "15");
    assert.equal(await focused(page), "txtrx0");
    await page.keyboard.type("7");
    assert.equal(await value(page, "txtrx0"), "07");
  } finally {
    await browser.close();
    await new Promise((done) => server.close(done));
  }
});

test("the text shows before the shipped face arrives, and the window does not move when it does", async () => {
  const { server, url } = await serve(site);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    let release;
    const held = new Promise((done) => (release = done));
    await page.route("**/fonts/*.woff2", async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await page.locator("[data-name='txtry0']").waitFor();
    // Every element's place and every label's size, and the pixels of a caption.
    const places = () => page.evaluate(() => [...document.querySelectorAll("#frame *")].map((el) => {
      const r = el.getBoundingClientRect();
      return [el.dataset.name ?? el.className, r.x, r.y, r.width, r.height];
    }));
    const label = await page.locator("#caption").boundingBox();
    // Through the debugger: Playwright's own screenshot waits for the fonts.
    const cdp = await page.context().newCDPSession(page);
    const capture = async () =>
      (await cdp.send("Page.captureScreenshot", { format: "png", clip: { ...label, scale: 1 } })).data;
    const captionShows = async () => {
      const shown = await capture();
      await page.evaluate(() => (document.getElementById("caption").style.color = "transparent"));
      const hidden = await capture();
      await page.evaluate(() => (document.getElementById("caption").style.color = ""));
      return shown !== hidden;
    };
    assert.equal(await page.evaluate(() => document.fonts.check("8pt 'Balistra Sans'")), false,
                 "the shipped face is still on its way");
    assert.ok(await captionShows(), "the caption's text is drawn meanwhile");
    const before = await places();
    release();
    await page.waitForSelector("html[data-ready='1']");
    await page.evaluate(() => document.fonts.ready);
    assert.equal(await page.evaluate(() => document.fonts.check("8pt 'Balistra Sans'")), true);
    // The same places, to a few hundredths of a pixel (the condensed faces' advances are
    // rounded to their units apart).
    const after = await places();
    assert.equal(after.length, before.length);
    const moved = after.filter((p, i) => p.slice(1).some((v, j) => Math.abs(v - before[i][j + 1]) > 0.1));
    assert.deepEqual(moved, []);
  } finally {
    await browser.close();
    await new Promise((done) => server.close(done));
  }
});

test("accessible names, the message as an alertdialog, and the keyboard alone", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    const names = await page.evaluate(() =>
      Object.fromEntries([...document.querySelectorAll("#window [data-name]")]
        .filter((el) => el.matches("input, button, canvas, fieldset"))
        .map((el) => [el.dataset.name, el.getAttribute("aria-label")])));
    const expected = {
      txtrx0: "Posición inicial: X", txtry0: "Posición inicial: Y",
      txtvinicial: "Velocidad inicial: módulo", txtangulo: "Ángulo con la horizontal",
      "txtaccelinicial(1)": null, cmdigual: "Convertir de km/h a m/s", Check1: "No realizar gráfica",
      opt1: "Velocidad inicial por componentes", Frame2: "Dirección",
    };
    for (const [name, label] of Object.entries(expected))
      if (label) assert.equal(names[name], label, name);
    for (const [name, label] of Object.entries(names))
      if (/^txt/.test(name)) assert.ok(label && label.length > 2, `${name} has a name`);
    assert.equal(new Set(Object.values(names).filter(Boolean)).size,
                 Object.values(names).filter(Boolean).length, "names are unique");
    assert.equal(await page.getAttribute("[data-name='cmdcalcular']", "aria-keyshortcuts"), "Alt+C");
    // A box's name, as assistive technology reads it, ends with its unit.
    const read = (await boxesAsRead(page)).map((b) => b.split(" | ")[0]);
    for (const name of ["Posición inicial: X m", "Velocidad inicial: módulo m/s", "Aceleración: Y m/s²",
                        "Tiempo de vuelo en segundos s", "Tiempo de vuelo en minutos min",
                        "Velocidad en el impacto: módulo m/s", "Sinus"])
      assert.ok(read.includes(name), `${name} in ${read.join(", ")}`);

    // The focus order from the keyboard, as on the desktop.
    const order = [await focused(page)];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press("Tab");
      order.push(await focused(page));
    }
    assert.deepEqual(order, ["txtrx0", "txtry0", "txtvinicial", "txtangulo", "txtaccelinicial(0)",
                             "txtaccelinicial(1)", "cmdcalcular"]);
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(page), "txtaccelinicial(1)");
    // Tab into a box selects its text; typing replaces it; Space on a button presses it.
    await page.keyboard.type("0");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    const dialog = page.locator("#message");
    assert.equal(await dialog.getAttribute("role"), "alertdialog");
    assert.equal(await dialog.evaluate((d) => d.open), true);
    assert.equal(await focused(page), "");
    assert.equal(await page.evaluate(() => document.activeElement.id), "message-ok");
    // The button's word is the window's toolkit's in Spanish.
    assert.equal(await page.locator("#message-ok").textContent(), "Aceptar");
    assert.match(await page.locator("#message-text").textContent(),
                 /^Imposible realizar cálculo\.\r\nTipo de error: /);
    // Behind the message the window is as the handler left it when it failed: Calcular
    // is still disabled, and is enabled as the message is answered, before any other
    // event can read the window.
    const calcular = page.locator("[data-name='cmdcalcular']");
    assert.equal(await calcular.getAttribute("aria-disabled"), "true");
    assert.equal(await page.evaluate(() => {
      document.getElementById("message-ok").click();
      return document.querySelector("[data-name='cmdcalcular']").getAttribute("aria-disabled");
    }), "false");
    assert.equal(await dialog.evaluate((d) => d.open), false);
    assert.equal(await focused(page), "cmdcalcular");
    // Space presses Calcular again; Esc answers the message as OK does.
    await page.keyboard.press("Space");
    assert.equal(await dialog.evaluate((d) => d.open), true);
    await page.keyboard.press("Escape");
    assert.equal(await dialog.evaluate((d) => d.open), false);
    assert.equal(await calcular.getAttribute("aria-disabled"), "false");
    assert.equal(await focused(page), "cmdcalcular");
    // Components mode by the arrow keys of the option group, reached by Tab.
    await page.keyboard.press("Alt+KeyB");
    assert.equal(await focused(page), "cmdborrar");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("the plot's menu offers what the form offers, from the pointer and the keyboard", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    const all = ["Copiar gráfica", "Guardar gráfica…", "Guardar datos…", "Copiar tabla de valores",
                 "Copiar resultados"];
    // Before a calculation nothing is offered: the menu stays shut, as on the desktop (the
    // form's rule), and a right click moves no focus.
    await rightClickPlot(page);
    assert.equal((await menu(page)).open, false);
    assert.equal(await page.getAttribute("#plot-menu", "role"), "menu");
    assert.equal(await formFocus(page), "focus=txtrx0");
    assert.equal(await focused(page), "txtrx0");

    await page.locator("[data-name='cmdcalcular']").click();
    await rightClickPlot(page);
    assert.deepEqual(await offered(page), all);
    assert.equal(await formFocus(page), "focus=cmdcalcular");
    // The arrows go round the items, Home and End to the ends; Enter chooses.
    const walk = [];
    for (const key of ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowUp", "End",
                       "Home"]) {
      await page.keyboard.press(key);
      walk.push((await menu(page)).focused);
    }
    assert.deepEqual(walk, ["saveplot", "savedata", "copyvalues", "copyresults", "copyplot", "copyresults",
                            "copyresults", "copyplot"]);
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    assert.equal((await menu(page)).open, false);
    assert.match(await page.evaluate(() => balistraScript.clipboard()), /^Magnitud\tValor\tUnidad\r\nPosición inicial X\t0\tm\r\n/);
    assert.equal(await focused(page), "cmdcalcular");

    // After Borrar only the results; the plot with the focus opens it from the keyboard.
    await page.locator("[data-name='cmdborrar']").click();
    await page.mouse.click(...await plotCentre(page));
    assert.equal(await formFocus(page), "focus=Dibu");
    await page.keyboard.press("Shift+F10");
    assert.deepEqual((await menu(page)).items, [
      "Copiar gráfica Ctrl+Shift+C (off)", "Guardar gráfica… Ctrl+Shift+S (off)",
      "Guardar datos… Ctrl+Shift+D (off)", "Copiar tabla de valores Ctrl+Shift+A (off)", "-",
      "Copiar resultados Ctrl+Shift+R"]);
    await clickItem(page, "savedata"); // not offered: takes no click
    assert.equal((await menu(page)).open, true);
    await page.keyboard.press("Escape");
    for (const key of ["Shift+F10", "ContextMenu"]) {
      await page.keyboard.press(key);
      assert.deepEqual(await offered(page), ["Copiar resultados"], key);
      assert.equal((await menu(page)).focused, "copyresults", key);
      await page.keyboard.press("Escape");
      assert.equal(await focused(page), "Dibu", key);
    }
    // A press outside the menu closes it and reaches nothing else.
    await rightClickPlot(page);
    const calcular = await page.locator("[data-name='cmdcalcular']").boundingBox();
    await page.mouse.click(calcular.x + 5, calcular.y + 5);
    assert.equal((await menu(page)).open, false);
    assert.equal(await formFocus(page), "focus=Dibu");
    // Without a plot, the keys of the plot's commands do nothing.
    for (const key of ["Control+Shift+S", "Control+Shift+D"]) await page.keyboard.press(key);
    await page.evaluate(() => balistraScript.saved());
    assert.equal(await page.evaluate(() => balistraPicker.asked.length), 0);
    // "No realizar gráfica": the results only.
    await page.locator("label[data-name='Check1']").click();
    await page.locator("[data-name='cmdcalcular']").click();
    await rightClickPlot(page);
    assert.deepEqual(await offered(page), ["Copiar resultados"]);
    await page.keyboard.press("Escape");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// The saved PNG decoded in the page: its size, and its drawing area against the plot's
// canvas as shown, each pixel a block of scale x scale.
async function checkPng(page, bytes, scale) {
  return page.evaluate(async ([b64, scale]) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(image, 0, 0);
    const png = ctx.getImageData(0, 0, image.width, image.height).data;
    const shown = document.querySelector("[data-name='Dibu'] canvas");
    const drawing = shown.getContext("2d").getImageData(0, 0, shown.width, shown.height).data;
    const region = balistraScript.plotRegion();
    const win = document.getElementById("window").getBoundingClientRect();
    const area = shown.getBoundingClientRect();
    const left = (area.left - win.left - region.left) * scale, top = (area.top - win.top - region.top) * scale;
    let differ = 0, inked = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const at = (y * image.width + x) * 4;
        const u = Math.floor((x - left) / scale), v = Math.floor((y - top) / scale);
        if (u >= 0 && v >= 0 && u < shown.width && v < shown.height) {
          const from = (v * shown.width + u) * 4;
          for (let k = 0; k < 3; ++k) if (png[at + k] !== drawing[from + k]) ++differ;
        } else if (png[at] < 96 && png[at + 1] < 96 && png[at + 2] < 96) {
          ++inked; // ticks and axis labels, outside the box
        }
      }
    }
    return { width: image.width, height: image.height, expected: [region.width * scale, region.height * scale],
             differ, inked };
  }, [Buffer.from(bytes).toString("base64"), scale]);
}

test("saving through the menu writes the form's CSV and SVG and the plot as shown, which it copies too", async () => {
  const o = await openPage(site, OWN_SIZE);
  const dir = await mkdtemp(join(tmpdir(), "balistra-page-"));
  try {
    const { page, faults } = o;
    await page.locator("[data-name='cmdcalcular']").click();
    const golden = new URL("../export/", import.meta.url);
    await saveThroughMenu(page, "savedata", join(dir, "datos.csv"));
    assert.ok((await readFile(join(dir, "datos.csv"))).equals(await readFile(new URL("default.csv", golden))));
    // The international form's type gives its ending, and the page writes that form.
    await saveThroughMenu(page, "savedata", join(dir, "datos.intl.csv"));
    assert.ok((await readFile(join(dir, "datos.intl.csv"))).equals(await readFile(new URL("default_intl.csv", golden))));
    await saveThroughMenu(page, "saveplot", join(dir, "grafica.svg"));
    assert.ok((await readFile(join(dir, "grafica.svg"))).equals(await readFile(new URL("default.svg", golden))));
    for (const [name, scale] of [["grafica.png", 1], ["grafica.2x.png", 2]]) {
      await saveThroughMenu(page, "saveplot", join(dir, name));
      const png = await checkPng(page, await readFile(join(dir, name)), scale);
      assert.deepEqual([png.width, png.height], png.expected, name);
      if (scale === 1) assert.equal(png.differ, 0, `${name}: the drawing as shown`);
      else assert.ok(png.differ > 0, `${name}: the curve at its own resolution, not the shown pixels doubled`);
      assert.ok(png.inked > 500 * scale * scale, `${name}: its ticks and labels (${png.inked} dark pixels)`);
    }
    // The picture at twice the size is the one a screen at twice the device pixel ratio
    // saves at its own size, pixel for pixel.
    const sharp = await openPage(site, { deviceScaleFactor: 2 });
    try {
      await sharp.page.locator("[data-name='cmdcalcular']").click();
      await saveThroughMenu(sharp.page, "saveplot", join(dir, "grafica.ratio2.png"));
      assert.deepEqual(faults, []);
    } finally {
      await sharp.close();
    }
    assert.equal(await page.evaluate(async (pair) => {
      const pixels = async (b64) => {
        const image = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]));
        const ctx = new OffscreenCanvas(image.width, image.height).getContext("2d");
        ctx.drawImage(image, 0, 0);
        return ctx.getImageData(0, 0, image.width, image.height).data;
      };
      const [a, b] = await Promise.all(pair.map(pixels));
      if (a.length !== b.length) return `sizes ${a.length} / ${b.length}`;
      let differ = 0;
      for (let i = 0; i < a.length; ++i) differ += a[i] !== b[i];
      return differ;
    }, await Promise.all(["grafica.2x.png", "grafica.ratio2.png"].map(async (f) =>
      (await readFile(join(dir, f))).toString("base64")))), 0, "at twice the size as at twice the ratio");
    // The picker asked as the desktop's dialog does.
    const asked = await page.evaluate(() => balistraPicker.asked.map((a) =>
      [a.suggestedName, a.excludeAcceptAllOption, a.types.map((t) => `${t.description} ${Object.values(t.accept)}`)]));
    assert.deepEqual(asked[0], ["trayectoria.csv", true, [
      "Datos CSV en español, con punto y coma y coma decimal (*.csv) .csv",
      "Datos CSV internacionales, con coma y punto decimal (*.intl.csv) .intl.csv"]]);
    assert.deepEqual(asked[2], ["grafica.png", true, ["Imagen PNG (*.png) .png",
      "Imagen PNG al doble de tamaño (*.2x.png) .2x.png", "Dibujo SVG (*.svg) .svg"]]);
    // "Copiar gráfica": the same picture on the clipboard, where the page may write one.
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await rightClickPlot(page);
    await clickItem(page, "copyplot");
    await page.evaluate(() => balistraScript.saved());
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const blob = await item.getType("image/png");
      return [...new Uint8Array(await blob.arrayBuffer())];
    });
    const png = await checkPng(page, Uint8Array.from(copied), 1);
    assert.deepEqual([png.width, png.height, png.differ], [...png.expected, 0]);
    // A cancelled picker does nothing.
    await saveThroughMenu(page, "savedata", null);
    // Without a picker, the browser downloads the file under the suggested name.
    await page.evaluate(() => { window.showSaveFilePicker = undefined; });
    await rightClickPlot(page);
    const [download] = await Promise.all([page.waitForEvent("download"), clickItem(page, "savedata")]);
    assert.equal(download.suggestedFilename(), "trayectoria.csv");
    assert.ok((await readFile(await download.path())).equals(await readFile(join(dir, "datos.csv"))));
    assert.deepEqual((await import("node:fs")).readdirSync(dir).sort(),
                     ["datos.csv", "datos.intl.csv", "grafica.2x.png", "grafica.png", "grafica.ratio2.png",
                      "grafica.svg"]);
    assert.equal(await page.evaluate(() => document.getElementById("message").open), false);
    assert.equal(await formFocus(page), "focus=cmdcalcular");
    assert.equal(await focused(page), "cmdcalcular");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
    await rm(dir, { recursive: true, force: true });
  }
});

test("a write that fails is told once, by the form, and the focus stays", async () => {
  const o = await openPage(site);
  const dir = await mkdtemp(join(tmpdir(), "balistra-page-"));
  try {
    const { page, faults } = o;
    const win = new PageWindow(page);
    await page.locator("[data-name='cmdcalcular']").click();
    const cases = [
      ["savedata", join(dir, "no", "datos.csv"), "la carpeta no existe"],
      ["saveplot", dir, "ese nombre es el de una carpeta"],
    ];
    for (const [command, file, reason] of cases) {
      await saveThroughMenu(page, command, file);
      await win.answerMessages();
      assert.equal(await focused(page), "cmdcalcular", file);
    }
    assert.deepEqual(win.messages, cases.map(([, file, reason]) =>
      `Error|No se pudo guardar el archivo «${file}».\r\nMotivo: ${reason}.`));
    assert.equal(await formFocus(page), "focus=cmdcalcular");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
    await rm(dir, { recursive: true, force: true });
  }
});

test("two messages from one click show one after the other, each over the window as it was", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    const win = new PageWindow(page);
    await win.click("cmdcalcular"); // a plot for the first message to show over
    await win.click("optb");
    await win.click("txtcos");
    await win.selectAll();
    await win.key(45); // "-"
    // Leaving the box for Calcular: its range check fails, then the calculation.
    await page.mouse.click(...await win.pointOver("cmdcalcular", true));
    const seen = [];
    for (;;) {
      const shown = await page.evaluate(() => {
        if (!document.getElementById("message").open) return null;
        const canvas = document.querySelector("[data-name='Dibu'] canvas");
        const px = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let ink = 0; // pixels unlike the first (the background)
        for (let i = 0; i < px.length; i += 4)
          if (px[i] !== px[0] || px[i + 1] !== px[1] || px[i + 2] !== px[2]) ++ink;
        return { text: document.getElementById("message-text").textContent, ink };
      });
      if (!shown) break;
      seen.push(shown);
      const ok = await page.locator("#message-ok").boundingBox();
      await page.mouse.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
    }
    const mismatch = "Imposible realizar cálculo.\r\nTipo de error: No coinciden los tipos";
    assert.deepEqual(seen.map((m) => m.text), [mismatch, mismatch]);
    assert.ok(seen[0].ink > 0, "the first message shows over the plot still drawn");
    assert.equal(seen[1].ink, 0, "the second shows over the plot the first one's handler erased");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("characters that come without a key go through the key path, beep included", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    const win = new PageWindow(page);
    const box = async () => [await value(page, "txtvinicial"),
                             await page.evaluate(() => balistraScript.beeps()),
                             (await win.model("txtvinicial")).split("\n")[0]];
    await win.click("txtvinicial");
    const cdp = await page.context().newCDPSession(page);
    // Each way in, then the same character as a key press: [text shown, beeps, form].
    const ways = [
      ["a screen keyboard's text (insertText), refused", () => page.keyboard.insertText("é"),
       ["30", 1, "txtvinicial.Text=30"]],
      ["a screen keyboard's text, taken", () => page.keyboard.insertText("5"),
       ["305", 1, "txtvinicial.Text=305"]],
      ["a dead key's composition, refused", async () => {
        await cdp.send("Input.imeSetComposition", { text: "\u00b4", selectionStart: 1, selectionEnd: 1 });
        await cdp.send("Input.insertText", { text: "é" });
      }, ["305", 2, "txtvinicial.Text=305"]],
      ["an input method's composition, taken", async () => {
        await cdp.send("Input.imeSetComposition", { text: "7", selectionStart: 1, selectionEnd: 1 });
        await cdp.send("Input.insertText", { text: "7" });
      }, ["3057", 2, "txtvinicial.Text=3057"]],
      ["a key press, refused as the others", () => page.keyboard.press("a"),
       ["3057", 3, "txtvinicial.Text=3057"]],
    ];
    for (const [name, act, expected] of ways) {
      await act();
      assert.deepEqual(await box(), expected, name);
    }
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

const PHONE = { viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true };

// What a phone's reader meets in the column: sizes of text and targets, the sections'
// order, and anything wider than the screen or cut.
const columnMetrics = (page) => page.evaluate(() => {
  const shown = (el) => el.getClientRects().length > 0 && !el.closest(".unseen");
  const win = document.getElementById("window");
  const texts = [...document.querySelectorAll("#frame *")].filter(shown).filter((el) =>
    el.matches(".textbox, button") ||
    [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()));
  const size = (el) => parseFloat(getComputedStyle(el).fontSize);
  const boxes = [...win.querySelectorAll(".textbox")];
  const targets = [...win.querySelectorAll(".textbox, button.command, label.choice, canvas")];
  const canvas = win.querySelector("[data-name='Dibu'] canvas");
  const sections = [...win.querySelectorAll(".section")].map((el) => {
    const r = el.getBoundingClientRect();
    return { name: el.dataset.section, top: r.top, bottom: r.bottom, left: r.left, right: r.right };
  });
  return {
    smallestText: Math.min(...texts.map(size)),
    smallestBoxText: Math.min(...boxes.map(size)),
    smallTargets: targets.map((el) => [el.closest("[data-name]").dataset.name, el.getBoundingClientRect()])
      .filter(([, r]) => r.width < 44 || r.height < 44).map(([name, r]) => `${name} ${r.width}x${r.height}`),
    pageWidth: document.documentElement.scrollWidth,
    plotWidth: canvas.getBoundingClientRect().width,
    plotPixels: canvas.width,
    // A box shows its whole text: nothing of it scrolled out of sight either way.
    cutBoxes: boxes.filter((el) => el.scrollWidth > el.clientWidth || el.scrollHeight > el.clientHeight)
      .map((el) => `${el.dataset.name} ${el.scrollWidth}x${el.scrollHeight} in ${el.clientWidth}x${el.clientHeight}: ${el.value}`),
    boxes: Object.fromEntries(boxes.map((el) => [el.dataset.name,
      { scroll: [el.scrollWidth, el.scrollHeight], client: [el.clientWidth, el.clientHeight] }])),
    outside: [...win.querySelectorAll("[data-kind]")].filter(shown).filter((el) => {
      const r = el.getBoundingClientRect();
      return r.left < 0 || r.right > innerWidth;
    }).map((el) => el.dataset.name),
    sections,
  };
});

test("a phone shows the window's column at 360 px; a tap is a click; a touch over the plot reads it", async () => {
  const o = await openPage(site, PHONE);
  try {
    const { page, faults } = o;
    const win = new PageWindow(page, { touch: true });
    await win.click("cmdcalcular");
    assert.equal(await value(page, "txtvuelo"), "5,82750274959999");
    const m = await columnMetrics(page);
    console.log(`360 px: smallest text ${m.smallestText} px, box text ${m.smallestBoxText} px, ` +
      `plot ${m.plotWidth.toFixed(1)} px wide (${m.plotPixels} device px), page ${m.pageWidth} px wide`);
    assert.ok(m.smallestText >= 12, `smallest text ${m.smallestText}`);
    assert.ok(m.smallestBoxText >= 16, `box text ${m.smallestBoxText}`);
    assert.deepEqual(m.smallTargets, [], "targets under 44x44 px");
    assert.ok(m.pageWidth <= 360, `no horizontal scrolling: ${m.pageWidth}`);
    assert.deepEqual(m.outside, [], "elements past the screen's edges");
    assert.ok(m.plotWidth >= 300, `plot ${m.plotWidth} px`);
    assert.ok(Math.abs(m.plotPixels - m.plotWidth * 3) <= 2, `the trace at the device's pixels: ${m.plotPixels}`);
    assert.deepEqual(m.cutBoxes, [], "boxes that cut their text");
    // The sections one under the other, in the window's reading order.
    assert.deepEqual(m.sections.map((sec) => sec.name), ["position", "velocity", "acceleration",
      "commands", "results", "plot", "converter", "address"]);
    m.sections.slice(1).forEach((sec, i) =>
      assert.ok(sec.top >= m.sections[i].bottom - 0.5, `${sec.name} below ${m.sections[i].name}`));
    // A pinch zoom draws the trace again at the zoomed resolution.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setPageScaleFactor", { pageScaleFactor: 2 });
    await page.waitForFunction((before) =>
      document.querySelector("[data-name='Dibu'] canvas").width >= 2 * before - 2, m.plotPixels);
    await cdp.send("Emulation.setPageScaleFactor", { pageScaleFactor: 1 });

    const plot = await page.locator("[data-name='Dibu'] canvas").boundingBox();
    const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
    await win.click("cmdborrar");
    await win.click("cmdcalcular");
    await page.locator("[data-name='Dibu'] canvas").scrollIntoViewIfNeeded();
    const on = await page.locator("[data-name='Dibu'] canvas").boundingBox();
    await touch("touchStart", on.x + 20, on.y + 20);
    await touch("touchMove", on.x + on.width / 2, on.y + on.height / 2);
    const readout = await page.locator("[data-name='lblmouse']").textContent();
    await touch("touchEnd");
    assert.match(readout, /^Posición: 04[34],\d{2,4} {2}, {2}02[67],\d{2,4}$/);
    assert.ok(plot.width >= 300);
    // A long press on the plot opens its menu, and is no tap: the focus stays.
    await touch("touchStart", on.x + 40, on.y + 40);
    await new Promise((done) => setTimeout(done, 800));
    await touch("touchEnd");
    assert.equal((await menu(page)).open, true);
    assert.deepEqual(await offered(page), ["Copiar gráfica", "Guardar gráfica…", "Guardar datos…",
                                           "Copiar tabla de valores", "Copiar resultados"]);
    const box = await page.locator("#plot-menu").boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= 360, `the menu fits: ${JSON.stringify(box)}`);
    assert.equal(await formFocus(page), "focus=cmdcalcular");
    await page.keyboard.press("Escape");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// The boxes as assistive technology has them: role, name, value and states.
const boxesAsRead = async (page) => {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  return nodes.filter((n) => n.role?.value === "textbox").map((n) => [n.name?.value, n.value?.value,
    ...(n.properties ?? []).filter((p) => ["readonly", "multiline", "disabled", "focused"].includes(p.name))
      .map((p) => `${p.name}=${p.value.value}`).sort()].join(" | "));
};

test("the column's boxes show their whole texts, wrapped, and are read and used as the window's", async () => {
  const o = await openPage(site, PHONE);
  try {
    const { page, faults } = o;
    const win = new PageWindow(page, { touch: true });
    await win.click("txtangulo");
    await win.selectAll();
    await page.keyboard.type("-37,3");
    await win.click("cmdcalcular");
    const equation = "(+23,8642044256469t  ,  15-18,1796520079713t-4,9t²)";
    assert.equal(await value(page, "txtrfinal"), equation);
    const m = await columnMetrics(page);
    const most = Math.max(...Object.values(m.boxes).map((b) => b.scroll[0] - b.client[0]));
    const { scroll, client } = m.boxes.txtrfinal;
    console.log(`360 px, angle -37,3: the equation's box scrolls ${scroll.join("x")} in ${client.join("x")} px, ` +
      `the most any box's text passes its width ${most} px, smallest text ${m.smallestText} px, ` +
      `box text ${m.smallestBoxText} px, targets under 44 px: ${m.smallTargets.length}`);
    assert.deepEqual(m.cutBoxes, [], "boxes that cut their text");
    assert.ok(m.smallestBoxText >= 16, `box text ${m.smallestBoxText}`);
    assert.deepEqual(m.smallTargets, [], "targets under 44x44 px");
    assert.ok(m.pageWidth <= 360, `no horizontal scrolling: ${m.pageWidth}`);
    assert.deepEqual(m.outside, [], "elements past the screen's edges");

    // A tap on the wrapped equation leaves the caret at the end of its text, and a key
    // the box handles goes back to the form: Shift+Left selects its last character,
    // which the form copies.
    await win.click("txtrfinal");
    assert.equal(await focused(page), "txtrfinal");
    const caret = () => page.evaluate(() => {
      const box = document.activeElement;
      return [box.selectionStart, box.selectionEnd];
    });
    assert.deepEqual(await caret(), [equation.length, equation.length]);
    await page.keyboard.press("Shift+ArrowLeft");
    await page.keyboard.press("Control+KeyC");
    assert.equal(await page.evaluate(() => balistraScript.clipboard()), ")");
    // A character typed replaces it, as the form types it.
    await page.keyboard.type("7");
    const typed = `${equation.slice(0, -1)}7`;
    assert.equal(await value(page, "txtrfinal"), typed);
    await page.keyboard.press("Shift+ArrowLeft");

    // The boxes read as the window's (one-line text boxes, read-only where the window's
    // are), with the same texts; 785 px wide the window's own boxes are back, the focus
    // and the selection kept.
    const column = await boxesAsRead(page);
    assert.ok(column.some((b) => b.startsWith(`Posición final m | ${typed} | `) && b.includes("focused=true")),
              column.join("\n"));
    assert.ok(column.every((b) => b.includes("multiline=false")), column.join("\n"));
    await page.setViewportSize({ width: 785, height: 780 });
    await page.waitForFunction(() =>
      [...document.querySelectorAll("#window .textbox")].every((el) => el.tagName === "INPUT"));
    assert.deepEqual(await caret(), [typed.length - 1, typed.length]);
    assert.deepEqual(await boxesAsRead(page), column);

    await page.setViewportSize({ width: 360, height: 780 });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Runtime.evaluate", { expression: await axeSource() });
    const { violations } = await page.evaluate((options) => axe.run(document, options), AXE_OPTIONS);
    assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`), [],
                     "axe-core, the column with a wrapped result");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// axe-core's findings on the page as it is (it goes in through the debugger: the page's
// policy refuses a script written in).
async function audit(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Runtime.evaluate", { expression: await axeSource() });
  await cdp.detach();
  const { violations } = await page.evaluate((options) => axe.run(document, options), AXE_OPTIONS);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`);
}

// Screens a student meets: the phone held upright and sideways, a tablet, a laptop.
const SCREENS = {
  "320x640 phone": { viewport: { width: 320, height: 640 }, deviceScaleFactor: 2, hasTouch: true },
  "360x780 phone": PHONE,
  "600x960 phone": { viewport: { width: 600, height: 960 }, deviceScaleFactor: 2, hasTouch: true },
  "784x600 touch": { viewport: { width: 784, height: 600 }, deviceScaleFactor: 1, hasTouch: true },
  "780x360 phone sideways": { viewport: { width: 780, height: 360 }, deviceScaleFactor: 3, hasTouch: true },
  "800x1280 tablet": { viewport: { width: 800, height: 1280 }, deviceScaleFactor: 2, hasTouch: true },
};
// The first row of the results' section, and the scroll of the page.
const resultsInView = (page) => page.evaluate(() => {
  const row = document.querySelector(".section[data-section='results'] .row").getBoundingClientRect();
  return { inView: row.top >= 0 && row.bottom <= innerHeight, top: row.top, scrollY };
});

for (const [screen, options] of Object.entries(SCREENS)) {
  test(`a tap on Calcular brings the results into view, the focus kept; a key leaves the page: ${screen}`,
    async () => {
    const o = await openPage(site, options);
    try {
      const { page, faults } = o;
      const win = new PageWindow(page, { touch: true });
      await win.click("cmdcalcular");
      assert.equal(await value(page, "txtvuelo"), "5,82750274959999");
      const tapped = await resultsInView(page);
      assert.ok(tapped.inView, `the first result row at ${tapped.top} px`);
      assert.equal(await focused(page), "cmdcalcular", "the button keeps the focus");
      // The same button by the keyboard: the page stays where the reader has it.
      await page.evaluate(() => scrollTo(0, 0));
      await page.keyboard.press("Enter");
      await page.keyboard.press("Alt+KeyC");
      assert.equal((await resultsInView(page)).scrollY, 0);
      assert.equal(await focused(page), "cmdcalcular");
      assert.deepEqual(await audit(page), [], "axe-core");
      assert.deepEqual(faults, []);
    } finally {
      await o.close();
    }
  });
}

// The plot's figure as drawn: its axes' labels that show (with their boxes), the pairs
// of them that overlap, and the plot's width.
const figureDrawn = (page) => page.evaluate(() => {
  const labels = [...document.querySelectorAll("#window .figure .label")].filter((el) =>
    el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden" && el.textContent.trim());
  const boxes = labels.map((el) => [el.dataset.name, el.getBoundingClientRect()]);
  const overlaps = [];
  boxes.forEach(([a, r], i) => boxes.slice(i + 1).forEach(([b, q]) => {
    if (Math.min(r.right, q.right) - Math.max(r.left, q.left) > 0.5 &&
        Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top) > 0.5) overlaps.push(`${a} ${b}`);
  }));
  return { shown: boxes.map(([name]) => name), overlaps,
           smallestText: Math.min(...labels.map((el) => parseFloat(getComputedStyle(el).fontSize))),
           plotWidth: document.querySelector("[data-name='Dibu'] canvas").getBoundingClientRect().width,
           pageWidth: document.documentElement.scrollWidth, room: innerWidth };
});

for (const [screen, options] of Object.entries(SCREENS)) {
  test(`a launch of 1E11 m/s: its axes' labels stand apart, each extent shown, nothing wider than the screen: ${screen}`,
    async () => {
    const o = await openPage(site, options);
    try {
      const { page, faults } = o;
      const win = new PageWindow(page, { touch: true });
      await win.click("txtvinicial");
      await win.selectAll();
      await page.keyboard.type("100000000000");
      await win.click("cmdcalcular");
      assert.equal(await value(page, "txtvuelo"), "17673987832,3355");
      const m = await figureDrawn(page);
      console.log(`${screen}, 1E11 m/s: plot ${m.plotWidth.toFixed(1)} px wide, page ${m.pageWidth} px, ` +
        `${m.shown.length} labels shown, ${m.overlaps.length} overlapping`);
      assert.deepEqual(m.overlaps, [], "labels that overlap");
      assert.ok(m.pageWidth <= m.room, `no horizontal scrolling: ${m.pageWidth}`);
      assert.ok(m.smallestText >= 12, `smallest label ${m.smallestText}`);
      // Upright, 360 px and wider, the plot keeps the phone's 300 px (sideways the
      // screen's height holds it, its labels and readout on the screen with it).
      const { width, height } = options.viewport;
      if (width >= 360 && height > width) assert.ok(m.plotWidth >= 300, `plot ${m.plotWidth} px`);
      // The extents of both axes, and the origins' "0" and the units.
      for (const name of ["lblx(13)", "blbt(12)", "lblescalay", "lblescalax(13)", "Label23", "Label27"])
        assert.ok(m.shown.includes(name), `${name} shown: ${m.shown.join(" ")}`);
      assert.equal(await page.locator("[data-name='lblx(13)']").textContent(),
                   (await page.evaluate(() => balistraScript.model("lblx(13)"))).trim().split("=").pop());
      assert.deepEqual(await audit(page), [], "axe-core");
      assert.deepEqual(faults, []);
    } finally {
      await o.close();
    }
  });
}

test("sideways, the plot and its readout fit the screen; a swipe on it scrolls, a drag reads it", async () => {
  const o = await openPage(site, SCREENS["780x360 phone sideways"]);
  try {
    const { page, faults } = o;
    const win = new PageWindow(page, { touch: true });
    await win.click("cmdcalcular");
    const canvas = page.locator("[data-name='Dibu'] canvas");
    await canvas.scrollIntoViewIfNeeded();
    const plot = await canvas.boundingBox();
    const readout = await page.locator("[data-name='lblmouse']").boundingBox();
    console.log(`780x360: plot ${plot.width.toFixed(1)}x${plot.height.toFixed(1)} px, readout ${readout.height} px high`);
    assert.ok(plot.height <= 360 - readout.height, `plot ${plot.height} px high`);
    assert.ok(readout.y + readout.height - plot.y <= 360, "the plot and its readout on one screen");
    // A swipe up that starts on the plot moves the page.
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
    const before = await page.evaluate(() => scrollY);
    const x = plot.x + plot.width / 2;
    await touch("touchStart", x, plot.y + plot.height - 20);
    for (let i = 1; i <= 10; ++i) await touch("touchMove", x, plot.y + plot.height - 20 - 15 * i);
    await touch("touchEnd");
    await page.waitForFunction((y) => scrollY > y, before);
    // A finger that moves sideways over it reads it.
    const on = await canvas.boundingBox();
    const y = on.y + on.height / 2;
    await touch("touchStart", on.x + 20, y);
    for (const x of [60, 120, 180]) await touch("touchMove", on.x + x, y);
    assert.match(await page.locator("[data-name='lblmouse']").textContent(), /^Posición: /);
    await touch("touchEnd");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// What the window shows at a size: its smallest text and plot as drawn, in CSS px.
const drawnWindow = (page) => page.evaluate(() => {
  const frame = document.getElementById("frame");
  const scale = frame.getBoundingClientRect().width / frame.offsetWidth;
  const shown = (el) => el.getClientRects().length > 0 && !el.closest(".unseen");
  const texts = [...frame.querySelectorAll("*")].filter(shown).filter((el) => el.matches(".textbox, button") ||
    [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()));
  const canvas = document.querySelector("[data-name='Dibu'] canvas");
  const r = frame.getBoundingClientRect();
  return { scale, smallestText: Math.min(...texts.map((el) => parseFloat(getComputedStyle(el).fontSize))) * scale,
           plotWidth: canvas.getBoundingClientRect().width, plotPixels: canvas.width,
           frame: [r.right, r.bottom], room: [innerWidth, innerHeight], transform: frame.style.transform };
});

for (const [screen, options] of [
  ["1280x800", { viewport: { width: 1280, height: 800 } }],
  ["1920x1080", { viewport: { width: 1920, height: 1080 } }],
  ["800x1280 tablet", SCREENS["800x1280 tablet"]],
]) test(`the window drawn as large as the screen allows, its text at least 12 px: ${screen}`, async () => {
  const o = await openPage(site, options);
  try {
    const { page, faults } = o;
    await new PageWindow(page, { touch: !!options.hasTouch }).click("cmdcalcular");
    const m = await drawnWindow(page);
    const ratio = options.deviceScaleFactor ?? 1;
    console.log(`${screen}: scale ${m.scale.toFixed(3)}, smallest text ${m.smallestText.toFixed(2)} px, ` +
      `plot ${m.plotWidth.toFixed(1)} px wide (${m.plotPixels} device px)`);
    assert.ok(m.smallestText >= 12, `smallest text ${m.smallestText}`);
    assert.ok(m.plotWidth >= 450, `plot ${m.plotWidth}`);
    assert.ok(Math.abs(m.plotPixels - m.plotWidth * ratio) <= 2, `the trace at the device's pixels: ${m.plotPixels}`);
    if (m.scale !== 1) {
      // The window fits the screen, as large as fits: one of its edges at the margin.
      assert.ok(m.frame[0] <= m.room[0] && m.frame[1] <= m.room[1], JSON.stringify(m));
      assert.ok(Math.min(m.room[0] - m.frame[0], m.room[1] - m.frame[1]) <= 9, JSON.stringify(m));
      // The browser's zoom (150 %: fewer CSS px, more device px for each) zooms the window.
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Emulation.setDeviceMetricsOverride", { width: Math.round(m.room[0] / 1.5),
        height: Math.round(m.room[1] / 1.5), deviceScaleFactor: 1.5 * ratio, mobile: false });
      await page.waitForFunction(() => devicePixelRatio !== 1);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
      assert.equal((await drawnWindow(page)).transform, m.transform);
    }
    assert.deepEqual(await audit(page), [], "axe-core");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("the column keeps the window's focus order; 784 px shows the column, 785 px the window", async () => {
  const tabs = async (options) => {
    const o = await openPage(site, options);
    try {
      const order = [await focused(o.page)];
      // The control with the focus is on the screen (the column is taller than it).
      const offScreen = [];
      for (let i = 0; i < 26; ++i) {
        await o.page.keyboard.press("Tab");
        order.push(await focused(o.page));
        if (await o.page.evaluate(() => {
          const r = document.activeElement.getBoundingClientRect();
          return r.top < 0 || r.bottom > innerHeight || r.left < 0 || r.right > innerWidth;
        })) offScreen.push(order.at(-1));
      }
      assert.deepEqual(offScreen, [], "focused off the screen");
      const placeNow = () => o.page.evaluate(() => {
        const box = document.querySelector("[data-name='txtkmh']");
        return [box.offsetWidth, box.offsetHeight, getComputedStyle(document.getElementById("window")).position];
      });
      const place = await placeNow();
      // One pixel narrower the column shows, and one pixel wider the window again, its
      // plot drawn at its own size.
      const plotPixels = () => o.page.evaluate(() => document.querySelector("[data-name='Dibu'] canvas").width);
      const { width, height } = o.page.viewportSize();
      if (width === 785) {
        await o.page.setViewportSize({ width: 784, height });
        assert.equal((await placeNow())[2], "static");
        assert.ok(await plotPixels() > 300);
        await o.page.setViewportSize({ width: 785, height });
        assert.deepEqual(await placeNow(), place);
        await o.page.waitForFunction(() => document.querySelector("[data-name='Dibu'] canvas").width === 309);
      }
      assert.deepEqual(o.faults, []);
      return { order, place };
    } finally {
      await o.close();
    }
  };
  const wide = await tabs({ viewport: { width: 785, height: 600 } });
  const phone = await tabs(PHONE);
  assert.deepEqual(phone.order, wide.order);
  assert.ok(new Set(wide.order).size > 15, wide.order.join(" "));
  // 785 px: the window's own boxes, in its own place.
  assert.deepEqual(wide.place, [49, 19, "relative"]);
  assert.notDeepEqual(phone.place, wide.place);
});

// xorshift32: the same events for the same seed.
function random(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return s / 0x100000000;
  };
}

test(`a seeded monkey of ${monkeyEvents} real events keeps the page in line with the form`, async () => {
  const o = await openPage(site);
  const { page, faults } = o;
  const win = new PageWindow(page);
  const rnd = random(Number(process.env.BALISTRA_MONKEY_SEED || 20240613));
  const pick = (list) => list[Math.floor(rnd() * list.length)];
  const keys = ["0", "1", "5", "9", ",", "-", "+", ".", "a", "E", " ", "Backspace", "Delete",
                "ArrowLeft", "ArrowRight", "Home", "End", "Shift+Home", "Enter", "Escape",
                "Control+KeyC", "Control+KeyV", "Control+KeyX"];
  const area = await page.locator("#window").boundingBox();
  // The elements hold what the form holds (beeps and messages are the page's own).
  const inLine = async (step) => {
    const model = await page.evaluate(() => balistraScript.model(""));
    const shown = new Map((await win.state()).split("\n").filter(Boolean)
      .map((l) => [l.slice(0, l.indexOf("=")), l.slice(l.indexOf("=") + 1)]));
    for (const line of model.split("\n")) {
      const key = line.slice(0, line.indexOf("="));
      if (!shown.has(key) || key === "beeps" || key === "clipboard") continue;
      assert.equal(shown.get(key), line.slice(key.length + 1), `after event ${step}: ${key}`);
    }
  };
  try {
    for (let i = 0; i < monkeyEvents; ++i) {
      const r = rnd();
      const x = area.x + rnd() * area.width, y = area.y + rnd() * area.height;
      if (r < 0.25) await page.mouse.click(x, y);
      else if (r < 0.45) await page.mouse.move(x, y);
      else if (r < 0.55) await page.keyboard.press(pick(["Tab", "Shift+Tab"]));
      else if (r < 0.6) await page.keyboard.press(pick(["Alt+KeyC", "Alt+KeyB", "Alt+Equal"]));
      else await page.keyboard.press(pick(keys));
      await win.answerMessages();
      if (i % 10 === 9 || i === monkeyEvents - 1) await inLine(i);
      assert.deepEqual(faults, [], `after event ${i}`);
    }
    // A paste of 1 MB: the page takes it and answers the next key.
    await win.click("txtkmh");
    await win.selectAll();
    await win.paste("7".repeat(1 << 20));
    await page.keyboard.press("End");
    await page.keyboard.press("Backspace");
    assert.equal((await value(page, "txtkmh")).length, (1 << 20) - 1);
    await inLine("paste");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// --- Focus, the audits, offline, and the browser's keys ---------------------------------

// The pixels of an element and a margin of 4 px around it (the caret hidden).
const shot = async (page, selector) => {
  const r = await page.locator(selector).boundingBox();
  return page.screenshot({ clip: { x: r.x - 4, y: r.y - 4, width: r.width + 8, height: r.height + 8 } });
};

for (const width of [1024, 360]) {
  test(`an empty box and the plot show that they hold the focus, ${width} px wide`, async () => {
    const o = await openPage(site, { viewport: { width, height: 700 } });
    try {
      const { page, faults } = o;
      const win = new PageWindow(page);
      // The km/h box, emptied; the focus on it, then on the button beside it.
      const box = "[data-name='txtkmh']";
      await win.click("txtkmh");
      await win.selectAll();
      await page.keyboard.press("Delete");
      assert.equal(await value(page, "txtkmh"), "");
      const ring = (selector) => page.evaluate((s) => {
        const style = getComputedStyle(document.querySelector(s));
        return style.outlineStyle === "none" ? 0 : parseFloat(style.outlineWidth);
      }, selector);
      for (const [selector, name, away] of [[box, "txtkmh", "cmdigual"],
                                            ["[data-name='Dibu'] canvas", "Dibu", "cmdigual"]]) {
        await page.locator(selector).focus();
        assert.equal(await focused(page), name);
        const withFocus = await shot(page, selector);
        assert.ok(await ring(selector) >= 2, `${name} has a ring`);
        await page.locator(`[data-name='${away}']`).focus();
        assert.equal(await focused(page), away);
        assert.equal(await ring(selector), 0, `${name} without the focus has none`);
        assert.notDeepEqual(await shot(page, selector), withFocus, `${name} looks focused`);
      }
      // The plot's ring is drawn over its picture, 2 px on the screen however the window is
      // scaled: the canvas's own pixels change.
      const canvas = "[data-name='Dibu'] canvas";
      const inside = async () => {
        const r = await page.locator(canvas).boundingBox();
        return page.screenshot({ clip: { x: r.x, y: r.y, width: 4, height: r.height } });
      };
      const without = await inside();
      await page.locator(canvas).focus();
      assert.notDeepEqual(await inside(), without);
      assert.deepEqual(faults, []);
    } finally {
      await o.close();
    }
  });
}

for (const [arrangement, options] of [
  ["the window", {}],
  ["the phone's column", PHONE],
  ["the phone held sideways", SCREENS["780x360 phone sideways"]],
  ["an upright tablet", SCREENS["800x1280 tablet"]],
  ["the window grown at 1280x800", { viewport: { width: 1280, height: 800 } }],
]) test(
  `landmark, heading, results announced once, the plot described; axe-core finds nothing: ${arrangement}`,
  async () => {
  const o = await openPage(site, options);
  try {
    const { page, faults } = o;
    // The page's policy refuses a script written in: axe goes in through the debugger.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Runtime.evaluate", { expression: await axeSource() });
    const audit = async (state) => {
      const { violations } = await page.evaluate((options) => axe.run(document, options), AXE_OPTIONS);
      assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`), [],
                       `axe-core, ${state}`);
    };
    assert.equal(await page.locator("main").count(), 1);
    assert.equal(await page.locator("h1").textContent(), await page.title());
    const status = page.locator("[role='status'][aria-live='polite']");
    assert.equal(await status.count(), 1);
    assert.equal(await page.locator("#window [aria-live]").count(), 0, "the readout is no live region");
    const description = async () => page.evaluate(() => {
      const c = document.querySelector("[data-name='Dibu'] canvas");
      return document.getElementById(c.getAttribute("aria-describedby")).textContent;
    });
    assert.doesNotMatch(await description(), /Alcance/);
    await audit("before a calculation");

    // The results are announced once for each calculation; the pointer's readout never.
    const said = [];
    await page.exposeFunction("balistraHeard", (text) => said.push(text));
    await page.evaluate(() => new MutationObserver(() => {
      const t = document.querySelector("[role='status']").textContent;
      if (t) balistraHeard(t);
    }).observe(document.querySelector("[role='status']"), { childList: true, characterData: true, subtree: true }));
    await page.keyboard.press("Alt+KeyC");
    await page.locator("[data-name='Dibu'] canvas").scrollIntoViewIfNeeded();
    const plot = await page.locator("[data-name='Dibu'] canvas").boundingBox();
    for (let i = 0; i < 5; ++i) await page.mouse.move(plot.x + 20 + 30 * i, plot.y + 40);
    await page.evaluate(() => new Promise((done) => setTimeout(done, 50)));
    assert.deepEqual(said, [`Tiempo de vuelo en segundos: ${await value(page, "txtvuelo")} s. ` +
      `Alcance: ${await value(page, "txtalcance")} m. Altura máxima: ${await value(page, "txtaltura")} m. ` +
      `Velocidad en el impacto: módulo: ${await value(page, "txtmodulo")} m/s.`]);
    assert.equal(await description(), `Trayectoria del proyectil. Alcance: ${await value(page, "txtalcance")} m. ` +
      `Altura máxima: ${await value(page, "txtaltura")} m.`);
    await audit("after a calculation");
    await rightClickPlot(page);
    assert.equal((await menu(page)).open, true);
    await audit("with the plot's menu open");
    await page.keyboard.press("Escape");
    // A message: a calculation that fails.
    await page.locator("[data-name='txtaccelinicial(1)']").click();
    await page.keyboard.press("Home");
    await page.keyboard.press("Shift+End");
    await page.keyboard.type("0");
    await page.keyboard.press("Alt+KeyC");
    assert.equal(await page.evaluate(() => document.getElementById("message").open), true);
    await audit("with a message open");
    await page.keyboard.press("Enter");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// The width and height of a PNG, from its header.
const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

test("the page installs: its manifest is valid and linked, its icons are the sizes it says", async () => {
  const o = await openPage(site, { script: false });
  try {
    const { page, url, faults } = o;
    const cdp = await page.context().newCDPSession(page);
    const { url: manifestUrl, errors, data } = await cdp.send("Page.getAppManifest");
    assert.equal(manifestUrl, new URL("manifest.webmanifest", url).href);
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.lang, "es");
    assert.equal(manifest.short_name, "Balistra");
    assert.match(manifest.name, /^Balistra: /);
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.start_url, "./");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    const purposes = [];
    for (const icon of manifest.icons) {
      const response = await page.request.get(new URL(icon.src, manifestUrl).href);
      assert.equal(response.headers()["content-type"], "image/png");
      const [w, h] = pngSize(await response.body());
      assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      purposes.push(`${icon.purpose} ${icon.sizes}`);
    }
    assert.deepEqual(purposes.sort(), ["any 192x192", "any 512x512", "maskable 512x512"]);
    const response = await page.request.get(new URL("manifest.webmanifest", url).href);
    assert.match(response.headers()["content-type"], /^application\/manifest\+json/);
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("offline, a reload shows the window from the worker's cache and calculates", async () => {
  const o = await openPage(site, { script: false });
  try {
    const { page, faults } = o;
    const cacheName = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return (await caches.keys()).filter((n) => n.startsWith("balistra-"));
    });
    const [name] = await cacheName();
    const worker = await readFile(join(site, "sw.js"), "utf8");
    assert.ok(worker.includes(JSON.stringify(name)), `the built worker names ${name}`);
    await page.context().setOffline(true);
    await page.reload();
    await page.waitForSelector("html[data-ready='1']", { timeout: 30000 });
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await page.keyboard.press("Alt+KeyC");
    assert.equal(await value(page, "txtvuelo"), "5,82750274959999");
    assert.deepEqual(await cacheName(), [name]);
    // Every request was the page's own, and none failed.
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("the address carries the launch: a link fills the window and calculates, offline too", async () => {
  const o = await openPage(site, { script: false });
  try {
    const { page, url, faults } = o;
    const bare = url.split("#")[0];
    const hash = () => page.evaluate(() => location.hash);
    const messageText = () => page.evaluate(() => {
      const d = document.getElementById("message");
      return d.open ? document.getElementById("message-text").textContent : null;
    });
    // Every calculation puts its launch in the address, in place.
    await page.keyboard.press("Alt+KeyC");
    assert.equal(await hash(), "#v1;vel=modulo;dir=angulo;x0=0;y0=15;vx=0;vy=0;v=30;ang=60;sen=1;cos=0;" +
      "ax=0;ay=-9,8;grafica=si");
    // A link opened in a new page, served by the worker with no network.
    const launch = "v1;vel=modulo;dir=angulo;x0=0;y0=0;vx=0;vy=0;v=20;ang=45;sen=1;cos=0;ax=0;ay=-9,8;grafica=si";
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.context().setOffline(true);
    await page.goto("about:blank");
    await page.goto(`${bare}#${launch}`);
    await page.waitForSelector("html[data-ready='1']", { timeout: 30000 });
    assert.equal(await value(page, "txtvinicial"), "20");
    assert.equal(await value(page, "txtvuelo"), "2,88615012729203");
    assert.equal(await hash(), `#${launch}`);
    assert.equal(await messageText(), null);
    // Another launch in the same page's address (a link pasted there) opens too.
    await page.evaluate((l) => { location.hash = l; }, launch.replace("v=20", "v=10"));
    await page.waitForFunction(() => document.querySelector('[data-name="txtvinicial"]').value === "10");
    // A fragment that is no launch: the default window, and why, once.
    await page.goto("about:blank");
    await page.goto(`${bare}#hola`);
    await page.waitForSelector("html[data-ready='1']", { timeout: 30000 });
    await page.waitForFunction(() => document.getElementById("message").open);
    assert.equal(await messageText(),
      "No se pudo abrir el lanzamiento.\r\nMotivo: no es un lanzamiento de Balistra (empieza por «hola»).");
    await page.keyboard.press("Enter");
    assert.equal(await messageText(), null);
    assert.equal(await value(page, "txtvinicial"), "30");
    assert.equal(await value(page, "txtvuelo"), "");
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// The files a first visit asks the server for, and how often; with the service worker
// or without one.
async function firstVisit(serviceWorkers) {
  const { server, url } = await serve(site, 0, "127.0.0.1");
  const asked = new Map();
  server.on("request", (req) => {
    const path = new URL(req.url, url).pathname;
    asked.set(path, (asked.get(path) ?? 0) + 1);
  });
  const browser = await launchBrowser();
  try {
    const page = await (await browser.newContext({ serviceWorkers })).newPage();
    await page.goto(url);
    await page.waitForSelector("html[data-ready='1']");
    // With the worker: every file of its list kept once it is ready.
    const kept = serviceWorkers === "block" ? [] : await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open((await caches.keys()).find((n) => n.startsWith("balistra-")));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    return { asked, kept };
  } finally {
    await browser.close();
    await new Promise((done) => server.close(done));
  }
}

test("the first visit downloads each file once: the worker keeps what the page loaded", async () => {
  const page = await firstVisit("block");
  const { asked, kept } = await firstVisit("allow");
  assert.ok(kept.includes("/core.wasm") && kept.includes("/style.css") && kept.includes("/"), kept.join(" "));
  // Each file once, the page's own and those only the worker keeps; the page alone
  // too (the tab's icon and the title bar's picture are one download).
  for (const [visit, files] of [["with the worker", asked], ["without one", page.asked]]) {
    const more = [...files].filter(([, n]) => n > 1).map(([path, n]) => `${path} ${n}x`);
    assert.deepEqual(more, [], `files downloaded again, ${visit}`);
  }
  assert.ok(page.asked.has("/icon.svg"), "the tab's icon");
});

test("a new build's worker replaces the cached site, drops the old cache and the page offers the update", async () => {
  const copy = await mkdtemp(join(tmpdir(), "balistra-site-"));
  await cp(site, copy, { recursive: true });
  const o = await openPage(copy, { script: false });
  try {
    const { page, faults } = o;
    const cacheNames = () =>
      page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith("balistra-")));
    await page.evaluate(() => navigator.serviceWorker.ready);
    const [old] = await cacheNames();
    const notice = page.locator("#update");
    assert.equal(await notice.isVisible(), false, "a first visit offers nothing");
    // The next build: a file changed, so the worker has a new cache name.
    const worker = await readFile(join(copy, "sw.js"), "utf8");
    await writeFile(join(copy, "sw.js"), worker.replace(JSON.stringify(old), '"balistra-next"'));
    const style = await readFile(join(copy, "style.css"), "utf8");
    await writeFile(join(copy, "style.css"), `${style}\n/* next */\n`);
    await page.reload();
    await page.waitForSelector("html[data-ready='1']");
    // The new worker installs beside the page, then takes over and drops the old cache.
    for (let i = 0; i < 200 && (await cacheNames()).join() !== "balistra-next"; ++i)
      await new Promise((done) => setTimeout(done, 100));
    assert.deepEqual(await cacheNames(), ["balistra-next"]);
    // The page the old worker served offers the new build, in Spanish, once, politely.
    await notice.waitFor({ state: "visible" });
    assert.equal(await notice.getAttribute("aria-labelledby"), "update-text");
    assert.equal(await page.locator("#update-text").textContent(), "Hay una versión nueva de Balistra.");
    assert.equal(await page.locator("[role='status']").textContent(), "Hay una versión nueva de Balistra.");
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Runtime.evaluate", { expression: await axeSource() });
    const { violations } = await page.evaluate((options) => axe.run(document, options), AXE_OPTIONS);
    assert.deepEqual(violations.map((v) => v.id), [], "axe-core, with the update offered");
    // The keys reach the offer where the window's focus cycle closes, from either end,
    // and go on into the window from it (Escape back where the form's focus waits);
    // Enter presses it.
    const onOffer = () => page.evaluate(() => document.activeElement === document.getElementById("update-reload"));
    const cycle = [];
    while (!(await onOffer()) && cycle.length < 40) {
      await page.keyboard.press("Tab");
      cycle.push(await focused(page));
    }
    assert.ok(await onOffer(), `Tab reaches the offer: ${cycle.join(" ")}`);
    const last = cycle.at(-2);
    const onClose = () => page.evaluate(() => document.activeElement === document.getElementById("update-close"));
    await page.keyboard.press("Tab");
    assert.ok(await onClose(), "then its close button");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "txtrx0");
    await page.keyboard.press("Shift+Tab");
    assert.ok(await onClose(), "Shift+Tab reaches it from the window's first control");
    await page.keyboard.press("Shift+Tab");
    assert.ok(await onOffer());
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(page), last);
    await page.keyboard.press("Tab");
    assert.ok(await onOffer(), "and Tab from its last");
    await page.keyboard.press("Escape");
    assert.equal(await focused(page), "txtrx0");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    assert.ok(await onOffer());
    assert.equal(await page.getByRole("button", { name: "Actualizar" }).getAttribute("aria-describedby"),
                 "update-text");
    // The notice stands above the window and covers none of its controls, at a phone's
    // width too.
    for (const width of [1024, 360]) {
      await page.setViewportSize({ width, height: 700 });
      const covered = await page.evaluate(() => {
        const n = document.getElementById("update").getBoundingClientRect();
        return [...document.querySelectorAll("#window [data-name]")].filter((el) => {
          const r = el.getBoundingClientRect();
          return r.width > 0 && r.left < n.right && n.left < r.right && r.top < n.bottom && n.top < r.bottom;
        }).map((el) => el.dataset.name);
      });
      assert.deepEqual(covered, [], `${width} px: controls under the notice`);
    }
    await page.setViewportSize({ width: 1024, height: 600 });
    // Closed, the notice goes and the keys are back in the window.
    await page.locator("#update-close").click();
    assert.equal(await notice.isVisible(), false, "closed");
    assert.equal(await focused(page), last, "where the form's focus waited");
    // (shown again for the rest of the walk)
    await page.evaluate(() => (document.getElementById("update").hidden = false));
    await page.keyboard.press("Tab");
    assert.ok(await onOffer());
    await Promise.all([page.waitForEvent("framenavigated"), page.keyboard.press("Enter")]);
    await page.waitForSelector("html[data-ready='1']");
    assert.match(await page.evaluate(async () => (await fetch("style.css")).text()), /\/\* next \*\/\n$/);
    assert.equal(await notice.isVisible(), false, "the new site offers nothing");
    await page.context().setOffline(true);
    await page.reload();
    await page.waitForSelector("html[data-ready='1']");
    assert.match(await page.evaluate(async () => (await fetch("style.css")).text()), /\/\* next \*\/\n$/);
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
    await rm(copy, { recursive: true, force: true });
  }
});

test("the browser keeps the keys the window does not use", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    await page.evaluate(() => {
      globalThis.balistraKeys = [];
      // Last to hear each key (the window, the bubbling phase): whether the page took it.
      window.addEventListener("keydown", (e) => {
        if (!["Control", "Alt", "Shift", "Meta"].includes(e.key)) balistraKeys.push(e.defaultPrevented);
      });
    });
    // In a box and on the plot, where the window takes most keys.
    for (const where of ["[data-name='txtrx0']", "[data-name='Dibu'] canvas"]) {
      await page.locator(where).focus();
      for (const chord of ["Control+Equal", "Control+Minus", "Control+Digit0", "Control+KeyF",
                           "Control+KeyL", "Alt+KeyD", "Alt+KeyF", "Alt+KeyE"]) {
        await page.evaluate(() => (balistraKeys.length = 0));
        await page.keyboard.press(chord);
        assert.deepEqual(await page.evaluate(() => balistraKeys), [false], `${chord} in ${where}`);
      }
    }
    // What the window does take stays taken: its access keys.
    await page.evaluate(() => (balistraKeys.length = 0));
    await page.keyboard.press("Alt+KeyB");
    assert.deepEqual(await page.evaluate(() => balistraKeys), [true]);
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

// --- The system's clipboard --------------------------------------------------------------

test("Ctrl+V at a box that takes any key pastes the system's clipboard, as the desktop does", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    const win = new PageWindow(page);
    await page.keyboard.press("Alt+KeyC");
    for (const [name, clip, shown] of [
      ["txtmin", "1,5 min", "1,5 min"], // takes any key: the system's text goes in
      ["txtrx0", "7", "0"],             // filtered: the filter refuses Ctrl+V
    ]) {
      await page.evaluate((t) => navigator.clipboard.writeText(t), clip);
      await win.click(name);
      await win.selectAll();
      await page.keyboard.press("Control+KeyV");
      assert.equal(await value(page, name), shown, name);
      assert.ok((await page.evaluate((n) => balistraScript.model(n), name)).split("\n")
        .includes(`${name}.Text=${shown}`), `the form's ${name}`);
    }
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("\"Copiar resultados\" and \"Copiar tabla de valores\" put their tables on the clipboard as text and as HTML", async () => {
  const o = await openPage(site);
  try {
    const { page, faults } = o;
    await page.keyboard.press("Alt+KeyC");
    const read = () => page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const out = {};
      for (const type of item.types) out[type] = await (await item.getType(type)).text();
      return out;
    });
    const copies = [
      { name: "the results", key: "Control+Shift+KeyR", text: /^Alcance\t87,412541244\tm$/m,
        html: /<td>Alcance<\/td><td>87,412541244<\/td><td>m<\/td>/ },
      { name: "the values along the flight", key: "Control+Shift+KeyA",
        text: /^Impacto\t5,82750274959999\t87,412541244\t0\t15\t-31,1287648325468\t34,554305086342$/m,
        html: /<td>Altura máxima<\/td><td>2,65109817485032<\/td>/ },
    ];
    for (const copy of copies) {
      await page.keyboard.press(copy.key);
      const expected = await page.evaluate(() => balistraScript.clipboard());
      let got = {};
      for (let i = 0; i < 50 && !(got["text/html"] && got["text/plain"] === expected); ++i) got = await read();
      assert.equal(got["text/plain"], expected, copy.name);
      assert.match(got["text/plain"], copy.text, copy.name);
      assert.match(got["text/html"], copy.html, copy.name);
    }
    assert.deepEqual(faults, []);
  } finally {
    await o.close();
  }
});

test("the site's files are also written precompressed, each copy its file's bytes", async () => {
  const { brotliDecompressSync, gunzipSync } = await import("node:zlib");
  const { readdirSync } = await import("node:fs");
  const files = readdirSync(site, { recursive: true }).filter((f) => !/\.(br|gz)$/.test(f) &&
    /\.(html|css|m?js|wasm|svg|webmanifest)$/.test(f));
  assert.ok(files.includes("core.wasm") && files.includes("index.html") && files.includes("sw.js"));
  for (const file of files) {
    const body = await readFile(join(site, file));
    assert.deepEqual(brotliDecompressSync(await readFile(join(site, `${file}.br`))), body, `${file}.br`);
    assert.deepEqual(gunzipSync(await readFile(join(site, `${file}.gz`))), body, `${file}.gz`);
  }
  // Served as a static host serves them: the Brotli copy to a browser that takes it.
  const o = await openPage(site, { script: false });
  try {
    const response = await o.page.request.get(new URL("core.wasm", o.url).href,
                                              { headers: { "Accept-Encoding": "br, gzip" } });
    assert.equal(response.headers()["content-encoding"], "br");
    assert.deepEqual(await response.body(), await readFile(join(site, "core.wasm")));
    assert.deepEqual(o.faults, []);
  } finally {
    await o.close();
  }
});
