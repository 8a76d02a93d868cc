// The icon links of long lists, which the server writes short and table.js makes when
// they are needed: on every list page, the rows of one customer are listed once among a
// hundred others (short links) and once alone (links written whole, the oracle). Each
// icon of the long list is drawn where the whole link's picture sits, becomes the very
// same link when the mouse comes over it, and leads where the whole link leads when
// clicked as a user clicks it, also after the list was sorted in the browser; on a
// phone a tap on an icon leads there too.
import { runBrowserTest, standardHome, check, kUser, kIPhone } from './kit.mjs';

const kMany = 100;
const pen = ['ItemCount=1', 'Item1Code=PEN', 'Item1Description=ペン', 'Item1Qty=1', 'Item1UnitValue=1000',
             'Item1UnitValueDigits=0', 'Item1TaxRate=0'];
const many = (table, prefix, fields) => Array.from({ length: kMany }, (_, i) =>
  ['record', '', table, `${prefix}${100 + i}`, ...fields(i)]);
const ofA = (i) => ['Customer=A社', `Date=2024-04-${String(1 + (i % 28)).padStart(2, '0')}`, 'IsDraft=0',
                    'Total=1000', ...pen];
const recurringOfA = (i) => [...ofA(i), 'RecurInterval=2', 'RecurStart=2024-01-01', 'RecurLast=2024-06-01'];

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0', 'Email=a@example.jp'],
  ['record', '', 'Customers', 'B社', 'Balance=0', 'Email=b@example.jp'],
  ...many('Customers', 'C', () => ['Balance=0']),
  ...many('Items', 'I', (i) => [`Description=品目${i}`, 'Value=500', 'Quantity=3']),
  ...many('Invoices', '', ofA),
  ['record', '', 'Invoices', '900', 'Customer=B社', 'Date=2024-05-01', 'IsDraft=0', 'Total=1000', ...pen],
  ['record', '', 'Invoices', '901', 'Customer=B社', 'Date=2024-05-02', 'IsDraft=0', 'Total=1000',
   'AmountPaid=1000', ...pen],
  ...many('Quotes', 'Q', ofA),
  ['record', '', 'Quotes', 'Q900', 'Customer=B社', 'Date=2024-05-01', 'Status=0', 'Total=1000', ...pen],
  ['record', '', 'Quotes', 'Q901', 'Customer=B社', 'Date=2024-05-02', 'Status=1', 'Total=1000', ...pen],
  ...many('Orders', 'R', ofA),
  ['record', '', 'Orders', 'R900', 'Customer=B社', 'Date=2024-05-01', 'IsDraft=0', 'Status=0', 'Total=1000', ...pen],
  ...many('CreditNotes', 'CN', ofA),
  ['record', '', 'CreditNotes', 'CN900', 'Customer=B社', 'Date=2024-05-01', 'IsDraft=0', 'Total=1000', ...pen],
  ...many('Payments', '', (i) => ['Customer=A社', 'Date=2024-04-01', 'Amount=1000', 'PaymentMethod=現金']),
  ['record', '', 'Payments', '900', 'Customer=B社', 'Date=2024-05-01', 'Amount=1000', 'PaymentMethod=現金'],
  ...many('InvoicesRecurring', 'REC', recurringOfA),
  ['record', '', 'InvoicesRecurring', 'REC900', ...recurringOfA(0).map((f) => f.replace('A社', 'B社'))],
  ...many('OrdersRecurring', 'ROR', recurringOfA),
  ['record', '', 'OrdersRecurring', 'ROR900', ...recurringOfA(0).map((f) => f.replace('A社', 'B社'))],
];

// Each list: its address; a list without a customer filter names the row checked (its
// first cell's text).
const kLists = [
  { address: 'invoicelist?type=recorded&filterperiod=0' },
  { address: 'quotelist?type=recorded&filterperiod=0' },
  { address: 'orderlist?type=recorded&filterperiod=0' },
  { address: 'creditnotelist?type=recorded&filterperiod=0' },
  { address: 'paymentlist?filterperiod=0' },
  { address: 'invoicelist?type=recurring' },
  { address: 'orderlist?type=recurring' },
  { address: 'customerlist', row: 'B社' },
  { address: 'itemlist', row: 'I100' },
];

