// The invoice editor in a real browser: a new invoice from the main page with items
// chosen through the combos and totals that follow the typing, recording and Cancel,
// the refusals (nothing stored), the customer-rename question, editing a recorded
// invoice (stock, balance, two browsers at once), an invoice from an order and the
// old-rate view.
import { runBrowserTest, standardHome, check, Kit, kUser, kViewer } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const kChanged = 'この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。';
const kOddName = `Q'"</script><img src=x onerror=window.__x=1>`;

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'WarnAboutQty=1', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Misc', 'Invoice', 'DraftNumber=7', 'CustomFieldsTop=b,a'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'ManageInventory=1', 'Quantity=10', 'TaxRate=0'],
  ['record', '', 'Items', 'NOTE', 'Description=ノート', 'Value=500', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Customers', 'E社', 'Balance=2200'],
  ['record', '', 'Customers', 'R社', 'Balance=1100'],
  ['record', '', 'Customers', kOddName, 'Balance=1100'],
  ['record', '', 'Invoices', '500', 'Customer=E社', 'Date=2024-01-10', 'PaymentTerms=2', 'PaymentTermsDays=30',
   'ItemCount=1', 'Item1Code=PEN', 'Item1Description=ペン', 'Item1Qty=2', 'Item1UnitValue=1000',
   'Item1UnitValueDigits=0', 'Item1TaxRate=0', 'Total=2200', 'IsDraft=0'],
  ['record', '', 'Invoices', '501', 'Customer=R社', 'Date=2024-01-11', 'ItemCount=1', 'Item1Code=NOTE',
   'Item1Description=ノート', 'Item1Qty=2', 'Item1UnitValue=500', 'Item1UnitValueDigits=0', 'Item1TaxRate=0',
   'Total=1100', 'IsDraft=0'],
  ['record', '', 'Invoices', '502', `Customer=${kOddName}`, 'Date=2024-01-12', 'ItemCount=1', 'Item1Code=NOTE',
   'Item1Description=ノート', 'Item1Qty=2', 'Item1UnitValue=500', 'Item1UnitValueDigits=0', 'Item1TaxRate=0',
   'Total=1100', 'IsDraft=0'],
  ['record', '', 'Orders', '900', 'Customer=A社', 'Date=2024-01-05', 'TaxRate=0', 'ItemCount=1', 'Item1Code=PEN',
   'Item1Description=ペン', 'Item1Qty=4', 'Item1UnitValue=1000', 'Item1UnitValueDigits=0', 'Item1TaxRate=0'],
];

// The pages after a record other than the list: answered here, so a test sees the
// address the editor sends and nothing else.
const kLaterPages = /\/(invoiceschedulesave|invoiceitemssave|invoicepay|recordemailinfo|invoiceprintview|invoiceapplypayment)(\?|$)/;

