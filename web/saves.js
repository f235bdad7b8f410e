// The plot menu's commands: the copies of the results, the values and the plot, and the
// saves.
// A save takes the form's bytes (the CSV and the SVG it writes itself; the PNG is the
// plot painted as the page shows it) and writes them through the browser's save picker
// or a download; a write that fails goes back to the form, which tells it.
import { core, form } from "./core.js";
import { act, dialog, entries, frameEl, handBack, layoutTable, menuEl, page, plotCanvas, refresh,
         windowEl } from "./view.js";

let commands = []; // the plot menu's, from the core once it is ready
export function setCommands(list) {
  commands = list;
}

export function run(command) {
  if (dialog.open || !menuEl.hidden) return;
  handBack();
  refresh();
  if (!form.offers(command)) return;
  if (command === "copyresults" || command === "copyvalues") {
    act(() => (command === "copyresults" ? form.copyResults() : form.copyValues()));
    copyTable(page.clipboard, form.clipboardHtml());
  } else if (command === "copyplot") {
    copyPlot();
  } else {
    saveFile(command);
  }
}

// The results' table as text (tab-separated, for a spreadsheet) and as HTML (for a
// document), where the browser lets a page put both; else the text alone.
function copyTable(text, html) {
  const plain = () => navigator.clipboard?.writeText(text).catch(() => {});
  if (!html || !navigator.clipboard?.write || typeof ClipboardItem === "undefined") return plain();
  const item = new ClipboardItem({ "text/plain": new Blob([text], { type: "text/plain" }),
                                   "text/html": new Blob([html], { type: "text/html" }) });
  navigator.clipboard.write([item]).catch(plain);
}

// The picture as a PNG at the plot's size, where the browser lets a page put one on
// the clipboard.
function copyPlot() {
  if (!navigator.clipboard?.write || typeof ClipboardItem === "undefined") return;
  const item = new ClipboardItem({ "image/png": plotPng(1) });
  navigator.clipboard.write([item]).catch(() => {});
}

// The file is asked for with the browser's save picker where it has one, with the
// desktop dialog's types and suggested name; elsewhere it is downloaded under the
// suggested name. A cancelled picker does nothing; a write that fails goes to the
// form, which tells it.
async function saveFile(command) {
  const question = commands.find((c) => c.command === command).file;
  let handle = null;
  if (typeof window.showSaveFilePicker === "function") {
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: question.suggestedName,
        excludeAcceptAllOption: true,
        types: question.types.map((t) => ({ description: t.description,
                                             accept: { [t.mediaType]: [t.ending] } })),
      });
    } catch (e) {
      if (e?.name === "AbortError") return;
      // The picker is refused here (a policy, a frame): a download instead.
    }
  }
  const name = handle ? handle.name : question.suggestedName;
  const scale = form.pngScale(command, name);
  const blob = scale > 0 ? await plotPng(scale) : new Blob([form.fileBytes(command, name)]);
  if (!blob || blob.size === 0) return; // nothing to take any more
  if (!handle) {
    download(blob, name);
    return;
  }
  try {
    const writable = await handle.createWritable();
    await writable.write(blob);
    await writable.close();
  } catch (e) {
    act(() => form.saveFailed(name, e?.name ?? ""));
  }
}

function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The plot as the window shows it, with its ticks and axis labels and nothing else of
// the window, over the core's plot region, at `scale` times the device pixel ratio:
// what the desktop window's picture of the plot holds. Painted from the elements as
// they stand: the ticks, the labels, then the box with the drawing as a screen at the
// picture's ratio shows it (the core draws the curve again at that resolution where
// the page's drawing is at another: at twice the size, or in the phone's column).
function plotPng(scale) {
  // The window's own arrangement, for the moment of painting, on a narrow screen too.
  frameEl.classList.add("as-window");
  try {
    return paintPlotPng(scale);
  } finally {
    frameEl.classList.remove("as-window");
  }
}