// The rows of B (or the one named) on the page: for each, its texts and its icon cells
// (cell index and markup). A row is told by its texts, which both forms share.
async function rowsOf(page, wanted) {
  return page.evaluate((wanted) => {
    const table = document.querySelector('table.hltbl');
    return [...table.tBodies[0].rows]
      .filter((row) => (wanted ? row.cells[0].textContent.trim() === wanted : row.textContent.includes('B社')))
      .map((row) => ({
        key: [...row.cells].map((cell) => cell.textContent.trim()).join('|'),
        icons: [...row.cells].map((cell, index) => ({ index, html: cell.innerHTML, short: cell.hasAttribute('data-m') }))
          .filter((cell) => cell.html.includes('<img') || cell.short),
      }));
  }, wanted);
}

// The cell at index of the long list's row told by its texts.
async function shortCell(page, key, index) {
  const handle = await page.evaluateHandle(({ key, index }) => {
    const table = document.querySelector('table.hltbl');
    const row = [...table.tBodies[0].rows].find((r) => [...r.cells].map((c) => c.textContent.trim()).join('|') === key);
    return row ? row.cells[index] : null;
  }, { key, index });
  return handle.asElement();
}

// Where the next navigation of the page goes: a page or a download alike.
async function navigationOf(page, action) {
  const [request] = await Promise.all([
    page.waitForRequest((r) => r.isNavigationRequest() && r.frame() === page.mainFrame(), { timeout: 60000 }),
    action(),
  ]);
  return request.url();
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  page.on('dialog', (dialog) => dialog.accept());
  const absolute = (href) => new URL(href, `${kit.base}/`).href;

  for (const list of kLists) {
    const whole = list.row ? null : `${kit.base}/${list.address}&filtercustomer=${encodeURIComponent('B社')}`;
    const long = `${kit.base}/${list.address}${list.row ? '' : '&filtercustomer='}`;
    const wanted = list.row || null;

    // The oracle: B's rows with their links written whole (a short list), or for a list
    // without a filter the links the pages have always had.
    let expected;
    if (whole) {
      await page.goto(whole);
      expected = await rowsOf(page, null);
    }
    await page.goto(long);
    check(await page.locator('table.hltbl[data-links]').count() === 1, `${list.address}: the long list writes its links short`);
    // Each cell lines up as its column's header says (headers skip the hidden columns).
    const misaligned = await page.evaluate(() => {
      const table = document.querySelector('table.hltbl');
      const heads = [...table.tHead.rows[0].cells].map((th) => th.style.textAlign);
      const shown = [...table.tBodies[0].rows[0].cells].filter((td) => getComputedStyle(td).display !== 'none');
      return shown.map((td, i) => `${i}: ${getComputedStyle(td).textAlign} under ${heads[i]}`)
        .filter((_, i) => getComputedStyle(shown[i]).textAlign !== heads[i]);
    });
    check(misaligned.length === 0, `${list.address}: every cell aligns as its header (${misaligned.join(', ')})`);
    const shown = await rowsOf(page, wanted);
    if (!expected) {
      const id = encodeURIComponent(wanted);
      const [edit, last] = list.address === 'customerlist'
        ? [`customerprop?id=${id}`, `customerdelete?id=${id}`] : [`itemprop?id=${id}`, `itemdelete?id=${id}`];
      expected = shown.map((row) => ({ key: row.key, hrefs: [list.address === 'customerlist' ? `customstatement?id=${id}` : null, edit, last].filter(Boolean) }));
    }
    check(shown.length === expected.length && shown.length >= 1, `${list.address}: B's rows are there (${shown.length})`);

    for (const row of shown) {
      const oracle = expected.find((r) => r.key === row.key);
      check(!!oracle, `${list.address}: the row ${row.key} is in both forms`);
      check(row.icons.length > 0 && row.icons.every((icon) => icon.short && !icon.html.includes('<a')),
            `${list.address}: the row's icons are drawn, not linked, before the mouse comes (${row.key})`);
      const handle = await page.evaluateHandle((key) => [...document.querySelector('table.hltbl').tBodies[0].rows]
        .find((r) => [...r.cells].map((c) => c.textContent.trim()).join('|') === key), row.key);
      const rowElement = handle.asElement();
      await page.mouse.move(0, 0);
      const before = await rowElement.screenshot();

      // Each icon, hovered, becomes the link the whole list has.
      for (const icon of row.icons) {
        const target = await shortCell(page, row.key, icon.index);
        const picture = await target.evaluate((td) => getComputedStyle(td).backgroundImage);
        await target.hover();
        const made = await target.evaluate((td) => td.innerHTML);
        if (oracle.icons) {
          const whole = oracle.icons.find((i) => i.index === icon.index);
          check(whole && made === whole.html, `${list.address}: cell ${icon.index} becomes ${whole && whole.html} (${made})`);
        } else {
          check(oracle.hrefs.some((href) => made.includes(`href="${href}"`)), `${list.address}: cell ${icon.index} leads to ${made}`);
        }
        const src = made.match(/src="([^"]*)"/)[1];
        check(picture.includes(src), `${list.address}: the style sheet drew ${src} there (${picture})`);
      }
      await page.mouse.move(0, 0);
      check(Buffer.compare(before, await rowElement.screenshot()) === 0,
            `${list.address}: the row looks the same drawn and linked (${row.key})`);
    }

    // Clicked as a user clicks, in a fresh long list, every icon of the first row leads
    // where its whole link leads.
    const first = shown[0];
    const oracle = expected.find((r) => r.key === first.key);
    await page.goto(long);
    const listed = page.url();
    for (const [n, icon] of first.icons.entries()) {
      if (page.url() !== listed) await page.goto(long);
      const href = oracle.icons
        ? oracle.icons.find((i) => i.index === icon.index).html.match(/href="([^"]*)"/)[1].replaceAll('&amp;', '&')
        : oracle.hrefs[n];
      const went = await navigationOf(page, async () => (await shortCell(page, first.key, icon.index)).click());
      check(went === absolute(href), `${list.address}: clicking cell ${icon.index} goes to ${href} (${went})`);
      await page.waitForLoadState('load');
    }
  }

  // Sorted in the browser, the rows keep their links.
  const list = `${kit.base}/invoicelist?type=recorded&filterperiod=0&filtercustomer=`;
  await page.goto(list);
  await page.locator('th', { hasText: '請求書' }).click();
  await page.locator('th', { hasText: '請求書' }).click();
  const top = await page.locator('table.hltbl > tbody > tr').first().locator('td').nth(1).innerText();
  check(top.trim() === '901', `sorted by number, descending, 901 comes first (${top})`);
  const went = await navigationOf(page, () => page.locator('table.hltbl > tbody > tr').first().locator('td').nth(16).click());
  check(went === absolute('ratechanged?class=invoiceprop&type=recorded&id=901') ||
        went === absolute('invoiceprop?type=recorded&id=901&oldrate=false'), `its edit icon still edits 901 (${went})`);

  // A tap on a phone: no mouse comes over the icon first.
  const phone = await kit.logOn(kUser, { userAgent: kIPhone, hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
  await phone.page.goto(`${kit.base}/itemlist`);
  check(await phone.page.locator('table.hltbl[data-links]').count() === 1, 'the phone list writes its links short too');
  const icon = phone.page.locator('table.hltbl > tbody > tr', { hasText: 'I100' }).first().locator('td[data-m]').last();
  const tapped = await navigationOf(phone.page, () => icon.tap());
  check(tapped === absolute('itemdelete?id=I100'), `a tap on the phone's delete icon asks to delete I100 (${tapped})`);
}, { setup, timeoutMs: 590000 });
