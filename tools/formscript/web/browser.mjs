// The page in headless Chromium (Debian's, never a download), driven with the
// browser's own input events: what formscript --web and the page's tests share.
import { chromium } from "playwright-core";
import { readFile, writeFile } from "node:fs/promises";
import { basename } from "node:path";
import { serve, testingFolder } from "./serve.mjs";

export const CHROMIUM = process.env.BALISTRA_CHROMIUM || "/usr/bin/chromium";

// Debian's headless Chromium (without its sandbox as root). Each browser context
// opens a window of its own, whose address bar would load its web UI (hundreds of
// chrome:// files) beside the page: left out, as it is nothing of the page's.
export async function launchBrowser() {
  const args = ["--disable-gpu", "--no-first-run", "--disable-extensions", "--mute-audio",
                "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args });
}

// The file dialog of a script: a stand-in for the browser's save picker, put in the
// page before its own scripts. It answers with the file the script chose
// (`balistraPicker.choose(FILE)`; none chosen: the picker is cancelled) as a handle
// named FILE, whose writable writes the bytes to FILE with Node's fs when it is
// closed, and rejects as the browser does when that fails, with the DOMException
// Chromium gives for the system's error. `balistraPicker.asked` keeps what each
// call asked for.
// The system's launch of the installed page with a file (the manifest's file handlers):
// a stand-in for the browser's launch queue, put in the page before its own scripts.
// `balistraLaunch(NAME, BASE64)` hands the page's consumer a file of that name and
// those bytes, and resolves once the consumer is done with it.
function standInLaunchQueue() {
  let consumer = null;
  Object.defineProperty(window, "launchQueue", {
    configurable: true,
    value: { setConsumer: (fn) => { consumer = fn; } },
  });
  globalThis.balistraLaunch = async (name, base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const file = new File([bytes], name);
    await consumer?.({ files: [{ kind: "file", name, getFile: async () => file }] });
  };
}

function standInPicker() {
  const DOM_ERRORS = {
    ENOENT: "NotFoundError", ENOTDIR: "NotFoundError", EACCES: "NotAllowedError",
    EPERM: "NotAllowedError", EROFS: "NotAllowedError", ENOSPC: "QuotaExceededError",
    EDQUOT: "QuotaExceededError", EISDIR: "TypeMismatchError",
  };
  let chosen = null;
  let chosenEnding = null;
  const asked = [];
  // `ending`: the type whose ending it is was chosen, and the picker gave the name that
  // ending, as a browser does; the bytes still go to `file`.
  globalThis.balistraPicker = { choose: (file, ending = null) => { chosen = file; chosenEnding = ending; }, asked };
  window.showSaveFilePicker = async (options) => {
    asked.push(options);
    const file = chosen;
    const ending = chosenEnding;
    chosen = null;
    chosenEnding = null;
    if (file === null) throw new DOMException("The user aborted a request.", "AbortError");
    const name = ending && !file.endsWith(ending) ? file.replace(/\.[^./]*$/, "") + ending : file;
    return {
      kind: "file",
      name,
      async createWritable() {
        const parts = [];
        return {
          async write(data) { parts.push(data); },
          async abort() { parts.length = 0; },
          async close() {
            const bytes = new Uint8Array(await new Blob(parts).arrayBuffer());
            let binary = "";
            for (let i = 0; i < bytes.length; i += 0x8000)
              binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            const code = await window.balistraWriteChosenFile(file, btoa(binary));
            if (code) throw new DOMException(`${code}: ${name}`, DOM_ERRORS[code] ?? "InvalidStateError");
          },
        };
      },
    };
  };
}

// Opens the site; every request outside its origin and every console error is kept
// in `faults`. With `script` the page runs on the testing module, which gives
// formscript its view (globalThis.balistraScript, see testing_core.mjs), and has the
// stand-in file picker; without it, the page is served as it ships.
export async function openPage(site, { viewport = { width: 1024, height: 600 }, deviceScaleFactor = 1,
                                       hasTouch = false, isMobile = hasTouch, script = true } = {}) {
  const { server, url } = await serve(site, 0, "127.0.0.1",
                                      { testing: script ? testingFolder(site) : null });
  const origin = new URL(url).origin;
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport, deviceScaleFactor, hasTouch, isMobile });
  if (script) {
    await context.exposeFunction("balistraWriteChosenFile", async (file, base64) => {
      try {
        await writeFile(file, Buffer.from(base64, "base64"));
        return "";
      } catch (e) {
        return e.code ?? "EIO";
      }
    });
    await context.addInitScript(standInPicker);
    await context.addInitScript(standInLaunchQueue);
  }
  // The page reads and writes the system's clipboard, as the desktop does.
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
  const page = await context.newPage();
  const faults = [];
  page.on("console", (m) => {
    if (m.type() === "error") faults.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => faults.push(`page error: ${e.message}`));
  page.on("request", (r) => {
    if (!r.url().startsWith(origin + "/") && !r.url().startsWith("data:"))
      faults.push(`request outside the page's origin: ${r.url()}`);
  });
  page.on("requestfailed", (r) => faults.push(`request failed: ${r.url()}`));
  await page.goto(url);
  await page.waitForSelector("html[data-ready='1']", { timeout: 30000 });
  await page.evaluate(() => document.fonts.ready);
  const close = async () => {
    await browser.close();
    await new Promise((done) => server.close(done));
  };
  return { page, browser, url, faults, close };
}

