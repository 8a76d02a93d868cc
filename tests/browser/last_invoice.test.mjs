// A customer's last invoice in a real browser: an invoice kept as 下書き or handed to the
// schedule as 定期発行 leaves the customer's "LastInvoice" on its last recorded invoice,
// and the 未回収売掛金 and 取引先 reports (read back with pdftotext) show that number,
// never a draft's "DFT…"; recording an invoice makes it the last one.
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, check, kUser } from './kit.mjs';
import { newInvoiceOfOneItem, press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Company', 'Name=既定の会社'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Misc', 'Invoice', 'FirstTimeUse=0'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Balance=1100', 'OldestDue=2024-03-31', 'LastInvoice=10000'],
  ['record', '', 'Invoices', '10000', 'Customer=A社', 'Date=2024-03-01', 'IsDraft=0', 'Total=1100', 'ItemCount=1',
   'Item1Code=NOTE', 'Item1Description=ノート', 'Item1Qty=2', 'Item1UnitValue=500', 'Item1UnitValueDigits=0'],
];

let downloads = 0;
async function downloadText(kit, page, report) {
  await page.goto(`${kit.base}/reports`);
  const [file] = await Promise.all([page.waitForEvent('download'),
    page.locator(`a[href="javascript:generateReport(${report}, 0)"]`).click()]);
  const saved = path.join(kit.home, `report-${downloads++}.pdf`);
  await file.saveAs(saved);
  return execFileSync('pdftotext', ['-layout', saved, '-'], { encoding: 'utf8' });
}

// A new invoice for A社 with one row of NOTE from the catalogue; its working draft's id.
const newInvoice = (kit, page) => newInvoiceOfOneItem(kit, page, 'A社', 'NOTE', '¥500');

const lastInvoice = (kit) => kit.record('', 'Customers', 'A社').LastInvoice;

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  page.on('dialog', (dialog) => dialog.accept());

  const draft = await newInvoice(kit, page);
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '下書きとして保存')]);
  check(kit.record('', 'InvoicesDrafts', draft) !== null, `the invoice is kept as draft ${draft}`);
  check(lastInvoice(kit) === '10000', `after 下書き the last invoice is still 10000 (${lastInvoice(kit)})`);

  const recurring = await newInvoice(kit, page);
  await Promise.all([page.waitForURL(/\/invoiceschedulesave/), press(page, '定期発行として保存')]);
  check(lastInvoice(kit) === '10000', `after 定期発行 (${recurring}) the last invoice is still 10000 (${lastInvoice(kit)})`);

  for (const [report, name] of [[1, '未回収売掛金'], [10, '取引先']]) {
    const text = await downloadText(kit, page, report);
    check(text.includes('10000') && !text.includes('DFT'), `the ${name} report shows 10000 and no draft (${text})`);
  }

  // Recorded, an invoice becomes the customer's last one.
  await newInvoice(kit, page);
  await Promise.all([page.waitForURL(/\/(invoicelist|invoiceitemssave)/), press(page, '記録')]);
  const last = lastInvoice(kit);
  check(last !== '10000' && /^[0-9]+$/.test(last) && kit.record('', 'Invoices', last) !== null,
        `after 記録 the last invoice is the one recorded (${last})`);
}, { setup });
