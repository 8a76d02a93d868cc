// The order lists, the print view and the recurring schedules in a real browser: columns
// by privilege, the invoice link by kind and status, an invoice made from an order moving
// no stock, the recurring list's unknown interval, the list dropping a working draft; the
// print view's bar and halves; the schedule pages' first orders, parents and last runs.
import path from 'node:path';
import { runBrowserTest, standardHome, check, kUser, kViewer } from './kit.mjs';
import { press } from './editorkit.mjs';

const pen = (qty) => ['ItemCount=1', 'Item1Code=PEN', 'Item1Description=ペン', `Item1Qty=${qty}`,
                      'Item1UnitValue=1000', 'Item1UnitValueDigits=0', 'Item1TaxRate=0'];
const today = new Date();
const day = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const kToday = day(today);
const kFuture = day(new Date(today.getFullYear() + 1, today.getMonth(), 1));

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1'],
  ['record', '', 'Misc', 'Order', 'DraftNumber=20', 'RecurringNumber=3'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=1000', 'ManageInventory=1', 'Quantity=50', 'TaxRate=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Quotes', 'Q1', 'Customer=A社', 'Date=2024-03-01', 'Status=0', ...pen(1)],
  ['record', '', 'Orders', 'R1', 'Customer=A社', 'Date=2024-04-01', 'IsDraft=0', 'Status=0', 'Total=2000',
   'Address=本社', 'ShippingAddress=倉庫', 'ShippingAddressRequired=0', ...pen(2)],
  ['record', '', 'Orders', 'R2', 'Customer=A社', 'Date=2024-04-02', 'IsDraft=0', 'Status=1', ...pen(1)],
  ['record', '', 'Orders', 'R3', 'Customer=A社', 'Date=2024-05-01', 'IsDraft=0', 'Status=0', ...pen(1)],
  ['record', '', 'OrdersDrafts', 'DFT9', 'Customer=A社', 'Date=2024-04-03', 'IsDraft=1', ...pen(1)],
  ['record', '', 'OrdersRecurring', 'RCR1', 'Customer=A社', 'RecurInterval=9', 'RecurStart=2030-01-01', ...pen(1)],
  ['record', '', 'OrdersRecurring', 'RCR2', 'Customer=A社', 'RecurInterval=2', 'RecurStart=2024-01-01',
   'RecurLast=2024-06-01', ...pen(1)],
];

const orderIds = (kit, table = 'Orders') => Object.keys(kit.snapshot())
  .filter((f) => f.startsWith(`${table}/`) || f.includes(`/${table}/`)).map((f) => path.basename(f, '.dat')).sort();
const stock = (kit) => Number(kit.record('', 'Items', 'PEN').Quantity);
const headings = (page) => page.locator('th').allInnerTexts().then((all) => all.map((t) => t.trim()));

