// Documents made from others in a real browser keep their source's money: a credit note
// made from a two-rate invoice with a 10 % "低率割引" row ("請求書を流用（任意）："), an
// invoice made from an order with the same rows ("流用：" 注文書) and an order made from a
// quote ("見積書番号："). The page's totals, the stored totals and taxes, the application
// and the PDF agree with the source.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, yenTwoRates, check, kUser } from './kit.mjs';
import { chooseCustomer, markReply, press, waitForReply } from './editorkit.mjs';

// The rows as the editors store them: 350,000 at 10 %, 98,000 at 8 % and the 10 %
// discount row (line 3) taking 44,800 off.
const rows = [
  'ItemCount=3', 'FixedPercentageDiscountItem=3', 'IsTaxInclusive=0', 'UseOldTaxRates=0', 'TaxRate=0',
  'Item1Code=SV', 'Item1Description=保守作業', 'Item1Qty=1', 'Item1UnitValue=350000', 'Item1UnitValueDigits=0',
  'Item1Discount=0', 'Item1TaxName=消費税(10%)', 'Item1TaxRate=10.000000/0.000000/0', 'Item1VATAmount=35000',
  'Item2Code=FD', 'Item2Description=弁当', 'Item2Qty=1', 'Item2UnitValue=98000', 'Item2UnitValueDigits=0',
  'Item2Discount=0', 'Item2TaxName=消費税(8%)', 'Item2TaxRate=8.000000/0.000000/0', 'Item2VATAmount=7840',
  'Item3Code=割引', 'Item3Description=割引', 'Item3Qty=1', 'Item3UnitValue=-44800', 'Item3UnitValueDigits=0',
  'Item3Discount=10', 'Item3TaxName=無し', 'Item3CombinedTaxName=無し', 'Item3TaxRate=0.000000/0.000000/0',
  'Item3VATAmount=0', 'Item3VATPercentage=0',
  'Total=441756', 'TaxAmountCount=2', 'TaxAmountName1=消費税(10%)', 'TaxAmount1=31500',
  'TaxAmountName2=消費税(8%)', 'TaxAmount2=7056',
];

const setup = [
  ...standardHome(),
  ...yenTwoRates(),
  // The invoice is paid 200,000 of 441,756: the customer owes 241,756.
  ['record', '', 'Items', 'SV', 'Description=保守作業', 'Value=350000', 'ValueDigits=0', 'TaxRate=2'],
  ['record', '', 'Items', 'FD', 'Description=弁当', 'Value=98000', 'ValueDigits=0', 'TaxRate=3'],
  ['record', '', 'Customers', 'A社', 'Balance=241756'],
  ['record', '', 'Invoices', 'I1', 'Customer=A社', 'Date=2024-04-01', 'IsDraft=0', 'AmountPaid=200000', ...rows],
  ['record', '', 'Payments', 'P1', 'Customer=A社', 'Date=2024-04-10', 'InvoiceNumber=I1', 'Amount=200000',
   'InvoiceAmounts="200000"'],
  ['record', '', 'Orders', 'O1', 'Customer=A社', 'Date=2024-04-02', 'IsDraft=0', ...rows],
  ['record', '', 'Quotes', 'Q1', 'Customer=A社', 'Date=2024-03-20', 'IsDraft=0', ...rows],
];

// What the page's totals block says, as "name:value" texts without blanks.
async function shownTotals(page) {
  return page.evaluate(() => {
    const read = (id) => (document.getElementById(id)?.innerText || '').replace(/\s/g, '');
    const taxes = [];
    for (let n = 1; document.getElementById(`text${n}`); n++) if (read(`text${n}`)) taxes.push(read(`text${n}`));
    return { total: read('textt'), subtotal: read('textst'), taxes };
  });
}

