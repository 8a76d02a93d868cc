// A refunded over-payment in a real browser: an invoice of 7,800 paid 3,000 on the
// payment page and 6,000 in the window, 1,200 paid back by a refund from the window
// (both written as the window writes them, see RefundedOverpaymentWindowsTest.cpp), then
// a new invoice of 660 recorded on the page: no over-payment is offered, the invoice
// stays open with its 660 due, the balance is 660, and the invoice list, the statement
// (the refund after the payments it pays back) and the unpaid report agree. An
// over-payment nobody refunded is still offered, and "はい" applies it.
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, yenOneRate, check, afterPageRequest, kUser } from './kit.mjs';
import { newInvoiceOfOneItem, press } from './editorkit.mjs';

const pad = (n) => String(n).padStart(2, '0');
const now = new Date();
const today = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;

const setup = [
  ...standardHome(),
  ...yenOneRate(),
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=600', 'TaxRate=0'],
  ['record', '', 'Customers', 'R社', 'Active=1', 'Balance=7800', 'LastInvoice=10001'],
  ['record', '', 'Invoices', '10001', 'Customer=R社', `Date=${today}`, 'IsDraft=0', 'Total=7800', 'AmountPaid=0',
   'ItemCount=1', 'Item1Code=NOTE', 'Item1Description=ノート', 'Item1Qty=13', 'Item1UnitValue=600',
   'Item1UnitValueDigits=0'],
  // Another customer paid 1,500 for an invoice of 1,000 and was paid nothing back.
  ['record', '', 'Customers', 'K社', 'Active=1', 'Balance=-500', 'LastInvoice=10002'],
  ['record', '', 'Invoices', '10002', 'Customer=K社', `Date=${today}`, 'IsDraft=0', 'Total=1000', 'AmountPaid=1000'],
  ['record', '', 'Payments', 'KP', 'Customer=K社', `Date=${today}`, 'Amount=1500', 'PaymentMethod=現金',
   'InvoiceNumber=10002', 'InvoiceAmounts="1000"', 'IsRefund=0'],
];

const balance = (kit, customer) => Number(kit.record('', 'Customers', customer).Balance);
const paid = (kit, invoice) => Number(kit.record('', 'Invoices', invoice).AmountPaid || 0);

let downloads = 0;
async function download(kit, page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const saved = path.join(kit.home, `download-${downloads++}.pdf`);
  await file.saveAs(saved);
  return execFileSync('pdftotext', ['-layout', saved, '-'], { encoding: 'utf8' });
}

