// The list pages where a browser user waits for them: each list of 10,000 records
// (invoices, quotes, orders, credit notes, payments, recurring invoices and orders, items,
// customers, and the report form's customer table) loaded in headless Debian chromium
// (playwright-core), from navigation start to the load event, beside the same page's rows
// as plain text in the same table and styles: the page as served with its scripts, links,
// pictures and link data taken out, served as a file by the same server. Rounds alternate
// the two (and which goes first); prints each page's medians, their ratio, the time to
// the first contentful paint and to the rows drawn (the first frame after the load event),
// where the renderer's time went (style, layout, script) and each round's own times,
// with FIGURE lines per page for tools/bench_ratios.sh. Not run by ctest.
// Usage: node bench/web/ListPageBench.mjs <invoice_list_serve> <folder with
//   node_modules/playwright-core> [rounds, default 5] [records, default 10000] [pages...]
//   pages: names from the table below (default every one).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const [server, modules, roundsText, recordsText, ...chosen] = process.argv.slice(2);
if (!server || !modules) {
  console.error('usage: node ListPageBench.mjs <invoice_list_serve> <folder with playwright-core> [rounds] [records] [pages...]');
  process.exit(2);
}
const rounds = Number(roundsText || 5);
const records = Number(recordsText || 10000);
const { chromium } = createRequire(path.join(path.resolve(modules), 'package.json'))('playwright-core');

// Two businesses: the documents and items of a business of 200 customers, and a business
// of as many customers as records (its customer list and report form).
const kPages = [
  ['invoices', 'documents', 'invoicelist?type=recorded&filterperiod=0'],
  ['quotes', 'documents', 'quotelist?type=recorded&filterperiod=0'],
  ['orders', 'documents', 'orderlist?type=recorded&filterperiod=0'],
  ['credit notes', 'documents', 'creditnotelist?type=recorded&filterperiod=0'],
  ['payments', 'documents', 'paymentlist?filterperiod=0'],
  ['recurring invoices', 'documents', 'invoicelist?type=recurring'],
  ['recurring orders', 'documents', 'orderlist?type=recurring'],
  ['items', 'documents', 'itemlist'],
  ['customers', 'customers', 'customerlist'],
  ['report form customers', 'customers', 'reportperiod?withcustomerlist=1&report=3'],
];
const pages = kPages.filter(([name]) => chosen.length === 0 || chosen.includes(name));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'listbench-'));
const children = [];
process.on('exit', () => {
  for (const child of children) child.kill();
  fs.rmSync(work, { recursive: true, force: true });
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

async function until(what, test) {
  for (let i = 0; i < 3000; i++) {
    if (await test()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
}

function get(url, cookie) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { Cookie: `orvanta_sess=${cookie}` } }, (reply) => {
      const parts = [];
      reply.on('data', (d) => parts.push(d));
      reply.on('end', () => resolve({ status: reply.statusCode, body: Buffer.concat(parts).toString('utf8') }));
    }).on('error', reject);
  });
}

// A business served on its own port: its address, session cookie and web folder.
async function startBusiness(name, port, args) {
  const home = path.join(work, name);
  const child = spawn(server, [String(port), ...args.map(String)], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: `${home}/.local/share`, XDG_CONFIG_HOME: `${home}/.config` },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  children.push(child);
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.on('exit', (code) => { if (code) console.error(`${name}: the bench server ended with ${code}`); });
  await until(`the ${name} business`, () => /web=\S+\n/.test(out));
  const base = `http://127.0.0.1:${port}/`;
  const cookie = out.match(/cookie=(\S+)/)[1];
  await until(`the ${name} server`, async () => {
    try { return (await get(`${base}s.css`, cookie)).status === 200; } catch { return false; }
  });
  return { base, cookie, web: out.match(/web=(\S+)/)[1] };
}

// The page's rows as plain text: the same HTML without its scripts (elements and
// handlers), links (the text stays), pictures and the short links' data.
function plainText(html) {
  return html
    .replace(/<script\b[^>]*>[\s\S]*?<\/script>/gi, '')
    .replace(/<\/?a\b[^>]*>/gi, '')
    .replace(/<img\b[^>]*>/gi, '')
    .replace(/ data-m="[^"]*"/g, '')
    .replace(/ data-links=\d+/g, '')
    .replace(/ on[a-z]+=("[^"]*"|'[^']*')/gi, '');
}

const base = 18600 + (process.pid % 400) * 2;
const started = Date.now();
const businesses = {};
if (pages.some(([, business]) => business === 'documents'))
  businesses.documents = await startBusiness('documents', base, [records, 200, 0, records]);
if (pages.some(([, business]) => business === 'customers'))
  businesses.customers = await startBusiness('customers', base + 1, [10, records, 0, 0]);
console.log(`seeded in ${((Date.now() - started) / 1000).toFixed(0)} s`);

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const contexts = {};
for (const [name, business] of Object.entries(businesses)) {
  contexts[name] = await browser.newContext();
  await contexts[name].addCookies([{ name: 'orvanta_sess', value: business.cookie, domain: '127.0.0.1', path: '/' }]);
}

// One load in a new tab: navigation start to the load event, the first contentful paint,
// and the renderer's own accounts of its time.
async function load(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(url, { waitUntil: 'load', timeout: 900000 });
  // The rows drawn: the first frame after the load event, once its task has ended. The
  // table's one whole layout lands on either side of the load event: when the parser's
  // last stretch outlasts its longest slice (half a second), a frame lays the table out
  // before the parser ends, and the load event waits for it; otherwise the layout follows
  // the load event. This time is the same either way.
  const times = await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(() => {
      const navigation = performance.getEntriesByType('navigation')[0];
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      resolve({ load: navigation.loadEventStart, fcp: paint ? paint.startTime : NaN, drawn: performance.now(),
                rows: document.querySelectorAll('tbody tr').length });
    }, 0));
  }));
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  for (const name of ['RecalcStyleDuration', 'LayoutDuration', 'ScriptDuration', 'TaskDuration'])
    times[name] = metrics[name] * 1000;
  await page.close();
  return times;
}

