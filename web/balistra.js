// The web binding: the window as a page. One element per row of the core's layout
// table (written into the page at build time by render_window.mjs, so the window is
// drawn while the module loads), every raw user action fed into the form, and after
// each action the elements brought in line with what the form says changed (core:
// web/exports.cpp, src/web/session.h). Nothing is decided here: no number is read,
// no key filtered, no focus moved but where the form has it. The plot's menu offers
// what the form offers, and the files it saves hold the form's bytes (the PNG is the
// plot painted as the page shows it); a file that cannot be written is told by the form.
//
// The page's modules: core.js (the calls into the core), view.js (the elements brought
// in line with the form, the messages, the window's scale), input.js (the user's
// actions into the form), menu.js (the plot's menu), saves.js (its commands: copies,
// saves and the plot's picture), launch.js (the launch in the address and in files).
import { form, loading, ready } from "./core.js";
import { fit, frameEl, offerUpdate, paintPlot, refresh } from "./view.js";
import { listenForInput, setKeyCommands } from "./input.js";
import { buildMenu, listenForMenu } from "./menu.js";
import { setCommands } from "./saves.js";
import { listenForLaunches } from "./launch.js";

// The window's scale first, so that a narrow screen shows the window scaled while the
// module loads. The window stays inert (no focus, no input) until the form is ready
// behind it.
fit();
window.addEventListener("resize", fit);
// Each step of the start a task of its own, so that the page stays responsive (the
// window is inert meanwhile); the last makes it ready in one go.
const nextTask = () => new Promise((done) => setTimeout(done, 0));
ready(await loading);
await nextTask();
const commands = form.commands();
setCommands(commands);
setKeyCommands(commands);
buildMenu(commands);
await nextTask();
refresh(); // the first sync says everything, and paints the plot
await nextTask();
frameEl.inert = false;
refresh(); // nothing changed: the control with the form's focus takes it
matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener?.("change", paintPlot);
listenForInput();
listenForMenu();
// A launch in the address, or in files the system hands the installed page, fills the
// window and calculates.
listenForLaunches();
document.documentElement.dataset.ready = "1";
// The site's files kept for the next visit, with or without a network (sw.js), once
// the window is ready, so that the first visit loads nothing else meanwhile. A page
// that a worker served and that finds a new build (a new worker takes over) offers the
// update: a notice, announced once, whose button loads the new site.
const worker = navigator.serviceWorker;
if (worker) {
  const served = !!worker.controller;
  worker.addEventListener("controllerchange", () => {
    if (served) offerUpdate();
  });
  worker.register("sw.js").catch(() => {});
}
