// Typed amounts in a real browser: a text that does not read whole as an amount of the
// business's currency is told and left as typed when the user leaves the field, the
// document cannot be recorded with it, and the server refuses it on its own when the
// same text is posted without the page's script. A text that reads is written as the
// business writes it and stored as typed. A thousands separator stands only between
// groups of three digits: "1,5" and "1,50" are slips, "1,500" and "１，５００" are 1500;
// the yen as a Japanese keyboard types it ("￥１，５００", "1,500円") is 1500 in every money
// field. The payment's 金額 is checked on leaving it as the editors' fields are.
import { runBrowserTest, standardHome, check, Kit, kUser, saveAndReadRefusal } from './kit.mjs';
import { newInvoiceOfOneItem, press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
];

// Slips of the keyboard and texts that are no yen amount (yen has no decimals).
const kSlips = ['12a0', '1e3', '1.5', 'abc', '-', '1,5', '1,50'];
const kPriceMessage = '正しい単価を入力してください。';
const kShippingMessage = '正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。';
const kItemPriceMessage = '金額を正しく入力してください。無料の商品の場合は0を入力します。';
const kAmountMessage = '金額を正しく入力してください。';
// What an input method gives for 1500 yen, and what the business writes.
const kYenTexts = ['１，５００', '￥１，５００', '1,500円'];

