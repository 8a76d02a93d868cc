// What the browser offers and names: a credit note's PDF downloads under the name every
// kind's does ("<company> 貸方票 <number>.pdf"), a discount row's positive amount is told
// in Japanese, and a view-only account is offered no button that would store anything
// (each stands disabled and stays so; only キャンセル answers).
import { runBrowserTest, standardHome, check, kDefaultCompany, kUser, kViewer } from './kit.mjs';
import { chooseCustomer } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Company', `Name=${kDefaultCompany}`],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=550'],
  ['record', '', 'Invoices', '500', 'Customer=A社', 'Date=2024-01-10', 'ItemCount=1', 'Item1Code=NOTE',
   'Item1Description=ノート', 'Item1Qty=1', 'Item1UnitValue=500', 'Item1UnitValueDigits=0', 'Total=550', 'IsDraft=0'],
  ['record', '', 'Quotes', '600', 'Customer=A社', 'Date=2024-01-10', 'ItemCount=1', 'Item1Code=NOTE',
   'Item1Description=ノート', 'Item1Qty=1', 'Item1UnitValue=500', 'Item1UnitValueDigits=0', 'Total=550'],
  ['record', '', 'Orders', '700', 'Customer=A社', 'Date=2024-01-10', 'ItemCount=1', 'Item1Code=NOTE',
   'Item1Description=ノート', 'Item1Qty=1', 'Item1UnitValue=500', 'Item1UnitValueDigits=0', 'Total=550'],
  ['record', '', 'CreditNotes', '800', 'Customer=A社', 'Date=2024-01-12', 'ItemCount=1', 'Item1Code=NOTE',
   'Item1Description=ノート', 'Item1Qty=1', 'Item1UnitValue=500', 'Item1UnitValueDigits=0', 'Total=550'],
  ['record', '', 'Payments', 'P1', 'Customer=A社', 'Date=2024-01-20', 'Amount=300', 'PaymentMethod=現金'],
];

// The name the browser saves a list's PDF link under.
async function downloadName(page, link) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator(link).first().click()]);
  return download.suggestedFilename();
}

runBrowserTest(async (kit) => {
  const user = await kit.logOn(kUser);
  const page = user.page;

  // Every kind's PDF is saved under one rule: the company, the kind's name, the number.
  await page.goto(`${kit.base}/invoicelist?type=all`);
  const invoiceName = await downloadName(page, 'a[href*="generatepdf"][href*="key=500"]');
  await page.goto(`${kit.base}/creditnotelist?type=all`);
  const noteName = await downloadName(page, 'a[href*="generatepdf"][href*="key=800"]');
  check(invoiceName === `${kDefaultCompany} 請求書 500.pdf` && noteName === `${kDefaultCompany} 貸方票 800.pdf`,
        `a credit note's PDF is named as an invoice's is (${noteName}; ${invoiceName})`);

  // A fixed-amount discount row given a positive amount is told so in Japanese.
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  await page.locator('button', { hasText: '定額割引' }).click();
  const told = [];
  page.on('dialog', (dialog) => { told.push(dialog.message()); dialog.accept(); });
  await page.locator('[id="403"]').fill('100');
  await page.locator('[id="403"]').press('Tab');
  await page.waitForFunction(() => document.activeElement !== document.getElementById('403'));
  check(told.join() === '適切な値を入力してください。割引は負の値にする必要があります', `the discount row's warning (${told})`);

  // A view-only account: on every editor, new or existing, and on the pay page, each
  // button that would store stands disabled, also once the page's own scripts turn the
  // buttons back on (as after a failed request).
  const viewer = await kit.logOn(kViewer);
  const pages = ['invoiceprop', 'invoiceprop?id=500', 'quoteprop', 'quoteprop?id=600', 'orderprop', 'orderprop?id=700',
                 'creditnoteprop', 'creditnoteprop?id=800', 'customerprop', 'customerprop?id=A%E7%A4%BE', 'itemprop',
                 'itemprop?id=NOTE', 'paymentprop', 'paymentprop?id=P1', 'invoicepay?id=500'];
  for (const path of pages) {
    await viewer.page.goto(`${kit.base}/${path}`);
    await viewer.page.waitForLoadState('load');
    const offered = await viewer.page.evaluate(() => {
      // What a stray script run or a failed request's reset would turn back on.
      if (typeof DisableSubmits === 'function') DisableSubmits(false);
      if (typeof enableSubmitButtons === 'function') enableSubmitButtons();
      return [...document.getElementsByName('submit')].filter((b) => !b.disabled).map((b) => b.value.trim());
    });
    check(offered.length > 0 && offered.every((caption) => caption === 'キャンセル'),
          `${path}: a viewer is offered only キャンセル (${offered})`);
  }
}, { setup });
