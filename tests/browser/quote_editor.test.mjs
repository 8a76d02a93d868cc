// The quote editor in a real browser: a new quote with a catalogue item above its stock
// recorded under the next quote number, Cancel on a recorded quote, the date refusal,
// saving a recorded quote as a draft, recording an edited draft, the print and e-mail
// follow-ups, and turning a quote into an invoice.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, Kit, kUser } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'WarnAboutQty=1', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Misc', 'Quote', 'DraftNumber=7'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'ManageInventory=1', 'Quantity=10', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0', 'Email=a@example.jp'],
  ['record', '', 'Quotes', '700', 'Customer=A社', 'Date=2024-01-10', 'ItemCount=1', 'Item1Code=PEN',
   'Item1Description=ペン', 'Item1Qty=2', 'Item1UnitValue=1000', 'Item1UnitValueDigits=0', 'Item1TaxRate=0',
   'Total=2200', 'IsDraft=0', 'Notes=古いメモ'],
  ['record', '', 'QuotesDrafts', 'DFT50', 'Customer=A社', 'Date=2024-01-11', 'ItemCount=1', 'Item1Code=PEN',
   'Item1Description=ペン', 'Item1Qty=1', 'Item1UnitValue=1000', 'Item1UnitValueDigits=0', 'Item1TaxRate=0',
   'IsDraft=1'],
];

// Answered here: only the address the editor sends counts.
const kLaterPages = /\/(recordemailinfo|quoteitemssave)(\?|$)/;

async function open(kit, page, query = '') {
  await page.goto(`${kit.base}/quoteprop${query ? '?' + query : ''}`);
  await page.waitForLoadState('load');
  return page.locator('input[name="id"]').inputValue();
}

async function addRow(page, code, qty) {
  const row = await page.evaluate(() => document.querySelectorAll('[id$="1"][id^="4"]').length);
  await page.locator('button', { hasText: '品目を追加' }).click();
  const base = 400 + 10 * row;
  await page.locator(`[id="${base + 1}"]`).fill(code);
  await page.locator(`[id="${base + 1}"]`).blur();
  await page.locator(`[id="${base}"]`).fill(qty);
  await page.locator(`[id="${base}"]`).blur();
}

// The session files' values ("name=value&..." with URL-encoded values).
function sessionText(kit) {
  const folder = path.join(kit.shared, 'SessionData');
  return fs.readdirSync(folder).map((name) => {
    try { return fs.readFileSync(path.join(folder, name), 'utf8'); } catch { return ''; }
  }).join('\n');
}