const median = (values) => {
  const sorted = [...values].filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
// The median of the rounds' own ratios of one time.
const pairedRatio = (results, key) => median(results.ours.map((r, round) => r[key] / results.reference[round][key]));
const ms = (value) => (Number.isNaN(value) ? '-' : value.toFixed(0));
const loadAverage = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

let failed = false;
for (const [name, businessName, address] of pages) {
  const business = businesses[businessName];
  const context = contexts[businessName];
  const served = await get(business.base + address, business.cookie);
  if (served.status !== 200) {
    console.error(`${name}: ${address} answered ${served.status}`);
    failed = true;
    continue;
  }
  const file = `listref-${name.replace(/[^a-z]/g, '')}.html`;
  fs.writeFileSync(path.join(business.web, file), plainText(served.body));
  const ours = business.base + address, reference = business.base + file;
  // Warm once per business: the style sheet, scripts and pictures in the browser's cache.
  // (Fetching the page above warmed the server's records.)
  if (!business.warm) {
    await load(context, ours);
    await load(context, reference);
    business.warm = true;
  }
  const results = { ours: [], reference: [] };
  for (let round = 0; round < rounds; round++) {
    const order = round % 2 === 0 ? ['ours', 'reference'] : ['reference', 'ours'];
    for (const side of order) results[side].push(await load(context, side === 'ours' ? ours : reference));
  }
  const m = (side, key) => median(results[side].map((r) => r[key]));
  const rows = results.ours[0].rows;
  if (rows < records || results.reference[0].rows !== rows) {
    console.error(`${name}: ${rows} rows shown, the reference ${results.reference[0].rows}`);
    failed = true;
  }
  const [loadOurs, loadReference] = [m('ours', 'load'), m('reference', 'load')];
  // The figure is the median of the rounds' own ratios: a round's two loads follow each
  // other, while between rounds the same page's load swung by a third (the renderer's
  // memory after the loads before it), and a ratio of the sides' medians of three swung
  // from 1.0x to 1.5x for the very same pages.
  const paired = pairedRatio(results, 'load');
  const [fcpOurs, fcpReference] = [m('ours', 'fcp'), m('reference', 'fcp')];
  const [drawnOurs, drawnReference] = [m('ours', 'drawn'), m('reference', 'drawn')];
  const drawnPaired = pairedRatio(results, 'drawn');
  console.log(`${name} (${address}), median of ${rounds} alternating rounds, load ${loadAverage()}: ` +
              `load event ${ms(loadOurs)} ms beside ${ms(loadReference)} ms as text (${paired.toFixed(2)}x, the median ` +
              `of the rounds' ratios); ` +
              `first contentful paint ${ms(fcpOurs)} ms beside ${ms(fcpReference)} ms; ` +
              `rows drawn ${ms(drawnOurs)} ms beside ${ms(drawnReference)} ms (${drawnPaired.toFixed(2)}x); ` +
              `style ${ms(m('ours', 'RecalcStyleDuration'))}/${ms(m('reference', 'RecalcStyleDuration'))} ms, ` +
              `layout ${ms(m('ours', 'LayoutDuration'))}/${ms(m('reference', 'LayoutDuration'))} ms, ` +
              `script ${ms(m('ours', 'ScriptDuration'))}/${ms(m('reference', 'ScriptDuration'))} ms, ` +
              `main thread busy ${ms(m('ours', 'TaskDuration'))}/${ms(m('reference', 'TaskDuration'))} ms; ` +
              `rounds (load event, rows drawn, main thread busy, ours/text): ` +
              results.ours.map((r, round) => {
                const text = results.reference[round];
                return `${ms(r.load)}/${ms(text.load)} ${ms(r.drawn)}/${ms(text.drawn)} ${ms(r.TaskDuration)}/${ms(text.TaskDuration)}`;
              }).join(', '));
  const work = `browser list page of ${records.toLocaleString('en')} ${name}`;
  console.log(`FIGURE\t${work}: navigation start to load event, beside its rows as plain text\t${ms(loadOurs)} ms\t` +
              `${ms(loadReference)} ms\t${paired.toFixed(3)}\t<= 1.5`);
  console.log(`FIGURE\t${work}: first contentful paint, beside its rows as plain text\t${ms(fcpOurs)} ms\t` +
              `${ms(fcpReference)} ms\t-\t-`);
  console.log(`FIGURE\t${work}: navigation start to the rows drawn, beside its rows as plain text\t` +
              `${ms(drawnOurs)} ms\t${ms(drawnReference)} ms\t${drawnPaired.toFixed(3)}\t-`);
}
await browser.close();
process.exit(failed ? 1 : 0);