async function logOn(kit, email) {
  const session = await kit.logOn(email);
  await session.context.route(kLaterPages, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<html><body>later</body></html>' }));
  return session;
}

async function openInvoice(kit, page, query = '') {
  await page.goto(`${kit.base}/invoiceprop${query ? '?' + query : ''}`);
  await page.waitForLoadState('load');
}

// The three total cells as the user reads them.
async function totals(page) {
  return page.evaluate(() => ['textst', 'text1', 'textt'].map((id) => document.getElementById(id).innerText.trim()));
}

async function waitForTotal(page, text) {
  await page.waitForFunction((t) => document.getElementById('textt').innerText.trim() === t, text, { timeout: 60000 });
}

async function refusal(page, caption = '記録') {
  await press(page, caption);
  const message = page.locator('#invalidTag, #errorTag');
  await message.first().waitFor({ timeout: 60000 });
  return (await message.first().innerText()).trim();
}

// Fills one item row through its combo inputs; the catalogue fills the rest.
async function fillRow(page, row, { code, description, qty }) {
  const base = 400 + 10 * row;
  if (code !== undefined) {
    await page.locator(`[id="${base + 1}"]`).fill(code);
    await page.locator(`[id="${base + 1}"]`).blur();
  }
  if (description !== undefined) {
    await page.locator(`[id="${base + 2}"]`).fill(description);
    await page.locator(`[id="${base + 2}"]`).blur();
  }
  if (qty !== undefined) {
    await page.locator(`[id="${base}"]`).fill(qty);
    await page.locator(`[id="${base}"]`).blur();
  }
}

runBrowserTest(async (kit) => {
  const { page } = await logOn(kit, kUser);

  // A new invoice from the main page: its working draft takes the draft number.
  await Promise.all([page.waitForURL(/\/invoiceprop/), page.locator('a', { hasText: '新規請求書を作成' }).first().click()]);
  await page.waitForLoadState('load');
  check(kit.record('', 'InvoicesDrafts', 'DFT7') !== null, 'the working draft DFT7 exists');
  check(kit.record('', 'Misc', 'Invoice').DraftNumber === '8', '"DraftNumber" is 8');
  await chooseCustomer(page, 'A社');
  await page.locator('[id="213"]').fill('2024-02-29');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('button', { hasText: '品目を追加' }).click();
  await fillRow(page, 0, { code: 'PEN' });
  await fillRow(page, 1, { description: 'ノート' });
  const row = await page.evaluate(() => ['402', '403', '411', '413'].map((id) => document.getElementById(id).value)
    .concat([document.getElementById('405').selectedIndex]));
  check(row.join('|') === 'ペン|¥1,000|NOTE|¥500|0', `the catalogue fills description, price and tax (${row})`);
  await waitForTotal(page, '合計：¥1,650');
  await fillRow(page, 0, { qty: '3' });
  await waitForTotal(page, '合計：¥3,850');
  const shown = await totals(page);
  check(shown[0] === '小計：¥3,500' && shown[1] === '消費税:¥350', `the subtotal and the tax line follow (${shown})`);
  check(page.url().includes('/invoiceprop'), 'without a reload');
  await Promise.all([page.waitForURL(/\/invoicelist\?type=recorded$/), press(page, '記録')]);
  const recorded = kit.record('', 'Invoices', '10000');
  check(recorded && recorded.IsDraft === '0' && recorded.Total === '3850' && recorded.Date === '2024-02-29',
        `recorded as 10000 with "IsDraft" 0 and "Total" 3850 (${JSON.stringify(recorded)})`);
  check(kit.record('', 'InvoicesDrafts', 'DFT7') === null && kit.record('', 'Misc', 'Invoice').DraftNumber === '7',
        'the working draft is gone and "DraftNumber" is 7 again');
  check(Number(kit.record('', 'Items', 'PEN').Quantity) === 7, 'the stock of PEN fell by 3');
  check(kit.record('', 'Customers', 'A社').Balance === '3850', 'the customer\'s balance rose by the total');

  // The list's link opens the recorded invoice in the editor; Cancel leaves it as it was.
  await page.locator('a[href*="invoiceprop?type=recorded&id=10000"]').first().click();
  await page.waitForURL(/\/invoiceprop\?/);
  await page.waitForLoadState('load');
  check(await page.locator('[id="109"]').inputValue() === 'A社' && await page.locator('[id="401"]').inputValue() === 'PEN',
        'the list\'s link opens invoice 10000 with its customer and rows');
  await Promise.all([page.waitForURL(/\/invoicelist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);
  check(kit.record('', 'Invoices', '10000').Total === '3850', 'Cancel leaves the recorded invoice as it was');

  // Cancel gives the draft number back.
  await openInvoice(kit, page);
  check(kit.record('', 'Misc', 'Invoice').DraftNumber === '8', 'a new invoice takes DFT7 again');
  await Promise.all([page.waitForURL(/\/invoicelist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);
  check(kit.record('', 'InvoicesDrafts', 'DFT7') === null && kit.record('', 'Misc', 'Invoice').DraftNumber === '7',
        'Cancel deletes the working draft and steps "DraftNumber" back');

  // Five new invoices opened one after another, the last left for the list: no draft
  // and no document number is used up.
  const counters = kit.record('', 'Misc', 'Invoice');
  for (let i = 0; i < 5; i++) await openInvoice(kit, page);
  check(kit.record('', 'Misc', 'Invoice').DraftNumber === '8', `the editor opened last works on DFT7 (${kit.record('', 'Misc', 'Invoice').DraftNumber})`);
  await page.goto(`${kit.base}/invoicelist?type=all`);
  await page.waitForLoadState('load');
  const drafts = Object.keys(kit.snapshot()).filter((f) => /(^|\/)InvoicesDrafts\//.test(f));
  const after = kit.record('', 'Misc', 'Invoice');
  check(drafts.length === 0 && after.DraftNumber === '7' && after.Number === counters.Number,
        `no number used up (${drafts}, ${JSON.stringify(after)})`);

  // Refusals: the message at its control, nothing stored.
  const cases = [
    { set: { 117: 'x' }, text: '日数には0から9999までの整数を入力してください。' },
    { set: { 138: 'abc' }, text: '正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。' },
    { set: { 213: '2024-02-30' }, text: '有効な請求書の日付を入力してください。' },
    { set: { 213: '2100-02-29' }, text: '有効な請求書の日付を入力してください。' },
    { rows: [], text: '未入力の文書は保存することができません。最低限の入力をしてください。' },
    { rows: [{ code: 'C'.repeat(101), qty: '1' }], text: '品目コードを短くしてください。' },
    { rows: [{ code: 'NOTE', qty: '-2' }], text: 'マイナスの品目数を入力することはできません。' },
    { rows: [{ code: 'PEN', qty: '8' }], text: '品目数量が現在の在庫数より多くなっています。　\nPEN [ペン] 7.00残存個数' },
  ];
  for (const c of cases) {
    await openInvoice(kit, page);
    await chooseCustomer(page, 'A社');
    for (const [index, r] of (c.rows || [{ code: 'NOTE', qty: '1' }]).entries()) {
      await page.locator('button', { hasText: '品目を追加' }).click();
      await fillRow(page, index, r);
    }
    for (const [id, value] of Object.entries(c.set || {})) await page.locator(`[id="${id}"]`).fill(value);
    const before = kit.snapshot();
    const text = await refusal(page);
    check(text === c.text, `"${c.text.split('\n')[0]}" is shown (${JSON.stringify(text)})`);
    check(Kit.changes(before, kit.snapshot()).length === 0, 'and nothing is stored');
  }

  // A changed customer name asks first and stores nothing; 801 makes the new customer.
  await openInvoice(kit, page, `id=${encodeURIComponent('502')}`);
  check(await page.locator('[id="109"]').inputValue() === kOddName, 'a name with a quote and "</script>" shows intact');
  await page.locator('[id="109"]').fill('C社');
  await page.locator('[id="115"]').selectOption({ index: 1 });
  await page.locator('[id="117"]').fill('45');
  await page.locator('[id="120"]').fill('佐藤');
  let before = kit.snapshot();
  await press(page, '記録');
  await page.locator('table[id="798"]').waitFor({ state: 'visible', timeout: 60000 });
  const labels = await page.evaluate(() => ['label800', '900', 'label801', '901', 'label802'].map((id) =>
    document.getElementById(id).textContent));
  check(labels[0] === `取引先名を「${kOddName}」から「C社」に変更` &&
        labels[1] === `取引先名「${kOddName}」を「C社」に変更します。（デスクトップ版のみ）` &&
        labels[2] === `「C社」を新しい取引先として作成し「${kOddName}」はそのまま残す` &&
        labels[3] === '「C社」を新規取引先として作成します。' && labels[4] === '何もしない',
        `the three choices name both customers (${labels})`);
  check(Kit.changes(before, kit.snapshot()).length === 0, 'the question stores nothing');
  check(await page.evaluate(() => window.__x === undefined), 'and the odd name ran nothing');
  await page.locator('[id="801"]').check();
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  const made = kit.record('', 'Customers', 'C社');
  check(made && made.PaymentTerms === '2' && made.PaymentTermsDays === '45' && made.Tax === '0' && made.SalesPerson === '佐藤',
        `801 creates C社 with the form's terms, days, tax and sales person (${JSON.stringify(made)})`);
  check(kit.record('', 'Invoices', '502').Customer === 'C社' && kit.record('', 'Customers', kOddName) !== null,
        'the invoice names C社 and the old customer stays');

  // 800 renames the customer in its documents (the browser offers it disabled).
  await openInvoice(kit, page, 'id=501');
  await page.locator('[id="109"]').fill('S社');
  await press(page, '記録');
  await page.locator('table[id="798"]').waitFor({ state: 'visible', timeout: 60000 });
  await page.evaluate(() => { const r = document.getElementById('800'); r.disabled = false; r.checked = true; });
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check(kit.record('', 'Customers', 'R社') === null && kit.record('', 'Customers', 'S社') !== null,
        '800 renames R社 to S社');
  check(kit.record('', 'Invoices', '501').Customer === 'S社', 'and its invoice follows');

  // Editing a recorded invoice: stock back and out again, the balance by the change,
  // the same number.
  const other = await logOn(kit, kUser);
  await openInvoice(kit, page, 'id=500');
  await openInvoice(kit, other.page, 'id=500');
  check(kit.record('', 'Invoices', '500').Item1Qty.startsWith('2'), 'opening leaves the recorded invoice as it was');
  await fillRow(other.page, 0, { qty: '1' });
  await Promise.all([other.page.waitForURL(/\/invoicelist/), press(other.page, '記録')]);
  const edited = kit.record('', 'Invoices', '500');
  check(Number(edited.Item1Qty) === 1 && edited.Total === '1100', `the first edit is recorded (${edited.Item1Qty}, ${edited.Total})`);
  check(Number(kit.record('', 'Items', 'PEN').Quantity) === 8, 'the stock takes the difference (7 + 2 - 1)');
  check(kit.record('', 'Customers', 'E社').Balance === '1100', 'the balance falls by the change of total');
  await fillRow(page, 0, { qty: '5' });
  before = kit.snapshot();
  const late = await refusal(page);
  check(late === kChanged, `the second browser gets the changed-record message (${late})`);
  check(Number(kit.record('', 'Invoices', '500').Item1Qty) === 1, 'and the first one\'s lines stay');
  const changed = Kit.changes(before, kit.snapshot());
  check(changed.every((f) => f.startsWith('InvoicesDrafts/') || f.includes('/InvoicesDrafts/')),
        `nothing but its working draft differs (${changed})`);

  // From an order: customer, tax and rows are fixed, and no stock moves.
  await openInvoice(kit, page, 'orderid=900');
  check(await page.locator('[id="403"]').getAttribute('readonly') !== null && (await page.locator('[id="123"]').isDisabled()),
        'the rows and the tax choice are read-only');
  check((await page.locator('button', { hasText: '品目を追加' }).count()) === 0, 'and no row can be added');
  // The customer field is read-only here: tamper with the posted value directly.
  await page.evaluate(() => { const f = document.getElementById('109'); if (f) f.value = 'someone else'; });
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  const fromOrder = kit.record('', 'Invoices', '10001');
  check(fromOrder && fromOrder.Customer === 'A社' && fromOrder.OrderNumber === '900' && Number(fromOrder.Item1Qty) === 4,
        `the invoice keeps the order's customer and rows (${fromOrder && fromOrder.Customer})`);
  check(Number(kit.record('', 'Items', 'PEN').Quantity) === 8, 'and moves no stock');
  check(kit.record('', 'Orders', '900').Status === '1', 'the order is marked');

  // The old-rate view: nothing editable.
  await openInvoice(kit, page, 'id=500&oldrate=true');
  const view = await page.evaluate(() => ({ allow: bAllowEditing, editable: [...document.querySelectorAll('[id^="40"]')]
    .filter((e) => e.tagName === 'INPUT' && !e.readOnly).length }));
  check(view.allow === false && view.editable === 0, `"oldrate=true" allows no editing (${JSON.stringify(view)})`);
  check((await page.content()).includes('var bAllowEditing = false;'), 'and writes "var bAllowEditing = false;"');
  await page.locator('input[name="submit"][value="キャンセル"]').first().click();
  await page.waitForURL(/\/invoicelist/);

  // Draft and recurring saves; the custom fields (sorted a, b) keep a value each.
  await openInvoice(kit, page);
  await chooseCustomer(page, 'A社');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await fillRow(page, 0, { code: 'NOTE' });
  await page.locator('[id="511"]').fill('value of a');
  await page.locator('[id="511"]').blur();
  await page.locator('[id="510"]').selectOption({ index: 1 });
  check(await page.locator('[id="511"]').inputValue() === '', 'choosing b shows its own (empty) value');
  await page.locator('[id="511"]').fill('value of b');
  await page.locator('[id="511"]').blur();
  let work = await page.locator('input[name="id"]').inputValue();
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '下書きとして保存')]);
  const saved = kit.record('', 'InvoicesDrafts', work);
  check(saved && saved.IsDraft === '1' && saved.Customer === 'A社', '"下書きとして保存" keeps the draft');
  check(saved.CustomFieldsTopCount === '2' && saved.CustomFieldsTopName1 === 'a：' &&
        saved.CustomFieldsTopValue1 === 'value of a' && saved.CustomFieldsTopValue2 === 'value of b',
        `with both custom fields (${saved.CustomFieldsTopValue1}, ${saved.CustomFieldsTopValue2})`);
  // Editing the draft and saving it again keeps its id.
  await openInvoice(kit, page, `id=${work}`);
  await fillRow(page, 0, { qty: '4' });
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '下書きとして保存')]);
  check(Number(kit.record('', 'InvoicesDrafts', work).Item1Qty) === 4 && kit.record('', 'Invoices', '10002') === null,
        'an edited draft is saved under its own id and not recorded');
  await openInvoice(kit, page);
  await chooseCustomer(page, 'A社');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await fillRow(page, 0, { code: 'NOTE' });
  work = await page.locator('input[name="id"]').inputValue();
  await Promise.all([page.waitForURL(new RegExp(`/invoiceschedulesave\\?type=recorded&id=${work}$`)),
                     press(page, '定期発行として保存')]);
  check(kit.record('', 'InvoicesDrafts', work) !== null, `"定期発行として保存" hands ${work} to the schedule page`);

  // A view-only account records nothing.
  const viewer = await logOn(kit, kViewer);
  await openInvoice(kit, viewer.page);
  const buttons = await viewer.page.locator('input[name="submit"]').evaluateAll((b) => b.map((x) => x.value.trim()));
  check(!buttons.includes('記録してメール送信') && !buttons.includes('記録して印刷') && !buttons.includes('記録して入金処理'),
        `a view-only account has no mail, print or pay button (${buttons})`);

}, { setup, timeoutMs: 590000 });
