// The user's raw actions on the elements, fed into the form: every key as the form's
// key table reads it (the form says what is left to the page), text that reaches a box
// other than by a key, the clipboard's events, presses, clicks, pointer moves and the
// focus moved by something other than the form.
import { form, KEY_LEFT } from "./core.js";
import { act, dialog, entryOf, focusedEntry, frameEl, handBack, inNotice, layoutTable, menuEl,
         noticeEl, page, plotArea, plotCanvas, refresh, entries, showSelection,
         windowEl } from "./view.js";
import { menuKey, openMenuOverPlot } from "./menu.js";
import { run } from "./saves.js";

let commands = []; // the plot menu's, in the core's order
export function setKeyCommands(list) {
  commands = list;
}

// The offer of a new build (the notice above the window) stands where the window's
// focus cycle closes: a Tab that takes the form's focus round from its last control to
// its first, or a Shift+Tab the other way, brings the keys to the notice's buttons, and
// the form's focus waits where it went. From the button the same key goes on into the
// window there; the other one goes back, as the form's Tab that way; Escape returns to
// the window. Enter and Space press the button, as the browser has them.
let noticeEntered = 0; // 1: reached by Tab, -1: by Shift+Tab, 0: otherwise
const isTab = (e) => e.key === "Tab" && !e.ctrlKey && !e.altKey && !e.metaKey;
const cycleAt = (name) => layoutTable().items.find((item) => item.name === name)?.tabIndex ?? -1;

function reachNotice(before, forward) {
  if (noticeEl.hidden || dialog.open || !menuEl.hidden || !before || !page.focusName) return;
  const from = cycleAt(before), to = cycleAt(page.focusName);
  if (forward ? to > from : to < from) return;
  noticeEntered = forward ? 1 : -1;
  const buttons = noticeEl.querySelectorAll("button");
  buttons[forward ? 0 : buttons.length - 1].focus();
}

function onNoticeKey(e) {
  if (!isTab(e) && e.key !== "Escape") return; // the button's own
  e.preventDefault();
  // Tab goes from one of its buttons to the next, and past the last into the window.
  const buttons = [...noticeEl.querySelectorAll("button")];
  const next = buttons[buttons.indexOf(document.activeElement) + (e.shiftKey ? -1 : 1)];
  if (isTab(e) && next) {
    next.focus();
    return;
  }
  const back = isTab(e) && noticeEntered === (e.shiftKey ? 1 : -1);
  noticeEntered = 0;
  document.activeElement.blur();
  if (back) act(() => form.tab(!e.shiftKey));
  else refresh();
}

function onKeyDown(e) {
  if (dialog.open) return; // the message takes its own keys
  if (e.target instanceof Element && e.target.closest("#update")) {
    onNoticeKey(e);
    return;
  }
  const before = page.focusName;
  // A chord the window leaves to the browser (the form's key table says which): find,
  // the address bar, print, reload, tabs and windows, the browser's menus.
  if (!e.metaKey && form.platformKeeps(e.key, e.shiftKey, e.ctrlKey, e.altKey)) return;
  if (!menuEl.hidden) {
    menuKey(e); // the open menu takes every key
    return;
  }
  if (e.key === "Alt") {
    frameEl.classList.add("alt-held");
    return;
  }
  if (e.isComposing || e.key === "Process" || e.key === "Unidentified" || e.key === "Dead") return;
  handBack();
  const left = form.keyDown(e.key, e.shiftKey, e.ctrlKey, e.altKey);
  const entry = focusedEntry();
  const inBox = entry?.kind === "textbox" && document.activeElement === entry.input;
  if (left >= KEY_LEFT.commands) {
    // A command's key runs it, wherever the focus is.
    e.preventDefault();
    refresh();
    run(commands[left - KEY_LEFT.commands].command);
    return;
  }
  switch (left) {
    case KEY_LEFT.platform:
      break; // the browser's own key (a function key, Ctrl with a digit)
    case KEY_LEFT.paste:
      // Ctrl+V at a box that takes any key: the browser pastes the system's clipboard,
      // and its paste event brings the text to the form (onPaste). Without the box's
      // element focused there is no paste event: the form pastes what it holds.
      if (!inBox) {
        e.preventDefault();
        act(() => form.key(22));
      }
      return;
    case KEY_LEFT.boxEdits:
      // A key without a character: the box edits by itself, and hands it back.
      if (!inBox) e.preventDefault();
      break;
    case KEY_LEFT.menu:
      // The plot's menu from the keyboard, while the plot has the focus; a box keeps the
      // browser's own.
      if (page.focusName === "Dibu" && document.activeElement === plotCanvas) {
        e.preventDefault();
        openMenuOverPlot();
        return;
      }
      if (!inBox) e.preventDefault();
      break;
    case KEY_LEFT.clipboard:
      e.preventDefault();
      refresh();
      navigator.clipboard?.writeText(page.clipboard).catch(() => {});
      return;
    default:
      e.preventDefault();
      break;
  }
  refresh();
  if (isTab(e)) reachNotice(before, !e.shiftKey);
}

