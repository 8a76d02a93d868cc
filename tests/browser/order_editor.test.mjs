// The order editor in a real browser: an order made from a quote (date, rows, terms from
// the customer record, the quote marked), Cancel, recording new and edited orders with
// their stock moves and quote numbers, the days and date refusals, and the fax follow-up.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, Kit, kUser } from './kit.mjs';
import { press } from './editorkit.mjs';

const pen = (qty) => ['ItemCount=1', 'Item1Code=PEN', 'Item1Description=ペン', `Item1Qty=${qty}`,
                      'Item1UnitValue=1000', 'Item1UnitValueDigits=0', 'Item1TaxRate=0'];

const setup = [
  ...standardHome(),
  // A business whose decimal mark is a comma.
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=,', 'ThousandsSymbol=.', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Misc', 'Order', 'DraftNumber=5'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'ManageInventory=1', 'Quantity=100', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0', 'PaymentTerms=0', 'PaymentTermsDays=10'],
  ['record', '', 'Customers', 'B社', 'Balance=0', 'PaymentTerms=5', 'PaymentTermsDays=45', 'Fax=03-1234-5678'],
  ['record', '', 'Quotes', 'Q1', 'Customer=A社', 'Date=2024-03-01', 'TaxRate=1', 'Status=0', 'Notes=見積のメモ', ...pen(2)],
  ['record', '', 'Quotes', 'Q2', 'Customer=B社', 'Date=2024-03-02', 'Status=0', ...pen(1)],
  ['record', '', 'Quotes', 'Q3', 'Customer=C社', 'Date=2024-03-03', 'Status=0', ...pen(4)],
  ['record', '', 'Quotes', 'Q4', 'Customer=B社', 'Date=2024-03-04', 'Status=1', ...pen(3)],
  ['record', '', 'Orders', '500', 'Customer=B社', 'Date=2024-02-01', 'QuoteNumber=Q4', 'IsDraft=0',
   'PaymentTerms=2', 'PaymentTermsDays=30', ...pen(3)],
];

const kLaterPages = /\/(recordemailinfo|orderitemssave)(\?|$)/;

function sessionText(kit) {
  const folder = path.join(kit.shared, 'SessionData');
  return fs.readdirSync(folder).map((name) => {
    try { return fs.readFileSync(path.join(folder, name), 'utf8'); } catch { return ''; }
  }).join('\n');
}

