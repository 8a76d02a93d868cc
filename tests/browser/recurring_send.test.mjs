// Recurring invoices issued from the browser's recurring list ("選択した請求書を発行", the
// engine's "runrecurringinvoice" job) carry out their profile's action: an e-mail profile
// delivers its invoice to a local SMTP sink, a fax profile reaches the fax gateway through
// it, and with the sink gone the invoice is still recorded and the profile's log holds the
// failure line.
import path from 'node:path';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, check, freePort, kUser } from './kit.mjs';
import { startSink, sinkSettings } from './mailsink.mjs';

const smtpPort = await freePort();
const day = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const now = new Date();
// A yearly profile last run a year and a few days ago: exactly one period is due.
const kLast = day(new Date(now.getFullYear() - 1, now.getMonth(), now.getDate() - 3));

const profile = (id, customer, action) => ['record', '', 'InvoicesRecurring', id, `Customer=${customer}`,
  `Date=${kLast}`, `RecurStart=${kLast}`, `RecurLast=${kLast}`, 'RecurInterval=6', `RecurAction=${action}`,
  'IsDraft=0', 'Total=1000', 'ItemCount=1', 'Item1Description=保守料', 'Item1Qty=1', 'Item1UnitValue=1000'];

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=0'],
  ['record', '', 'Misc', 'Company', 'Name=既定の会社'],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Email=a@example.jp'],
  ['record', '', 'Customers', 'F社', 'Active=1', 'Fax=03-1234-5678'],
  profile('RCRM', 'A社', 2),
  profile('RCRF', 'F社', 3),
  profile('RCRX', 'A社', 2),
  ['setting', 'Fax', 'Gateway', 'fax.test'],
  ...sinkSettings(smtpPort),
];

const mailCheck = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'fakes', 'mail_check.py');

// The attachments and text parts of a delivered message, as the mail checker lists them.
function parts(kit, message) {
  const file = path.join(kit.home, `mail-${Date.now()}.eml`);
  fs.writeFileSync(file, message);
  const out = fs.mkdtempSync(path.join(kit.home, 'mail-'));
  return execFileSync('/usr/bin/python3', [mailCheck, file, out], { encoding: 'utf8' });
}

const invoiceIds = (kit) => Object.keys(kit.snapshot())
  .filter((f) => f.startsWith('Invoices/') || f.includes('/Invoices/')).map((f) => path.basename(f, '.dat')).sort();

// Ticks the profiles on the recurring list, issues them and returns the page's answer.
async function issue(kit, page, ids) {
  await page.goto(`${kit.base}/invoicelist?type=recurring`);
  for (const id of ids) await page.locator('table.hltbl tr', { hasText: id }).locator('input[type="checkbox"]').check();
  const answered = page.waitForEvent('dialog', { timeout: 120000 });
  // The click is not awaited before the alert: a click stays open until a dialog shown
  // while it runs is answered, and the answer can come back before the click has ended.
  const clicked = page.getByRole('button', { name: '選択した請求書を発行' }).click().then(() => null, (e) => e);
  const dialog = await Promise.race([answered, clicked.then((e) => { if (e) throw e; return answered; })]);
  const text = dialog.message();
  // On OK the page goes back to the recurring list.
  const back = page.waitForEvent('load', { timeout: 120000 });
  await dialog.accept();
  const failed = await clicked;
  if (failed) throw failed;
  await back;
  return text;
}

runBrowserTest(async (kit) => {
  const sink = await startSink(kit.home, smtpPort);
  try {
    const { page } = await kit.logOn(kUser);

    // E-mail and fax profiles: both invoices recorded, both messages at the sink.
    let before = invoiceIds(kit);
    let answer = await issue(kit, page, ['RCRM', 'RCRF']);
    check(answer.includes('2通の定期請求が作成されました。'), `two invoices are made (${answer})`);
    let made = invoiceIds(kit).filter((id) => !before.includes(id));
    check(made.length === 2, `two invoices are recorded (${made})`);
    const customers = made.map((id) => kit.record('', 'Invoices', id).Customer).sort();
    check(JSON.stringify(customers) === JSON.stringify(['A社', 'F社']), `one for each customer (${customers})`);
    const delivered = await sink.received(2);
    check(delivered.length === 2, `the sink receives both (${delivered.length})`);
    const mail = delivered.find((m) => m.includes('a@example.jp'));
    const mailParts = mail ? parts(kit, mail) : '';
    check(/attachment:.*請求書.*\.pdf/.test(mailParts), `the e-mail carries the invoice's PDF (${mailParts})`);
    const fax = delivered.find((m) => m.includes('03-1234-5678@fax.test'));
    check(fax && parts(kit, fax).includes('.pdf'), 'the fax goes to the gateway with its PDF');
    check((kit.record('', 'InvoicesRecurring', 'RCRM').InvLog || '').includes('請求書RCRMが電子メール送信されました（送信先：a@example.jp）'),
          'the e-mail profile logs the send');
    check((kit.record('', 'InvoicesRecurring', 'RCRF').InvLog || '').includes('請求書RCRFがファックス送信されました（送信先：03-1234-5678）'),
          'the fax profile logs the send');

    // The sink gone: the invoice is still recorded and the failure is logged.
    await sink.stop();
    before = invoiceIds(kit);
    answer = await issue(kit, page, ['RCRX']);
    made = invoiceIds(kit).filter((id) => !before.includes(id));
    check(made.length === 1 && kit.record('', 'Invoices', made[0]).Customer === 'A社',
          `the invoice stays recorded (${made}; ${answer})`);
    const log = kit.record('', 'InvoicesRecurring', 'RCRX').InvLog || '';
    check(log.includes('請求書RCRXの電子メール送信に失敗しました（送信先：a@example.jp）'), `the failure is logged (${log})`);
    check(kit.record('', 'InvoicesRecurring', 'RCRX').RecurLast !== kLast, 'the period counts as run');
  } finally {
    await sink.stop();
  }
}, { setup });