function onKeyUp(e) {
  if (e.key === "Alt") frameEl.classList.remove("alt-held");
  if (!dialog.open) act(() => {});
}

// Text that reaches a box other than by a key press with a character: typed on a
// screen keyboard or composed (each character goes through the form as a key press),
// or deleted by a key the box handles itself (handed back).
function onBeforeInput(e) {
  const entry = entryOf(e.target);
  if (!entry || entry.kind !== "textbox") return;
  switch (e.inputType) {
    case "insertText":
    case "insertReplacementText": {
      e.preventDefault();
      const data = e.data ?? e.dataTransfer?.getData("text/plain") ?? "";
      act(() => {
        for (const ch of data) form.character(ch.codePointAt(0));
      });
      return;
    }
    case "deleteContentBackward":
      e.preventDefault();
      act(() => form.key(8));
      return;
    case "insertFromComposition": // WebKit's commit of a composition: typed at its end
    case "insertFromDrop":
    case "insertFromPaste":
    case "insertLineBreak":
    case "insertParagraph":
    case "historyUndo":
    case "historyRedo":
      e.preventDefault();
      return;
    default:
      return; // handed back on "input"
  }
}

function onCompositionEnd(e) {
  page.composing = false;
  const entry = entryOf(e.target);
  if (!entry) return;
  // What the composition put in goes: its characters are typed into the form.
  entry.input.value = entry.shownText;
  showSelection(entry);
  act(() => {
    for (const ch of e.data ?? "") form.character(ch.codePointAt(0));
  });
}

// The box menu's and the system's paste (Ctrl+V at a box that takes any key, which the
// form leaves to the browser), copy and cut. The pasted text is the form's clipboard, as
// the system's is the desktop's, and the form pastes it as the key does.
function onPaste(e) {
  // A paste event a script makes carries no user's clipboard and inserts nothing.
  if (!e.isTrusted) return;
  const entry = entryOf(e.target);
  e.preventDefault();
  if (!entry || entry.kind !== "textbox") return;
  const pasted = e.clipboardData?.getData("text/plain") ?? "";
  act(() => {
    form.setClipboard(pasted);
    form.edit(entry.name, "paste");
  });
}

function onCopyOrCut(e) {
  const entry = entryOf(e.target);
  if (!entry || entry.kind !== "textbox") return;
  e.preventDefault();
  act(() => form.edit(entry.name, e.type));
  e.clipboardData?.setData("text/plain", page.clipboard);
}

