// The customer list and the customer editor in a real browser: sorting on the server
// and by a click, the empty table, the tabs, every refusal of the editor (nothing
// stored), the balance rule, a rename that follows into documents and payments, and two
// browsers editing one customer.
import { runBrowserTest, standardHome, check, Kit, kUser, kAdmin, kCompanyB, saveAndReadRefusal } from './kit.mjs';

const kChanged = 'この記録は他のユーザーによって変更されました。最新の内容を読み込んでから、もう一度変更してください。';

const setup = [
  ...standardHome(),
  ['record', '', 'Customers', 'abc', 'OpeningBalance=1000', 'Balance=0', 'Contact=A'],
  ['record', '', 'Customers', 'big', 'Balance=200000'],
  ['record', '', 'Customers', 'small', 'Balance=9000'],
  ['record', '', 'Customers', 'neg', 'Balance=-500'],
  ['record', '', 'Invoices', '1001', 'Customer=abc', 'Total=10000'],
  ['record', '', 'Payments', '1', 'Customer=abc', 'Amount=3000'],
  ['record', '', 'Payments', '2', 'Customer=abc', 'Amount=500', 'IsRefund=1'],
  ['record', '', 'CreditNotes', '1', 'Customer=abc', 'Total=1000'],
];

async function names(page) {
  return page.locator('table.hltbl tbody tr td:first-child').allInnerTexts().then((t) => t.map((s) => s.trim()));
}

async function save(page) {
  await page.locator('input[type="submit"][value="変更を保存"]').first().click();
}

