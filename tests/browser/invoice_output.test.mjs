// Printing, downloads and history in a real browser: the print view's marks, columns,
// button bar and print note; the list's PDF and packing-slip downloads read back with
// pdftotext; the logos of two businesses side by side; the history page's download;
// the download-and-redirect page without a redirect time; and temporary files that
// are private while they exist and gone afterwards.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, check, until, kUser, kViewer, kPassword, kDefaultCompany, kCompanyB } from './kit.mjs';
import { kCanaryImage, kCanaryScript } from './safety.mjs';

const kUserB = 'b@example.jp';
const assets = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../app/webpages/assets');
const history = '2024-01-02 10:00 記録 a&b=c %41 印刷';

function dateText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}
const today = dateText(new Date());

const line = (n, code, qty, value, extra = []) =>
  [`Item${n}Code=${code}`, `Item${n}Qty=${qty}`, `Item${n}UnitValue=${value}`, `Item${n}Description=品${code}`, ...extra];

const setup = [
  ...standardHome(),
  ['account', kUserB, kPassword, '2', '1', `"${kCompanyB}",`, kCompanyB],
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=2', 'DisplayTaxRateColumn=1', 'DontShowDiscountColumn=0'],
  ['record', '', 'Misc', 'Invoice', 'DisplayCombinedTaxSeparately=0'],
  ['picture', `${assets}/edit.gif`],
  ['picture', `${assets}/side_image.jpg`],
  ['record', '', 'Misc', 'Company', 'LogoJpeg=edit.gif'],
  ['record', 'b', 'Misc', 'Company', 'LogoJpeg=side_image.jpg'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Invoices', '1001', 'Customer=A社', 'Date=2020-01-10', 'PaymentTerms=2', 'Total=10000',
   'ItemCount=3', `Address=${kCanaryImage}`, `Notes=${kCanaryScript}`, 'CustomFieldsTopCount=1',
   `CustomFieldsTopName1=${kCanaryScript}`, `CustomFieldsTopValue1=${kCanaryImage}`, `InvLog=${history}`,
   ...line(1, 'X1', 2, 1234, ['Item1UnitValueDigits=3', `Item1Description=${kCanaryImage}`]),
   ...line(2, 'Y2', 1, 10000, ['Item2TaxRate=10.000000/5.000000/1']), ...line(3, 'Z3', 3, 500)],
  ['record', '', 'Invoices', '1002', 'Customer=A社', `Date=${today}`, 'Total=500', 'AmountPaid=500', 'ItemCount=1',
   ...line(1, 'P', 1, 500, ['Item1Discount=10'])],
  ['record', '', 'Invoices', '1003', 'Customer=A社', 'Date=2020-01-10', 'PaymentTerms=1', 'Total=500'],
  ['record', '', 'Invoices', '1004', 'Customer=A社', `Date=${today}`, `InvLog=${history}`],
  ['record', '', 'Orders', 'O1', 'Customer=A社', `Date=${today}`, 'ItemCount=1', ...line(1, 'ORD', 4, 100)],
  ['record', '', 'Quotes', 'Q1', 'Customer=A社', `Date=${today}`, 'ItemCount=1', ...line(1, 'QUO', 5, 100)],
  ['record', '', 'CreditNotes', 'C1', 'Customer=A社', `Date=${today}`, 'ItemCount=1', 'IsDraft=0',
   ...line(1, 'CRN', 6, 100)],
  ['record', 'b', 'Invoices', '7', 'Customer=B', `Date=${today}`, 'Total=1'],
];

const marks = async (page) => page.evaluate(() => ['支払期限超過', '入金済み', 'コピー']
  .filter((m) => [...document.querySelectorAll('p')].some((p) => p.textContent === m && p.style.color === 'red')));

// The temporary files of the downloads: in the caches folder, named 0 and six letters.
function temporaryFiles(kit) {
  const found = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (/^0[A-Za-z0-9]{6}$/.test(entry.name)) found.push(full);
    }
  };
  if (fs.existsSync(kit.env.XDG_CACHE_HOME)) walk(kit.env.XDG_CACHE_HOME);
  return found;
}