// Windows-1252 0x80..0x9F.
const CP1252_HIGH = [0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030,
  0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013,
  0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178];
export function characterOf(code) {
  if (code >= 0x80 && code < 0xa0) return String.fromCodePoint(CP1252_HIGH[code - 0x80]);
  return String.fromCharCode(code & 0xffff);
}

// The window as formscript sees it: actions by control name, the state read back
// from the elements. With `touch`, a click is a tap of the touch screen.
export class PageWindow {
  constructor(page, { touch = false } = {}) {
    this.page = page;
    this.touch = touch;
    this.messages = [];
  }

  async press_(at) {
    if (this.touch) await this.page.touchscreen.tap(...at);
    else await this.page.mouse.click(...at);
  }

  // A point where the control itself is under the pointer: a box just inside its
  // right edge, past the end of its text (the caret lands at the end, as a click in
  // the grammar leaves it), anything else at its centre or, where something
  // lies above it, the first point where it does not; the window's bare background
  // (or a line on it) where no control is.
  async pointOver(name, forClick) {
    return this.page.evaluate(([name, forClick]) => {
      const win = document.getElementById("window");
      const wr = win.getBoundingClientRect();
      const scale = wr.width / win.offsetWidth;
      // An element below or above the screen (a narrow screen's column) is scrolled to.
      const onScreen = (el) => {
        const r = el.getBoundingClientRect();
        if (r.top < 0 || r.bottom > innerHeight || r.left < 0 || r.right > innerWidth)
          el.scrollIntoView({ block: "center", inline: "nearest" });
      };
      // The window's background: the window itself, or on a narrow screen a section
      // or row of its column.
      const bare = (x, y) => {
        const hit = document.elementFromPoint(x, y);
        return hit === win || (win.contains(hit) && !hit.closest("[data-name], [data-line]"));
      };
      const scan = (r, test) => {
        for (let y = r.top + 0.5; y < r.bottom; y += 1)
          for (let x = r.left + 0.5; x < r.right; x += 1) if (test(x, y)) return [x, y];
        return null;
      };
      if (name === "FORM1") {
        // Within the part of the window on the screen (a narrow screen's column is
        // taller than the screen).
        const bottom = Math.min(wr.bottom, innerHeight), right = Math.min(wr.right, innerWidth);
        for (let y = bottom - 0.5; y > Math.max(wr.top, 0); y -= 1)
          for (let x = right - 0.5; x > Math.max(wr.left, 0); x -= 1) if (bare(x, y)) return [x, y];
        return null;
      }
      let el = win.querySelector(`[data-name="${CSS.escape(name)}"]`);
      if (!el) {
        // A line: its pixels where nothing covers them.
        const line = [...win.querySelectorAll(".line")].find((l) => l.dataset.line === name);
        return line ? scan(line.getBoundingClientRect(), bare) : null;
      }
      if (el.classList.contains("plotbox")) el = el.querySelector("canvas");
      onScreen(el);
      const r = el.getBoundingClientRect();
      if (forClick && el.matches(".textbox") && el.tagName === "TEXTAREA") {
        // A narrow screen's box wraps its text: past the end of its last line, in the
        // middle of that line (a tap near the box's edge may go to the box below it).
        const style = getComputedStyle(el);
        const below = parseFloat(style.borderBottomWidth) + parseFloat(style.paddingBottom) +
          parseFloat(style.lineHeight) / 2;
        return [r.right - 3 * scale, r.bottom - below * scale];
      }
      if (forClick && el.matches(".textbox")) {
        // A text longer than the box shows its start while the box has no focus: it is
        // scrolled to its end first, so that the point is past the end of its text.
        el.scrollLeft = el.scrollWidth;
        return [r.right - 3 * scale, r.top + r.height / 2];
      }
      const mine = (x, y) => {
        const hit = document.elementFromPoint(x, y);
        return hit && hit.closest("[data-name]")?.dataset.name === name;
      };
      const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
      if (mine(cx, cy)) return [cx, cy];
      return scan(r, mine) ?? [cx, cy];
    }, [name, forClick]);
  }