// Types text into the field, presses Tab as a user does; the alert the page raised
// (accepted), or null.
async function typeAndTab(page, id, text) {
  let message = null;
  const onDialog = (dialog) => { message = dialog.message(); dialog.accept(); };
  page.on('dialog', onDialog);
  const field = page.locator(`[id="${id}"]`);
  await field.fill('');
  await field.pressSequentially(text);
  await field.press('Tab');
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
const newInvoice = (kit, page) => newInvoiceOfOneItem(kit, page, 'A社', 'NOTE', '¥500');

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
    { id: 138, message: kShippingMessage, server: kShippingMessage },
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

  // The yen as typed on a Japanese keyboard: 単価 and 送料 read it as 1500 on leaving.
  for (const typed of kYenTexts) {
    await newInvoice(kit, page);
    check(await typeAndTab(page, 403, typed) === null && await typeAndTab(page, 138, typed) === null,
          `"${typed}" reads as a price and as shipping`);
    const yen = await page.evaluate(() => ['403', '406', '138'].map((id) => document.getElementById(id).value));
    check(yen.join() === '¥1,500,¥1,500,¥1,500', `"${typed}" shows as ¥1,500 (${yen})`);
  }

  // The payment's 金額: a slip is told on leaving the field and left as typed; the yen
  // as typed reads 1500 and is written as the business writes it.
  for (const slip of [...kSlips, '￥1,5', '1,50円']) {
    await page.goto(`${kit.base}/paymentprop`);
    const told = await typeAndTab(page, 1002, slip);
    const kept = await page.locator('[id="1002"]').inputValue();
    check(told === kAmountMessage && kept === slip, `payment "${slip}": told "${told}", left as typed ("${kept}")`);
  }
  for (const typed of kYenTexts) {
    await page.goto(`${kit.base}/paymentprop`);
    const told = await typeAndTab(page, 1002, typed);
    const shownAmount = await page.locator('[id="1002"]').inputValue();
    check(told === null && shownAmount === '¥1,500', `payment "${typed}" shows as ¥1,500 ("${shownAmount}", "${told}")`);
  }
  // A new payment: choosing the customer fills 金額 with their balance, then typed over.
  await page.goto(`${kit.base}/paymentprop`);
  await page.selectOption('[id="1005"]', { label: 'A社' });
  await page.waitForFunction(() => document.getElementById('1002').value !== '');
  await typeAndTab(page, 1002, '1,500円');
  const beforePayment = kit.snapshot();
  await Promise.all([page.waitForURL(/\/(paymentlist|applypayment)/),
                     page.locator('input[value="記録"]').first().click()]);
  const paymentFile = Kit.changes(beforePayment, kit.snapshot()).find((name) => name.startsWith('Payments/'));
  const paid = paymentFile && kit.record('', 'Payments', paymentFile.slice('Payments/'.length, -'.dat'.length));
  check(paid && paid.Amount === '1500' && paid.Customer === 'A社',
        `a payment typed as 1,500円 is stored as 1500 (${JSON.stringify(paid)})`);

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

  // The same texts posted without the page's script: every money and number field the
  // pages post is refused by the server, and nothing is stored. Each post carries the
  // page's own hidden fields (its draft, digest and one-time form id) as the form would.
  const token = await kit.token(page);
  const row = { 400: '1', 401: 'NOTE', 402: 'ノート', 403: '500', 404: '0', 405: '0$デフォルト' };
  const form = { 109: 'A社', 115: '1$売掛け（日数）', 117: '30', 138: '0', 213: '2024-03-01', 123: '0$デフォルト',
                215: '0$無し', iRowLength: '1', iDiscountFixed: '-2', submit: '記録', ...row };
  // A second row holding the document's percentage discount.
  const discounted = { ...form, iRowLength: '2', iDiscountFixed: '2', 410: '1', 411: '割引', 412: '割引', 413: '0',
                       414: '10', 415: '0$デフォルト' };
  const item = { 101: 'NOTE', 102: 'ノート', 103: '500', 301: '1', 302: '5', 303: '10', 304: '2', submit: '変更を保存' };
  const customer = { 2001: 'A社', 4003: '1', 4004: '30', 5001: '0', submit: '変更を保存' };
  const payment = { 1001: '2024-03-01', 1002: '100', 1005: '1$A社', 1004: '', 1003: '0$現金', submit: '記録' };
  const kDays = '日数には0から9999までの整数を入力してください。';
  const kDiscount = '割引率は100以下の正の数でなければなりません。';
  const kAmount = '金額を正しく入力してください。';
  const posts = [];
  const add = (path, base, fields, message, query) => posts.push({ path, base, fields, message, query });
  for (const slip of kSlips) {
    add('invoiceprop', form, { 403: slip }, '「品目単価」は数字でなければなりません');
    add('invoiceprop', form, { 138: slip }, kShippingMessage);
    // A discount or a stock figure of 1.5 is one.
    if (slip !== '1.5') {
      add('invoiceprop', form, { 404: slip }, kDiscount);
      add('invoiceprop', discounted, { 414: slip }, kDiscount);
      add('itemprop', item, { 302: slip }, '数量には正の数を入力してください。', 'id=NOTE');
      add('itemprop', item, { 303: slip }, '数量には正数を入力してください。', 'id=NOTE');
      add('itemprop', item, { 304: slip }, '数量には正の数を入力してください。', 'id=NOTE');
    }
    add('itemprop', item, { 103: slip }, kItemPriceMessage, 'id=NOTE');
    for (const editor of ['invoiceprop', 'orderprop']) add(editor, form, { 117: slip }, kDays);
    add('customerprop', customer, { 4004: slip }, slip === '-' ? '負の数字は入力できません。正数を入力してください。' : kDays,
        'id=A社');
    add('customerprop', customer, { 5001: slip }, kAmount, 'id=A社');
    add('paymentprop', payment, { 1002: slip }, kAmount);
  }
  for (const slip of ['12a0', '1e3', 'abc', '1,5', '1,50'])
    add('invoiceprop', form, { 400: slip }, '「品目数量」は数字でなければなりません');
  // A yen mark makes no slip an amount.
  for (const slip of ['￥1,5', '1,50円', '12a0円'])
    add('paymentprop', payment, { 1002: slip }, kAmount);
  add('invoiceprop', form, { 403: '￥1,5' }, '「品目単価」は数字でなければなりません');
  add('invoiceprop', form, { 138: '1,50円' }, kShippingMessage);
  // A quantity is no amount of yen.
  add('invoiceprop', form, { 400: '1,500円' }, '「品目数量」は数字でなければなりません');
  for (const editor of ['quoteprop', 'orderprop', 'creditnoteprop']) {
    add(editor, form, { 403: '12a0' }, '「品目単価」は数字でなければなりません');
    add(editor, form, { 400: '1e3' }, '「品目数量」は数字でなければなりません');
    add(editor, form, { 404: 'abc' }, kDiscount);
  }
  // A draft keeps what reads, never a slip.
  add('invoiceprop', form, { 403: '12a0', submit: '下書きとして保存' }, '「品目単価」は数字でなければなりません');
  add('invoiceprop', form, { 138: '1e3', submit: '下書きとして保存' }, kShippingMessage);
  add('invoiceprop', form, { 138: '-5' }, '負の数を送料に使用することはできません。');
  // The form as the page holds it, with fields over it, posted raw: the files it changed.
  const postRaw = async (path, query, fields) => {
    const target = `${path}${query ? '?' + query : ''}`;
    await page.goto(`${kit.base}/${target}`);
    const hidden = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('input[type="hidden"]')]
      .filter((input) => input.name).map((input) => [input.name, input.value])));
    const before = kit.snapshot();
    const reply = await kit.post(page, target, { ...hidden, ...fields, csrftoken: token });
    return { reply, changed: Kit.changes(before, kit.snapshot()) };
  };
  for (const { path, base, fields, message, query } of posts) {
    const { reply, changed } = await postRaw(path, query, { ...base, ...fields });
    const what = `${path}${query ? '?' + query : ''} ${JSON.stringify(fields)}`;
    check(reply.text.includes(message), `${what}: refused with "${message}"`);
    check(changed.length === 0, `${what}: nothing is stored (${changed})`);
  }
  // Each form as posted above but with numbers that read is stored: the refusals were the slips'.
  for (const [path, base, query, table] of [['invoiceprop', form, '', 'Invoices'], ['invoiceprop', discounted, '', 'Invoices'],
    ['orderprop', form, '', 'Orders'], ['itemprop', item, 'id=NOTE', 'Items'], ['customerprop', customer, 'id=A社', 'Customers'],
    ['paymentprop', payment, '', 'Payments']]) {
    const { changed } = await postRaw(path, query, base);
    check(changed.some((name) => name.startsWith(`${table}/`)), `${path} with numbers that read stores ${table} (${changed})`);
  }
  // Grouped as the business groups thousands, typed or from an input method: every money
  // and quantity field posted stores 1500.
  const reads = [
    { path: 'invoiceprop', base: form, id: 400, table: 'Invoices', key: 'Item1Qty', stored: '1500.000000' },
    { path: 'invoiceprop', base: form, id: 403, table: 'Invoices', key: 'Item1UnitValue', stored: '1500', money: true },
    { path: 'invoiceprop', base: form, id: 138, table: 'Invoices', key: 'ShippingCosts', stored: '1500', money: true },
    { path: 'orderprop', base: form, id: 403, table: 'Orders', key: 'Item1UnitValue', stored: '1500', money: true },
    { path: 'itemprop', base: item, id: 103, query: 'id=NOTE', table: 'Items', record: 'NOTE', key: 'Value',
      stored: '1500', money: true },
    { path: 'itemprop', base: item, id: 302, query: 'id=NOTE', table: 'Items', record: 'NOTE', key: 'Quantity',
      stored: '1500.000000' },
    { path: 'paymentprop', base: payment, id: 1002, table: 'Payments', key: 'Amount', stored: '1500', money: true },
    { path: 'customerprop', base: customer, id: 5001, query: 'id=A社', table: 'Customers', record: 'A社',
      key: 'OpeningBalance', stored: '1500', money: true },
  ];
  for (const typed of ['1,500', ...kYenTexts]) {
    const yen = /[￥円]/.test(typed);
    for (const { path, base, id, query, table, record: known, key, stored, money } of reads) {
      if (yen && !money) continue;
      const { changed } = await postRaw(path, query, { ...base, [id]: typed });
      // A new document's number from the file it was written to.
      const file = changed.find((name) => name.startsWith(`${table}/`));
      const name = known || (file && file.slice(table.length + 1, -'.dat'.length));
      const record = name ? kit.record('', table, name) : null;
      check(record && record[key] === stored, `${path} ${id} "${typed}" stores ${key}=${stored} (${record && record[key]})`);
    }
  }
}, { setup });