async function scheduleSave(kit, page, start) {
  await page.locator('[id="162"]').fill(start);
  await Promise.all([page.waitForURL(/\/orderlist/), press(page, '記録')]);
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  const viewer = await kit.logOn(kViewer);
  page.on('dialog', (dialog) => dialog.accept());

  // Columns and links by privilege and kind.
  await page.goto(`${kit.base}/orderlist?type=all&filterperiod=0`);
  const columns = await headings(page);
  check(['請求書作成', '編集', 'PDF', '印刷', '削除'].every((c) => columns.includes(c)), `the user's columns (${columns})`);
  const ci = await page.locator('a[href*="orderci?"]').evaluateAll((links) => links.map((a) => a.getAttribute('href')));
  check(ci.length === 1 && ci[0].includes('id=R1') || ci.length === 2 && ci.every((h) => !/id=(R2|DFT9)/.test(h)),
        `"請求書作成" only for open recorded orders (${ci})`);
  check(await page.locator('a[href*="orderci?"][href*="id=R3"]').count() === 1 &&
        await page.locator('a[href*="orderci?"][href*="id=R2"]').count() === 0 &&
        await page.locator('a[href*="orderci?"][href*="id=DFT9"]').count() === 0, 'none for a draft or for "Status" 1');
  await viewer.page.goto(`${kit.base}/orderlist?type=all&filterperiod=0`);
  const viewed = await headings(viewer.page);
  check(viewed.includes('PDF') && viewed.includes('印刷') &&
        !['請求書作成', '編集', '削除'].some((c) => viewed.includes(c)), `view-only: only PDF and 印刷 (${viewed})`);
  check(await viewer.page.locator('button', { hasText: '新規注文書を追加' }).count() === 0, 'and no new-order button');
  await page.goto(`${kit.base}/orderlist?type=recurring`);
  check((await page.locator('tr', { hasText: 'RCR1' }).innerText()).includes('?'), 'interval 9 shows "?"');

  // Opening the list drops the working draft an editor left.
  await page.goto(`${kit.base}/orderprop?type=recorded`);
  const left = await page.locator('input[name="id"]').inputValue();
  check(kit.record('', 'OrdersDrafts', left) !== null, `a working draft ${left}`);
  await page.goto(`${kit.base}/orderlist?type=recorded`);
  check(kit.record('', 'OrdersDrafts', left) === null, 'the list deletes it');

  // "請求書作成" leads to an invoice that, recorded, moves no stock.
  await page.goto(`${kit.base}/orderlist?type=recorded&filterperiod=0`);
  await Promise.all([page.waitForURL(/\/invoiceprop\?/), page.locator('a[href*="orderci?"][href*="id=R1"]').click()]);
  await page.waitForLoadState('load');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() !== '');
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check(stock(kit) === 50 && kit.record('', 'Orders', 'R1').Status === '1', `no stock moves, R1 invoiced (${stock(kit)})`);

  // The print view.
  await page.goto(`${kit.base}/orderprintview?type=recorded&key=R1&cfm=1`);
  const text = await page.locator('body').innerText();
  check(text.includes('Order R1 has been successfully recorded.') && text.includes('本社') && !text.includes('倉庫'),
        'the recorded line; no shipping half when it is not required');
  check(await page.locator('#NewOrderButton').count() === 1, 'the new-order button');
  const posts = [];
  page.on('request', (r) => { if (r.method() === 'POST' || r.url().includes('printlog')) posts.push(r.url()); });
  await page.evaluate(() => { window.print = () => { window.__printed = true; }; });
  await page.locator('#PrintButton').click();
  await page.waitForFunction(() => window.__printed === true);
  check(posts.length === 0, `printing asks nothing of the server (${posts})`);
  await viewer.page.goto(`${kit.base}/orderprintview?type=recorded&key=R1&cfm=0`);
  check(await viewer.page.locator('#NewOrderButton').count() === 0 &&
        !(await viewer.page.locator('body').innerText()).includes('successfully recorded'), 'view-only: no new-order button');

  // Saving a new order from a quote as recurring with a past start: the first order now.
  let before = orderIds(kit);
  await page.goto(`${kit.base}/orderprop?quoteid=Q1`);
  const work = await page.locator('input[name="id"]').inputValue();
  await Promise.all([page.waitForURL(/\/orderschedulesave\?/), press(page, '定期発行として保存')]);
  await scheduleSave(kit, page, '2024-01-01');
  let made = orderIds(kit).filter((id) => !before.includes(id));
  const profile = kit.record('', 'OrdersRecurring', 'RCR3');
  check(profile && profile.RecurParentOrder === '' && profile.RecurStart === '2024-01-01',
        `profile RCR3 with no parent (${JSON.stringify(profile)})`);
  check(made.length === 1 && kit.record('', 'OrdersDrafts', work) === null, `one first order at once (${made})`);
  check(kit.record('', 'Quotes', 'Q1').Status === '1', 'the quote is marked');

  // Today's start also makes one; a future start none.
  for (const [start, count] of [[kToday, 1], [kFuture, 0]]) {
    before = orderIds(kit);
    await page.goto(`${kit.base}/orderprop?type=recorded`);
    await page.locator('[id="109"]').fill('A社');
    await Promise.all([page.waitForURL(/\/orderschedulesave\?/), press(page, '定期発行として保存')]);
    await scheduleSave(kit, page, start);
    made = orderIds(kit).filter((id) => !before.includes(id));
    check(made.length === count, `start ${start}: ${count} first order (${made})`);
  }

  // A recorded order saved as recurring from its own date: no second order that day.
  before = orderIds(kit);
  const profiles = orderIds(kit, 'OrdersRecurring');
  await page.goto(`${kit.base}/orderprop?type=recorded&id=R3`);
  await Promise.all([page.waitForURL(/\/orderschedulesave\?/), press(page, '定期発行として保存')]);
  await scheduleSave(kit, page, '2024-05-01');
  const added = orderIds(kit, 'OrdersRecurring').filter((id) => !profiles.includes(id));
  check(added.length === 1 && kit.record('', 'OrdersRecurring', added[0]).RecurParentOrder === 'R3',
        `the profile names its parent (${added})`);
  check(orderIds(kit).length === before.length, 'and no second order for that day');

  // "orderschedule" with a new start keeps the last run.
  await page.goto(`${kit.base}/orderschedule?type=recurring&id=RCR2`);
  await page.locator('[id="162"]').fill('2024-07-15');
  await Promise.all([page.waitForURL(/\/main/), press(page, '記録')]);
  const rcr2 = kit.record('', 'OrdersRecurring', 'RCR2');
  check(rcr2.RecurStart === '2024-07-15' && rcr2.RecurLast === '2024-06-01', `start stored, last run kept (${JSON.stringify(rcr2)})`);

  // Cancel on the save page deletes the working draft and keeps the counter.
  await page.goto(`${kit.base}/orderprop?type=recorded`);
  const cancelled = await page.locator('input[name="id"]').inputValue();
  await page.locator('[id="109"]').fill('A社');
  await Promise.all([page.waitForURL(/\/orderschedulesave\?/), press(page, '定期発行として保存')]);
  const counter = kit.record('', 'Misc', 'Order').DraftNumber;
  await Promise.all([page.waitForURL(/\/orderlist/), page.locator('input[name="submit"][value="キャンセル"]').first().click()]);
  check(kit.record('', 'OrdersDrafts', cancelled) === null && kit.record('', 'Misc', 'Order').DraftNumber === counter,
        'Cancel deletes the working draft without stepping "DraftNumber" back');
}, { setup });
