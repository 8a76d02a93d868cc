// The payment pages in a real browser: a payment applied to the listed invoices in
// order, the editor's refusals at their controls, a reference-only change that moves
// nothing, balances that move once per save and not on a reload of "applypayment", a
// payment opened for an invoice, the list (refunds left out, invoice links, the
// case-blind "customer"), and the filter page.
import { runBrowserTest, standardHome, check, afterPageRequest, Kit, kUser, kViewer } from './kit.mjs';
import { press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Customers', 'A社', 'Balance=3000'],
  ['record', '', 'Customers', 'B社', 'Balance=200'],
  ['record', '', 'Customers', 'ABC', 'Balance=0'],
  ['record', '', 'Invoices', '10001', 'Customer=A社', 'Date=2024-01-01', 'Total=1000', 'AmountPaid=0', 'IsDraft=0'],
  ['record', '', 'Invoices', '10002', 'Customer=A社', 'Date=2024-02-01', 'Total=2000', 'AmountPaid=0', 'IsDraft=0'],
  ['record', '', 'Invoices', '10003', 'Customer=B社', 'Date=2024-01-10', 'Total=500', 'AmountPaid=300', 'IsDraft=0'],
  ['record', '', 'InvoicesDrafts', 'DFT1', 'Customer=A社', 'Date=2024-01-10', 'Total=700'],
  ['record', '', 'Payments', 'P1', 'Customer=B社', 'Date=2024-01-20', 'Amount=300', 'PaymentMethod=現金',
   'InvoiceNumber=10003', 'InvoiceAmounts="300"'],
  ['record', '', 'Payments', 'P2', 'Customer=ABC', 'Date=2024-01-21', 'Amount=50', 'PaymentMethod=現金',
   'InvoiceNumber=', 'InvoiceAmounts='],
  ['record', '', 'Payments', 'R1', 'Customer=A社', 'Date=2024-01-22', 'Amount=99', 'IsRefund=1',
   'PaymentMethod=払戻し'],
];

const balance = (kit, customer) => Number(kit.record('', 'Customers', customer).Balance);
const paid = (kit, invoice) => Number(kit.record('', 'Invoices', invoice).AmountPaid || 0);

// Chooses the customer and then the invoices, waiting for each AJAX answer the page
// puts into the amount, and types the amount last.
async function fillPayment(page, { customer, invoices, amount, reference }) {
  if (customer) await afterPageRequest(page, () => page.locator('[id="1005"]').selectOption({ label: customer }));
  if (invoices !== undefined) {
    await page.locator('[id="1004"]').fill(invoices);
    if (invoices) await afterPageRequest(page, () => page.locator('[id="1004"]').blur());
  }
  if (amount !== undefined) await page.locator('[id="1002"]').fill(amount);
  if (reference !== undefined) await page.locator('[id="1008"]').fill(reference);
}

// The refusal's text and whether it stands in the row just above the control.
async function refusal(page, controlId) {
  await press(page, '記録');
  const message = page.locator('#invalidTag');
  await message.waitFor();
  const placed = await page.evaluate((id) => {
    let row = document.getElementById('invalidTag');
    while (row && row.tagName !== 'TR') row = row.parentNode;
    const next = row && row.nextElementSibling;
    return !!next && !!next.querySelector(`[name="${id}"]`);
  }, String(controlId));
  return { text: (await message.innerText()).trim(), placed };
}

