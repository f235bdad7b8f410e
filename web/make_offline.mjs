// Makes the site installable and usable offline, at build time:
//
//   node make_offline.mjs SOURCE_DIR SITE ICON_SVG RSVG_CONVERT
//
// Writes SITE/icons/ (the project's icon as PNGs of 192 and 512 px, and a maskable one
// of 512 px: the icon inside the safe circle on the title bar's colour), the web app
// manifest, and SITE/sw.js: SOURCE_DIR/sw.js with the list of the site's files and a
// cache name from a hash of their content, so that every build that changes a file
// has a cache of its own.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative, sep } from "node:path";

const [sourceDir, site, iconSvg, rsvg] = process.argv.slice(2);
if (!rsvg) {
  console.error("usage: node make_offline.mjs SOURCE_DIR SITE ICON_SVG RSVG_CONVERT");
  process.exit(2);
}

const icons = join(site, "icons");
mkdirSync(icons, { recursive: true });
const png = (svg, size, out) =>
  execFileSync(rsvg, [`--width=${size}`, `--height=${size}`, `--output=${join(icons, out)}`, svg]);
png(iconSvg, 192, "icon-192.png");
png(iconSvg, 512, "icon-512.png");
// Maskable: a launcher may cut the picture to a circle of 80 % of its width; the
// diamond of the icon fits in it at 80 % of its size, on a full background.
const drawing = readFileSync(iconSvg, "utf8").replace(/<\?xml[^>]*>/, "").replace(/<!--[\s\S]*?-->/g, "");
const inner = drawing.replace(/<svg\b[^>]*>/, '<svg x="51.2" y="51.2" width="409.6" height="409.6" viewBox="0 0 256 256">');
const drawn = mkdtempSync(join(tmpdir(), "balistra-icon-"));
const maskable = join(drawn, "maskable.svg");
writeFileSync(maskable, '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">' +
  `<rect width="512" height="512" fill="#3c6ea5"/>${inner}</svg>\n`);
png(maskable, 512, "maskable-512.png");
rmSync(drawn, { recursive: true });
copyFileSync(join(sourceDir, "manifest.webmanifest"), join(site, "manifest.webmanifest"));

// Every file of the site but the worker itself and the precompressed copies.
const files = [];
const walk = (folder) => {
  for (const entry of readdirSync(folder, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) walk(path);
    else if (!/\.(br|gz)$/.test(entry.name) && path !== join(site, "sw.js"))
      files.push(relative(site, path).split(sep).join("/"));
  }
};
walk(site);
const hash = createHash("sha256");
for (const file of files) hash.update(`${file}\0`).update(readFileSync(join(site, file))).update("\0");
const cache = `balistra-${hash.digest("hex").slice(0, 16)}`;

let worker = readFileSync(join(sourceDir, "sw.js"), "utf8");
const put = (from, to) => {
  const at = worker.indexOf(from);
  if (at < 0 || worker.indexOf(from, at + 1) >= 0) throw new Error(`sw.js: no single ${from}`);
  worker = worker.slice(0, at) + to + worker.slice(at + from.length);
};
put('const CACHE = "balistra-dev";', `const CACHE = ${JSON.stringify(cache)};`);
put("const FILES = [];", `const FILES = ${JSON.stringify(["./", ...files], null, 1).replace(/\n ?/g, "")};`);
writeFileSync(join(site, "sw.js"), worker);