function invoiceIds(kit) {
  return Object.keys(kit.snapshot()).filter((f) => /(^|\/)Invoices\//.test(f))
    .map((f) => f.replace(/^.*\//, '').replace(/\.dat$/, ''));
}

// Records a new invoice of one NOTE (600 and 10 % tax: 660) for customer by the page's
// 記録; the new invoice's id and the pages the browser went through.
async function recordNewInvoice(kit, page, customer) {
  const before = invoiceIds(kit);
  const visited = [];
  const watch = (frame) => { if (frame === page.mainFrame()) visited.push(frame.url()); };
  page.on('framenavigated', watch);
  await newInvoiceOfOneItem(kit, page, customer, 'NOTE', '¥600');
  await Promise.all([page.waitForURL(/\/(invoicelist|invoiceapplypayment)/), press(page, '記録')]);
  page.off('framenavigated', watch);
  const made = invoiceIds(kit).filter((id) => !before.includes(id));
  check(made.length === 1, `one invoice is recorded for ${customer} (${made})`);
  return { id: made[0], visited };
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  page.on('dialog', (dialog) => dialog.accept());

  // 3,000 on the payment page, for 10001.
  await page.goto(`${kit.base}/paymentprop`);
  await afterPageRequest(page, () => page.locator('[id="1005"]').selectOption({ label: 'R社' }));
  await page.locator('[id="1004"]').fill('10001');
  await afterPageRequest(page, () => page.locator('[id="1004"]').blur());
  await page.locator('[id="1002"]').fill('3000');
  await Promise.all([page.waitForURL(/\/paymentlist/), press(page, '記録')]);
  check(paid(kit, '10001') === 3000 && balance(kit, 'R社') === 4800, 'the page\'s 3,000 pays 10001 in part');

  // The window's 6,000 (4,800 of it for 10001, 1,200 left) and its refund of the 1,200,
  // stored as the window stores them: the refund against the invoice it was paid on.
  kit.helper([
    ['record', '', 'Payments', 'W6000', 'Customer=R社', `Date=${today}`, 'Amount=6000', 'PaymentMethod=現金',
     'PayRefNumber=窓口', 'InvoiceNumber=10001', 'InvoiceAmounts="4800"', 'IsRefund=0'],
    ['record', '', 'Payments', 'A1200', 'Customer=R社', `Date=${today}`, 'Amount=1200', 'PaymentMethod=現金',
     'PayRefNumber=返金分', 'InvoiceNumber=10001', 'InvoiceAmounts="1200"', 'IsRefund=1'],
    ['record', '', 'Invoices', '10001', 'AmountPaid=7800', 'AmountRefunded=1200'],
    ['record', '', 'Customers', 'R社', 'Balance=0'],
  ]);

  // A new invoice of 660: nothing is offered, nothing applied.
  const fresh = await recordNewInvoice(kit, page, 'R社');
  check(!fresh.visited.some((url) => url.includes('invoiceapplypayment')) && page.url().includes('invoicelist'),
        `no over-payment is offered after the refund (${fresh.visited.join(' ')})`);
  const stored = kit.record('', 'Invoices', fresh.id);
  check(stored.Total === '660' && paid(kit, fresh.id) === 0, `the new invoice is open with 660 due (${JSON.stringify(stored)})`);
  check(balance(kit, 'R社') === 660, `the balance is the 660 due (${balance(kit, 'R社')})`);
  check(kit.record('', 'Payments', 'W6000').InvoiceAmounts === '"4800"', 'the refunded money stays off every invoice');
  // Asking for the application by its address applies nothing either.
  await page.goto(`${kit.base}/invoiceapplypayment?id=${fresh.id}`);
  const yes = page.locator('#confirmyes');
  if (await yes.count()) await Promise.all([page.waitForURL(/\/invoicelist/), yes.click()]);
  check(paid(kit, fresh.id) === 0 && balance(kit, 'R社') === 660, 'a posted application finds no over-payment');

  // The list shows the new invoice unpaid.
  await page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  const row = page.locator('tr', { has: page.locator('td', { hasText: new RegExp(`^\\s*${fresh.id}\\s*$`) }) });
  const rowText = (await row.first().innerText()).replace(/\s+/g, ' ');
  check(!rowText.includes('入金済み') && rowText.includes('660'), `the list shows ${fresh.id} unpaid (${rowText})`);

  // The statement: the refund after both payments, the balance 660.
  await page.goto(`${kit.base}/customstatement?id=${encodeURIComponent('R社')}`);
  const statement = await download(kit, page, () => page.locator('input[type="submit"][value="作成"]').first().click());
  const lines = statement.split('\n');
  const lineOf = (text) => lines.findIndex((l) => l.includes(text));
  check(lineOf('返金分') > lineOf('窓口') && lineOf('窓口') >= 0 && lineOf('返金分') > lines.findIndex((l) => /3,000/.test(l)),
        `the statement lists the refund after the payments it pays back (${statement})`);
  // The balance goes below nothing by the payments and back to the 660 due by the refund.
  const lastMoney = (line) => (line || '').trim().split(/\s+/).pop();
  const beforeRefund = lines.slice(0, lineOf('返金分')).filter((l) => l.trim()).pop();
  check(lastMoney(beforeRefund) === '-¥540' && lastMoney(lines[lineOf('返金分')]) === '¥660',
        `the running balance reads -540 after the payments and 660 after the refund (${statement})`);

  // The unpaid receivables report agrees.
  await page.goto(`${kit.base}/reports`);
  const report = await download(kit, page, () => page.locator('a[href="javascript:generateReport(1, 0)"]').click());
  const reportLine = report.split('\n').find((l) => l.includes('R社')) || '';
  check(/660/.test(reportLine), `the unpaid report shows R社 owing 660 (${report})`);

  // An over-payment nobody refunded is offered, and はい applies it.
  const other = await recordNewInvoice(kit, page, 'K社');
  check(page.url().includes('invoiceapplypayment') &&
        (await page.locator('body').innerText()).includes('取引先には過払い金があります。この請求書に適用しますか？'),
        'the 500 left over is offered');
  await Promise.all([page.waitForURL(/\/invoicelist/), page.locator('#confirmyes').click()]);
  check(paid(kit, other.id) === 500 && balance(kit, 'K社') === 160 &&
        kit.record('', 'Payments', 'KP').InvoiceAmounts === '"1000","500"',
        `はい applies the 500 to ${other.id} (${JSON.stringify(kit.record('', 'Payments', 'KP'))})`);
}, { setup });
