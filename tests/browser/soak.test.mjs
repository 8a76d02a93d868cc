// The soak: four browser contexts record invoices, pay them (in full from the invoice,
// or with a payment of the payment editor) and record credit notes for four shared
// customers for minutes, while wrk loads the static files. Afterwards every invoice and receipt number is unique, every
// stored "Balance" equals the balance computed from the documents, and the service's
// descriptors and threads are back at their baseline. It runs only when ORVANTA_SOAK=1
// (ORVANTA_SOAK_SECONDS sets its length, 300 by default).
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import net from 'node:net';
import { runBrowserTest, standardHome, check, afterPageRequest, kUser, kSkip } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

if (process.env.ORVANTA_SOAK !== '1') {
  console.log('SKIPPED: the soak runs only with ORVANTA_SOAK=1');
  process.exit(kSkip);
}
const seconds = Number(process.env.ORVANTA_SOAK_SECONDS || 300);
const customers = ['A社', 'B社', 'C社', 'D社'];

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=0'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000'],
  ...customers.map((c) => ['record', '', 'Customers', c, 'Active=1', 'Balance=0']),
];

// A forwarder from a local port to the service that connects from its own loopback
// address: each browser then comes from an address of its own, as on a network, and
// the server's per-address connection limits apply to each alone.
async function forwarder(targetPort, localAddress) {
  const sockets = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect({ host: '127.0.0.1', port: targetPort, localAddress });
    for (const s of [client, upstream]) { sockets.add(s); s.on('close', () => sockets.delete(s)); s.on('error', () => {}); }
    client.pipe(upstream);
    upstream.pipe(client);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    close: () => { for (const s of sockets) s.destroy(); return new Promise((resolve) => server.close(resolve)); },
  };
}