function ids(kit, table) {
  return Object.keys(kit.snapshot()).filter((f) => new RegExp(`(^|/)${table}/`).test(f))
    .map((f) => f.replace(/^.*\//, '').replace(/\.dat$/, ''));
}

// The stored money of a document is the source's: its tax rows other than the two rates
// (the discount row's "無し") are 0.
function sameMoney(what, stored) {
  const taxes = {};
  for (let n = 1; stored && n <= Number(stored.TaxAmountCount); n++)
    if (Number(stored[`TaxAmount${n}`])) taxes[stored[`TaxAmountName${n}`]] = stored[`TaxAmount${n}`];
  check(stored && stored.Total === '441756' && JSON.stringify(taxes) === '{"消費税(10%)":"31500","消費税(8%)":"7056"}' &&
        stored.FixedPercentageDiscountItem === '3' && stored.Item3UnitValue === '-44800',
        `${what} stores 441,756 with 31,500 and 7,056 and keeps its discount row (${JSON.stringify(stored)})`);
}

// The page's totals, first as loaded, then after the live totals answered the user
// leaving the field leave (a row's price; the shipping of an invoice from an order,
// whose rows are the order's and not typed).
async function checkShown(page, what, leave) {
  const expect = (t) => t.total === '合計：¥441,756' && t.subtotal === '小計：¥403,200' &&
    t.taxes.join(' ') === '消費税(10%):¥31,500 消費税(8%):¥7,056';
  // Some pages fill the block from the live totals on load.
  await page.waitForFunction(() => (document.getElementById('textt')?.innerText || '').trim() !== '', null,
                             { timeout: 60000 });
  let shown = await shownTotals(page);
  check(expect(shown), `${what}: the page shows the source's totals (${JSON.stringify(shown)})`);
  const loadedRow = (await page.locator('[id="426"]').inputValue()).replace(/\s/g, '');
  check(loadedRow === '-¥44,800', `${what}: the discount row shows 44,800 as loaded (${loadedRow})`);
  // Leaving the field asks for the live totals; the discount row keeps its amount.
  await markReply(page, 'UpdateTotalInfo');
  await page.locator(`[id="${leave}"]`).click();
  await page.keyboard.press('Tab');
  await waitForReply(page, 'UpdateTotalInfo');
  shown = await shownTotals(page);
  check(expect(shown), `${what}: the live totals are the source's (${JSON.stringify(shown)})`);
  const discountRow = await page.evaluate(() => [document.getElementById('423').value, document.getElementById('426').value]);
  check(discountRow.every((v) => v.replace(/\s/g, '') === '-¥44,800'), `${what}: the discount row takes 44,800 (${discountRow})`);
}

async function pdfOf(kit, page, type, key) {
  const reply = await page.request.get(`${kit.base}/generatepdf?type=${type}&key=${key}&name=${key}`);
  const file = path.join(kit.home, `copied-${type}-${key}.pdf`);
  fs.writeFileSync(file, await reply.body());
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

// The PDF names the money that adds up: 403,200 + 31,500 + 7,056 = 441,756.
function pdfAddsUp(what, text) {
  const has = (t) => text.includes(t);
  check(has('403,200') && has('31,500') && has('7,056') && has('441,756') && !has('446,040') && !has('35,000'),
        `${what}: the PDF shows 403,200, 31,500, 7,056 and 441,756 (${text.replace(/\s+/g, ' ').slice(0, 600)})`);
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });

  // The credit note: a new note, the invoice chosen, recorded and applied.
  await page.goto(`${kit.base}/creditnoteprop?type=recorded`);
  await page.waitForLoadState('load');
  await Promise.all([page.waitForURL(/invoiceid=I1/), page.locator('[id="110"]').selectOption({ label: 'I1' })]);
  await page.waitForLoadState('load');
  const work = await page.locator('input[name="id"]').inputValue();
  sameMoney('the working note', kit.record('', 'CreditNotesDrafts', work));
  await checkShown(page, 'the credit note', 403);
  const before = ids(kit, 'CreditNotes');
  await Promise.all([page.waitForURL(/\/creditnotelist|creditnoteitemssave/), press(page, '記録して適用')]);
  const [noteId] = ids(kit, 'CreditNotes').filter((id) => !before.includes(id));
  const note = kit.record('', 'CreditNotes', noteId);
  sameMoney('the recorded note', note);
  check(note.InvoiceNumbers === 'I1' && note.InvoiceAmounts === '"241756"',
        `the note applies 241,756, what the invoice still owed (${note.InvoiceNumbers} ${note.InvoiceAmounts})`);
  const invoice = kit.record('', 'Invoices', 'I1');
  check(Number(invoice.AmountPaid) === 441756, `the invoice owes nothing now (${invoice.AmountPaid})`);
  // The 200,000 the customer paid is all that is left over: the customer is owed it.
  const balance = Number(kit.record('', 'Customers', 'A社').Balance);
  check(balance === -200000, `the customer's balance is the 200,000 paid, owed back (${balance})`);
  pdfAddsUp('the credit note', await pdfOf(kit, page, 4, noteId));

  // The invoice made from the order through the invoice page's "流用：".
  await page.goto(`${kit.base}/invoiceprop?type=recorded`);
  await page.waitForLoadState('load');
  await chooseCustomer(page, 'A社');
  await page.locator('[id="233"]').selectOption({ label: '注文書' });
  await page.waitForFunction(() => [...document.getElementById('234').options].some((o) => o.text === 'O1'),
                             null, { timeout: 60000 });
  await Promise.all([page.waitForURL(/orderid=O1/), page.locator('[id="234"]').selectOption({ label: 'O1' })]);
  await page.waitForLoadState('load');
  await checkShown(page, 'the invoice from the order', 138);
  const invoicesBefore = ids(kit, 'Invoices');
  await Promise.all([page.waitForURL(/\/invoicelist|invoiceitemssave/), press(page, '記録')]);
  const [madeId] = ids(kit, 'Invoices').filter((id) => !invoicesBefore.includes(id));
  const made = kit.record('', 'Invoices', madeId);
  sameMoney('the invoice from the order', made);
  check(made.OrderNumber === 'O1', `the invoice names its order (${made.OrderNumber})`);
  pdfAddsUp('the invoice from the order', await pdfOf(kit, page, 1, madeId));

  // The order made from the quote through the order page's quote choice.
  await page.goto(`${kit.base}/orderprop?type=recorded`);
  await page.waitForLoadState('load');
  await Promise.all([page.waitForURL(/quoteid=Q1/), page.locator('[id="110"]').selectOption({ label: 'Q1' })]);
  await page.waitForLoadState('load');
  await checkShown(page, 'the order from the quote', 403);
  const ordersBefore = ids(kit, 'Orders');
  await Promise.all([page.waitForURL(/\/orderlist|orderitemssave/), press(page, '記録')]);
  const [orderId] = ids(kit, 'Orders').filter((id) => !ordersBefore.includes(id));
  const order = kit.record('', 'Orders', orderId);
  sameMoney('the order from the quote', order);
  check(order.QuoteNumber === 'Q1', `the order names its quote (${order.QuoteNumber})`);
  pdfAddsUp('the order from the quote', await pdfOf(kit, page, 2, orderId));
  check(dialogs.length === 0, `no message on the way (${dialogs})`);
}, { setup });
