// A recorded document e-mailed from the browser ("recordemailinfo", reached through
// "recordemailfromlist" as the lists' mail links go, naming the document alone: its
// customer and their address are found): an invalid address is refused at
// its field, a valid one delivers the PDF to a local SMTP sink (aiosmtpd) and logs the
// invoice, the unticked box leaves the customer alone, the return address follows the
// list, a view-only account (offered no OK) or a customer named as a path changes nothing. The
// order editor's "記録してFax送信" records the order and faxes it through the gateway. The
// invoice editor's "記録してメール送信" while the mail server is down records the invoice
// once; the form's OK, pressed again once the server is back, sends the recorded invoice.
import path from 'node:path';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, check, freePort, kUser, kViewer } from './kit.mjs';
import { startSink, sinkSettings } from './mailsink.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const smtpPort = await freePort();
const mailCheck = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'fakes', 'mail_check.py');

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=0'],
  ['record', '', 'Misc', 'Company', 'Name=既定の会社'],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Balance=1200', 'Email=a@example.jp'],
  ['record', '', 'Invoices', '1001', 'Customer=A社', 'Date=2024-01-10', 'Total=1200', 'ItemCount=1',
   'Item1Description=ペン', 'Item1Qty=1', 'Item1UnitValue=1200'],
  ['record', '', 'Orders', '2001', 'Customer=A社', 'Date=2024-01-10', 'Total=500', 'IsDraft=0'],
  ['record', '', 'Customers', 'F社', 'Active=1', 'Balance=0', 'Fax=03-1234-5678'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'TaxRate=0'],
  ['record', '', 'Quotes', 'Q1', 'Customer=F社', 'Date=2024-03-01', 'Status=0', 'ItemCount=1', 'Item1Code=PEN',
   'Item1Description=ペン', 'Item1Qty=2', 'Item1UnitValue=1000'],
  ['setting', 'Fax', 'Gateway', 'fax.test'],
  ...sinkSettings(smtpPort),
];

// Opens the form as a list's mail link does and waits for it.
async function openForm(kit, page, query) {
  await page.goto(`${kit.base}/recordemailfromlist?${query}`);
  await page.locator('input[name="101"]').waitFor({ timeout: 60000 });
}

async function submit(page) {
  await page.locator('input[type="submit"][value="  OK  "]').first().click();
}

function attachments(kit, message) {
  const file = path.join(kit.home, `mail-${Date.now()}.eml`);
  fs.writeFileSync(file, message);
  const out = fs.mkdtempSync(path.join(kit.home, 'mail-'));
  return execFileSync('/usr/bin/python3', [mailCheck, file, out], { encoding: 'utf8' });
}

