// A tiny static server for the built site: the site's own files only, with the
// Content-Security-Policy as a header too, compressed where the browser takes it: the
// site's own precompressed copy (FILE.br, else FILE.gz, written at build time and no
// older than FILE), else gzip made here once and kept until the file changes, as a
// static host serves its files compressed ahead: a request never waits for the
// compressor. With `compress: false` (--plain) every file goes as it is.
//
// For the tests, `testing` names the folder of the page's testing module (the web
// build's testing/, beside site/): the page's core.mjs is then testing_core.mjs, which
// loads that module (core.wasm too is its), and everything else is the site's.
//
//   node serve.mjs SITE [PORT] [HOST] [--plain]   (PORT 0: any free port; prints the address)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";

export const CSP =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; " +
  "base-uri 'none'; form-action 'none'; worker-src 'self'; manifest-src 'self'; " +
  "frame-ancestors 'none'";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
};

const TESTING_CORE = join(dirname(fileURLToPath(import.meta.url)), "testing_core.mjs");

// The web build's testing module for SITE: BALISTRA_WEB_TESTING, or testing/ beside it.
export const testingFolder = (site) =>
  process.env.BALISTRA_WEB_TESTING || join(resolve(site), "..", "testing");

// The precompressed copy of `file` in `encoding` ("br", "gzip") that is no older than
// it, or null.
async function precompressed(file, info, encoding) {
  try {
    const copy = `${file}.${encoding === "gzip" ? "gz" : encoding}`;
    if ((await stat(copy)).mtimeMs < info.mtimeMs) return null;
    return await readFile(copy);
  } catch {
    return null;
  }
}

export function serve(site, port = 0, host = "127.0.0.1", { testing = null, compress = true } = {}) {
  const root = resolve(site);
  const testingRoot = testing && resolve(testing);
  const inside = (folder, path) => {
    const file = normalize(join(folder, path));
    return file.startsWith(folder + sep) ? file : null;
  };
  const fileOf = (path) => {
    if (testingRoot) {
      if (path === "/core.mjs") return TESTING_CORE;
      if (path === "/core.wasm") return join(testingRoot, "core.wasm");
      if (path.startsWith("/testing/")) return inside(testingRoot, path.slice("/testing".length));
    }
    return inside(root, path);
  };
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
    const file = fileOf(path);
    const type = file && TYPES[extname(file)];
    if (!type || (req.method !== "GET" && req.method !== "HEAD")) {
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
    const accepted = req.headers["accept-encoding"] ?? "";
    if (compress && !type.startsWith("font/") && type !== "image/png") {
      headers.Vary = "Accept-Encoding";
      for (const encoding of ["br", "gzip"]) {
        if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
        const copy = await precompressed(file, info, encoding);
        if (copy || encoding === "gzip") {
          body = copy ?? gzipped(file, info, body);
          headers["Content-Encoding"] = encoding;
          break;
        }
      }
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
  const args = process.argv.slice(2);
  const plain = args.includes("--plain");
  const [site, port = "8000", host = "127.0.0.1"] = args.filter((a) => a !== "--plain");
  if (!site) {
    console.error("usage: node serve.mjs SITE [PORT] [HOST] [--plain]");
    process.exit(2);
  }
  const { url } = await serve(site, Number(port), host, { compress: !plain });
  console.log(`Balistra at ${url} (Ctrl+C ends)`);
}
