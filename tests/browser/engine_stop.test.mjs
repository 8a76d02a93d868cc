// SIGTERM while a request runs long: a weekly recurring profile from 1971 asked to catch
// up (confirmed) makes thousands of invoices, one by one. The engine stops anyway, in a
// bounded time, and every invoice it recorded is whole.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, kUser } from './kit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=0'],
  ['record', '', 'Misc', 'Company', 'Name=既定の会社'],
  ['record', '', 'Customers', 'R社', 'Active=1'],
  ['record', '', 'InvoicesRecurring', 'RCRW', 'Customer=R社', 'Date=1971-01-01', 'RecurStart=1971-01-01',
   'RecurInterval=0', 'RecurAction=0', 'IsDraft=0', 'Total=1000', 'ItemCount=1', 'Item1Description=保守料',
   'Item1Qty=1', 'Item1UnitValue=1000'],
];

async function waitFor(condition, timeoutMs) {
  for (const end = Date.now() + timeoutMs; Date.now() < end;) {
    if (condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return condition();
}

runBrowserTest(async (kit) => {
  const { context, page } = await kit.logOn(kUser);
  await page.goto(`${kit.base}/invoicelist?type=recurring`);
  const token = await kit.token(page);
  const cookie = (await context.cookies()).map((c) => `${c.name}=${c.value}`).join('; ');
  // Sent from here, not from the page: the reply never comes, and the browser would
  // count the lost connection as a page error.
  const body = new URLSearchParams({ cust: '1', ref0: 'RCRW', confirm: '1', csrftoken: token });
  fetch(`${kit.base}/runrecurringinvoice`, { method: 'POST', body, headers: { Cookie: cookie } }).catch(() => {});

  const folder = path.join(kit.shared, 'Invoices');
  const made = () => {
    try {
      return fs.readdirSync(folder).filter((name) => name.endsWith('.dat'));
    } catch {
      return [];
    }
  };
  check(await waitFor(() => made().length >= 3, 120000), `the catch-up is under way (${made().length} invoices)`);

  kit.service.kill('SIGTERM');
  // Generous for a loaded machine; the engine's own wait for running requests is a few seconds.
  const ended = await Promise.race([kit.exited, new Promise((resolve) => setTimeout(() => resolve(null), 120000))]);
  check(ended !== null, 'the engine ends while the catch-up runs');
  check(ended.code === 0, `it ends cleanly (${JSON.stringify(ended)})`);
  const invoices = made();
  check(invoices.length < 2900, `the catch-up stopped early (${invoices.length} invoices)`);
  for (const name of invoices) {
    const text = fs.readFileSync(path.join(folder, name), 'utf8');
    check(text.includes(`Customer=${encodeURIComponent('R社')}&`) && text.includes('&ItemCount=1&'), `${name} is whole`);
  }
}, { setup });