runBrowserTest(async (kit) => {
  let sink = await startSink(kit.home, smtpPort);
  try {
    const { page } = await kit.logOn(kUser);

    // A list's link names the invoice alone: the form finds its customer and the address
    // stored with them. An invalid address: its message at the field, nothing sent.
    await openForm(kit, page, 'type=1&key=1001&typelist=recorded');
    check(await page.locator('input[name="101"]').inputValue() === 'a@example.jp', 'the customer\'s address is shown');
    check((await page.locator('body').innerText()).includes('A社にこのメールアドレスを保存'),
          'the box offers to store it with the invoice\'s customer');
    await page.locator('input[name="101"]').fill('not an address');
    await submit(page);
    await page.locator('#invalidTag').waitFor({ timeout: 60000 });
    check((await page.locator('#invalidTag').innerText()).includes('電子メールアドレスが、無効です。'),
          'an invalid address is refused at its field');
    check(sink.messages().length === 0, 'nothing is sent');

    // A valid one, box unticked: delivered and logged; the customer keeps its address.
    await page.locator('input[name="101"]').fill('other@example.jp');
    await page.locator('textarea[name="102"]').fill('  よろしくお願いします。\n ');
    await Promise.all([page.waitForURL(/\/invoicelist\?type=recorded/, { timeout: 60000 }), submit(page)]);
    const delivered = await sink.received(1);
    check(delivered.length === 1, 'the invoice is delivered');
    const seen = attachments(kit, delivered[0]);
    check(seen.includes('attachment:既定の会社-請求書-1001.pdf:application/pdf:'),
          `the PDF is named for company and number, as a PDF (${seen})`);
    check(seen.includes('よろしくお願いします。'), 'the message leads the body');
    check(kit.record('', 'Invoices', '1001').InvLog.includes('請求書1001が電子メール送信されました（送信先：other@example.jp）'),
          'the invoice logs the send');
    check(kit.record('', 'Customers', 'A社').Email === 'a@example.jp', 'the unticked box leaves the customer alone');

    // An order of a draft list goes back to that list; the ticked box stores the address.
    await openForm(kit, page, 'type=2&key=2001&customer=A%E7%A4%BE&typelist=draft');
    await page.locator('input[name="101"]').fill('order@example.jp');
    await page.locator('input[name="104"]').check();
    await Promise.all([page.waitForURL(/\/orderlist\?type=draft/, { timeout: 60000 }), submit(page)]);
    const orders = await sink.received(2);
    check(orders.length === 2, 'the order is delivered');
    const orderSeen = attachments(kit, orders[1]);
    check(orderSeen.includes('attachment:既定の会社-注文書-2001.pdf:application/pdf:'),
          `the order's PDF has the name the windows give it (${orderSeen})`);
    check(kit.record('', 'Customers', 'A社').Email === 'order@example.jp', 'the ticked box stores the address');

    // A customer named as a path: nothing is made or changed outside the customers.
    const before = kit.snapshot();
    await openForm(kit, page, 'type=2&key=2001&customer=..%2FAccounts%2Fx&typelist=recorded');
    await page.locator('input[name="101"]').fill('path@example.jp');
    await page.locator('input[name="104"]').check();
    await Promise.all([page.waitForURL(/\/orderlist/, { timeout: 60000 }), submit(page)]);
    const changed = Object.keys(kit.snapshot()).filter((f) => !(f in before));
    check(!changed.some((f) => f.includes('Accounts')), `no record is made from the customer's name (${changed})`);

    // The order editor records the order and faxes it to "<number>@<gateway>".
    const faxedBefore = sink.messages().length;
    page.on('dialog', (dialog) => dialog.accept());
    await page.goto(`${kit.base}/orderprop?quoteid=Q1`);
    await page.waitForLoadState('load');
    await press(page, '記録してFax送信');
    await Promise.race([page.waitForURL(/\/order(list|itemssave)/, { timeout: 60000 }),
                        page.locator('#invalidTag, #errorTag').first().waitFor({ timeout: 60000 })]);
    const refused = await page.locator('#invalidTag, #errorTag').count();
    check(refused === 0, `the order is recorded and faxed (${refused ? await page.locator('#invalidTag, #errorTag').first().innerText() : ''})`);
    const faxes = (await sink.received(faxedBefore + 1)).slice(faxedBefore);
    check(faxes.length === 1 && faxes[0].includes('03-1234-5678@fax.test'), 'the fax reaches the gateway');
    check(attachments(kit, faxes[0]).includes('.pdf'), 'with the order as its PDF');

    // A new invoice recorded and mailed while the mail server is down.
    await sink.stop();
    const sentBefore = sink.messages().length;
    const invoicesBefore = Object.keys(kit.snapshot()).filter((f) => f.startsWith('Invoices/')).length;
    await page.goto(`${kit.base}/invoiceprop`);
    await chooseCustomer(page, 'A社');
    await page.locator('button', { hasText: '品目を追加' }).click();
    await page.locator('[id="401"]').fill('PEN');
    await page.locator('[id="401"]').press('Tab');
    await page.waitForFunction(() => document.getElementById('403').value !== '');
    await press(page, '記録してメール送信');
    await page.locator('input[name="101"]').waitFor({ timeout: 60000 });
    await submit(page);
    await page.locator('#errorTag, #invalidTag').first().waitFor({ timeout: 60000 });
    check((await page.locator('body').innerText()).includes('電子メールの送信中にエラーが発生しました。'),
          'the failed send is told above the form');
    const recordedNow = () => Object.keys(kit.snapshot()).filter((f) => f.startsWith('Invoices/'));
    check(recordedNow().length === invoicesBefore + 1, 'the invoice is recorded');
    sink = await startSink(kit.home, smtpPort);
    await Promise.all([page.waitForURL(/\/invoicelist/, { timeout: 60000 }), submit(page)]);
    const number = recordedNow().map((f) => f.slice('Invoices/'.length, -'.dat'.length))
      .find((id) => kit.record('', 'Invoices', id).Customer === 'A社' && id !== '1001');
    // The sink started again numbers its deliveries afresh: the new one is found by its PDF.
    const resent = (await sink.received(sentBefore + 1))
      .filter((m) => attachments(kit, m).includes(`既定の会社-請求書-${number}.pdf`));
    check(sink.messages().length === sentBefore + 1 && resent.length === 1,
          `OK again sends the recorded invoice ${number}, once`);
    check(recordedNow().length === invoicesBefore + 1, 'and records nothing more');
    await page.close();

    // A view-only account sends nothing.
    const viewer = (await kit.logOn(kViewer)).page;
    const count = sink.messages().length;
    await openForm(kit, viewer, 'type=1&key=1001&customer=A%E7%A4%BE&typelist=recorded');
    await viewer.locator('input[name="101"]').fill('viewer@example.jp');
    await viewer.locator('input[name="104"]').check();
    // Its OK stands disabled; a script that turns it back on gets the form to the
    // service, which refuses it on its own.
    const ok = viewer.locator('input[type="submit"][value="  OK  "]').first();
    check(await ok.isDisabled(), 'a view-only account is not offered OK');
    await ok.evaluate((button) => { button.disabled = false; });
    const [answer] = await Promise.all([viewer.waitForResponse((r) => r.request().method() === 'POST'), ok.click()]);
    await answer.finished();
    await viewer.getByText('閲覧のみのアカウントでは変更できません。').first().waitFor({ timeout: 60000 });
    check(sink.messages().length === count, 'a view-only account sends nothing');
    check(kit.record('', 'Customers', 'A社').Email === 'order@example.jp', 'and stores nothing');
  } finally {
    await sink.stop();
  }
}, { setup });