  // Answers every message that shows with OK, as a user clicks it.
  async answerMessages() {
    for (;;) {
      const shown = await this.page.evaluate(() => {
        const d = document.getElementById("message");
        if (!d.open) return null;
        const ok = document.getElementById("message-ok").getBoundingClientRect();
        return { title: document.getElementById("message-title").textContent,
                 text: document.getElementById("message-text").textContent,
                 at: [ok.left + ok.width / 2, ok.top + ok.height / 2] };
      });
      if (!shown) return;
      this.messages.push(`${shown.title}|${shown.text}`);
      await this.press_(shown.at);
    }
  }

  async click(name) {
    const at = await this.pointOver(name, true);
    if (at) await this.press_(at);
    await this.answerMessages();
  }

  async selectAll() {
    await this.page.keyboard.press("Home");
    await this.page.keyboard.press("Shift+End");
  }

  // Ctrl+V at a box that takes any key pastes the system's clipboard, which on the
  // desktop is the one the form writes: it holds the form's before the key.
  async clipboardForCtrlV() {
    await this.page.evaluate(() => navigator.clipboard.writeText(balistraScript.clipboard()));
  }

  async key(code) {
    const k = this.page.keyboard;
    if (code === 22) await this.clipboardForCtrlV();
    if (code === 8) await k.press("Backspace");
    else if (code === 13) await k.press("Enter");
    else if (code === 27) await k.press("Escape");
    else if (code >= 1 && code <= 26) await k.press(`Control+Key${String.fromCharCode(64 + code)}`);
    else if (code === 32) await k.press("Space");
    else if (/^[\x21-\x7e]$/.test(characterOf(code))) await k.press(characterOf(code));
    else await this.typeCharacter(characterOf(code));
    await this.answerMessages();
  }