runBrowserTest(async (kit) => {
  const { context, page } = await kit.logOn(kUser);
  await context.route(kLaterPages, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<html><body>later</body></html>' }));
  page.on('dialog', (dialog) => dialog.accept());

  // A new quote from the list's button: its working draft takes the draft number.
  await page.goto(`${kit.base}/quotelist?type=recorded&filterperiod=0`);
  await Promise.all([page.waitForURL(/\/quoteprop/), page.locator('button', { hasText: '新規見積書を追加' }).click()]);
  await page.waitForLoadState('load');
  check(await page.locator('input[name="id"]').inputValue() === 'DFT7', 'the working draft is DFT7');
  check(kit.record('', 'Misc', 'Quote').DraftNumber === '8', '"DraftNumber" is 8');
  check(await page.locator('input[name="submit"][value="記録して印刷"]').count() === 1 &&
        await page.locator('input[name="submit"][value="定期発行として保存"]').count() === 0, 'the quote buttons');
  await chooseCustomer(page, 'A社');
  await addRow(page, 'PEN', '20');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥22,000');
  await Promise.all([page.waitForURL(/\/quotelist\?type=recorded$/), press(page, '記録')]);
  const recorded = kit.record('', 'Quotes', '10000');
  check(recorded && recorded.IsDraft === '0' && recorded.Total === '22000' && Number(recorded.Item1Qty) === 20,
        `recorded as 10000 with a quantity above the stock (${JSON.stringify(recorded)})`);
  check(kit.record('', 'QuotesDrafts', 'DFT7') === null && kit.record('', 'Misc', 'Quote').DraftNumber === '7',
        'the working draft is gone and "DraftNumber" is 7 again');
  check(kit.record('', 'Items', 'PEN').Quantity === '10', 'a quote moves no stock');

  // Cancel on a recorded quote.
  const before700 = JSON.stringify(kit.record('', 'Quotes', '700'));
  check(await open(kit, page, 'type=recorded&id=700&oldrate=false') === 'DFT7' &&
        kit.record('', 'Misc', 'Quote').DraftNumber === '8', 'opening quote 700 takes a working draft');
  check(await page.locator('[id="109"]').inputValue() === 'A社' && await page.locator('[id="401"]').inputValue() === 'PEN',
        'with the quote\'s customer and rows');
  // Once loaded, the stored row's code and description offer the catalogue as the user
  // types, as the sales person offers its names, and the totals are there.
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥2,200');
  check(await page.evaluate(() => [401, 402, 120].map((id) => {
    const input = document.getElementById(id);
    return input.list ? Array.from(input.list.options).map((o) => o.value).join(',') : 'none';
  }).join('|')) === 'PEN|ペン|', 'the stored row\'s code and description offer the catalogue');
  await Promise.all([page.waitForURL(/\/quotelist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);
  check(kit.record('', 'QuotesDrafts', 'DFT7') === null && kit.record('', 'Misc', 'Quote').DraftNumber === '7' &&
        JSON.stringify(kit.record('', 'Quotes', '700')) === before700,
        'Cancel deletes the working draft, steps "DraftNumber" back and leaves the quote');

  // An empty date is refused at its control, nothing stored.
  await open(kit, page);
  await chooseCustomer(page, 'A社');
  await addRow(page, 'PEN', '1');
  await page.locator('[id="213"]').fill('');
  const snapshot = kit.snapshot();
  await press(page, '記録');
  await page.locator('#invalidTag').waitFor();
  check((await page.locator('#invalidTag').innerText()).trim() === '有効な見積書発行日を入力してください。', 'the date message');
  check(Kit.changes(snapshot, kit.snapshot()).length === 0, 'a refused form stores nothing');
  await Promise.all([page.waitForURL(/\/quotelist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);

  // "下書きとして保存" on a recorded quote: the quote stays, a new draft has the form.
  const work = await open(kit, page, 'type=recorded&id=700');
  await page.locator('[id="155"]').fill('新しいメモ');
  await Promise.all([page.waitForURL(/\/quotelist/), press(page, '下書きとして保存')]);
  const kept = kit.record('', 'QuotesDrafts', work);
  check(JSON.stringify(kit.record('', 'Quotes', '700')) === before700, 'the recorded quote is unchanged');
  check(kept && kept.Notes === '新しいメモ' && kept.IsDraft === '1' && kept.Customer === 'A社',
        `the working draft stays as a new draft with the form's values (${work})`);

  // Recording an edited draft takes the next number and deletes both drafts.
  const work2 = await open(kit, page, 'type=draft&id=DFT50');
  await Promise.all([page.waitForURL(/\/quotelist\?type=draft$/), press(page, '記録')]);
  check(kit.record('', 'Quotes', '10001')?.Customer === 'A社' && kit.record('', 'QuotesDrafts', 'DFT50') === null &&
        kit.record('', 'QuotesDrafts', work2) === null, 'the edited draft is recorded as 10001 and both drafts are gone');

  // "記録して印刷" leads to the print view with the recorded line.
  await open(kit, page);
  await chooseCustomer(page, 'A社');
  await addRow(page, 'PEN', '1');
  await Promise.all([page.waitForURL(/\/quoteprintview\?.*cfm=1/), press(page, '記録して印刷')]);
  check((await page.locator('body').innerText()).includes('Quote 10002 has been successfully recorded.'),
        'the print view says the quote was recorded');

  // "記録してメール送信" with a code the catalogue lacks: the items first, then the e-mail.
  await open(kit, page);
  await chooseCustomer(page, 'A社');
  await addRow(page, 'NEWCODE', '1');
  await page.locator('[id="402"]').fill('新品目');
  await page.locator('[id="403"]').fill('300');
  await page.locator('[id="403"]').blur();
  await Promise.all([page.waitForURL(/\/quoteitemssave\?/), press(page, '記録してメール送信')]);
  const next = Object.fromEntries(new URL(page.url()).searchParams);
  check(next.onok === 'recordemailinfo' && next.oncancel === 'recordemailinfo' && next.id === '10003',
        `quoteitemssave with recordemailinfo as both addresses (${page.url()})`);
  const info = /(?:^|&)recordEmailInfo=([^&]*)/.exec(sessionText(kit));
  const mail = info && Object.fromEntries(new URLSearchParams(decodeURIComponent(info[1])));
  check(mail && mail.type === '3' && mail.email === 'a@example.jp' && mail.customer === 'A社' && mail.key === '10003',
        `the session keeps the e-mail request of quote 10003 (type 3) (${info && info[1]})`);

  // "請求書作成" opens the invoice editor from the quote; recording it marks the quote.
  await page.goto(`${kit.base}/quotelist?type=recorded&filterperiod=0`);
  await Promise.all([page.waitForURL(/\/invoiceprop\?/), page.locator('a[href*="quoteci?"][href*="id=700"]').click()]);
  await page.waitForLoadState('load');
  check(await page.locator('[id="109"]').inputValue() === 'A社' && await page.locator('[id="401"]').inputValue() === 'PEN',
        'the invoice editor opens with the quote\'s customer and rows');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() !== '');
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check(kit.record('', 'Quotes', '700').Status === '2', 'recording the invoice sets the quote\'s "Status" to 2');
}, { setup });
