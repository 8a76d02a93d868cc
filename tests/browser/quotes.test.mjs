// The quote filter page and the quote list in a real browser: the page's choices (every
// customer, however old; three kinds), the refused dates and the list address it sends
// the browser to; the list's conversion links by status, drafts sorted by number, the
// view-only columns, unknown types, and the bar's filter by customer.
import { runBrowserTest, standardHome, check, kUser, kViewer } from './kit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Customers', 'Old', 'Balance=100', 'OldestDue=2001-01-01'],
  ['record', '', 'Quotes', '500', 'Customer=A社', 'Date=2024-05-01', 'Total=1000', 'Status=0'],
  ['record', '', 'Quotes', '501', 'Customer=A社', 'Date=2024-05-02', 'Total=2000', 'Status=1'],
  ['record', '', 'Quotes', '502', 'Customer=Old', 'Date=2024-05-03', 'Total=3000', 'Status=2'],
  ['record', '', 'QuotesDrafts', 'DFT10', 'Customer=A社', 'Date=2024-05-04', 'Total=10'],
  ['record', '', 'QuotesDrafts', 'DFT9', 'Customer=A社', 'Date=2024-05-04', 'Total=9'],
];

// The list's rows: the cells' texts and which icons each row carries.
async function rows(page) {
  return page.locator('table.hltbl tr').evaluateAll((trs) => trs
    .filter((tr) => tr.querySelectorAll('td').length > 2)
    .map((tr) => ({ cells: [...tr.querySelectorAll('td')].map((td) => td.innerText.trim()),
                    icons: [...tr.querySelectorAll('img')].map((img) => img.getAttribute('src')) })));
}
const ids = (shown) => shown.map((r) => r.cells[1]);

// The message is written in place by the page's script after the press; an earlier
// refusal's text stays until then, so wait for this one's text.
async function shows(page, text) {
  return page.waitForFunction((t) => {
    const message = document.getElementById('invalidTag');
    return message !== null && message.innerText.trim() === t;
  }, text, { timeout: 60000 }).then(() => true, () => false);
}

async function setDate(page, id, value) {
  await page.locator(`input[name="${id}"]`).evaluate((input, v) => { input.disabled = false; input.value = v; }, value);
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  await page.goto(`${kit.base}/quotelistperiod`);
  const customers = await page.locator('select[name="1005"] option').allInnerTexts();
  check(customers.join() === '全て,A社,Old', `every customer is offered, however overdue (${customers})`);
  const kinds = await page.locator('select[name="1004"] option').allInnerTexts();
  check(kinds.join() === '全て,記録済み,下書き', `three kinds of quote list (${kinds})`);

  const show = () => page.locator('input[type="submit"][value="見積書を表示"]').first().click();
  await page.locator('select[name="1001"]').selectOption({ index: 1 });
  await setDate(page, '1002', '2024-05-10');
  await setDate(page, '1003', '');
  await show();
  check(await shows(page, '選択期間の日付が正しくありません。'), 'a period with one empty date is refused');
  await setDate(page, '1003', '2024-05-09');
  await show();
  check(await shows(page, '終了日は開始日以降でなければなりません。'), 'an end before the start is refused');

  // The list answers here with a stand-in: only the address it is sent to counts.
  await page.route(/\/quotelist\?/, (route) => route.fulfill({ contentType: 'text/html', body: '<p>list</p>' }));
  await setDate(page, '1003', '2024-05-10');
  await page.locator('select[name="1004"]').selectOption({ label: '下書き' });
  await page.locator('select[name="1005"]').selectOption({ label: 'A社' });
  await Promise.all([page.waitForURL(/quotelist\?/), show()]);
  const url = new URL(page.url());
  const p = Object.fromEntries(url.searchParams);
  check(p.type === 'draft' && p.filterperiod === '1' && p.filterdatestart === '2024-05-10' &&
        p.filterdateend === '2024-05-10' && p.filtercustomer === 'A社', `the list address carries the filter (${url.search})`);

  // The list: conversions by status, none for drafts.
  await page.unroute(/\/quotelist\?/);
  await page.goto(`${kit.base}/quotelist?type=all&filterperiod=0&filtercustomer=`);
  let shown = await rows(page);
  const row = (id) => shown.find((r) => r.cells[1] === id);
  const converts = (id) => ['place_order.gif', 'create_invoice.gif'].filter((icon) => row(id).icons.includes(icon)).join();
  check(converts('500') === 'place_order.gif,create_invoice.gif', 'status 0 offers an order and an invoice');
  check(converts('501') === 'create_invoice.gif', 'status 1 offers only an invoice');
  check(converts('502') === '' && converts('DFT9') === '', 'status 2 and a draft offer neither');
  check(row('500').icons.includes('trash.gif') && row('500').cells[4] === '¥1,000', `the amount and the delete icon (${row('500').cells})`);
  const heads = await page.locator('table.hltbl tr').first().innerText();
  check(heads.includes('注文書作成') && heads.includes('請求書作成'), 'the conversion columns are there');

  // Drafts sort by their number; a column header click sorts descending through the address.
  await page.goto(`${kit.base}/quotelist?type=draft&filterperiod=0&iCol=1&bAsc=1`);
  check(ids(await rows(page)).join() === 'DFT9,DFT10', 'draft 9 sorts before draft 10');
  await page.goto(`${kit.base}/quotelist?type=other&filterperiod=0`);
  check((await rows(page)).length === 0, 'an unknown type lists no rows');

  // The bar's customer choice is stored by its request and read by the next list.
  await page.goto(`${kit.base}/quotelist?type=recorded&filterperiod=0`);
  await Promise.all([page.waitForResponse(/quotelistcustomerchange/),
                     page.locator('select[name="105"]').selectOption({ label: 'Old' })]);
  await page.goto(`${kit.base}/quotelist?type=recorded`);
  check(ids(await rows(page)).join() === '502', 'the stored customer filter is read back');
  check(kit.record('', 'Misc', 'Options').QuoteListFilterCustomer === 'Old', 'the quote keys hold the filter');

  // A view-only account: no conversions, no delete icon, no new-quote button.
  const viewer = await kit.logOn(kViewer);
  await viewer.page.goto(`${kit.base}/quotelist?type=all&filterperiod=0&filtercustomer=`);
  shown = await rows(viewer.page);
  const viewHeads = await viewer.page.locator('table.hltbl tr').first().innerText();
  check(shown.length === 5 && !viewHeads.includes('注文書作成') && !viewHeads.includes('請求書作成') &&
        shown.every((r) => !r.icons.includes('trash.gif') && !r.icons.includes('place_order.gif')),
        'a view-only account sees no conversion column and no delete icon');
  check(await viewer.page.getByText('新規見積書を追加').count() === 0, 'and no new-quote button');
}, { setup });