  // A character no key of the US layout types (é, €, ¿): the browser's own key event
  // with that character, as another layout's key sends it (a keydown that types it).
  async typeCharacter(ch, { shift = false, ctrl = false, alt = false } = {}) {
    this.cdp ??= await this.page.context().newCDPSession(this.page);
    const modifiers = (alt ? 1 : 0) | (ctrl ? 2 : 0) | (shift ? 8 : 0);
    await this.cdp.send("Input.dispatchKeyEvent",
      { type: "keyDown", key: ch, text: ch, unmodifiedText: ch, modifiers });
    await this.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch, modifiers });
  }

  async paste(text) {
    const before = await this.page.evaluate(() => balistraScript.clipboard());
    await this.page.evaluate((t) => balistraScript.setClipboard(t), text);
    await this.page.keyboard.press("Shift+Insert");
    await this.page.evaluate((t) => balistraScript.setClipboard(t), before);
    await this.answerMessages();
  }

  async tab(forward) {
    await this.page.keyboard.press(forward ? "Tab" : "Shift+Tab");
    await this.answerMessages();
  }

  // A key with its modifiers, as a keyboard sends it: `key` the browser's name of it,
  // or the character it types.
  async press({ key, named, shift, ctrl, alt }) {
    const codes = { "[": "BracketLeft", "\\": "Backslash", "]": "BracketRight", " ": "Space" };
    const name = named ? key
      : /^[a-z]$/i.test(key) ? `Key${key.toUpperCase()}`
      : /^[0-9]$/.test(key) ? `Digit${key}`
      : codes[key] ?? key;
    if (!named && !/^[\x20-\x7e]$/.test(key)) {
      await this.typeCharacter(key, { shift, ctrl, alt });
    } else {
      if (ctrl && !alt && !shift && /^v$/i.test(key)) await this.clipboardForCtrlV();
      const mods = [ctrl && "Control", alt && "Alt", shift && "Shift"].filter(Boolean);
      await this.page.keyboard.press([...mods, name].join("+"));
    }
    await this.answerMessages();
  }

  async alt(ch) {
    await this.page.keyboard.press(`Alt+${/^[a-z]$/i.test(ch) ? "Key" + ch.toUpperCase() : ch}`);
    await this.answerMessages();
  }

  // Over Dibu at user coordinates X, Y: the pixel of the drawing area, unrounded.
  async move(name, x, y) {
    const at = await this.pointAt(name, x, y);
    if (at) await this.page.mouse.move(...at);
    await this.answerMessages();
  }

  // A tap on Dibu at user coordinates X, Y (with --touch a finger's, else a click there,
  // the pointer moved there first); on anything else, as a click.
  async tap(name, x, y) {
    if (name !== "Dibu") return this.click(name);
    await this.press_(await this.pointAt(name, x, y));
    await this.answerMessages();
  }

  // The page's point over a control; over Dibu at user coordinates X, Y.
  async pointAt(name, x, y) {
    let at;
    if (name === "Dibu") {
      const [sw, sh] = await this.page.evaluate(() => balistraScript.scale());
      const r = await this.page.evaluate(() => {
        // The drawing area's size as the page has it from the core's layout table.
        const canvas = document.querySelector("[data-name='Dibu'] canvas");
        let b = canvas.getBoundingClientRect();
        if (b.top < 0 || b.bottom > innerHeight) {
          canvas.scrollIntoView({ block: "center" });
          b = canvas.getBoundingClientRect();
        }
        return [b.left, b.top, b.width, b.height];
      });
      at = [r[0] + (x / sw) * r[2], r[1] + (y / sh) * r[3]];
    } else {
      at = await this.pointOver(name, false);
    }
    return at;
  }

  async set(name, text) {
    await this.page.evaluate(([n, t]) => balistraScript.set(n, t), [name, text]);
  }

  async shot(file) {
    await this.page.locator("#window").screenshot({ path: file });
  }

  // A command of the plot's menu ("savedata", "saveplot", "copyresults") by its key,
  // with `file` chosen in the file picker; then the save's end and its message, if
  // any. The key, not a right click on the plot: the pointer stays where it is, so
  // the readout of the plot shows what it showed, as the window's own modes leave it.
  // formscript's `open FILE`: the system hands the installed page the file, as a
  // double click on it does; its name is the file's own, without its folder.
  async open(file) {
    const bytes = await readFile(file);
    await this.page.evaluate(([n, b]) => balistraLaunch(n, b), [basename(file), bytes.toString("base64")]);
    await this.page.evaluate(() => balistraScript.saved());
    await this.answerMessages();
  }

  async command(command, file, ending = null) {
    const key = await this.page.evaluate(
      (c) => document.querySelector(`#plot-menu [data-command="${c}"]`).getAttribute("aria-keyshortcuts"),
      command);
    await this.page.evaluate(([f, e]) => balistraPicker.choose(f, e), [file ?? null, ending]);
    await this.page.keyboard.press(key);
    await this.page.evaluate(() => balistraScript.saved());
    await this.page.evaluate(() => balistraPicker.choose(null));
    await this.answerMessages();
  }

  // caption=, focus=, NAME.FIELD= lines, beeps=, clipboard=, message=: values escaped
  // as a dump writes them.
  async state() {
    const s = await this.page.evaluate(() => {
      const lines = [["caption", document.title]];
      const active = document.activeElement?.closest?.("[data-name]");
      lines.push(["focus", active && active.matches("input, textarea, button, canvas") ? active.dataset.name : ""]);
      for (const el of document.querySelectorAll("#window [data-name]")) {
        if (el.tagName === "INPUT" && el.type !== "text") continue; // its label stands for it
        if (el.tagName === "CANVAS") continue;
        const name = el.dataset.name;
        const held = el.classList.contains("held");
        if (el.matches(".textbox")) { // a narrow screen's is a <textarea>
          lines.push([`${name}.Text`, el.value]);
          lines.push([`${name}.Enabled`, !el.disabled && !held ? "1" : "0"]);
        } else if (el.tagName === "BUTTON" || el.tagName === "FIELDSET") {
          lines.push([`${name}.Enabled`, !el.disabled && !held ? "1" : "0"]);
        } else if (el.tagName === "LABEL") {
          const input = el.querySelector("input");
          lines.push([`${name}.Value`, input.checked ? "1" : "0"]);
          lines.push([`${name}.Enabled`, !input.disabled && !held ? "1" : "0"]);
        } else if (el.classList.contains("label")) {
          lines.push([`${name}.Caption`, el.textContent]);
        }
      }
      lines.push(["beeps", String(balistraScript.beeps())]);
      lines.push(["clipboard", balistraScript.clipboard()]);
      lines.push(["cursor", balistraScript.cursor()]);
      return lines;
    });
    for (const m of this.messages) s.push(["message", m]);
    const escape = (v) => v.replace(/\\/g, "\\\\").replace(/\r/g, "\\r").replace(/\n/g, "\\n");
    return s.map(([k, v]) => `${k}=${escape(v)}\n`).join("");
  }

  async model(words) {
    return this.page.evaluate((w) => balistraScript.model(w), words);
  }
}
