// The plot's menu. Opened by a right click or a long press on the plot, or from the
// keyboard while the plot has the focus; its items are the form's commands (captions,
// keys, order and separators from the core), offered as the form says. A right click
// is no click: the form's focus stays, and comes back when the menu closes.
import { form } from "./core.js";
import { dialog, handBack, menuEl, plotCanvas, refresh } from "./view.js";
import { run } from "./saves.js";

const menuItems = []; // { command, el }
let menuReturn = null; // what had the focus when the menu opened

export function buildMenu(commands) {
  for (const c of commands) {
    if (c.separator) {
      const line = document.createElement("div");
      line.className = "separator";
      line.setAttribute("role", "separator");
      menuEl.append(line);
    }
    const el = document.createElement("div");
    el.className = "item";
    el.setAttribute("role", "menuitem");
    el.tabIndex = -1;
    el.dataset.command = c.command;
    const caption = document.createElement("span");
    caption.className = "caption";
    caption.textContent = c.caption;
    el.append(caption);
    if (c.key) {
      // A command with no key ("Copiar enlace") lists none.
      el.setAttribute("aria-keyshortcuts", `Control+Shift+${c.key}`);
      const key = document.createElement("span");
      key.className = "shortcut";
      key.setAttribute("aria-hidden", "true");
      key.textContent = `Ctrl+Shift+${c.key}`;
      el.append(key);
    }
    el.addEventListener("click", () => choose(c.command));
    menuEl.append(el);
    menuItems.push({ command: c.command, el });
  }
}

const enabledItems = () => menuItems.filter((i) => i.el.getAttribute("aria-disabled") !== "true");

export function openMenu(x, y) {
  if (dialog.open || !menuEl.hidden) return;
  handBack();
  refresh();
  // With nothing to offer (before the first calculation) the menu stays shut: the form's rule.
  if (!form.opensPlotMenu()) return;
  for (const { command, el } of menuItems)
    el.setAttribute("aria-disabled", String(!form.offers(command)));
  menuReturn = document.activeElement;
  menuEl.hidden = false;
  const room = document.documentElement;
  const { width, height } = menuEl.getBoundingClientRect();
  menuEl.style.left = `${Math.max(0, Math.min(x, room.clientWidth - width))}px`;
  menuEl.style.top = `${Math.max(0, Math.min(y, room.clientHeight - height))}px`;
  (enabledItems()[0]?.el ?? menuEl).focus({ preventScroll: true });
}

// The menu at the middle of the plot, as the keyboard opens it.
export function openMenuOverPlot() {
  const r = plotCanvas.getBoundingClientRect();
  openMenu(r.left + r.width / 2, r.top + r.height / 2);
}

function closeMenu() {
  if (menuEl.hidden) return;
  menuEl.hidden = true;
  const back = menuReturn;
  menuReturn = null;
  if (back?.isConnected && back !== document.body) back.focus({ preventScroll: true });
  refresh();
}

// An item chosen: the menu closes, then its command runs, if offered.
function choose(command) {
  const item = menuItems.find((i) => i.command === command);
  if (menuEl.hidden || item.el.getAttribute("aria-disabled") === "true") return;
  closeMenu();
  run(command);
}

// A key while the menu is open: the menu takes every key.
export function menuKey(e) {
  const items = enabledItems();
  const at = items.findIndex((i) => i.el === document.activeElement);
  const move = (to) => items.length && items[(to + items.length) % items.length].el.focus();
  switch (e.key) {
    case "ArrowDown":
      move(at + 1);
      break;
    case "ArrowUp":
      move(at < 0 ? -1 : at - 1);
      break;
    case "Home":
      move(0);
      break;
    case "End":
      move(-1);
      break;
    case "Enter":
    case " ":
      if (at >= 0) choose(items[at].command);
      break;
    case "Escape":
    case "Tab":
      closeMenu();
      break;
    default:
      break;
  }
  if (e.key !== "Alt") e.preventDefault();
}

function onContextMenu(e) {
  if (!menuEl.hidden || dialog.open) {
    e.preventDefault();
    return;
  }
  if (e.target !== plotCanvas) return; // a box keeps the browser's own menu
  e.preventDefault();
  openMenu(e.clientX, e.clientY);
}

// A press outside the open menu only closes it; the press and its click reach nothing.
let swallowClick = false;
function onMenuMouseDown(e) {
  if (menuEl.hidden || menuEl.contains(e.target)) {
    if (menuEl.contains(e.target)) e.preventDefault(); // the item keeps no focus ring of a press
    return;
  }
  e.preventDefault();
  e.stopPropagation();
  swallowClick = e.button === 0;
  closeMenu();
}
function onMenuClick(e) {
  if (!swallowClick) return;
  swallowClick = false;
  e.preventDefault();
  e.stopPropagation();
}

// A long press on the plot, where the browser makes no menu of it itself.
let longPress = null;
function onPlotPointerDown(e) {
  if (e.pointerType !== "touch" || dialog.open) return;
  clearTimeout(longPress?.timer);
  const press = { x: e.clientX, y: e.clientY, opened: false };
  press.timer = setTimeout(() => {
    press.opened = true;
    openMenu(press.x, press.y);
  }, 500);
  longPress = press;
}
function onPlotPointerMove(e) {
  if (longPress && Math.hypot(e.clientX - longPress.x, e.clientY - longPress.y) > 8)
    clearTimeout(longPress.timer);
}
function onPlotTouchEnd(e) {
  if (!longPress) return;
  clearTimeout(longPress.timer);
  // The touch that opened the menu is no tap: no click follows it.
  if (longPress.opened || !menuEl.hidden) e.preventDefault();
  longPress = null;
}

export function listenForMenu() {
  document.addEventListener("contextmenu", onContextMenu, true);
  document.addEventListener("mousedown", onMenuMouseDown, true);
  document.addEventListener("click", onMenuClick, true);
  plotCanvas.addEventListener("pointerdown", onPlotPointerDown);
  plotCanvas.addEventListener("pointermove", onPlotPointerMove);
  plotCanvas.addEventListener("pointercancel", () => clearTimeout(longPress?.timer));
  plotCanvas.addEventListener("touchend", onPlotTouchEnd, { passive: false });
}
