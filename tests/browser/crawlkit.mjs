// The web access crawled as one account or device after another: every same-origin
// link reachable from "main" is followed once per page kind (the path and the names of
// its parameters), without submitting any form. No page may answer 5xx, raise a page or
// console error, or carry markup tidy calls an error, and no canary planted in the
// records may run. Downloads are fetched, not shown. The roles are crawled side by side,
// each in a context of its own; the crawl test files share the roles out.
//   runCrawl([['administrator', kAdmin, {}], ...]);
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, Kit } from './kit.mjs';
import { kCanaryImage, kCanaryScript } from './safety.mjs';

function dateText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}
const today = dateText(new Date());
const line = (n, code, qty, value) =>
  [`Item${n}Code=${code}`, `Item${n}Qty=${qty}`, `Item${n}UnitValue=${value}`, `Item${n}Description=${kCanaryImage}`];

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=0'],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Balance=700', `Address=${kCanaryScript}`, 'Email=a@example.jp',
   `SalesPerson=${kCanaryImage}`],
  ['record', '', 'Customers', kCanaryImage, 'Active=1', 'Balance=0'],
  ['record', '', 'Items', 'PEN', `Description=${kCanaryScript}`, 'ManageInventory=1', 'Quantity=5'],
  ['record', '', 'Invoices', '1001', 'Customer=A社', `Date=${today}`, 'Total=1000', 'AmountPaid=300', 'ItemCount=1',
   `Notes=${kCanaryScript}`, ...line(1, 'PEN', 2, 500)],
  ['record', '', 'InvoicesDrafts', 'DFT1', 'Customer=A社', `Date=${today}`, 'ItemCount=1', ...line(1, 'PEN', 1, 100)],
  ['record', '', 'Quotes', 'Q1', 'Customer=A社', `Date=${today}`, 'Status=0', 'ItemCount=1', ...line(1, 'PEN', 1, 1)],
  ['record', '', 'Orders', 'O1', 'Customer=A社', `Date=${today}`, 'Status=0', 'ItemCount=1', ...line(1, 'PEN', 1, 1)],
  ['record', '', 'Payments', 'P1', 'Customer=A社', `Date=${today}`, 'InvoiceNumber=1001', 'Amount=300',
   `Notes=${kCanaryScript}`],
  ['record', '', 'CreditNotes', 'C1', 'Customer=A社', `Date=${today}`, 'IsDraft=0', 'Total=100', 'ItemCount=1',
   ...line(1, 'PEN', 1, 100)],
];

// Paths a crawler must not open as a page: the log-off, and the downloads (fetched instead).
const kNotFollowed = /^\/(logoff)$/;
const kDownloads = /^\/(generatepdf|generatelog|generatereport|generatereportperiod|generateStatement|packingslipsaveaspdf|shiplabelsaveaspdf|receiptsaveaspdf)$/;
const kMaxPagesPerRole = 70;

function kindOf(url) {
  return url.pathname + '?' + [...url.searchParams.keys()].sort().join('&');
}

// tidy runs beside the other roles' pages, not in the way of them.
function tidyErrors(html, file) {
  fs.writeFileSync(file, html);
  return new Promise((resolve) => {
    execFile('tidy', ['-e', '-q', '-utf8', file], { encoding: 'utf8' }, (error, stdout, stderr) => {
      const text = error ? `${stdout || ''}${stderr || ''}` : '';
      resolve(text.split('\n').filter((l) => / - Error: /.test(l)));
    });
  });
}

async function crawl(kit, label, session) {
  const { page } = session;
  const base = new URL(kit.base);
  const seen = new Set();
  const queue = [`${kit.base}/main`];
  const problems = [];
  let pages = 0;
  let fetched = 0;
  while (queue.length && pages < kMaxPagesPerRole) {
    const address = queue.shift();
    const url = new URL(address);
    if (kDownloads.test(url.pathname)) {
      const reply = await page.request.get(address, { maxRedirects: 0 });
      if (reply.status() >= 500) problems.push(`${label}: ${address} answers ${reply.status()}`);
      fetched++;
      continue;
    }
    let reply = null;
    try {
      reply = await page.goto(address);
    } catch (error) {
      problems.push(`${label}: ${address}: ${error.message.split('\n')[0]}`);
      continue;
    }
    pages++;
    if (!reply) continue;
    if (reply.status() >= 500) problems.push(`${label}: ${address} answers ${reply.status()}`);
    const type = reply.headers()['content-type'] || '';
    if (type.startsWith('text/html')) {
      const errors = await tidyErrors(await reply.text(), path.join(kit.home, `tidy-${label}.html`));
      for (const e of errors) problems.push(`${label}: tidy on ${url.pathname}${url.search}: ${e}`);
    }
    const ran = await page.evaluate(() => window.__x !== undefined || window.__y !== undefined).catch(() => false);
    if (ran) problems.push(`${label}: a canary ran on ${address}`);
    const links = await page.evaluate(() => [...document.querySelectorAll('a[href]')].map((a) => a.href)).catch(() => []);
    for (const link of links) {
      let next;
      try { next = new URL(link); } catch { continue; }
      if (next.origin !== base.origin || kNotFollowed.test(next.pathname)) continue;
      if (next.pathname.startsWith('/help/')) continue;  // the help pages are static files
      const kind = kindOf(next);
      if (seen.has(kind)) continue;
      seen.add(kind);
      queue.push(next.href);
    }
  }
  console.log(`${label}: ${pages} pages shown, ${fetched} downloads fetched, ${seen.size} kinds of address met`);
  return problems;
}

export function runCrawl(roles) {
  runBrowserTest(async (kit) => {
    const before = kit.snapshot();
    const crawled = await Promise.all(roles.map(async ([label, email, options]) => {
      const session = await kit.logOn(email, options);
      if (session.page.url().endsWith('/chooseprofile')) {
        await Promise.all([session.page.waitForURL(/\/main$/),
          session.page.locator('input[type="submit"][name="submit"]').first().click()]);
      }
      const found = await crawl(kit, label, session);
      await session.context.close();
      return found;
    }));
    const problems = crawled.flat();
    check(problems.length === 0, `every page clean${problems.length ? ':\n  ' + problems.join('\n  ') : ''}`);
    const changed = [...new Set(Kit.changes(before, kit.snapshot())
      .filter((f) => !/Drafts\//.test(f) && !/Sessions|session/i.test(f)))];
    console.log(`files changed by the crawl (working drafts and sessions aside): ${changed.join(', ') || 'none'}`);
  }, { setup });
}
