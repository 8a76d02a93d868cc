// The invoice list in a real browser: an invoice recorded in the editor listed as
// unpaid, the filter page's checks and its address, the types, statuses and view-only
// columns, the filter stored by the bar's requests and read back by a second session,
// and the canaries in the list's cells.
import { runBrowserTest, standardHome, check, kUser, kViewer } from './kit.mjs';
import { checkCanaries, kCanaryImage, kCanaryScript } from './safety.mjs';

// The filter page refuses dates in place or after a round trip: wait for the message
// rather than reading the page at once.
async function shows(page, text) {
  return page.waitForFunction((t) => document.body && document.body.innerText.includes(t), text, { timeout: 10000 })
    .then(() => true, () => false);
}

function dateText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}
const today = dateText(new Date());
const threeYearsAgo = dateText(new Date(Date.now() - 3 * 365 * 86400000));

const setup = [
  ...standardHome(),
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Customers', 'Old', 'Balance=10', `OldestDue=${threeYearsAgo}`],
  ['record', '', 'Invoices', '900', 'Customer=A社', `Date=${today}`, 'Total=5000', 'AmountPaid=5000'],
  ['record', '', 'Invoices', '901', 'Customer=A社', `Date=${today}`, 'Total=5000', 'AmountPaid=1000'],
  ['record', '', 'Invoices', '902', 'Customer=A社', `Date=${today}`, 'Total=0'],
  ['record', '', 'Invoices', '903', 'Customer=A社', 'Date=2001-01-01', 'Total=10',
   `OrderNumber=${kCanaryImage}`, `CustomerPO=${kCanaryScript}`, `SalesPerson=${kCanaryImage}`],
  ['record', '', 'InvoicesDrafts', 'DFT90', 'Customer=A社', `Date=${today}`, 'Total=700'],
];

// The rows of the list: the texts of their cells and whether they link to a payment.
async function rows(page) {
  return page.locator('table.hltbl tr').evaluateAll((trs) => trs
    .filter((tr) => tr.querySelectorAll('td').length > 3)
    .map((tr) => ({ cells: [...tr.querySelectorAll('td')].map((td) => td.innerText.trim()),
                    pay: !!tr.querySelector('img[src="sell.gif"]') })));
}

runBrowserTest(async (kit) => {
  const user = await kit.logOn(kUser);
  const page = user.page;

  // Recorded in the editor: its form posted with the page's token.
  await page.goto(`${kit.base}/invoiceprop`);
  const draft = await page.locator('input[name="id"]').inputValue();
  const recorded = await kit.post(page, 'invoiceprop', {
    id: draft, 109: 'A社', 115: '1$売掛け（日数）', 117: '30', 138: '0', 213: today, iRowLength: '1',
    400: '2', 401: 'P1', 402: 'ねじ', 403: '1,500', 405: '0$デフォルト', submit: '記録',
    csrftoken: await kit.token(page) });
  check(recorded.status === 200, 'the editor records the invoice');
  await page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  let shown = await rows(page);
  const mine = shown.find((r) => !['900', '901', '902', '903'].includes(r.cells[1]));
  check(mine && /^\d+$/.test(mine.cells[1]) && mine.cells[4] === 'A社' && /3,[03]00/.test(mine.cells[6]) &&
        mine.cells[8] === '未払い' && mine.pay,
        `the recorded invoice is listed with its number, amount and "未払い" (${mine && mine.cells})`);
  const status = (id) => shown.find((r) => r.cells[1] === id);
  check(status('900').cells[8] === '入金済み' && !status('900').pay, '"入金済み" without a payment link');
  check(status('901').cells[8] === '一部未払い' && status('901').pay, '"一部未払い" with a payment link');
  check(status('902').cells[8] === '完了' && !status('902').pay, 'a zero total is "完了"');
  check(!status('DFT90'), 'no drafts among the recorded invoices');

  await page.goto(`${kit.base}/invoicelist?type=all&filterperiod=0`);
  shown = await rows(page);
  const draftAt = shown.findIndex((r) => r.cells[1] === 'DFT90');
  check(draftAt === shown.length - 1 && shown.length > 4, '"all" lists the recorded invoices, then the drafts');
  check(shown[draftAt].cells[7] === '' && !shown[draftAt].pay, 'a draft has no balance and no payment link');

  // The filter page checks the dates where they are typed, then goes to the list.
  await page.goto(`${kit.base}/invoicelistperiod`);
  const customers = await page.locator('select[name="1005"] option').allInnerTexts();
  check(customers.includes('A社') && !customers.includes('Old'), 'a customer three years overdue is left out');
  await page.locator('select[name="1001"]').selectOption({ index: 1 });
  await page.locator('input[name="1003"]').evaluate((input) => { input.disabled = false; input.value = ''; });
  await page.locator('input[type="submit"][value="請求書を表示"]').first().click();
  check(await shows(page, '選択期間の日付が正しくありません。'), 'an empty end date is refused');
  await page.locator('input[name="1002"]').evaluate((input) => { input.disabled = false; input.value = '2024-05-10'; });
  await page.locator('input[name="1003"]').evaluate((input) => { input.disabled = false; input.value = '2024-05-09'; });
  await page.locator('input[type="submit"][value="請求書を表示"]').first().click();
  check(await shows(page, '終了日は開始日以降でなければなりません。'), 'an end before the start is refused');
  await page.locator('input[name="1003"]').evaluate((input) => { input.disabled = false; input.value = '2024-05-10'; });
  await Promise.all([page.waitForURL(/invoicelist\?/), page.locator('input[type="submit"][value="請求書を表示"]').first().click()]);
  check(/invoicelist\?type=all&filterperiod=1&filterdatestart=2024-05-10&filterdateend=2024-05-10/.test(page.url()),
        `the filter page goes to the list with the filter in the address (${page.url()})`);

  // The bar's changes are stored and read back by a second session.
  await page.goto(`${kit.base}/invoicelist?type=recorded`);
  await Promise.all([page.waitForResponse((r) => r.url().includes('invoicelistperiodchange')),
                     page.locator('select[name="102"]').selectOption({ index: 7 })]);
  await Promise.all([page.waitForResponse((r) => r.url().includes('invoicelistcustomerchange')),
                     page.locator('select[name="105"]').selectOption({ label: 'A社' })]);
  const options = kit.record('', 'Misc', 'Options');
  check(options.InvoiceListFilterPeriod === '7' && options.InvoiceListFilterCustomer === 'A社',
        `the filter is stored ("InvoiceListFilterPeriod" ${options.InvoiceListFilterPeriod})`);
  const second = await kit.logOn(kUser);
  await second.page.goto(`${kit.base}/invoicelist?type=recorded`);
  check(await second.page.locator('select[name="102"]').evaluate((s) => s.selectedIndex) === 7 &&
        await second.page.locator('select[name="105"] option:checked').innerText() === 'A社',
        'a second session starts with the stored filter');
  await second.context.close();

  const viewer = await kit.logOn(kViewer);
  await viewer.page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  const viewerPage = await viewer.page.content();
  check(!viewerPage.includes('新規請求書を追加') && !viewerPage.includes('入金処理') && !viewerPage.includes('trash.gif'),
        'a view-only account sees no action columns and no new-invoice button');

  await checkCanaries(kit, page, [{ url: 'invoicelist?type=recorded&filterperiod=0&filtercustomer=',
                                    shows: [kCanaryImage, kCanaryScript] }]);
}, { setup });
