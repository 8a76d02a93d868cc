// Goods coming back on a credit note in a real browser: a new note made from invoice
// 10000 (10 pens, 3 bags of rice) through "請求書を流用", the rice row deleted and the pens
// typed down to 2. Saved as 下書き it moves no stock and its row in the list of drafts
// names the invoice; deleted from the list, still no stock moves. Made again and
// recorded, the stock gets back the 2 pens it credits and no rice.
import { runBrowserTest, standardHome, check, kUser } from './kit.mjs';
import { press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'PEN', 'Description=ボールペン', 'Value=1000', 'ManageInventory=1', 'Quantity=90'],
  ['record', '', 'Items', 'RICE', 'Description=米', 'Value=2000', 'ManageInventory=1', 'Quantity=27'],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Balance=17600'],
  ['record', '', 'Invoices', '10000', 'Customer=A社', 'Date=2024-04-01', 'IsDraft=0', 'Total=17600', 'ItemCount=2',
   'Item1Code=PEN', 'Item1Description=ボールペン', 'Item1Qty=10', 'Item1UnitValue=1000', 'Item1UnitValueDigits=0',
   'Item1TaxName=消費税', 'Item1TaxRate=10.000000/0.000000/0',
   'Item2Code=RICE', 'Item2Description=米', 'Item2Qty=3', 'Item2UnitValue=2000', 'Item2UnitValueDigits=0',
   'Item2TaxName=消費税', 'Item2TaxRate=10.000000/0.000000/0'],
];

const stock = (kit, code) => Number(kit.record('', 'Items', code).Quantity);

// A new note from the invoice chosen in its "流用" list, cut to the 2 pens that came back.
async function noteOfTwoPens(kit, page) {
  await page.goto(`${kit.base}/creditnoteprop?type=recorded`);
  await Promise.all([page.waitForURL(/invoiceid=10000/), page.locator('[id="110"]').selectOption({ label: '10000' })]);
  await page.waitForFunction(() => document.getElementById('401').value === 'PEN' &&
                                   document.getElementById('411').value === 'RICE');
  // The rice row's bin, then its question answered.
  await page.locator('img[alt="品目を削除"]').nth(1).click();
  await page.waitForFunction(() => document.getElementById('410').value === '-1');
  await page.locator('[id="400"]').fill('2');
  await page.locator('[id="400"]').press('Tab');
  await page.waitForFunction(() => document.getElementById('406').value === '¥2,000');
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  page.on('dialog', (dialog) => dialog.accept());

  await noteOfTwoPens(kit, page);
  const draft = await page.locator('input[name="id"]').inputValue();
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '下書きとして保存')]);
  const saved = kit.record('', 'CreditNotesDrafts', draft);
  check(saved && saved.ItemCount === '1' && Number(saved.Item1Qty) === 2 && saved.SourceInvoice === '10000',
        `the draft holds the 2 pens and the invoice (${JSON.stringify(saved)})`);
  check(stock(kit, 'PEN') === 90 && stock(kit, 'RICE') === 27, 'a draft moves no stock');

  // The list of drafts names the invoice; the draft deleted from there moves none either.
  await page.goto(`${kit.base}/creditnotelist?type=draft&filterperiod=0`);
  const row = page.locator('tr', { has: page.locator('td', { hasText: new RegExp(`^${draft}$`) }) });
  const cells = (await row.locator('td').allInnerTexts()).map((t) => t.trim());
  check(cells[2] === '10000', `the draft's 請求書 is 10000 (${cells})`);
  await row.locator('a[href*="creditnotedelete"]').click();
  await Promise.all([page.waitForURL(/\/creditnotelist/), page.locator('#confirmyes').click()]);
  check(kit.record('', 'CreditNotesDrafts', draft) === null, 'the draft is deleted');
  check(stock(kit, 'PEN') === 90 && stock(kit, 'RICE') === 27, 'deleting a draft moves no stock');

  await noteOfTwoPens(kit, page);
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '記録')]);
  const recorded = kit.record('', 'CreditNotes', '10000');
  check(recorded && Number(recorded.Total) === 2200, `the note credits ¥2,200 (${recorded && recorded.Total})`);
  check(stock(kit, 'PEN') === 92 && stock(kit, 'RICE') === 27,
        `recorded, the 2 pens come back and no rice (${stock(kit, 'PEN')}, ${stock(kit, 'RICE')})`);
}, { setup });
