// Typed amounts in a real browser, by keys: a text that does not read whole as an amount
// of the business's currency is told and left as typed when the user leaves the field,
// the document cannot be recorded with it, and 記録 pressed where the page keeps it off is
// refused by the server. A text that reads is written as the business writes it and
// stored as typed. A thousands separator stands only between groups of three digits:
// "1,5" and "1,50" are slips, "1,500" and "１，５００" are 1500; the yen as a Japanese
// keyboard types it ("￥１，５００", "1,500円") is 1500 in every money field. The payment's
// 金額 is checked on leaving it as the editors' fields are. (typed_amounts_posted posts
// the same texts without the page's script.)
import { runBrowserTest, check, Kit, kUser, saveAndReadRefusal } from './kit.mjs';
import { newInvoiceOfOneItem, press, typeAndTab } from './editorkit.mjs';
import { setup, kSlips, kPriceMessage, kShippingMessage, kItemPriceMessage, kAmountMessage, kYenTexts } from './typedamounts.mjs';

async function recordDisabled(page) {
  return page.evaluate(() => [...document.getElementsByName('submit')].filter((b) => b.value.trim() === '記録')
    .every((b) => b.disabled));
}

// A new invoice for A社 with one row of NOTE from the catalogue.
const newInvoice = (kit, page) => newInvoiceOfOneItem(kit, page, 'A社', 'NOTE', '¥500');

