// A tiny static server for the built site: the site's own files only, with the
// Content-Security-Policy as a header too, gzip where the browser takes it. Each
// file is compressed once and kept until it changes, as a static host serves its
// files compressed ahead: a request never waits for the compressor.
//
//   node serve.mjs SITE [PORT] [HOST]     (PORT 0: any free port; prints the address)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { pathToFileURL } from "node:url";

export const CSP =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; " +
  "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

export function serve(site, port = 0, host = "127.0.0.1") {
  const root = resolve(site);
  const compressed = new Map(); // file -> { mtimeMs, size, body }, as it was read
  const gzipped = (file, { mtimeMs, size }, body) => {
    const kept = compressed.get(file);
    if (kept && kept.mtimeMs === mtimeMs && kept.size === size) return kept.body;
    const fresh = gzipSync(body, { level: 9 });
    compressed.set(file, { mtimeMs, size, body: fresh });
    return fresh;
  };
  const server = createServer(async (req, res) => {
    let path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    const type = TYPES[extname(file)];
    if (!file.startsWith(root + sep) || !type || (req.method !== "GET" && req.method !== "HEAD")) {
      res.writeHead(404).end();
      return;
    }
    let body, info;
    try {
      info = await stat(file); // before the read: a file changed after it is compressed anew
      body = await readFile(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const headers = {
      "Content-Type": type,
      "Content-Security-Policy": CSP,
      "X-Content-Type-Options": "nosniff",
      "Cache-Control": "no-cache",
    };
    if (/\bgzip\b/.test(req.headers["accept-encoding"] ?? "") && !type.startsWith("font/")) {
      body = gzipped(file, info, body);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      done({ server, url: `http://${host}:${bound}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, port = "8000", host = "127.0.0.1"] = process.argv.slice(2);
  if (!site) {
    console.error("usage: node serve.mjs SITE [PORT] [HOST]");
    process.exit(2);
  }
  const { url } = await serve(site, Number(port), host);
  console.log(`Balistra at ${url} (Ctrl+C ends)`);
}
