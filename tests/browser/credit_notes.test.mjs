// The credit note pages in a real browser: a note made from an invoice, recording and
// applying (capped by what the invoice still owes, nothing against a draft, refused
// without an invoice), an applied note read-only on the page and on the server, a
// recorded note moved to another customer, the list's remaining credit, the deletion
// that gives everything back, and the filter page.
import { runBrowserTest, standardHome, check, Kit, kUser } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const line = (n, code, qty, value) => [`Item${n}Code=${code}`, `Item${n}Description=${code}の説明`, `Item${n}Qty=${qty}`,
                                       `Item${n}UnitValue=${value}`, `Item${n}UnitValueDigits=0`];

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=0'],
  ['record', '', 'Misc', 'CreditNote', 'DraftNumber=3'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=100'],
  ['record', '', 'Customers', '甲社', 'Balance=1200'],
  ['record', '', 'Customers', '乙社', 'Balance=100'],
  ['record', '', 'Customers', 'X社', 'Balance=-1000'],
  ['record', '', 'Customers', 'Y社', 'Balance=0'],
  ['record', '', 'Customers', '休止社', 'Balance=0', 'Active=0'],
  ['record', '', 'Invoices', 'I3', 'Customer=甲社', 'Date=2024-01-05', 'SalesPerson=佐藤', 'Address=東京都千代田区',
   'Notes=お客様へ', 'NotesIternal=社内のみ', 'TaxRate=0', 'IsDraft=0', 'Total=1400', 'ItemCount=3',
   ...line(1, 'A', 1, 100), ...line(2, 'B', 2, 200), ...line(3, 'C', 3, 300)],
  ['record', '', 'Invoices', 'I1200', 'Customer=甲社', 'Date=2024-01-06', 'IsDraft=0', 'Total=1200', 'AmountPaid=900',
   'ItemCount=1', ...line(1, 'PEN', 1, 1200)],
  ['record', '', 'Invoices', 'I2', 'Customer=乙社', 'Date=2024-01-07', 'IsDraft=0', 'Total=500', 'AmountPaid=400',
   'ItemCount=1', ...line(1, 'PEN', 5, 100)],
  ['record', '', 'InvoicesDrafts', 'DFT7', 'Customer=甲社', 'Date=2024-01-08', 'Total=800', 'ItemCount=1',
   ...line(1, 'PEN', 8, 100)],
  ['record', '', 'CreditNotes', 'CN1', 'Customer=X社', 'Date=2024-02-01', 'IsDraft=0', 'Total=1000', 'TaxRate=0',
   'InvoiceNumbers=', 'InvoiceAmounts=', 'ItemCount=1', ...line(1, 'PEN', 10, 100)],
  ['record', '', 'CreditNotes', 'CN2', 'Customer=乙社', 'Date=2024-02-02', 'IsDraft=0', 'Total=1000', 'TaxRate=0',
   'InvoiceNumbers=I2', 'InvoiceAmounts="400"', 'ItemCount=1', ...line(1, 'PEN', 10, 100)],
];

const balance = (kit, customer) => Number(kit.record('', 'Customers', customer).Balance);
const today = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