const refusal = saveAndReadRefusal;

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);

  await page.goto(`${kit.base}/customerlist?iCol=1&bAsc=1`);
  check((await names(page)).join() === 'neg,abc,small,big', `"残高" ascending sorts as numbers (${await names(page)})`);
  await page.goto(`${kit.base}/customerlist?iCol=1&bAsc=0`);
  check((await names(page)).join() === 'big,small,abc,neg', '"bAsc" 0 sorts descending');
  await page.goto(`${kit.base}/customerlist`);
  check((await names(page)).join() === 'abc,big,neg,small', 'by default the names ascending');
  check(await page.locator('table.hltbl img').evaluateAll((images) => images.length > 0 &&
        images.every((img) => img.complete && img.naturalWidth === 16)), 'the list icons load');
  const balanceHeader = page.locator('th[data-sort="true"]', { hasText: '残高' });
  await balanceHeader.click();
  check((await names(page)).join() === 'neg,abc,small,big', 'a click on "残高" sorts as numbers in the browser');
  await balanceHeader.click();
  check((await names(page)).join() === 'big,small,abc,neg', 'a second click reverses');

  // The editor: tabs, and every refusal stores nothing.
  await page.goto(`${kit.base}/customerprop?id=abc`);
  const tabs = await page.locator('button[type="button"]').evaluateAll((b) => b.map((x) => x.textContent));
  check(['取引先', 'その他', '情報'].every((t) => tabs.includes(t)), `an existing customer has three tabs (${tabs})`);
  check(await page.locator('input[name="2002"]').isVisible() && !(await page.locator('input[name="4004"]').isVisible()),
        'the first tab shows its controls only');
  const help = page.locator('a.toptext', { hasText: 'ヘルプ' });
  const opened = await kit.followHelp(page, help);
  check(opened.online && opened.url.pathname.endsWith('/customersmainweb.html'),
        `the header's ヘルプ opens the online help of the customer page (${opened.url})`);
  await page.locator('button', { hasText: 'その他' }).click();
  check(await page.locator('input[name="4004"]').isVisible() && !(await page.locator('input[name="2002"]').isVisible()),
        '"その他" shows the other controls');
  const otherHelp = new URL(await help.getAttribute('href'), page.url());
  check(otherHelp.origin === opened.url.origin && otherHelp.pathname.endsWith('/customersadditionaloptionsweb.html'),
        `and its help the tab's topic in the same place (${otherHelp})`);
  await page.goto(`${kit.base}/customerprop?onok=customerlist&oncancel=customerlist`);
  check((await page.locator('button', { hasText: '情報' }).count()) === 0, 'a new customer has no "情報" tab');

  const before = kit.snapshot();
  const cases = [
    { name: '', id: 2001, text: '取引先名を入力してください。' },
    { name: 'あ'.repeat(30), id: 2001, text: '取引先名が長すぎます' },
    { name: 'big', id: 2001, text: '同じ名前の取引先が既に存在します。' },
    { name: 'fresh', days: '-5', id: 4004, text: '負の数字は入力できません。正数を入力してください。' },
  ];
  for (const c of cases) {
    await page.goto(`${kit.base}/customerprop?onok=customerlist&oncancel=customerlist`);
    await page.locator('input[name="2001"]').fill(c.name);
    if (c.days !== undefined) {
      await page.locator('button', { hasText: 'その他' }).click();
      await page.locator('input[name="4004"]').fill(c.days);
    }
    const shown = await refusal(page, c.id);
    check(shown.text === c.text && shown.placed, `"${c.text}" stands at ${c.id}`);
  }
  await page.goto(`${kit.base}/customerprop?id=abc`);
  await page.locator('input[name="2001"]').fill('big');
  let shown = await refusal(page, 2001);
  check(shown.text === 'この名前の取引先が既に存在します。' && shown.placed, 'a rename onto another customer is refused at 2001');
  // A balance brought forward that does not read is refused, never stored as 0 or the cap.
  for (const [opening, text] of [['abc', '金額を正しく入力してください。'],
                                 ['99999999999999999999', '繰越金は-10000000000000以上10000000000000以下でなければなりません。']]) {
    await page.goto(`${kit.base}/customerprop?id=abc`);
    await page.locator('button', { hasText: '情報' }).click();
    await page.locator('input[name="5001"]').fill(opening);
    shown = await refusal(page, 5001);
    check(shown.text === text && shown.placed, `an opening balance of ${opening}: "${text}" at 5001 (${shown.text})`);
  }
  check(Kit.changes(before, kit.snapshot()).length === 0, 'no refusal stored anything');

  // The balance: invoices 10000 - payments 3000 + refund 500 - credit note 1000 + opening 1000 (¥1,000: the business the engine makes
  // is a yen business whatever the locale),
  // typed full-width.
  await page.goto(`${kit.base}/customerprop?id=abc`);
  await page.locator('button', { hasText: '情報' }).click();
  await page.locator('input[name="5001"]').fill('１０００');
  await Promise.all([page.waitForURL(/\/customerlist$/), save(page)]);
  check(kit.record('', 'Customers', 'abc').Balance === '7500', 'saving stores "Balance" 7500');

  await page.goto(`${kit.base}/customerprop?id=abc`);
  await page.locator('input[name="2001"]').fill('def');
  await Promise.all([page.waitForURL(/\/customerlist$/), save(page)]);
  check(kit.record('', 'Customers', 'abc') === null && kit.record('', 'Customers', 'def') !== null, 'abc is renamed def');
  check(kit.record('', 'Invoices', '1001').Customer === 'def' && kit.record('', 'Payments', '1').Customer === 'def' &&
        kit.record('', 'Payments', '2').Customer === 'def' && kit.record('', 'CreditNotes', '1').Customer === 'def',
        'its invoices, payments and credit notes name def');

  // Two browsers edit one customer: the later save is told and stores nothing.
  const other = await kit.logOn(kUser);
  await page.goto(`${kit.base}/customerprop?id=big`);
  await other.page.goto(`${kit.base}/customerprop?id=big`);
  await other.page.locator('input[name="2002"]').fill('first edit');
  await Promise.all([other.page.waitForURL(/\/customerlist$/), save(other.page)]);
  await page.locator('input[name="2002"]').fill('second edit');
  await save(page);
  await page.locator('#errorTag').waitFor({ timeout: 60000 });
  check((await page.locator('#errorTag').innerText()).trim() === kChanged, 'the later save shows the changed-record message');
  check(kit.record('', 'Customers', 'big').Contact === 'first edit', 'and the earlier edit stays');

  // An empty list: the administrator's business B has no customers.
  const admin = await kit.logOn(kAdmin);
  await admin.page.locator('select[name="104"]').selectOption({ label: kCompanyB });
  await Promise.all([admin.page.waitForURL(/\/main$/), admin.page.locator('input[type="submit"][name="submit"]').first().click()]);
  await admin.page.goto(`${kit.base}/customerlist`);
  const empty = admin.page.locator('table.hltbl tbody td');
  check((await empty.innerText()).trim() === 'まだ何も入力されていません', 'an empty list says so');
  check(Number(await empty.getAttribute('colspan')) === (await admin.page.locator('table.hltbl th').count()),
        'across all columns');

  // A hidden column has cells but no header: the browser counts columns as the server does.
  const sorted = await admin.page.evaluate(() => {
    const table = document.createElement('table');
    table.className = 'hltbl';
    table.id = 'hiddencolumn';
    table.innerHTML = "<thead><tr><th data-sort='true'>A</th><th data-sort='true'>B</th></tr></thead><tbody>" +
      [['x', 'h3', '100'], ['y', 'h1', '20'], ['z', 'h2', '3']].map((r) =>
        `<tr><td data-order="${r[0]}">${r[0]}</td><td data-order="${r[1]}" style="display:none">${r[1]}</td>` +
        `<td data-order="${r[2]}">${r[2]}</td></tr>`).join('') + '</tbody>';
    document.body.appendChild(table);
    TableInitSorting();
    table.tHead.rows[0].cells[1].click();
    return { order: [...table.tBodies[0].rows].map((r) => r.cells[0].textContent).join(''),
             column: table.getAttribute('data-sortcolumn') };
  });
  check(sorted.order === 'zyx' && sorted.column === '2', `a header after a hidden column sorts its own cells (${JSON.stringify(sorted)})`);
}, { setup });
