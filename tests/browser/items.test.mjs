// The item catalogue in a real browser: the list's tax names, missing stock and price
// order; every refusal of the editor (nothing stored) at its control; the code and price
// limits; emptied stock fields; and two browsers saving one item.
import { runBrowserTest, standardHome, check, Kit, kUser, saveAndReadRefusal } from './kit.mjs';

const kChanged = 'この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'ManageInventory=1', 'Quantity=7', 'TaxRate=0'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=50', 'TaxRate=1'],
  ['record', '', 'Items', 'BAG', 'Description=かばん', 'Value=20000', 'TaxRate=2'],
];

async function save(page) {
  await page.locator('input[type="submit"][value="変更を保存"]').first().click();
}

async function saved(page) {
  await Promise.all([page.waitForURL(/\/itemlist$/), save(page)]);
}

const refusal = saveAndReadRefusal;

async function rows(page) {
  return page.locator('table.hltbl tbody tr').evaluateAll((trs) =>
    trs.map((tr) => [...tr.cells].slice(0, 6).map((td) => td.textContent.replace(/\u00a0/g, '').trim())));
}

async function newItem(page, fields) {
  await page.goto(`${page.context().base}/itemprop?onok=itemlist&oncancel=itemlist`);
  if (fields.manage) await page.locator('input[name="301"]').check();
  for (const [id, value] of Object.entries(fields)) if (id !== 'manage') await page.locator(`[name="${id}"]`).fill(value);
}

runBrowserTest(async (kit) => {
  const { page, context } = await kit.logOn(kUser);
  context.base = kit.base;

  await page.goto(`${kit.base}/itemlist`);
  const list = await rows(page);
  const byCode = Object.fromEntries(list.map((r) => [r[0], r]));
  check(byCode.PEN[2] === 'デフォルト' && byCode.NOTE[2] === '無し' && byCode.BAG[2] === '消費税',
        `tax names: 0 "デフォルト", 1 "無し", 2 the first tax (${list.map((r) => r[2])})`);
  check(byCode.PEN[3] === '¥1,000' && byCode.PEN[4] === '7' && byCode.NOTE[4] === '0',
        `price as money, stock, and 0 without "Quantity" (${JSON.stringify(byCode)})`);
  await page.goto(`${kit.base}/itemlist?iCol=3&bAsc=1`);
  check((await rows(page)).map((r) => r[0]).join() === 'NOTE,PEN,BAG', 'prices sort as numbers');

  const before = kit.snapshot();
  const cases = [
    { f: { 101: '' }, id: 101, text: '品目コードを入力してください。通常、数文字です。' },
    { f: { 101: 'x'.repeat(101), 102: 'd', 103: '1' }, id: 101, text: 'もう少し短い品目コードを入力してください。' },
    { f: { 101: 'NEW', 102: '  ' }, id: 102, text: '品名を入力してください。' },
    { f: { 101: 'NEW', 102: 'd', 103: 'abc' }, id: 103, text: '金額を正しく入力してください。無料の商品の場合は0を入力します。' },
    { f: { 101: 'NEW', 102: 'd', 103: '10000000000001' }, id: 103,
      text: '品目価格は-10000000000000以上10000000000000以下でなければなりません。' },
    { f: { 101: 'NEW', 102: 'd', 103: '-99999999999999999' }, id: 103,
      text: '品目価格は-10000000000000以上10000000000000以下でなければなりません。' },
    { f: { manage: true, 101: 'NEW', 102: 'd', 103: '1', 302: '1x' }, id: 302, text: '数量には正の数を入力してください。' },
    { f: { manage: true, 101: 'NEW', 102: 'd', 103: '1', 303: '-1' }, id: 303, text: '数量には正数を入力してください。' },
    { f: { manage: true, 101: 'NEW', 102: 'd', 103: '1', 302: '99999999999999999999' }, id: 302,
      text: '品目数量は-10000000000000以上10000000000000以下でなければなりません。' },
    { f: { manage: true, 101: 'NEW', 102: 'd', 103: '1', 303: '5', 304: '10' }, id: 304, text: '最適数量以下でなければなりません。' },
    { f: { 101: 'PEN', 102: 'd', 103: '1' }, id: 101, text: '同じ品目コードの品目が既に存在します。' },
  ];
  for (const c of cases) {
    await newItem(page, c.f);
    const shown = await refusal(page, c.id);
    check(shown.text === c.text && shown.placed, `"${c.text}" stands at ${c.id} (${JSON.stringify(shown)})`);
  }
  check(Kit.changes(before, kit.snapshot()).length === 0, 'no refusal stored anything');

  const accepted = [
    { code: 'x'.repeat(100), price: '10000000000000', value: '10000000000000' },
    { code: 'NEG', price: '-10000000000000', value: '-10000000000000' },
    { code: 'ZERO', price: '1', value: '1', manage: true, ideal: '3', warn: '0' },
  ];
  for (const a of accepted) {
    await newItem(page, { manage: a.manage, 101: a.code, 102: 'd', 103: a.price,
                          ...(a.ideal ? { 303: a.ideal, 304: a.warn } : {}) });
    await saved(page);
    const stored = kit.record('', 'Items', a.code);
    check(stored && stored.Value === a.value, `${a.code.slice(0, 8)}… with ${a.price} is stored as ${stored && stored.Value}`);
  }

  // Emptying "現在庫：" removes "Quantity"; the list shows 0.
  await page.goto(`${kit.base}/itemprop?id=PEN`);
  check(await page.locator('input[name="302"]').inputValue() === '7', 'the stock is shown');
  await page.locator('input[name="302"]').fill('');
  await saved(page);
  check(!('Quantity' in kit.record('', 'Items', 'PEN')), 'the emptied stock is removed from the record');
  check(Object.fromEntries((await rows(page)).map((r) => [r[0], r])).PEN[4] === '0', 'and the list shows 0');

  // Two browsers save one item: the later is told and stores nothing.
  const other = await kit.logOn(kUser);
  await page.goto(`${kit.base}/itemprop?id=NOTE`);
  await other.page.goto(`${kit.base}/itemprop?id=NOTE`);
  await other.page.locator('[name="102"]').fill('first edit');
  await Promise.all([other.page.waitForURL(/\/itemlist$/), save(other.page)]);
  await page.locator('[name="102"]').fill('second edit');
  await save(page);
  await page.locator('#errorTag').waitFor({ timeout: 60000 });
  check((await page.locator('#errorTag').innerText()).trim() === kChanged, 'the later save shows the changed-record message');
  check(kit.record('', 'Items', 'NOTE').Description === 'first edit', 'and the earlier save stays');
}, { setup });