function onMouseDown(e) {
  if (dialog.open) return;
  if (inNotice()) document.activeElement.blur(); // a press in the window brings the keys back
  const entry = entryOf(e.target);
  const name = entry ? entry.name : "FORM1";
  const isBox = entry?.kind === "textbox";
  if (e.button === 2 && isBox) {
    // The box takes the focus for its menu; the selection of a box that has it stays.
    if (page.focusName !== name) act(() => form.click(name));
    return;
  }
  if (e.button !== 0) {
    e.preventDefault();
    return;
  }
  const shown = page.messagesShown;
  if (entry?.kind === "picture" && plotPress) {
    // At the point pressed (a pointer's, unrounded): the cursor goes to the place nearest it.
    act(() => form.clickPlot(plotPress.x, plotPress.y));
    plotPress = null;
    e.preventDefault();
    return;
  }
  act(() => form.click(name));
  // A box places its caret where it was pressed, unless the focus went elsewhere or a
  // message came in between; nothing else moves the focus by itself.
  if (!isBox || page.focusName !== name || dialog.open || page.messagesShown !== shown)
    e.preventDefault();
}

function onClick(e) {
  // The form has done what a click does; a check box or option button must not
  // toggle by itself.
  if (entryOf(e.target) && e.target !== document.getElementById("message-ok")) {
    const kind = entryOf(e.target).kind;
    if (kind === "option" || kind === "checkbox") e.preventDefault();
  }
}

// A point of the plot in pixels of its drawing area, whatever the window's scale.
function plotPoint(e) {
  const r = plotCanvas.getBoundingClientRect();
  return { x: ((e.clientX - r.left) / r.width) * plotArea.width,
           y: ((e.clientY - r.top) / r.height) * plotArea.height };
}

function onPointerMove(e) {
  if (dialog.open) return;
  const entry = entryOf(e.target);
  if (entry?.kind === "picture") {
    const { x, y } = plotPoint(e);
    act(() => form.move("Dibu", x, y));
    return;
  }
  act(() => form.move(entry ? entry.name : "FORM1", 0, 0));
}

// Where the plot was last pressed, for the click that follows (a mouse's press, a tap's
// compatibility press). A finger that comes down is the pointer arriving there: the
// readout shows the point, as under a mouse.
let plotPress = null;
function onPointerDown(e) {
  if (dialog.open || e.target !== plotCanvas) return;
  plotPress = plotPoint(e);
  if (e.pointerType === "touch") onPointerMove(e);
}

// The focus moved by something other than the form (an assistive technology, the
// browser's own find): the form is told, and has the last word.
function onFocusIn(e) {
  if (dialog.open) return;
  const entry = entryOf(e.target);
  if (!entry || entry.name === page.focusName) return;
  act(() => form.giveFocus(entry.name));
}

export function listenForInput() {
  document.addEventListener("keydown", onKeyDown, true);
  document.addEventListener("keyup", onKeyUp, true);
  windowEl.addEventListener("beforeinput", onBeforeInput, true);
  windowEl.addEventListener("input", () => act(() => {}), true);
  windowEl.addEventListener("compositionstart", () => (page.composing = true), true);
  windowEl.addEventListener("compositionend", onCompositionEnd, true);
  windowEl.addEventListener("paste", onPaste, true);
  windowEl.addEventListener("copy", onCopyOrCut, true);
  windowEl.addEventListener("cut", onCopyOrCut, true);
  windowEl.addEventListener("mousedown", onMouseDown, true);
  windowEl.addEventListener("click", onClick, true);
  windowEl.addEventListener("pointermove", onPointerMove, true);
  windowEl.addEventListener("pointerdown", onPointerDown, true);
  windowEl.addEventListener("focusin", onFocusIn, true);
  document.addEventListener("selectionchange", () => {
    if (!dialog.open && menuEl.hidden && !page.composing) {
      const before = page.focusName;
      handBack();
      if (before === page.focusName) refresh();
    }
  });
  window.addEventListener("blur", () => frameEl.classList.remove("alt-held"));
  // A press that the page never sees (on a disabled box) would leave the focus nowhere;
  // the control that has it in the form takes it back.
  windowEl.addEventListener("focusout", (e) => {
    if (e.relatedTarget) return;
    queueMicrotask(() => {
      const wanted = entries.get(page.focusName)?.input;
      if (wanted && !dialog.open && (!document.activeElement || document.activeElement === document.body))
        wanted.focus({ preventScroll: true });
    });
  });
}