let downloads = 0;
async function download(kit, page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const saved = path.join(kit.home, `download-${downloads++}`);
  await file.saveAs(saved);
  return { name: file.suggestedFilename(), path: saved };
}

runBrowserTest(async (kit) => {
  const user = await kit.logOn(kUser);
  const page = user.page;

  // The print view.
  await page.goto(`${kit.base}/invoiceprintview?type=recorded&key=1001&cfm=1`);
  const text = await page.locator('body').innerText();
  check((await marks(page)).join() === '支払期限超過', 'an unpaid invoice past its due date is overdue');
  check(text.includes('2.47') && text.includes('15.5%'), 'line of 3 digits gives 2.47; compound 10 + 5 gives 15.5%');
  check(!text.includes('割引'), 'no discount column without a discounted line');
  check(text.includes('Invoice 1001 has been successfully recorded.'), 'the recorded message with cfm=1');
  check(text.includes(kCanaryImage) && text.includes(kCanaryScript), 'canaries show as text');
  check(await page.evaluate(() => window.__x === undefined && window.__y === undefined), 'no canary ran');
  check(await page.locator('#NewInvoiceButton').count() === 1, 'the new-invoice button for a user');
  const logoWidth = await page.evaluate(() => document.querySelector('img[src="invoicelogo"]').naturalWidth);
  await page.emulateMedia({ media: 'print' });
  check(await page.evaluate(() => getComputedStyle(document.getElementById('ButtonTable')).display) === 'none',
        'printing hides the button bar');
  const printed = await page.pdf();
  check(printed.length > 1000, 'the browser prints the page');
  await page.emulateMedia({ media: 'screen' });
  // The history holds line breaks: count the print lines in the record's dump.
  const printLines = () => (kit.helper([['dump', '', 'Invoices', '1001']]).match(/印刷されました/g) || []).length;
  const before = printLines();
  await page.evaluate(() => { window.print = () => {}; });
  await page.locator('#PrintButton').click();
  let after = before;
  await until(() => (after = printLines()) !== before);
  check(after === before + 1, `印刷 adds one line to the history (${before} → ${after})`);

  await page.goto(`${kit.base}/invoiceprintview?type=recorded&key=1002`);
  check((await marks(page)).join() === '入金済み', 'a paid invoice shows 入金済み');
  check((await page.locator('body').innerText()).includes('割引'), 'a discounted line brings the discount column');
  await page.goto(`${kit.base}/invoiceprintview?type=recorded&key=1003`);
  check((await marks(page)).length === 0, 'terms 1 is never overdue');

  const viewer = await kit.logOn(kViewer);
  await viewer.page.goto(`${kit.base}/invoiceprintview?type=recorded&key=1001`);
  check(await viewer.page.locator('#NewInvoiceButton').count() === 0, 'no new-invoice button for view-only');

  // Two businesses printed at once, each with its own logo; none without a session.
  const other = await kit.logOn(kUserB);
  await other.page.goto(`${kit.base}/invoiceprintview?type=recorded&key=7`);
  const otherWidth = await other.page.evaluate(() => document.querySelector('img[src="invoicelogo"]').naturalWidth);
  check(logoWidth > 0 && otherWidth > 0 && logoWidth !== otherWidth, `each business its logo (${logoWidth}, ${otherWidth})`);
  const anonymous = await kit.newContext('anonymous');
  const reply = await anonymous.page.request.get(`${kit.base}/invoicelogo`);
  check(!(reply.headers()['content-type'] || '').startsWith('image/'), 'the logo needs a session');

  // Downloads from the invoice list.
  await page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  const pdf = await download(kit, page, () => page.locator('a[href*="generatepdf"][href*="key=1001"]').click());
  check(pdf.name === `${kDefaultCompany} 請求書 1001.pdf`, `the PDF's name (${pdf.name})`);
  const pdfText = execFileSync('pdftotext', ['-layout', pdf.path, '-'], { encoding: 'utf8' });
  check(['1001', 'A社', '品Y2', '品Z3'].every((t) => pdfText.includes(t)), 'the PDF shows number, customer and lines');
  const slip = await download(kit, page, () => page.locator('a[href="packingslipsaveaspdf?id=1001"]').click());
  check(slip.name === '梱包明細書：1001.pdf', `the packing slip's name (${slip.name})`);
  check(fs.readFileSync(slip.path, 'latin1').startsWith('%PDF'), 'the packing slip is a PDF');

  // Orders, quotes and credit notes through the same download.
  for (const [type, key, code] of [[2, 'O1', 'ORD'], [3, 'Q1', 'QUO'], [4, 'C1', 'CRN']]) {
    const reply = await page.request.get(`${kit.base}/generatepdf?type=${type}&key=${key}&name=${key}`);
    const file = path.join(kit.home, `${key}.pdf`);
    fs.writeFileSync(file, await reply.body());
    const shown = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    check(shown.includes(`品${code}`), `the ${key} PDF shows its line`);
  }

  // The shipping label: instructions, the download-and-redirect page, the label.
  await page.goto(`${kit.base}/shiplabelinstructions?id=1001&type=recorded`);
  await page.locator('input[name="103"]').fill('置き配OK');
  const label = await download(kit, page, () => page.locator('input[type="submit"][value="  OK  "]').first().click());
  check(label.name === '1001 出荷ラベル.pdf', `the label's name (${label.name})`);
  // The download page moves on to the list once the label has arrived.
  await page.waitForURL(/\/invoicelist\?type=/);
  check(execFileSync('pdftotext', [label.path, '-'], { encoding: 'utf8' }).includes('置き配OK'),
        'the label carries the instructions');

  // Another business's folder in "profile" renders the session's business.
  const crafted = await page.request.get(`${kit.base}/generatepdf?type=1&key=7&name=x&profile=${encodeURIComponent(`${kit.shared}/MultiBus/b`)}`);
  // The session's business has no invoice 7: the missing document's page, never B's.
  check(crafted.status() === 404 && !(await crafted.text()).includes(kCompanyB),
        `generatepdf never renders another business (${crafted.status()})`);
  check(temporaryFiles(kit).length === 0, 'no temporary file is left');

  // The history page and its download.
  await page.goto(`${kit.base}/invoicelog?type=recorded&id=1002`);
  check(await page.locator('input[type="submit"][value="履歴を保存"]').first().isDisabled(), 'an empty history cannot be saved');
  check((await page.locator('body').innerText()).includes('この請求書はまだ印刷、電子メール送信、Fax送信されていません。'),
        'an empty history says why it is empty');
  await Promise.all([page.waitForURL(/\/invoicelist/),
                     page.locator('input[type="submit"][value="キャンセル"]').first().click()]);
  check(true, 'キャンセル leads back to the list');
  await page.goto(`${kit.base}/invoicelog?type=recorded&id=1004`);
  check((await page.locator('textarea[name="8000"]').inputValue()) === history, 'the history is shown');
  const log = await download(kit, page, () => page.locator('input[type="submit"][value="履歴を保存"]').first().click());
  check(log.name === '1004.log', `the history's name (${log.name})`);
  await page.waitForURL(/\/invoicelist\?type=recorded$/);
  check(fs.readFileSync(log.path, 'utf8') === history, 'the history file is byte for byte the history');

  // No redirect time: a page, and the engine goes on answering.
  for (const query of ['redirectTime=0', '']) {
    const redirect = await page.request.get(`${kit.base}/reportredirect?download=main&redirect=main&${query}`);
    check(redirect.status() === 200, `reportredirect with "${query}" answers`);
  }
  check((await page.request.get(`${kit.base}/main`)).status() === 200, 'the engine lives');
}, { setup });
