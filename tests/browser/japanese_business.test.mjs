// A new business under ja_JP.UTF-8 in Asia/Tokyo, used as its people use it: yen without
// decimals, the 10 % and the reduced 8 % consumption tax on one invoice, each on its own
// line in the editor, the print view, the PDF and the tax report, and numbers typed with
// the input method's full-width digits in the invoice editor, the item editor and the
// payment page, where a quantity that does not read is refused and nothing stored
// (japanese_business_limits.test.mjs posts the amounts beyond the range to every editor).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, check, until, afterPageRequest, Kit, kUser } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';
import { japaneseSetup } from './japanese.mjs';

let downloads = 0;
async function download(kit, page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const saved = path.join(kit.home, `download-${downloads++}`);
  await file.saveAs(saved);
  return saved;
}
// Both rates named and both amounts shown, the 10 % first: the pages set labels and
// amounts in columns of their own, so each is looked for by itself.
function perRate(text) {
  const at = (t) => text.indexOf(t);
  return at('消費税(10%)') >= 0 && at('消費税(8%)') > at('消費税(10%)') && at('17,500') >= 0 &&
         at('784') > at('17,500') && text.includes('203,084');
}
const pdfText = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });

// values: [offset, text] pairs typed in this order (the catalogue fills a row when its
// code is typed, a quantity among the rest).
async function fillRow(page, row, values) {
  const base = 400 + 10 * row;
  for (const [offset, value] of values) {
    const field = page.locator(`[id="${base + Number(offset)}"]`);
    await field.fill(value);
    await field.blur();
  }
}

async function newInvoice(kit, page, rows) {
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  for (const [index, values] of rows.entries()) {
    await page.locator('button', { hasText: '品目を追加' }).click();
    await fillRow(page, index, values);
  }
}

// The rows' tax boxes, each with whether it shows a name cut off: narrower than the box
// the browser would make for its choices, or with text running past its inside.
async function taxBoxes(page) {
  return page.evaluate(() => [...document.querySelectorAll('select')]
    .filter((box) => Number(box.name) >= 400 && (Number(box.name) - 400) % 10 === 5 && box.options.length > 0)
    .map((box) => {
      const probe = box.cloneNode(true);
      probe.removeAttribute('style');
      probe.removeAttribute('id');
      probe.removeAttribute('name');
      box.parentNode.appendChild(probe);
      const natural = probe.getBoundingClientRect().width;
      probe.remove();
      const width = box.getBoundingClientRect().width;
      return { name: box.name, shown: box.options[box.selectedIndex]?.text, width, natural,
               scroll: box.scrollWidth, client: box.clientWidth,
               cut: width + 0.5 < natural || box.scrollWidth > box.clientWidth };
    }));
}

