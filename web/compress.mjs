// Writes the site's files precompressed, at build time, for static hosts that serve a
// file's FILE.br or FILE.gz to a browser that takes it (README: publishing the site):
//
//   node compress.mjs SITE FILE...
//
// Each FILE (relative to SITE) gets FILE.br (Brotli, its best quality, tuned for text)
// and FILE.gz (gzip, level 9), both made by Node's own zlib; the same input always
// gives the same bytes.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [site, ...files] = process.argv.slice(2);
if (!site || files.length === 0) {
  console.error("usage: node compress.mjs SITE FILE...");
  process.exit(2);
}
for (const file of files) {
  const path = join(site, file);
  const body = readFileSync(path);
  const binary = file.endsWith(".wasm");
  writeFileSync(`${path}.br`, brotliCompressSync(body, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_MODE]: binary ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
      [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  }));
  writeFileSync(`${path}.gz`, gzipSync(body, { level: 9 }));
}