function usage(pid) {
  const fds = fs.readdirSync(`/proc/${pid}/fd`).length;
  const threads = Number(/^Threads:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  return { fds, threads };
}

function ids(kit, table) {
  const folder = path.join(kit.shared, table);
  return fs.existsSync(folder) ? fs.readdirSync(folder).filter((n) => n.endsWith('.dat')) : [];
}

async function leave(page, path, click) {
  await Promise.all([page.waitForURL((url) => !url.pathname.endsWith(path), { timeout: 60000 }), click()]);
}

// One round: a new invoice of one PEN for the customer, recorded; then one unpaid
// invoice paid in full, or a payment of 300 from the payment editor; every third round
// a credit note of 100 for the customer.
async function round(kit, base, page, customer, counts, i) {
  await page.goto(`${base}/invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice`);
  await chooseCustomer(page, customer);
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('[id="401"]').fill('PEN');
  await page.locator('[id="401"]').blur();
  await leave(page, '/invoiceprop', () => press(page, '記録'));
  counts.invoices++;
  if (i % 2 === 0) {
    const unpaid = ids(kit, 'Invoices').map((n) => decodeURIComponent(n.slice(0, -4)))
      .filter((id) => { const r = kit.record('', 'Invoices', id); return r && Number(r.AmountPaid || 0) === 0; });
    if (unpaid.length) {
      const id = unpaid[Math.floor(Math.random() * unpaid.length)];
      await page.goto(`${base}/invoicepay?id=${encodeURIComponent(id)}&type=recorded`);
      const radio = page.locator('input[type="radio"][value="2001"]');
      if (await radio.count()) {
        await radio.check();
        await leave(page, '/invoicepay', () => page.locator('input[type="submit"][value="受領"]').first().click());
        counts.payAttempts++;
      }
    }
  } else {
    await page.goto(`${base}/paymentprop`);
    await afterPageRequest(page, () => page.locator('[id="1005"]').selectOption({ label: customer }));
    await page.locator('[id="1002"]').fill('300');
    await leave(page, '/paymentprop', () => press(page, '記録'));
    counts.payments++;
  }
  if (i % 3 === 2) {
    await page.goto(`${base}/creditnoteprop?type=recorded`);
    await chooseCustomer(page, customer);
    await page.locator('button', { hasText: '品目を追加' }).click();
    await page.locator('[id="401"]').fill('PEN');
    await page.locator('[id="401"]').blur();
    await page.locator('[id="403"]').fill('100');
    await page.locator('[id="403"]').blur();
    await leave(page, '/creditnoteprop', () => press(page, '記録'));
    counts.creditNotes++;
  }
}

runBrowserTest(async (kit) => {
  const pid = kit.service.pid;
  // Warm up: one round, then the baseline once its connections are gone.
  const warm = await kit.logOn(kUser);
  const counts = { invoices: 0, payAttempts: 0, payments: 0, creditNotes: 0 };
  for (let i = 0; i < 3; i++) await round(kit, kit.base, warm.page, customers[0], counts, i);
  await warm.context.close();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const baseline = usage(pid);
  console.log(`baseline: ${baseline.fds} descriptors, ${baseline.threads} threads`);

  const wrk = spawn('wrk', ['-t2', '-c8', `-d${seconds}s`, `${kit.base}/s.css`], { stdio: ['ignore', 'pipe', 'inherit'] });
  let wrkOut = '';
  wrk.stdout.on('data', (d) => { wrkOut += d; });
  const wrkDone = new Promise((resolve) => wrk.once('exit', resolve));

  const end = Date.now() + seconds * 1000;
  let peak = { ...baseline };
  const forwarders = await Promise.all([0, 1, 2, 3].map((n) => forwarder(kit.port, `127.0.0.${11 + n}`)));
  const sessions = await Promise.all(forwarders.map(async (f) => {
    const view = Object.create(kit);
    view.base = `http://127.0.0.1:${f.port}`;
    return { base: view.base, ...(await view.logOn(kUser)) };
  }));
  const watcher = setInterval(() => {
    const now = usage(pid);
    peak = { fds: Math.max(peak.fds, now.fds), threads: Math.max(peak.threads, now.threads) };
  }, 1000);
  await Promise.all(sessions.map(async ({ base, page }, n) => {
    for (let i = 0; Date.now() < end; i++) await round(kit, base, page, customers[(n + i) % customers.length], counts, i + n);
  }));
  clearInterval(watcher);
  await wrkDone;
  for (const { context } of sessions) await context.close();
  for (const f of forwarders) await f.close();
  console.log(wrkOut.trim());

  // Numbers: one invoice file per recorded invoice, one receipt per payment.
  const invoices = ids(kit, 'Invoices');
  const payments = ids(kit, 'Payments');
  check(invoices.length === counts.invoices + 0 && new Set(invoices).size === invoices.length,
        `every recorded invoice has its own number (${invoices.length} of ${counts.invoices})`);
  const records = payments.map((n) => kit.record('', 'Payments', decodeURIComponent(n.slice(0, -4))));
  const fromEditor = records.filter((r) => r.Amount === '300');
  const fullPays = records.filter((r) => r.Amount !== '300').map((r) => r.InvoiceNumber);
  check(new Set(fullPays).size === fullPays.length && fromEditor.length === counts.payments &&
        fullPays.length <= counts.payAttempts,
        `every payment its own receipt number, no invoice paid in full twice (${payments.length} receipts: ` +
        `${fullPays.length} of ${counts.payAttempts} tries in full, ${fromEditor.length} from the editor)`);
  const notes = ids(kit, 'CreditNotes');
  check(notes.length === counts.creditNotes, `every credit note its own number (${notes.length} of ${counts.creditNotes})`);
  const balances = kit.helper([['balances', '']]).trim().split('\n').map((l) => l.split('\t'));
  const wrong = balances.filter(([, stored, computed]) => stored !== computed);
  check(wrong.length === 0, `every "Balance" equals the computed balance (${balances.map((b) => b.join(' ')).join('; ')})`);

  let after = usage(pid);
  for (let i = 0; i < 100 && (after.fds > baseline.fds || after.threads > baseline.threads); i++) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    after = usage(pid);
  }
  console.log(`peak: ${peak.fds} descriptors, ${peak.threads} threads; after: ${after.fds}, ${after.threads}`);
  check(after.fds <= baseline.fds && after.threads <= baseline.threads,
        `descriptors and threads back at their baseline (${after.fds}/${baseline.fds}, ${after.threads}/${baseline.threads})`);
}, { setup, timeoutMs: (seconds + 600) * 1000 });
