// Typed amounts in a real browser: a text that does not read whole as an amount of the
// business's currency is told and left as typed when the user leaves the field, the
// document cannot be recorded with it, and the server refuses it on its own when the
// same text is posted without the page's script. A text that reads is written as the
// business writes it and stored as typed.
import { runBrowserTest, standardHome, check, Kit, kUser, saveAndReadRefusal } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
];

// Slips of the keyboard and texts that are no yen amount (yen has no decimals).
const kSlips = ['12a0', '1e3', '1.5', 'abc', '-'];
const kPriceMessage = '正しい単価を入力してください。';
const kShippingMessage = '正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。';
const kItemPriceMessage = '金額を正しく入力してください。無料の商品の場合は0を入力します。';

// Types text into the field, presses Tab as a user does; the alert the page raised
// (accepted), or null.
async function typeAndTab(page, id, text) {
  let message = null;
  const onDialog = (dialog) => { message = dialog.message(); dialog.accept(); };
  page.on('dialog', onDialog);
  await page.locator(`[id="${id}"]`).fill(text);
  await page.locator(`[id="${id}"]`).press('Tab');
  // The blur handler runs before the focus has moved on.
  await page.waitForFunction((i) => document.activeElement !== document.getElementById(String(i)), id);
  page.off('dialog', onDialog);
  return message;
}

async function recordDisabled(page) {
  return page.evaluate(() => [...document.getElementsByName('submit')].filter((b) => b.value.trim() === '記録')
    .every((b) => b.disabled));
}

// A new invoice for A社 with one row of NOTE from the catalogue.
async function newInvoice(kit, page) {
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('[id="401"]').fill('NOTE');
  await page.locator('[id="401"]').press('Tab');
  await page.waitForFunction(() => document.getElementById('403').value === '¥500');
}