async function refusal(page, caption) {
  await press(page, caption);
  const message = page.locator('#invalidTag, #errorTag');
  await message.first().waitFor({ timeout: 60000 });
  return (await message.first().innerText()).trim();
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  const alerts = [];
  page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });

  // Done when 1: the invoice in the editor, both rates on their own lines.
  await newInvoice(kit, page, [[[1, 'SV']], [[1, 'FD']]]);
  const choices = await page.evaluate(() => [...document.getElementById('415').options].map((o) => o.text));
  check(choices.includes('消費税(10%)') && choices.includes('消費税(8%)'), `the rates are told apart (${choices})`);
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：￥203,084',
                             null, { timeout: 60000 });
  const shown = await page.evaluate(() => document.getElementById('totalstable')?.innerText ||
                                          document.body.innerText);
  check(shown.includes('消費税(10%):￥17,500') && shown.includes('消費税(8%):￥784'),
        'the editor shows 17,500 and 784 on separate lines');
  const boxesNew = await taxBoxes(page);
  check(boxesNew.length === 2 && boxesNew.every((b) => !b.cut),
        `the rows' tax boxes show their names whole (${JSON.stringify(boxesNew)})`);
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  const options = kit.record('', 'Misc', 'Options');
  check(options.CurrencySymbol === '￥' && options.CurrencyDigits === '0' && options.CurrencyType === 'JPY',
        `the new business keeps yen without decimals (${JSON.stringify(options)})`);
  const invoice = kit.record('', 'Invoices', '10000');
  check(invoice && invoice.Total === '203084', `recorded with "Total" 203084 (${invoice && invoice.Total})`);
  const listed = await page.locator('body').innerText();
  check(listed.includes('￥203,084') && !listed.includes('$'), 'the list shows yen');

  // The customer page names the number as Japan does, not as another country.
  await page.goto(`${kit.base}/customerprop?id=${encodeURIComponent('A社')}`);
  const registration = (await page.locator('label[for="2015"]').innerText()).trim();
  check(registration === '登録番号：', `the customer's registration number is "登録番号：" (${registration})`);

  await page.goto(`${kit.base}/invoiceprop?type=recorded&id=10000`);
  check((await page.locator('body').innerText()).includes('請求書番号：10000'), 'the editor shows the invoice\'s number');
  const boxesStored = await taxBoxes(page);
  check(boxesStored.length === 2 && boxesStored.every((b) => !b.cut),
        `the stored rows' tax boxes too (${JSON.stringify(boxesStored)})`);
  await page.goto(`${kit.base}/invoiceprintview?type=recorded&key=10000`);
  const printed = await page.locator('body').innerText();
  check(perRate(printed) && printed.includes('￥') && !printed.includes('203,084.00'),
        `the print view: one line per rate, yen\n${printed}`);

  const pdf = await page.request.get(`${kit.base}/generatepdf?type=1&key=10000&name=10000`);
  const pdfFile = path.join(kit.home, 'invoice.pdf');
  fs.writeFileSync(pdfFile, await pdf.body());
  const pdfShown = pdfText(pdfFile);
  check(perRate(pdfShown) && !pdfShown.includes('$') && !pdfShown.includes('203,084.00'),
        `the PDF: one line per rate, yen\n${pdfShown}`);

  await page.goto(`${kit.base}/reportperiod?report=13`);
  const today = invoice.Date;
  await page.locator('input[name="1002"]').fill(today);
  await page.locator('input[name="1003"]').fill(today);
  const report = await download(kit, page, () => page.locator('input[type="submit"][value="作成"]').first().click());
  // The download page moves on to the reports once the file has arrived.
  await page.waitForURL(/\/reports$/);
  const reportShown = pdfText(report);
  check(/消費税\(10%\)[^\n]*17,500/.test(reportShown) && /消費税\(8%\)[^\n]*784/.test(reportShown),
        `the tax report: one line per rate\n${reportShown}`);

  // Done when 2: full-width digits read as typed; "abc" refused with nothing stored.
  await newInvoice(kit, page, [[[1, 'FD'], [0, '１０']]]);
  await page.locator('[id="403"]').fill('１，０００');
  await page.locator('[id="403"]').blur();
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：￥10,800',
                             null, { timeout: 60000 });
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  const typed = kit.record('', 'Invoices', '10001');
  check(typed && Number(typed.Item1Qty) === 10 && typed.Item1UnitValue === '1000' && typed.Total === '10800',
        `"１０" x "１，０００" recorded as 10 x 1,000 (${typed && [typed.Item1Qty, typed.Item1UnitValue, typed.Total]})`);

  const refusals = [
    { row: [[1, 'FD'], [0, 'abc']], text: '「品目数量」は数字でなければなりません' },
    { row: [[1, 'FD'], [0, '']], text: '数量には正の数を入力してください。' },
    { row: [[1, 'FD'], [0, '1e20']], text: '「品目数量」は数字でなければなりません' },
    { row: [[1, 'FD'], [0, '1000000000'], [3, '10000000000']],
      text: '金額は-10000000000000以上10000000000000以下でなければなりません。' },
    { row: [[1, 'FD'], [0, '1'], [3, '99999999999999999999']],
      text: '品目単価は-10000000000000以上10000000000000以下でなければなりません。' },
  ];
  for (const c of refusals) {
    await newInvoice(kit, page, [c.row]);
    const before = kit.snapshot();
    const text = await refusal(page, '記録');
    check(text === c.text, `${JSON.stringify(c.row)}: "${c.text}" (${text})`);
    check(Kit.changes(before, kit.snapshot()).every((f) => f.includes('Sessions') || f.includes('InvoicesDrafts/')),
          'and no invoice is stored');
  }
  // Leaving a field that does not read tells the server's own words for it; the line
  // beyond the amounts' range is the server's alone to tell.
  const told = ['「品目数量」は数字でなければなりません', '数量には正の数を入力してください。', '「品目数量」は数字でなければなりません',
                '品目単価は-10000000000000以上10000000000000以下でなければなりません。'];
  check(alerts.join() === told.join(), `each field that does not read is told as the server tells it (${alerts})`);

  // The item editor: a full-width price.
  await page.goto(`${kit.base}/itemprop`);
  await page.locator('[name="101"]').fill('TEA');
  await page.locator('[name="102"]').fill('お茶');
  await page.locator('[name="103"]').fill('１，０００');
  await Promise.all([page.waitForURL(/\/itemlist/), page.locator('input[type="submit"][value="変更を保存"]').first().click()]);
  check(kit.record('', 'Items', 'TEA').Value === '1000', 'the item editor reads "１，０００" as 1,000');

  // A payment opened from the invoice list goes back there, also when it settles the invoice.
  await page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  await Promise.all([page.waitForURL(/\/paymentprop\?/),
                     page.locator('a[href*="paymentprop?"][href*="invid=10001"]').first().click()]);
  await page.waitForLoadState('load');
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check(Number(kit.record('', 'Customers', 'A社').Balance) === 203084, 'the payment settled 10001 and led back to the list');

  // The payment page: a full-width amount; a negative or huge one is refused.
  const payment = async (amount) => {
    await page.goto(`${kit.base}/paymentprop`);
    await afterPageRequest(page, () => page.locator('[id="1005"]').selectOption({ label: 'A社' }));
    await page.locator('[id="1002"]').fill(amount);
    await press(page, '記録');
    await page.waitForLoadState('load');
  };
  await Promise.all([page.waitForURL(/\/paymentlist/), payment('１，０００')]);
  // The list may arrive a moment before the balance is read back on a loaded machine.
  const balance = () => Number(kit.record('', 'Customers', 'A社').Balance);
  await until(() => balance() === 203084 - 1000);
  check(balance() === 203084 - 1000, `the balance fell by 1,000 (${balance()})`);
  for (const [amount, text] of [['-500', '入金額には正の数を入力してください。'],
                                ['1e308', '金額を正しく入力してください。'],
                                ['nan', '金額を正しく入力してください。'],
                                ['99999999999999999999', '入金額は-10000000000000以上10000000000000以下でなければなりません。']]) {
    const before = kit.snapshot();
    await payment(amount);
    await page.locator('#invalidTag').waitFor({ timeout: 60000 });
    const message = (await page.locator('#invalidTag').innerText()).trim();
    check(message === text, `a payment of ${amount}: "${text}" (${message})`);
    check(Kit.changes(before, kit.snapshot()).every((f) => f.includes('Sessions')), 'and nothing is stored');
  }

  // A business set up before the presets carried the rate: both taxes named 消費税. The
  // rows' choices still tell them apart, the 8 % row is stored at 8 % and reopens as such.
  kit.helper([['record', '', 'Misc', 'Tax', 'TaxName1=消費税', 'TaxName2=消費税']]);
  await newInvoice(kit, page, [[[1, 'SV']], [[1, 'FD']]]);
  const legacyChoices = await page.evaluate(() => [...document.getElementById('415').options].map((o) => o.text));
  check(legacyChoices.includes('消費税') && legacyChoices.includes('消費税(8%)'), `two choices (${legacyChoices})`);
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：￥203,084',
                             null, { timeout: 60000 });
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  const legacy = kit.record('', 'Invoices', '10002');
  check(legacy && legacy.Total === '203084' && legacy.Item2TaxRate === '8.000000/0.000000/0',
        `the 8 % row keeps its rate (${legacy && [legacy.Total, legacy.Item2TaxRate]})`);
  await page.goto(`${kit.base}/invoiceprop?type=recorded&id=10002`);
  const reopened = await page.evaluate(() => ['405', '415'].map((id) => {
    const cell = document.getElementById(id);
    return cell.tagName === 'SELECT' ? cell.options[cell.selectedIndex].text : cell.value;
  }));
  check(reopened.join() === '消費税,消費税(8%)', `reopened, each row shows its own tax (${reopened})`);
  await page.goto(`${kit.base}/invoiceprintview?type=recorded&key=10002`);
  const legacyPrinted = await page.locator('body').innerText();
  check(legacyPrinted.includes('消費税(8%)') && legacyPrinted.includes('17,500') && legacyPrinted.includes('784'),
        `the print view: one line per rate\n${legacyPrinted}`);
}, { setup: japaneseSetup });
