// The quote filter page in a real browser: its choices (every customer, however old;
// three kinds), the refused dates, and the address of the list it sends the browser to.
import { runBrowserTest, standardHome, check, kUser } from './kit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Customers', 'Old', 'Balance=100', 'OldestDue=2001-01-01'],
];

async function shows(page, text) {
  const message = page.locator('#invalidTag');
  await message.waitFor({ timeout: 60000 });
  return (await message.innerText()).trim() === text;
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
}, { setup });