// The server's answer to 記録 pressed where the page keeps it disabled.
async function serverRefusal(page) {
  await press(page, '記録');
  const message = page.locator('#invalidTag, #errorTag');
  await message.first().waitFor({ timeout: 60000 });
  return (await message.first().innerText()).trim();
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);

  // The row's 単価 and 送料 by the keyboard.
  const fields = [
    { id: 403, message: kPriceMessage, server: '「品目単価」は数字でなければなりません', lineTotal: true },
    { id: 138, message: kShippingMessage, server: kItemPriceMessage },
  ];
  for (const field of fields) {
    for (const slip of kSlips) {
      await newInvoice(kit, page);
      const told = await typeAndTab(page, field.id, slip);
      const kept = await page.locator(`[id="${field.id}"]`).inputValue();
      check(told === field.message && kept === slip, `${field.id} "${slip}": told "${told}", left as typed ("${kept}")`);
      if (field.lineTotal) check(await page.locator('[id="406"]').inputValue() === '', `${field.id} "${slip}": no line total`);
      check(await recordDisabled(page), `${field.id} "${slip}": 記録 is off`);
      const before = kit.snapshot();
      const text = await serverRefusal(page);
      check(text === field.server, `${field.id} "${slip}": the server refuses it ("${text}")`);
      check(Kit.changes(before, kit.snapshot()).length === 0, `${field.id} "${slip}": nothing is stored`);
    }
  }

  // Texts that read are written as the business writes them, and stored as typed.
  await newInvoice(kit, page);
  check(await typeAndTab(page, 403, '１，２００') === null, 'a full-width price reads');
  check(await typeAndTab(page, 138, ' 300 ') === null, 'a shipping cost with blanks reads');
  const shown = await page.evaluate(() => ['403', '406', '138'].map((id) => document.getElementById(id).value));
  check(shown.join() === '¥1,200,¥1,200,¥300', `they show as ¥1,200, ¥1,200 and ¥300 (${shown})`);
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥1,620');
  check(!(await recordDisabled(page)), '記録 is on again');
  await Promise.all([page.waitForURL(/\/(invoicelist|invoiceitemssave)/), page.locator('input[name="submit"][value="記録"]').first().click()]);
  const stored = kit.record('', 'Invoices', '10000');
  check(stored && stored.Item1UnitValue === '1200' && stored.ShippingCosts === '300' && stored.Total === '1620',
        `recorded with 1200, shipping 300 and total 1620 (${JSON.stringify(stored)})`);

  // A row that does not read shows no totals, and they come back once it reads.
  await newInvoice(kit, page);
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥550');
  await typeAndTab(page, 403, '5o0');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '');
  await typeAndTab(page, 403, '600');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥660');
  check(true, 'the totals hide while the price does not read and return once it does');

  // The item page's 単価.
  for (const slip of kSlips) {
    await page.goto(`${kit.base}/itemprop?id=NOTE`);
    const told = await typeAndTab(page, 103, slip);
    const kept = await page.locator('[id="103"]').inputValue();
    check(told === kItemPriceMessage && kept === slip, `item price "${slip}": told "${told}", left as typed ("${kept}")`);
    const before = kit.snapshot();
    const shownRefusal = await saveAndReadRefusal(page, 103);
    check(shownRefusal.text === kItemPriceMessage && shownRefusal.placed, `item price "${slip}": the server refuses it at 103`);
    check(Kit.changes(before, kit.snapshot()).length === 0, `item price "${slip}": nothing is stored`);
  }
  await page.goto(`${kit.base}/itemprop?id=NOTE`);
  await typeAndTab(page, 103, '１２０');
  check(await page.locator('[id="103"]').inputValue() === '¥120', 'an item price that reads shows as ¥120');
  await Promise.all([page.waitForURL(/\/itemlist$/), page.locator('input[type="submit"][value="変更を保存"]').first().click()]);
  check(kit.record('', 'Items', 'NOTE').Value === '120', 'and is stored as 120');

  // The same texts posted without the page's script: every money and number field of the
  // editors is refused by the server, and nothing is stored.
  const token = await kit.token(page);
  const row = { 400: '1', 401: 'NOTE', 402: 'ノート', 403: '500', 404: '0', 405: '0$デフォルト' };
  const form = { 109: 'A社', 115: '1$売掛け（日数）', 117: '30', 138: '0', 213: '2024-03-01', 123: '0$デフォルト',
                 215: '0$無し', iRowLength: '1', iDiscountFixed: '-2', submit: '記録', ...row };
  const posts = [];
  for (const slip of kSlips) {
    posts.push(['invoiceprop', { 403: slip }, '「品目単価」は数字でなければなりません']);
    posts.push(['invoiceprop', { 138: slip }, kItemPriceMessage]);
    // A discount of 1.5 % is one.
    if (slip !== '1.5') posts.push(['invoiceprop', { 404: slip }, '割引率は100以下の正の数でなければなりません。']);
    posts.push(['itemprop', { 101: 'NOTE', 102: 'ノート', 103: slip, submit: '変更を保存' }, kItemPriceMessage, 'id=NOTE']);
  }
  for (const slip of ['12a0', '1e3', 'abc']) posts.push(['invoiceprop', { 400: slip }, '「品目数量」は数字でなければなりません']);
  for (const editor of ['quoteprop', 'orderprop', 'creditnoteprop'])
    posts.push([editor, { 403: '12a0' }, '「品目単価」は数字でなければなりません']);
  for (const [path, fields, message, query] of posts) {
    await page.goto(`${kit.base}/${path}${query ? '?' + query : ''}`);
    const id = await page.locator('input[name="id"]').inputValue();
    const before = kit.snapshot();
    const body = path === 'itemprop' ? { ...fields, id, csrftoken: token } : { ...form, ...fields, id, csrftoken: token };
    const reply = await kit.post(page, `${path}${query ? '?' + query : ''}`, body);
    const what = `${path} ${JSON.stringify(fields)}`;
    check(reply.text.includes(message), `${what}: refused with "${message}"`);
    check(Kit.changes(before, kit.snapshot()).length === 0, `${what}: nothing is stored`);
  }
}, { setup });
