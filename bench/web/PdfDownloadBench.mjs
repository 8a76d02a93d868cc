// The invoice PDF where a user waits for it: the engine answering "PDFで保存" (generatepdf)
// for a one-page and a long invoice over loopback, beside headless Chromium (started
// once, warm, driven by playwright-core) opening the same invoice's print view and
// printing it to PDF, and beside a bare cairo + Pango program drawing the same pages
// (the texts, fonts and lines the engine's page drew, written down by invoice_pdf_once,
// drawn by bare_pdf_once kept running with its fonts loaded: the least a program can do
// to write them). Runs alternate, Chromium first, then (once Chromium is quiet) the
// engine and the bare program; prints the medians and the ratios. Not run by ctest. bare_pdf_once and invoice_pdf_once
// are taken from the folder of invoice_list_serve.
// The engine and the bare program are timed alike, by this process's clock, from the
// moment their work is asked for to the moment its answer is in: the engine from opening
// the connection and writing the request to the last byte of the PDF read (status 200,
// the body's Content-Length bytes, "%PDF"), by a bare socket client; the bare program
// from writing "draw\n" down its pipe to reading its answer line, which it writes once
// the PDF is finished. So both pay one trip into another process and back, and neither
// pays for a client's own parsing: node's http module added some 0.5 ms to the engine's
// 3.5 ms alone, while the bare program timed itself inside its process. The engine's
// whole work stays in (the request's parse, the session, the lookup, the layout, the
// drawing and the PDF's bytes through the socket). The bare program's own clock is
// printed beside, for reference. Chromium's line stays as it was: Chromium (page.goto +
// page.pdf, a whole browser's client) beside the engine fetched by node's http module.
// Usage: node bench/web/PdfDownloadBench.mjs <invoice_list_serve> <folder with
//   node_modules/playwright-core> [runs, default 15] [lines of the long invoice, default 300]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const [server, modules, runsText, linesText] = process.argv.slice(2);
if (!server || !modules) {
  console.error('usage: node PdfDownloadBench.mjs <invoice_list_serve> <folder with playwright-core> [runs] [lines]');
  process.exit(2);
}
const runs = Number(runsText || 15);
const lines = Number(linesText || 300);
const { chromium } = createRequire(path.join(path.resolve(modules), 'package.json'))('playwright-core');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pdfbench-'));
const home = path.join(work, 'home');
const port = 18400 + (process.pid % 500);
const env = { ...process.env, HOME: home, XDG_DATA_HOME: `${home}/.local/share`, XDG_CONFIG_HOME: `${home}/.config` };
const child = spawn(server, [String(port), '10', '5', String(lines)], { env, stdio: ['ignore', 'pipe', 'inherit'] });
let out = '';
child.stdout.on('data', (d) => { out += d; });
const until = async (what, test) => {
  for (let i = 0; i < 1200; i++) {
    if (await test()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
};
await until('the cookie', () => /cookie=\S+/.test(out));
const cookie = out.match(/cookie=(\S+)/)[1];

// One GET with the session; the whole body and the time until its last byte.
function get(url) {
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    http.get(url, { headers: { Cookie: `orvanta_sess=${cookie}` } }, (reply) => {
      const parts = [];
      reply.on('data', (d) => parts.push(d));
      reply.on('end', () => resolve({ status: reply.statusCode, body: Buffer.concat(parts),
                                      ms: Number(process.hrtime.bigint() - start) / 1e6 }));
    }).on('error', reject);
  });
}
const base = `http://127.0.0.1:${port}`;
await until('the server', async () => { try { return (await get(`${base}/s.css`)).status === 200; } catch { return false; } });

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext();
await context.addCookies([{ name: 'orvanta_sess', value: cookie, domain: '127.0.0.1', path: '/' }]);
const page = await context.newPage();
async function chromiumPdf(id) {
  const start = process.hrtime.bigint();
  await page.goto(`${base}/invoiceprintview?type=recorded&key=${id}&cfm=0`);
  const pdf = await page.pdf({ format: 'A4' });
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, body: pdf };
}
const enginePdf = (id) => get(`${base}/generatepdf?type=1&key=${id}&name=bench`);
// The same download by a bare HTTP/1.1 client: the request written at connect, the reply
// read until its header and Content-Length bytes of body are in; the milliseconds from
// before the connect to the last byte.
function engineRaw(id) {
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    const socket = net.connect({ host: '127.0.0.1', port, noDelay: true });
    const parts = [];
    let have = 0, headerEnd = -1, want = -1, status = 0, done = false;
    const fail = (why) => { if (!done) { done = true; socket.destroy(); reject(new Error(why)); } };
    socket.on('connect', () => socket.write(`GET /generatepdf?type=1&key=${id}&name=bench HTTP/1.1\r\n` +
      `Host: 127.0.0.1:${port}\r\nCookie: orvanta_sess=${cookie}\r\n\r\n`));
    socket.on('data', (d) => {
      parts.push(d);
      have += d.length;
      if (headerEnd < 0) {
        const all = parts.length === 1 ? d : Buffer.concat(parts);
        headerEnd = all.indexOf('\r\n\r\n');
        if (headerEnd < 0) return;
        const header = all.subarray(0, headerEnd).toString('latin1');
        status = Number(header.match(/^HTTP\/1\.1 (\d{3})/)?.[1] || 0);
        const length = header.match(/\r\ncontent-length:\s*(\d+)/i);
        if (!length) return fail(`no Content-Length for ${id}`);
        want = headerEnd + 4 + Number(length[1]);
      }
      if (have < want) return;
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      done = true;
      socket.destroy();
      const body = Buffer.concat(parts).subarray(headerEnd + 4, want);
      if (status !== 200 || body.subarray(0, 4).toString() !== '%PDF') reject(new Error(`no PDF for ${id}: ${status}`));
      else resolve({ status, body, ms });
    });
    socket.on('error', (e) => fail(e.message));
    socket.on('end', () => fail(`connection closed after ${have} bytes for ${id}`));
  });
}