function paintPlotPng(scale) {
  const ratio = (window.devicePixelRatio || 1) * scale;
  const region = layoutTable().plotRegion;
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(region.width * ratio);
  canvas.height = Math.round(region.height * ratio);
  const ctx = canvas.getContext("2d", { alpha: false });
  ctx.scale(ratio, ratio);
  ctx.translate(-region.left, -region.top);
  ctx.fillStyle = getComputedStyle(windowEl).backgroundColor;
  ctx.fillRect(region.left, region.top, region.width, region.height);
  const parts = layoutTable().items.filter((item) => item.plotPart);
  for (const item of parts) {
    if (item.kind !== "line") continue;
    const line = windowEl.querySelector(`[data-line="${CSS.escape(item.name)}"]`);
    ctx.fillStyle = getComputedStyle(line).backgroundColor;
    ctx.fillRect(item.left, item.top, item.width, item.height);
  }
  for (const item of parts) if (item.kind === "label") paintLabel(ctx, entries.get(item.name).el);
  for (const item of parts) if (item.kind === "picture") paintPlotBox(ctx, entries.get(item.name).el, ratio);
  return new Promise((done) => canvas.toBlob(done, "image/png"));
}

// Where an element lies in the window, in its own pixels (the window may be scaled).
function placeInWindow(el) {
  let x = 0, y = 0;
  for (let at = el; at && at !== windowEl; at = at.offsetParent) {
    x += at.offsetLeft + (at !== el ? at.clientLeft : 0);
    y += at.offsetTop + (at !== el ? at.clientTop : 0);
  }
  return [x, y];
}

const STRETCH = { "87.5%": "semi-condensed", "100%": "normal" };

function paintLabel(ctx, el) {
  const lines = el.textContent.split("\n");
  if (!el.textContent) return;
  const style = getComputedStyle(el);
  const px = (v) => parseFloat(v) || 0;
  ctx.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  ctx.fontStretch = STRETCH[style.fontStretch] ?? "normal";
  ctx.fillStyle = style.color;
  ctx.textBaseline = "alphabetic";
  const [x0, y0] = placeInWindow(el);
  const left = x0 + el.clientLeft + px(style.paddingLeft);
  const width = el.clientWidth - px(style.paddingLeft) - px(style.paddingRight);
  let top = y0 + el.clientTop + px(style.paddingTop);
  const lineHeight = px(style.lineHeight);
  const align = style.textAlign === "right" || style.textAlign === "end" ? "right"
    : style.textAlign === "center" ? "center" : "left";
  ctx.textAlign = align;
  const x = align === "right" ? left + width : align === "center" ? left + width / 2 : left;
  for (const line of lines) {
    const m = ctx.measureText(line);
    const ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    ctx.fillText(line, x, top + (lineHeight - ascent - descent) / 2 + ascent);
    top += lineHeight;
  }
}

// The plot's drawing at a device pixel ratio, as a canvas of its own pixels.
function drawingAt(ratio) {
  const at = core._bal_picture_rgba(ratio);
  const w = core._bal_picture_width(), h = core._bal_picture_height();
  const drawing = document.createElement("canvas");
  drawing.width = w;
  drawing.height = h;
  drawing.getContext("2d").putImageData(
    new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, at, w * h * 4).slice(), w, h), 0, 0);
  return drawing;
}

// The box: its background, its sunken border (each side in its colour, mitred at
// the corners as the page draws it) and the drawing at the picture's ratio, pixel for
// pixel.
function paintPlotBox(ctx, el, ratio) {
  const style = getComputedStyle(el);
  const [x, y] = placeInWindow(el);
  const w = el.offsetWidth, h = el.offsetHeight;
  const t = el.clientTop, l = el.clientLeft;
  const r = w - l - el.clientWidth, b = h - t - el.clientHeight;
  ctx.fillStyle = style.backgroundColor;
  ctx.fillRect(x, y, w, h);
  const side = (color, points) => {
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.moveTo(x + points[0][0], y + points[0][1]);
    for (const [px, py] of points.slice(1)) ctx.lineTo(x + px, y + py);
    ctx.fill();
  };
  side(style.borderTopColor, [[0, 0], [w, 0], [w - r, t], [l, t]]);
  side(style.borderRightColor, [[w, 0], [w, h], [w - r, h - b], [w - r, t]]);
  side(style.borderBottomColor, [[0, h], [w, h], [w - r, h - b], [l, h - b]]);
  side(style.borderLeftColor, [[0, 0], [l, t], [l, h - b], [0, h]]);
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(drawingAt(ratio), x + l + plotCanvas.offsetLeft, y + t + plotCanvas.offsetTop,
                plotCanvas.offsetWidth, plotCanvas.offsetHeight);
}