function orderIds(kit) {
  return Object.keys(kit.snapshot()).filter((f) => /(^|\/)Orders\//.test(f)).map((f) => path.basename(f, '.dat')).sort();
}

const stock = (kit) => Number(kit.record('', 'Items', 'PEN').Quantity);

async function open(kit, page, query) {
  await page.goto(`${kit.base}/orderprop?${query}`);
  await page.waitForLoadState('load');
  return page.locator('input[name="id"]').inputValue();
}

async function message(page) {
  const shown = page.locator('#invalidTag, #errorTag');
  await shown.first().waitFor();
  return (await shown.first().innerText()).trim();
}

runBrowserTest(async (kit) => {
  const { context, page } = await kit.logOn(kUser);
  await context.route(kLaterPages, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<html><body>later</body></html>' }));
  page.on('dialog', (dialog) => dialog.accept());

  // From quote Q1: its date, rows, tax and number; terms 0 from the customer record.
  check(await open(kit, page, 'quoteid=Q1') === 'DFT5', 'the working draft is DFT5');
  let draft = kit.record('', 'OrdersDrafts', 'DFT5');
  check(draft.Date === '2024-03-01' && draft.QuoteNumber === 'Q1' && draft.Item1Code === 'PEN' &&
        Number(draft.Item1Qty) === 2 && draft.TaxRate === '1' && draft.PaymentTerms === '0' && draft.Notes === '見積のメモ',
        `the working draft is filled from the quote (${JSON.stringify(draft)})`);
  check(/fromquote=Q1/.test(sessionText(kit)) && kit.record('', 'Misc', 'Order').DraftNumber === '6',
        'the session remembers the quote and "DraftNumber" is 6');
  await Promise.all([page.waitForURL(/\/orderlist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);
  check(kit.record('', 'OrdersDrafts', 'DFT5') === null && kit.record('', 'Misc', 'Order').DraftNumber === '5' &&
        !/fromquote=/.test(sessionText(kit)) && kit.record('', 'Quotes', 'Q1').Status === '0',
        'Cancel deletes the working draft, steps the counter back and forgets the quote');

  // Terms 5 become 2; a customer without a record gives none.
  await open(kit, page, 'quoteid=Q2');
  draft = kit.record('', 'OrdersDrafts', 'DFT5');
  check(draft.PaymentTerms === '2' && draft.PaymentTermsDays === '45', `terms 5 read as 2 (${JSON.stringify(draft)})`);
  await Promise.all([page.waitForURL(/\/orderlist/), press(page, '下書きとして保存')]);
  check(kit.record('', 'Quotes', 'Q2').Status === '1' && kit.record('', 'OrdersDrafts', 'DFT5')?.IsDraft === '1',
        'saving it as a draft marks quote Q2');
  const work = await open(kit, page, 'quoteid=Q3');
  draft = kit.record('', 'OrdersDrafts', work);
  check(!('PaymentTerms' in draft) && !('PaymentTermsDays' in draft), 'no terms without a customer record');

  // Recording it: the quote is marked, the goods leave stock, no balance moves.
  const before = orderIds(kit);
  await Promise.all([page.waitForURL(/\/orderlist\?type=recorded$/), press(page, '記録')]);
  const made = orderIds(kit).filter((id) => !before.includes(id));
  check(made.length === 1, `one order recorded (${made} of ${orderIds(kit)})`);
  const recorded = kit.record('', 'Orders', made[0]);
  check(recorded.IsDraft === '0' && recorded.QuoteNumber === 'Q3' && kit.record('', 'OrdersDrafts', work) === null,
        'recorded from the working draft');
  check(kit.record('', 'Quotes', 'Q3').Status === '1' && stock(kit) === 96, `Q3 marked, stock 100 - 4 (${stock(kit)})`);
  check(kit.record('', 'Customers', 'A社').Balance === '0' && kit.record('', 'Customers', 'B社').Balance === '0',
        'no balance moves');

  // Editing order 500: quantity 3 -> 5 and quote Q4 -> Q1.
  await open(kit, page, 'type=recorded&id=500');
  await page.locator('[id="400"]').fill('5');
  await page.locator('[id="400"]').blur();
  await page.selectOption('[id="110"]', { label: 'Q1' });
  await Promise.all([page.waitForURL(/\/orderlist/), press(page, '記録')]);
  const edited = kit.record('', 'Orders', '500');
  check(Number(edited.Item1Qty) === 5 && edited.QuoteNumber === 'Q1' && stock(kit) === 94,
        `order 500 keeps its id, stock +3 -5 (${stock(kit)}, ${JSON.stringify(edited)})`);
  check(kit.record('', 'Quotes', 'Q4').Status === '0' && kit.record('', 'Quotes', 'Q1').Status === '1',
        'the old quote is open again, the new one marked');

  // A new order's quote choice loads that quote's rows, as the invoice editor's order
  // choice does.
  await open(kit, page, 'type=all');
  await Promise.all([page.waitForURL(/\/orderprop\?.*quoteid=Q4/), page.selectOption('[id="110"]', { label: 'Q4' })]);
  await page.waitForLoadState('load');
  const chosen = kit.record('', 'OrdersDrafts', await page.locator('input[name="id"]').inputValue());
  check(chosen?.QuoteNumber === 'Q4' && chosen.Customer === 'B社' && chosen.Item1Code === 'PEN' &&
        Number(chosen.Item1Qty) === 3, `the chosen quote's rows are loaded (${JSON.stringify(chosen)})`);
  check(await page.locator('[id="400"]').inputValue() === '3', 'the form shows the quote\'s row');
  await Promise.all([page.waitForURL(/\/orderlist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);

  // Days with letters; full-width days shown again half-width beside a bad date.
  await open(kit, page, 'type=recorded&id=500');
  let snapshot = kit.snapshot();
  await page.locator('[id="117"]').fill('x');
  await press(page, '記録');
  check(await message(page) === '日数には0から9999までの整数を入力してください。', 'the days message');
  await page.locator('[id="117"]').fill('１５');
  await page.locator('[id="213"]').fill('2024-02-31');
  await press(page, '記録');
  await page.waitForFunction(() => document.getElementById('117').value === '15');
  check(await message(page) === '有効な注文日を入力してください。', 'the date message');
  check(Kit.changes(snapshot, kit.snapshot()).every((f) => f.includes('Sessions') || f.includes('OrdersDrafts/')),
        'a refused form stores nothing');

  // "記録してFax送信" for a customer without a fax number: recorded once, and "記録" again
  // edits that order.
  const beforeFax = orderIds(kit);
  const faxWork = await open(kit, page, 'quoteid=Q1');
  await press(page, '記録してFax送信');
  check(await message(page) ===
        'A社にFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。', 'the fax-number message');
  const faxed = orderIds(kit).filter((id) => !beforeFax.includes(id));
  check(faxed.length === 1 && stock(kit) === 92, `recorded once (${faxed}, stock ${stock(kit)})`);
  check(await page.locator('input[name="id"]').inputValue() === faxWork, 'the form stays');
  await page.locator('[id="155"]').fill('もう一度');
  await Promise.all([page.waitForURL(/\/orderlist/), press(page, '記録')]);
  check(orderIds(kit).length === beforeFax.length + 1 && kit.record('', 'Orders', faxed[0]).Notes === 'もう一度' &&
        stock(kit) === 92, 'pressing "記録" again edits that order');

  // A customer with a fax number: no fax gateway yet, a clear error, recorded once.
  const beforeGateway = orderIds(kit);
  await open(kit, page, 'quoteid=Q2');
  await press(page, '記録してFax送信');
  check(await message(page) === 'Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認してください。',
        'the fax send error');
  check(orderIds(kit).length === beforeGateway.length + 1, 'the order is recorded once');
}, { setup });