function newestPayment(kit, known) {
  const ids = Object.keys(kit.snapshot()).filter((f) => /(^|\/)Payments\//.test(f))
    .map((f) => f.replace(/^.*\//, '').replace(/\.dat$/, ''));
  return ids.filter((id) => !known.includes(id));
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  page.on('dialog', (dialog) => dialog.accept());

  // Refusals at their controls; nothing is written by any of them.
  const before = kit.snapshot();
  const cases = [
    { fill: { customer: 'A社', invoices: '10003', amount: '100' }, control: 1004,
      text: '請求書「10003」は、別の取引先宛てに発行されています。 A社宛ての請求書のみ選択してください' },
    { fill: { customer: 'A社', invoices: 'DFT1', amount: '100' }, control: 1004,
      text: '下書きの請求書に入金処理を行うことはできません。' },
    { fill: { customer: 'A社', invoices: '', amount: '0' }, control: 1002, text: '入金額を入力してください。' },
    { fill: { customer: '', invoices: '', amount: '100' }, control: 1005, text: '入金元の取引先名を入力してください。' },
  ];
  for (const c of cases) {
    await page.goto(`${kit.base}/paymentprop`);
    await fillPayment(page, c.fill);
    const shown = await refusal(page, c.control);
    check(shown.text === c.text && shown.placed, `"${c.text}" at ${c.control} (${shown.text}, ${shown.placed})`);
  }
  const refusedChanges = Kit.changes(before, kit.snapshot()).filter((f) => /(Payments|Customers|Invoices)\//.test(f));
  check(refusedChanges.length === 0, `no refusal writes a payment (${refusedChanges})`);

  // A payment of 1500 for 10001 and 10002: 10001 is paid in full, 10002 gets the rest;
  // the balance falls once; reloading "applypayment" moves nothing.
  const known = ['P1', 'P2', 'R1'];
  await page.goto(`${kit.base}/paymentprop`);
  await fillPayment(page, { customer: 'A社', invoices: '10001,10002', amount: '1500', reference: 'R-1' });
  const applied = [];
  page.on('request', (r) => { if (r.url().includes('/applypayment?')) applied.push(r.url()); });
  await Promise.all([page.waitForURL(/\/paymentlist/), press(page, '記録')]);
  const [id] = newestPayment(kit, known);
  let payment = kit.record('', 'Payments', id);
  check(payment.InvoiceNumber === '10001,10002' && payment.InvoiceAmounts === '"1000","500"' &&
        payment.Amount === '1500' && payment.PayRefNumber === 'R-1' && payment.PaymentMethod === '現金',
        `the payment is applied in list order (${JSON.stringify(payment)})`);
  check(paid(kit, '10001') === 1000 && paid(kit, '10002') === 500 && balance(kit, 'A社') === 1500,
        'the invoices are paid and the balance falls by 1500 once');
  check(applied.length === 1 && applied[0].includes(`cust=${encodeURIComponent(id)}`), 'the save goes on to applypayment');
  await page.goto(applied[0]);
  await page.goto(applied[0]);
  check(balance(kit, 'A社') === 1500 && paid(kit, '10002') === 500, 'reloading applypayment moves nothing');

  // The list: the invoice link shows both numbers, refunds are left out.
  await page.goto(`${kit.base}/paymentlist?filterperiod=0`);
  const link = page.locator('a', { hasText: '10001,10002' });
  check(await link.count() === 1 && /id=10001&/.test(await link.getAttribute('href')), 'the invoices link shows the list');
  check(await page.locator('td', { hasText: 'R1' }).count() === 0 && await page.locator('td', { hasText: 'P1' }).count() === 1,
        'a refund is never listed');
  await page.goto(`${kit.base}/paymentlist?filterperiod=0&customer=abc`);
  check(await page.locator('td', { hasText: 'P2' }).count() === 1 && await page.locator('td', { hasText: 'P1' }).count() === 0,
        '"customer=abc" lists the payments of ABC');
  await page.goto(`${kit.base}/paymentlist?filterperiod=0&filtercustomer=abc`);
  check(await page.locator('td', { hasText: 'P1' }).count() === 1 &&
        await page.locator('[id="105"]').evaluate((s) => s.selectedIndex) === 0,
        '"filtercustomer=abc" names no customer: cleared, every payment listed');

  // A change of the reference alone: no applications taken back, no applypayment.
  applied.length = 0;
  await page.goto(`${kit.base}/paymentprop?oncancel=paymentlist&onok=paymentlist&id=${encodeURIComponent(id)}`);
  check(await page.locator('[id="1004"]').inputValue() === '10001,10002', 'the editor shows the invoices');
  await fillPayment(page, { reference: 'R-2' });
  await Promise.all([page.waitForURL(/\/paymentlist/), press(page, '記録')]);
  payment = kit.record('', 'Payments', id);
  check(payment.PayRefNumber === 'R-2' && applied.length === 0 && balance(kit, 'A社') === 1500 &&
        paid(kit, '10001') === 1000 && paid(kit, '10002') === 500, 'a reference change moves nothing');

  // A new amount takes the applications back and applies again; the balance moves once.
  await page.goto(`${kit.base}/paymentprop?id=${encodeURIComponent(id)}`);
  await fillPayment(page, { amount: '1200' });
  await Promise.all([page.waitForURL(/\/paymentlist/), press(page, '記録')]);
  check(paid(kit, '10001') === 1000 && paid(kit, '10002') === 200 && balance(kit, 'A社') === 1800 && applied.length === 1,
        `an amount change re-applies and the balance moves by the difference (${balance(kit, 'A社')})`);

  // Moved to another customer: the old balance gets it back, the new one loses it.
  await page.goto(`${kit.base}/paymentprop?id=${encodeURIComponent(id)}`);
  await fillPayment(page, { customer: 'ABC', invoices: '', amount: '1200' });
  await Promise.all([page.waitForURL(/\/paymentlist/), press(page, '記録')]);
  check(balance(kit, 'A社') === 3000 && balance(kit, 'ABC') === -1200 && paid(kit, '10001') === 0 &&
        paid(kit, '10002') === 0, 'a customer change moves the amount between the balances and frees the invoices');

  // Minus 500 is no payment received: refused, the balance as it was.
  await page.goto(`${kit.base}/paymentprop`);
  await fillPayment(page, { customer: 'B社', invoices: '', amount: '-500' });
  const negative = await refusal(page, 1002);
  check(negative.text === '入金額には正の数を入力してください。' && negative.placed && balance(kit, 'B社') === 200,
        `an amount of -500 is refused (${JSON.stringify(negative)})`);

  // Opened for an invoice: its customer and what is still owed.
  await page.goto(`${kit.base}/paymentprop?oncancel=invoicelist&onok=invoicelist&invid=10003`);
  const owed = (await page.locator('[id="1002"]').inputValue()).replace(/[^0-9-]/g, '');
  check(await page.locator('[id="1005"] option:checked').innerText() === 'B社' && owed === '200' &&
        await page.locator('[id="1004"]').inputValue() === '10003', `opened for 10003: B社 and 200 owed (${owed})`);

  // The filter page goes to the list with the period and dates.
  await page.goto(`${kit.base}/paymentlistperiod`);
  await page.locator('[id="1001"]').selectOption({ index: 1 });
  await page.locator('[id="1002"]').fill('2024-05-10');
  await page.locator('[id="1003"]').fill('2024-05-09');
  await page.locator('input[type="submit"][value="入金を表示"]').first().click();
  await page.locator('#invalidTag').waitFor();
  check((await page.locator('#invalidTag').innerText()).trim() === '終了日は開始日以降でなければなりません。',
        'an end before the start is refused');
  await page.locator('[id="1003"]').fill('2024-05-10');
  await Promise.all([page.waitForURL(/\/paymentlist\?/), page.locator('input[type="submit"][value="入金を表示"]').first().click()]);
  check(/filterperiod=1&filterdatestart=2024-05-10&filterdateend=2024-05-10&filtercustomer=All/.test(page.url()),
        `the filter goes to the list (${page.url()})`);

  // A refund is not edited as a payment: its applications stay where they are.
  await page.goto(`${kit.base}/paymentprop?id=R1`);
  await fillPayment(page, { customer: 'A社', invoices: '', amount: '5' });
  await press(page, '記録');
  await page.locator('#errorTag, #invalidTag').first().waitFor();
  check(kit.record('', 'Payments', 'R1').Amount === '99' && kit.record('', 'Payments', 'R1').IsRefund === '1',
        'the payment editor changes no refund');

  // Two browsers change one payment: the later save gets the changed-record message.
  const other = await kit.logOn(kUser);
  await page.goto(`${kit.base}/paymentprop?id=P1`);
  await other.page.goto(`${kit.base}/paymentprop?id=P1`);
  await fillPayment(page, { reference: '一番目' });
  await Promise.all([page.waitForURL(/\/paymentlist/), press(page, '記録')]);
  await fillPayment(other.page, { reference: '二番目', amount: '250' });
  await press(other.page, '記録');
  await other.page.locator('#errorTag, #invalidTag').first().waitFor();
  check((await other.page.locator('#errorTag, #invalidTag').first().innerText()).includes('他のユーザーによって変更されました') &&
        kit.record('', 'Payments', 'P1').PayRefNumber === '一番目' && kit.record('', 'Payments', 'P1').Amount === '300' &&
        balance(kit, 'B社') === 200, 'the later save of one payment stores nothing');

  // A view-only account sees no editing or deleting and no new-payment button.
  const viewer = await kit.logOn(kViewer);
  await viewer.page.goto(`${kit.base}/paymentlist?filterperiod=0`);
  check(await viewer.page.locator('button', { hasText: '入金処理' }).count() === 0 &&
        await viewer.page.locator('img[src*="trash.gif"], img[src*="edit.gif"]').count() === 0,
        'a view-only account sees no payment actions');
}, { setup });
