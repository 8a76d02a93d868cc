// The quote print view and the quote list's PDF in a real browser: the bar's recorded
// line and buttons, the quote's header without the invoice's extras, canaries in lines,
// notes and addresses shown as text, printing without a history note, and the PDF saved
// from the list read back with pdftotext.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, check, kUser, kDefaultCompany } from './kit.mjs';
import { kCanaryImage, kCanaryScript } from './safety.mjs';

const line = (n, code, qty, value, extra = []) =>
  [`Item${n}Code=${code}`, `Item${n}Qty=${qty}`, `Item${n}UnitValue=${value}`, `Item${n}Description=品${code}`, ...extra];

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=2'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
  ['record', '', 'Quotes', 'Q7', 'Customer=A社', 'Date=2020-01-10', 'PaymentTerms=2', 'Total=1500', 'ItemCount=2',
   `Address=${kCanaryImage}`, `ShippingAddress=${kCanaryScript}`, `Notes=${kCanaryScript}`,
   ...line(1, 'QA', 2, 500, [`Item1Description=${kCanaryImage}`]), ...line(2, 'QB', 1, 500)],
];

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  await page.goto(`${kit.base}/quoteprintview?type=recorded&key=Q7&cfm=1`);
  const text = await page.locator('body').innerText();
  check(text.includes('Quote Q7 has been successfully recorded.'), 'the recorded line names the quote');
  check(text.includes('日付：') && text.includes('見積書番号：') && text.includes('見積書'), 'the quote header labels');
  check(!['支払い期日', '残高', '支払期限超過', '送金伝票', '営業担当者'].some((t) => text.includes(t)),
        'no due date, balance, mark, slip or sales-person line');
  check(text.includes(kCanaryImage) && text.includes(kCanaryScript), 'canaries in lines, notes and addresses show as text');
  check(await page.evaluate(() => window.__x === undefined && window.__y === undefined), 'and run nothing');
  check(await page.locator('#NewQuoteButton').count() === 1 && await page.locator('#QuoteListButton').count() === 1,
        'the new-quote and quote-list buttons');
  const before = kit.record('', 'Quotes', 'Q7');
  await page.evaluate(() => { window.print = () => {}; });
  await page.locator('#PrintButton').click();
  check(await page.locator('#ButtonTable').evaluate((bar) => bar.style.visibility) === 'visible', 'the bar is back after printing');
  check(JSON.stringify(kit.record('', 'Quotes', 'Q7')) === JSON.stringify(before), 'printing changes nothing in the quote');

  // The list's PDF download.
  await page.goto(`${kit.base}/quotelist?type=recorded&filterperiod=0&filtercustomer=`);
  const [file] = await Promise.all([page.waitForEvent('download'),
                                    page.locator('a[href*="generatepdf"][href*="key=Q7"]').click()]);
  check(file.suggestedFilename() === `${kDefaultCompany} 見積書 Q7.pdf`, `the PDF's name (${file.suggestedFilename()})`);
  const saved = path.join(kit.home, 'q7.pdf');
  await file.saveAs(saved);
  check(fs.readFileSync(saved, 'latin1').startsWith('%PDF'), 'a PDF');
  const shown = execFileSync('pdftotext', ['-layout', saved, '-'], { encoding: 'utf8' });
  check(['Q7', 'A社', '品QB'].every((t) => shown.includes(t)), 'pdftotext shows its number, customer and lines');
}, { setup });