function noteIds(kit) {
  return Object.keys(kit.snapshot()).filter((f) => /(^|\/)CreditNotes\//.test(f))
    .map((f) => f.replace(/^.*\//, '').replace(/\.dat$/, '')).sort();
}

async function open(kit, page, query) {
  await page.goto(`${kit.base}/creditnoteprop?${query}`);
  await page.waitForLoadState('load');
  return page.locator('input[name="id"]').inputValue();
}

// A blank note for 甲社 with one line of PEN at 100.
async function blankNote(kit, page) {
  await open(kit, page, 'type=recorded');
  await chooseCustomer(page, '甲社');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('[id="401"]').fill('PEN');
  await page.locator('[id="401"]').blur();
  await page.locator('[id="403"]').fill('100');
  await page.locator('[id="403"]').blur();
  await page.locator('[id="400"]').fill('1');
  await page.locator('[id="400"]').blur();
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  page.on('dialog', (dialog) => dialog.accept());

  // Made from a three-line invoice: a working draft dated today with its header and lines.
  check(await open(kit, page, 'type=recorded&invoiceid=I3') === 'DFT3', 'the working draft is DFT3');
  const draft = kit.record('', 'CreditNotesDrafts', 'DFT3');
  check(draft.Date === today() && draft.Customer === '甲社' && draft.SalesPerson === '佐藤' &&
        draft.Address === '東京都千代田区' && draft.Notes === 'お客様へ' && draft.NotesIternal === '社内のみ' &&
        draft.ItemCount === '3' && draft.Item1Code === 'A' && draft.Item2Code === 'B' && draft.Item3Code === 'C' &&
        Number(draft.Total) === 1400 && !draft.InvoiceNumbers,
        `the working draft copies the invoice (${JSON.stringify(draft)})`);
  check(await page.locator('[id="110"] option:checked').innerText() === 'I3' &&
        await page.locator('[id="109"]').inputValue() === '甲社', 'the invoice is preselected in 110');
  check(await page.locator('[id="108"] option', { hasText: '休止社' }).count() === 0 &&
        await page.locator('[id="108"] option', { hasText: 'Y社' }).count() === 1, 'only active customers are offered');

  // Recorded and applied: 500 against 1200 with 900 paid applies 300.
  let before = noteIds(kit);
  await open(kit, page, 'type=recorded&invoiceid=I1200');
  await page.locator('[id="403"]').fill('500');
  await page.locator('[id="403"]').blur();
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '記録して適用')]);
  const [applied] = noteIds(kit).filter((id) => !before.includes(id));
  let note = kit.record('', 'CreditNotes', applied);
  check(Number(note.Total) === 500 && note.InvoiceNumbers === 'I1200' && note.InvoiceAmounts === '"300"' &&
        note.IsDraft === '0', `the note of 500 applies 300 (${JSON.stringify(note)})`);
  check(Number(kit.record('', 'Invoices', 'I1200').AmountPaid) === 1200 && balance(kit, '甲社') === 700,
        'the invoice is paid in full and the balance fell by the note');

  // Against a draft invoice nothing is applied.
  before = noteIds(kit);
  await blankNote(kit, page);
  await page.evaluate(() => {
    const select = document.getElementById('110');
    select.add(new Option('DFT7', '99$DFT7'));
    select.value = '99$DFT7';
  });
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '記録して適用')]);
  const [unapplied] = noteIds(kit).filter((id) => !before.includes(id));
  note = kit.record('', 'CreditNotes', unapplied);
  check(Number(note.Total) === 100 && !note.InvoiceNumbers && Number(kit.record('', 'InvoicesDrafts', 'DFT7').AmountPaid || 0) === 0,
        `nothing is applied against a draft invoice (${JSON.stringify(note)})`);

  // Applying needs an invoice: without one "記録して適用" records nothing and says so;
  // plain "記録" records the note applied to nothing.
  before = noteIds(kit);
  await blankNote(kit, page);
  await press(page, '記録して適用');
  const refused = page.locator('#invalidTag');
  await refused.waitFor({ timeout: 60000 });
  check((await refused.innerText()).trim() === '貸方票を適用する請求書を指定してください' &&
        noteIds(kit).length === before.length, '"記録して適用" without an invoice is refused and records nothing');
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '記録')]);
  const [plain] = noteIds(kit).filter((id) => !before.includes(id));
  note = kit.record('', 'CreditNotes', plain);
  check(note && Number(note.Total) === 100 && !note.InvoiceNumbers, `"記録" with 110 empty records the note (${JSON.stringify(note)})`);

  // Choosing an invoice over typed rows asks first; "no" keeps the rows.
  await blankNote(kit, page);
  const asked = [];
  page.removeAllListeners('dialog');
  page.on('dialog', (dialog) => { asked.push(dialog.message()); dialog.dismiss(); });
  await page.locator('[id="110"]').selectOption({ label: 'I3' });
  check(asked[0] === '入力済みの品目を、選択した請求書の品目で置き換えますか？' && page.url().indexOf('invoiceid=') < 0 &&
        await page.locator('[id="401"]').inputValue() === 'PEN', `the typed rows stay (${asked})`);
  page.removeAllListeners('dialog');
  page.on('dialog', (dialog) => dialog.accept());

  // The applied note opens read-only, and a post with the token changes nothing.
  const work = await open(kit, page, `type=recorded&id=${applied}`);
  const shown = page.locator('input[id="110"]');
  check(await shown.getAttribute('readonly') !== null && await shown.inputValue() === 'I1200' &&
        await page.evaluate(() => Array.from(document.querySelectorAll('td'))
          .filter((cell) => cell.innerText.trim() === '請求書番号：').length) === 1, '110 shows the invoice read-only');
  check(await page.locator('[id="108"]').isDisabled() && await page.locator('[id="123"]').isDisabled() &&
        await page.locator('input[name="submit"][value="記録"]').first().isDisabled(),
        'the customer, the tax choice and the record button are disabled');
  const token = await kit.token(page);
  let snapshot = kit.snapshot();
  for (const submit of ['記録', '下書きとして保存', '記録して適用']) {
    await kit.post(page, 'creditnoteprop', { id: work, 109: 'Y社', 213: '2024-03-01', 110: '1$I1200', iRowLength: '1',
                                             400: '1', 401: 'PEN', 402: 'x', 403: '9999', submit, csrftoken: token });
  }
  const changed = Kit.changes(snapshot, kit.snapshot());
  check(changed.length === 0, `posts on an applied note change nothing (${changed})`);

  // A recorded note of 1000 moved to another customer moves 1000 between the balances.
  await open(kit, page, 'type=recorded&id=CN1');
  await chooseCustomer(page, 'Y社');
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '記録')]);
  check(kit.record('', 'CreditNotes', 'CN1').Customer === 'Y社' && balance(kit, 'X社') === 0 && balance(kit, 'Y社') === -1000,
        `the balances move by 1000 (${balance(kit, 'X社')}, ${balance(kit, 'Y社')})`);

  // The list: amount 1000 and 600 left of a note applied with 400.
  await page.goto(`${kit.base}/creditnotelist?type=recorded&filterperiod=0`);
  const row = page.locator('tr', { has: page.locator('td', { hasText: /^CN2$/ }) });
  const cells = (await row.locator('td').allInnerTexts()).map((t) => t.trim());
  check(cells[2] === 'I2' && cells[5].replace(/[^0-9]/g, '') === '1000' && cells[6].replace(/[^0-9]/g, '') === '600',
        `CN2 shows 1000 and 600 (${cells})`);

  // Deleting it gives the applied amount back to the invoice and the total to the balance.
  await page.goto(`${kit.base}/creditnotedelete?type=recorded&id=CN2`);
  await Promise.all([page.waitForURL(/\/creditnotelist/), page.locator('#confirmyes').click()]);
  check(kit.record('', 'CreditNotes', 'CN2') === null && Number(kit.record('', 'Invoices', 'I2').AmountPaid) === 0 &&
        balance(kit, '乙社') === 1100, 'the deletion gives back the applied amount and the balance');

  // A dormant customer typed in becomes active; the page has no box to save the
  // customer's changes, so the address typed here stays on the note only.
  await open(kit, page, 'type=recorded');
  await chooseCustomer(page, '休止社');
  await page.locator('[id="130"]').fill('大阪府大阪市');
  await page.locator('button', { hasText: '品目を追加' }).click();
  await page.locator('[id="401"]').fill('PEN');
  await page.locator('[id="401"]').blur();
  await page.locator('[id="403"]').fill('100');
  await page.locator('[id="403"]').blur();
  await page.locator('[id="400"]').fill('1');
  await page.locator('[id="400"]').blur();
  before = noteIds(kit);
  await Promise.all([page.waitForURL(/\/creditnotelist/), press(page, '記録')]);
  const [dormantNote] = noteIds(kit).filter((id) => !before.includes(id));
  const dormant = kit.record('', 'Customers', '休止社');
  check(dormantNote && kit.record('', 'CreditNotes', dormantNote).Address === '大阪府大阪市' &&
        dormant.Active === '1' && !dormant.FullAddress,
        `the customer is active again and keeps its address (${JSON.stringify(dormant)})`);

  // The filter page sends the lower-case kind and every customer.
  await page.goto(`${kit.base}/creditnotelistperiod`);
  await page.locator('[id="1004"]').selectOption({ label: '下書き' });
  await Promise.all([page.waitForURL(/\/creditnotelist\?/),
                     page.locator('input[type="submit"][value="貸方票を表示"]').first().click()]);
  check(/type=draft&filterperiod=0&.*filtercustomer=All$/.test(page.url()), `the filter goes to the list (${page.url()})`);
}, { setup });
