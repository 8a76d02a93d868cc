// The engine killed (SIGKILL) again and again while several browsers open new invoices,
// then started again each time: no working draft is left empty, every draft left is the
// one its browser's session still names, and once each browser goes to the invoice
// list no draft is left at all: nobody sees a draft row they never made.
// ORVANTA_KILL_ROUNDS and ORVANTA_KILL_BROWSERS make the long run (20 and 8).
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, until, kUser, kPassword } from './kit.mjs';

const kRounds = Number(process.env.ORVANTA_KILL_ROUNDS || 4);
const kBrowsers = Number(process.env.ORVANTA_KILL_BROWSERS || 4);

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
];

const kDraftTables = ['InvoicesDrafts', 'OrdersDrafts', 'QuotesDrafts', 'CreditNotesDrafts'];

// The draft files of every kind: { name, size }.
function drafts(kit) {
  const out = [];
  for (const table of kDraftTables) {
    const folder = path.join(kit.shared, table);
    if (!fs.existsSync(folder)) continue;
    for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.dat')))
      out.push({ name: `${table}/${name}`, size: fs.statSync(path.join(folder, name)).size });
  }
  return out;
}

// The working drafts the session files name, as "InvoicesDrafts/DFT7.dat".
function namedDrafts(kit) {
  const folder = path.join(kit.shared, 'SessionData');
  const named = new Set();
  for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.sess'))) {
    const values = new URLSearchParams(fs.readFileSync(path.join(folder, name), 'utf8'));
    if (values.get('draftid')) named.add(`${kDraftTables[Number(values.get('draftkind') || 0)]}/${values.get('draftid')}.dat`);
  }
  return named;
}

runBrowserTest(async (kit) => {
  // Each browser logged on before the kills: its session is what must survive them.
  const contexts = [];
  let browsers = [];
  for (let i = 0; i < kBrowsers; i++) {
    const context = await kit.browser.newContext();
    context.setDefaultTimeout(60000);
    // A new invoice the engine dies under is answered with a plain 503 rather than by the
    // browser's own error page: that page reloads itself, and the browser neither leaves
    // it nor closes it dependably while it does.
    await context.route('**/invoiceprop*', async (route) => {
      try {
        await route.fulfill({ response: await route.fetch() });
      } catch {
        await route.fulfill({ status: 503, contentType: 'text/plain', body: 'the engine went away' }).catch(() => {});
      }
    });
    const page = await context.newPage();
    await kit.submitLogon(page, kUser, kPassword);
    contexts.push(context);
    browsers.push(page);
  }

  let opened = 0;
  for (let round = 1; round <= kRounds; round++) {
    let stop = false;
    // Each browser opens new invoices, one after another, until the engine dies under it.
    // A load waits as long as the engine takes (the context's minute): one given up
    // earlier would leave its request under way while the tab closes.
    const loops = browsers.map(async (page) => {
      while (!stop) {
        try {
          if ((await page.goto(`${kit.base}/invoiceprop`)).ok()) opened++;
        } catch {
          // The engine went away mid-request.
        }
      }
    });
    // In the middle of a request for a new invoice, once the browsers are under way: the
    // engine spends a few milliseconds on one, the browser far longer on the page.
    const before = opened;
    while (opened < before + kBrowsers) await new Promise((resolve) => setTimeout(resolve, 20));
    await new Promise((resolve) => {
      const sent = (request) => {
        if (!request.url().includes('/invoiceprop')) return;
        for (const page of browsers) page.off('request', sent);
        resolve();
      };
      for (const page of browsers) page.on('request', sent);
    });
    await new Promise((resolve) => setTimeout(resolve, Math.floor(Math.random() * 40)));
    const restarted = await kit.killAndRestart();
    stop = true;
    await Promise.all(loops);
    // Each browser closes its tab, whatever request it was in, and opens a new one, keeping
    // its session's cookie.
    await Promise.all(browsers.map((page) => page.close()));
    browsers = await Promise.all(contexts.map((context) => context.newPage()));
    check(restarted, `round ${round}: the engine answers again after the kill`);
    // A request the engine still finishes may write a draft and then name it in its
    // session: what must hold is what holds once such requests are done. A draft is
    // named when a session names it before or after the drafts are listed.
    let left = [];
    let empty = [];
    let orphans = [];
    let named = new Set();
    await until(() => {
      const namedBefore = namedDrafts(kit);
      left = drafts(kit);
      empty = left.filter((d) => d.size === 0).map((d) => d.name);
      named = new Set([...namedBefore, ...namedDrafts(kit)]);
      orphans = left.map((d) => d.name).filter((name) => !named.has(name));
      return empty.length === 0 && orphans.length === 0;
    });
    check(empty.length === 0, `round ${round}: no empty draft among the ${left.length} draft files (${empty})`);
    check(orphans.length === 0, `round ${round}: every draft left is named by its session, of ${named.size} named (${orphans})`);
  }
  check(opened > 0, `the ${kBrowsers} browsers opened ${opened} new invoices between the ${kRounds} kills`);

  // Each browser, still logged on, goes to the list: its working draft goes with it.
  for (const page of browsers) {
    await page.goto(`${kit.base}/invoicelist?type=draft`);
    check(new URL(page.url()).pathname === '/invoicelist', `the browser is still logged on after the kills (${page.url()})`);
  }
  await browsers[0].reload();
  const left = drafts(kit).map((d) => d.name);
  check(left.length === 0, `no draft is left that nobody made (${left})`);
  const rows = await browsers[0].evaluate(() => document.querySelectorAll('a[href*="DFT"]').length);
  check(rows === 0, `the draft list shows no draft (${rows} links to drafts)`);
}, { setup, timeoutMs: Math.max(290000, kRounds * kBrowsers * 18000) });
