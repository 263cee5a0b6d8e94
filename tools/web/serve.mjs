// A tiny static server for the web version: the page files at the top of one folder, nothing else.
// Usage: node tools/web/serve.mjs [--dir build/web] [--host 127.0.0.1] [--port 8080]
// Port 0 picks a free one. Prints "serving http://HOST:PORT/" once it listens (tests read that line).
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {networkInterfaces} from 'node:os';
import {basename, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

const options = {dir: 'build/web', host: '127.0.0.1', port: '8080'};
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options) || process.argv[i + 1] === undefined) {
    console.error(`serve.mjs: unknown or incomplete option ${process.argv[i]}`);
    process.exit(2);
  }
  options[name] = process.argv[i + 1];
}
const root = resolve(options.dir);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};
// Compressed once per file version, so a reload costs no work.
const compressed = new Map();

async function body(file, acceptsGzip) {
  const info = await stat(file);
  const raw = await readFile(file);
  if (!acceptsGzip) return {data: raw, encoding: null};
  const key = `${file}:${info.mtimeMs}:${info.size}`;
  if (!compressed.has(key)) compressed.set(key, gzipSync(raw, {level: 6}));
  return {data: compressed.get(key), encoding: 'gzip'};
}

const server = createServer(async (request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const name = path === '/' ? 'index.html' : path.slice(1);
  const type = types[name.slice(name.lastIndexOf('.'))];
  // Only plain file names at the top of the folder: no other folder, no way out of this one.
  if (request.method !== 'GET' && request.method !== 'HEAD' || !type || name !== basename(name) ||
      name.startsWith('.')) {
    response.writeHead(404).end();
    return;
  }
  try {
    const accepts = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const {data, encoding} = await body(join(root, name), accepts);
    const headers = {'Content-Type': type, 'Content-Length': data.length, 'Cache-Control': 'no-cache'};
    if (encoding) headers['Content-Encoding'] = encoding;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : data);
  } catch {
    response.writeHead(404).end();
  }
});

server.on('error', (error) => {
  console.error(`serve.mjs: cannot serve on ${options.host}:${options.port}: ${error.message}`);
  process.exit(1);
});
server.listen(Number(options.port), options.host, () => {
  const {port} = server.address();
  console.log(`serving http://${options.host === '0.0.0.0' ? '127.0.0.1' : options.host}:${port}/`);
  if (options.host === '0.0.0.0') {
    for (const list of Object.values(networkInterfaces())) {
      for (const entry of list) {
        if (entry.family === 'IPv4' && !entry.internal) console.log(`  on this network: http://${entry.address}:${port}/`);
      }
    }
  }
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