// The pages the engine draws for an invoice, written down once; then drawn by the bare
// program, warm (three drawings in one process, the median of the last two).
const bin = path.dirname(path.resolve(server));
const dataFolder = path.dirname(out.match(/web=(\S+)/)[1]);
function opsOf(id) {
  const ops = path.join(work, `${id}.ops`);
  execFileSync(path.join(bin, 'invoice_pdf_once'), [dataFolder, id, path.join(work, `${id}.pdf`), ops], { env });
  return ops;
}
// The bare program kept running with its fonts loaded, as the engine is: each call
// asks it for one more drawing and answers the milliseconds it took.
async function bareServer(ops) {
  const bare = spawn(path.join(bin, 'bare_pdf_once'), ['--ops', ops, path.join(work, 'bare.pdf'), '--serve'],
                     { env, stdio: ['pipe', 'pipe', 'inherit'] });
  let pending = '';
  const waiting = [];
  bare.stdout.on('data', (d) => {
    pending += d;
    for (let end; (end = pending.indexOf('\n')) >= 0; pending = pending.slice(end + 1)) waiting.shift()?.(pending.slice(0, end));
  });
  bare.on('exit', (code) => { while (waiting.length) waiting.shift()(`exit ${code}`); });
  const line = () => new Promise((resolve) => waiting.push(resolve));
  const check = (text) => { if (!/^[0-9.]+$/.test(text) && text !== 'ready') throw new Error(`bare_pdf_once: ${text}`); return text; };
  check(await line());
  return {
    // Timed here as the engine is (the answer line is written once the PDF is finished),
    // with the program's own milliseconds beside.
    draw: async () => {
      const answer = line();
      const start = process.hrtime.bigint();
      bare.stdin.write('draw\n');
      const own = Number(check(await answer));
      return { ms: Number(process.hrtime.bigint() - start) / 1e6, own };
    },
    close: () => bare.stdin.end(),
  };
}

const pages = (body) => {
  const file = path.join(work, 'p.pdf');
  fs.writeFileSync(file, body);
  return Number(execFileSync('pdfinfo', [file]).toString().match(/Pages:\s+(\d+)/)[1]);
};
const settleMs = 500;
const median = (values) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const invoices = [['one page', '10000'], ['long', '90000']];
const results = [];
for (const [label, id] of invoices) {
  // Warm both: the engine's caches and fonts, Chromium's renderer.
  for (let i = 0; i < 3; i++) { await enginePdf(id); await engineRaw(id); await chromiumPdf(id); }
  const first = await enginePdf(id);
  if (first.status !== 200 || first.body.subarray(0, 4).toString() !== '%PDF') throw new Error(`no PDF for ${id}`);
  const ops = opsOf(id);
  const bareProgram = await bareServer(ops);
  const engine = [], engineBare = [], browserMs = [], bare = [], bareOwn = [];
  for (let i = 0; i < runs; i++) {
    browserMs.push((await chromiumPdf(id)).ms);
    // Chromium goes on working for some 100 ms of processor time after its PDF is
    // handed over, on the same processors: the engine's request and the bare drawing
    // wait until it is quiet, or the first of them pays for Chromium's tail (the engine
    // at 2.2-2.5x the bare program instead of 0.9-1.1x at a load of 30-70).
    await new Promise((resolve) => setTimeout(resolve, settleMs));
    engine.push((await enginePdf(id)).ms);
    // The bare client's request and the bare drawing take turns at going first, so
    // neither always finds the processors the warmer.
    const bareDraw = async () => {
      const drawing = await bareProgram.draw();
      bare.push(drawing.ms);
      bareOwn.push(drawing.own);
    };
    if (i % 2) await bareDraw();
    engineBare.push((await engineRaw(id)).ms);
    if (i % 2 === 0) await bareDraw();
  }
  bareProgram.close();
  const chromiumPages = pages((await chromiumPdf(id)).body);
  results.push({ label, id, pages: pages(first.body), chromiumPages, engine: median(engine), engineBare: median(engineBare), chromium: median(browserMs),
                 bare: median(bare), bareOwn: median(bareOwn) });
}
for (const r of results)
  console.log(`${r.label} invoice ${r.id} (${r.pages} pages; Chromium ${r.chromiumPages}), median of ${runs} alternating runs: ` +
              `engine ${r.engine.toFixed(1)} ms, Chromium goto + pdf ${r.chromium.toFixed(1)} ms, ` +
              `Chromium / engine ${(r.chromium / r.engine).toFixed(1)}x, engine by a bare client ${r.engineBare.toFixed(2)} ms, ` +
              `bare cairo + Pango ${r.bare.toFixed(2)} ms, engine / bare ${(r.engineBare / r.bare).toFixed(2)}x ` +
              `(bare by its own clock ${r.bareOwn.toFixed(2)} ms)`);
await browser.close();
child.kill('SIGTERM');
fs.rmSync(work, { recursive: true, force: true });