// The server's answer to 記録 pressed where the page keeps it disabled.
async function serverRefusal(page) {
  await press(page, '記録');
  const message = page.locator('#invalidTag, #errorTag');
  await message.first().waitFor({ timeout: 60000 });
  return (await message.first().innerText()).trim();
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);

  // The row's 単価 and 送料 by the keyboard.
  const fields = [
    { id: 403, message: kPriceMessage, server: '「品目単価」は数字でなければなりません', lineTotal: true },
    { id: 138, message: kShippingMessage, server: kShippingMessage },
  ];
  for (const field of fields) {
    for (const slip of kSlips) {
      await newInvoice(kit, page);
      const told = await typeAndTab(page, field.id, slip);
      const kept = await page.locator(`[id="${field.id}"]`).inputValue();
      check(told === field.message && kept === slip, `${field.id} "${slip}": told "${told}", left as typed ("${kept}")`);
      if (field.lineTotal) check(await page.locator('[id="406"]').inputValue() === '', `${field.id} "${slip}": no line total`);
      check(await recordDisabled(page), `${field.id} "${slip}": 記録 is off`);
      const before = kit.snapshot();
      const text = await serverRefusal(page);
      check(text === field.server, `${field.id} "${slip}": the server refuses it ("${text}")`);
      check(Kit.changes(before, kit.snapshot()).length === 0, `${field.id} "${slip}": nothing is stored`);
    }
  }

  // Texts that read are written as the business writes them, and stored as typed.
  await newInvoice(kit, page);
  check(await typeAndTab(page, 403, '１，２００') === null, 'a full-width price reads');
  check(await typeAndTab(page, 138, ' 300 ') === null, 'a shipping cost with blanks reads');
  const shown = await page.evaluate(() => ['403', '406', '138'].map((id) => document.getElementById(id).value));
  check(shown.join() === '¥1,200,¥1,200,¥300', `they show as ¥1,200, ¥1,200 and ¥300 (${shown})`);
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥1,620');
  check(!(await recordDisabled(page)), '記録 is on again');
  await Promise.all([page.waitForURL(/\/(invoicelist|invoiceitemssave)/), page.locator('input[name="submit"][value="記録"]').first().click()]);
  const stored = kit.record('', 'Invoices', '10000');
  check(stored && stored.Item1UnitValue === '1200' && stored.ShippingCosts === '300' && stored.Total === '1620',
        `recorded with 1200, shipping 300 and total 1620 (${JSON.stringify(stored)})`);

  // The yen as typed on a Japanese keyboard: 単価 and 送料 read it as 1500 on leaving.
  for (const typed of kYenTexts) {
    await newInvoice(kit, page);
    check(await typeAndTab(page, 403, typed) === null && await typeAndTab(page, 138, typed) === null,
          `"${typed}" reads as a price and as shipping`);
    const yen = await page.evaluate(() => ['403', '406', '138'].map((id) => document.getElementById(id).value));
    check(yen.join() === '¥1,500,¥1,500,¥1,500', `"${typed}" shows as ¥1,500 (${yen})`);
  }

  // The payment's 金額: a slip is told on leaving the field and left as typed; the yen
  // as typed reads 1500 and is written as the business writes it.
  for (const slip of [...kSlips, '￥1,5', '1,50円']) {
    await page.goto(`${kit.base}/paymentprop`);
    const told = await typeAndTab(page, 1002, slip);
    const kept = await page.locator('[id="1002"]').inputValue();
    check(told === kAmountMessage && kept === slip, `payment "${slip}": told "${told}", left as typed ("${kept}")`);
  }
  for (const typed of kYenTexts) {
    await page.goto(`${kit.base}/paymentprop`);
    const told = await typeAndTab(page, 1002, typed);
    const shownAmount = await page.locator('[id="1002"]').inputValue();
    check(told === null && shownAmount === '¥1,500', `payment "${typed}" shows as ¥1,500 ("${shownAmount}", "${told}")`);
  }
  // A new payment: choosing the customer fills 金額 with their balance, then typed over.
  await page.goto(`${kit.base}/paymentprop`);
  await page.selectOption('[id="1005"]', { label: 'A社' });
  await page.waitForFunction(() => document.getElementById('1002').value !== '');
  await typeAndTab(page, 1002, '1,500円');
  const beforePayment = kit.snapshot();
  await Promise.all([page.waitForURL(/\/(paymentlist|applypayment)/),
                     page.locator('input[value="記録"]').first().click()]);
  const paymentFile = Kit.changes(beforePayment, kit.snapshot()).find((name) => name.startsWith('Payments/'));
  const paid = paymentFile && kit.record('', 'Payments', paymentFile.slice('Payments/'.length, -'.dat'.length));
  check(paid && paid.Amount === '1500' && paid.Customer === 'A社',
        `a payment typed as 1,500円 is stored as 1500 (${JSON.stringify(paid)})`);

  // A row that does not read shows no totals, and they come back once it reads.
  await newInvoice(kit, page);
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥550');
  await typeAndTab(page, 403, '5o0');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '');
  await typeAndTab(page, 403, '600');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥660');
  check(true, 'the totals hide while the price does not read and return once it does');

  // The item page's 単価.
  for (const slip of kSlips) {
    await page.goto(`${kit.base}/itemprop?id=NOTE`);
    const told = await typeAndTab(page, 103, slip);
    const kept = await page.locator('[id="103"]').inputValue();
    check(told === kItemPriceMessage && kept === slip, `item price "${slip}": told "${told}", left as typed ("${kept}")`);
    const before = kit.snapshot();
    const shownRefusal = await saveAndReadRefusal(page, 103);
    check(shownRefusal.text === kItemPriceMessage && shownRefusal.placed, `item price "${slip}": the server refuses it at 103`);
    check(Kit.changes(before, kit.snapshot()).length === 0, `item price "${slip}": nothing is stored`);
  }
  await page.goto(`${kit.base}/itemprop?id=NOTE`);
  await typeAndTab(page, 103, '１２０');
  check(await page.locator('[id="103"]').inputValue() === '¥120', 'an item price that reads shows as ¥120');
  await Promise.all([page.waitForURL(/\/itemlist$/), page.locator('input[type="submit"][value="変更を保存"]').first().click()]);
  check(kit.record('', 'Items', 'NOTE').Value === '120', 'and is stored as 120');
}, { setup });
