// Reports and customer statements in a real browser: the report list's quick check and
// its PDF and CSV downloads (read back with pdftotext), the report form's customer
// boxes, its download through the download-and-redirect page and its empty-report
// message; the statement's download, and its e-mail delivered as an attachment to a
// local SMTP sink (aiosmtpd) on loopback.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { runBrowserTest, standardHome, check, until, freePort, kUser } from './kit.mjs';
import { startSink, sinkSettings } from './mailsink.mjs';

const smtpPort = await freePort();

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencyDigits=0'],
  ['record', '', 'Misc', 'Company', 'Name=既定の会社'],
  ['record', '', 'Customers', 'A社', 'Active=1', 'Balance=1200', 'Email=a@example.jp', 'OldestDue=2024-01-31'],
  ['record', '', 'Customers', 'B社', 'Active=1', 'Balance=0'],
  ['record', '', 'Invoices', '1001', 'Customer=A社', 'Date=2024-01-10', 'Total=1200', 'PaymentTerms=1'],
  ['record', '', 'Invoices', '1002', 'Customer=B社', 'Date=2024-01-12', 'Total=300', 'AmountPaid=300'],
  ['record', '', 'Items', 'PEN', 'ManageInventory=1', 'Quantity=4', 'Description=ペン'],
  // A February invoice as the editor stores it: lines at 10 % and 8 % and a 10 %
  // discount line, which took ¥44,800 off (小計 ¥403,200, 合計 ¥441,756).
  ['record', '', 'Misc', 'Tax', 'TaxSystem=2', 'DefaultRate=1', 'TaxName1=消費税', 'TaxRate1=10.000000/0.000000/0',
   'TaxName2=軽減税率', 'TaxRate2=8.000000/0.000000/0'],
  ['record', '', 'Invoices', '1003', 'Customer=B社', 'Date=2024-02-10', 'Total=441756', 'ItemCount=3',
   'FixedPercentageDiscountItem=3', 'TaxAmountCount=2', 'TaxAmount1=31500', 'TaxAmountName1=消費税',
   'TaxAmount2=7056', 'TaxAmountName2=軽減税率',
   'Item1Code=PC', 'Item1Description=PC', 'Item1Qty=2', 'Item1UnitValue=175000', 'Item1UnitValueDigits=0',
   'Item1TaxName=消費税', 'Item1TaxRate=10.000000/0.000000/0', 'Item1VATAmount=35000',
   'Item2Code=FOOD', 'Item2Description=FOOD', 'Item2Qty=1', 'Item2UnitValue=98000', 'Item2UnitValueDigits=0',
   'Item2TaxName=軽減税率', 'Item2TaxRate=8.000000/0.000000/0', 'Item2VATAmount=7840',
   'Item3Code=割引', 'Item3Description=割引', 'Item3Qty=1', 'Item3UnitValue=-44800', 'Item3UnitValueDigits=0',
   'Item3Discount=10', 'Item3TaxName=無し', 'Item3TaxRate=0.000000/0.000000/0', 'Item3VATAmount=0'],
  ...sinkSettings(smtpPort),
];

let downloads = 0;
async function download(kit, page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const saved = path.join(kit.home, `download-${downloads++}`);
  await file.saveAs(saved);
  return { name: file.suggestedFilename(), path: saved };
}
const pdfText = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });

runBrowserTest(async (kit) => {
  const sink = await startSink(kit.home, smtpPort);
  try {
    const { page } = await kit.logOn(kUser);
    const alerts = [];
    page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });

    // The list: thirteen rows; the quick check and the direct downloads.
    await page.goto(`${kit.base}/reports`);
    check(await page.locator('a[href^="javascript:generateReport("]').count() === 6 &&
          await page.locator('a[href^="reportperiod?"]').count() === 10, 'thirteen reports, three with a CSV link');
    const csv = await download(kit, page, () => page.locator('a[href="javascript:generateReport(10, 1)"]').click());
    check(csv.name === '取引先.csv', `the customers as CSV (${csv.name})`);
    check(fs.readFileSync(csv.path, 'utf8').includes('"A社"'), 'the CSV lists the customer');
    const pdf = await download(kit, page, () => page.locator('a[href="javascript:generateReport(10, 0)"]').click());
    check(pdf.name === '取引先.pdf' && pdfText(pdf.path).includes('A社'), 'the customers as PDF show A社');
    const stock = await download(kit, page, () => page.locator('a[href="javascript:generateReport(8, 1)"]').click());
    check(stock.name === '在庫.csv' && fs.readFileSync(stock.path, 'utf8').includes('PEN'), 'the inventory as CSV');
    kit.helper([['record', '', 'Customers', 'A社', 'Balance=0']]);
    await page.locator('a[href="javascript:generateReport(1, 0)"]').click();
    await until(() => alerts.length > 0);
    check(alerts[0] === 'この報告書に関する情報はありません。', `an empty report only alerts (${alerts[0]})`);
    kit.helper([['record', '', 'Customers', 'A社', 'Balance=1200']]);

    // The form: customer boxes, then a download through the download-and-redirect page.
    await page.locator('a', { hasText: /^請求書$/ }).click();
    await page.waitForURL(/reportperiod\?withcustomerlist=1&report=3/);
    const all = page.locator('input[name="1005"]');
    check(await page.locator('select[name="1007"] option:checked').innerText() === '金額',
          'the invoices form opens on the default column 金額');
    await page.locator('input[name="check2000"]').uncheck();
    check(!(await all.isChecked()), 'unchecking one customer clears 全て選択');
    await all.check();
    check(await page.locator('input[name="check2000"]').isChecked(), '全て選択 checks every box');
    await page.locator('input[name="1002"]').fill('2024-01-01');
    await page.locator('input[name="1003"]').fill('2024-01-31');
    // The download page moves on by itself: what it showed is kept as it is left.
    await page.context().addInitScript(() => window.addEventListener('pagehide', () => {
      const bar = document.querySelector('#redirprogress progress');
      const back = document.querySelector('a#redirback');
      if (bar) sessionStorage.setItem('left', `${location.pathname} ${bar.value} ${back && back.getAttribute('href')}`);
    }));
    const invoices = await download(kit, page, () => page.locator('input[type="submit"][value="作成"]').first().click());
    check(invoices.name === '請求書.pdf', `the invoice report (${invoices.name})`);
    const invoiceText = pdfText(invoices.path);
    check(invoiceText.includes('1001') && invoiceText.includes('1002'), 'both invoices of January are listed');
    check(/税金\s+金額/.test(invoiceText) && invoiceText.split('期間').length === 2,
          `the amount columns stay on the page and the period is stated once (${invoiceText})`);
    // The file has arrived: the bar stops full and the page moves on to the reports (its
    // 60 s are no longer waited for); 戻る leads there meanwhile.
    await page.waitForURL(/\/reports$/, { timeout: 60000 });
    const left = await page.evaluate(() => sessionStorage.getItem('left'));
    check(left === '/reportredirect 100 reports', `through the download page, left full, 戻る to the reports (${left})`);

    for (const [kind, column] of [[5, '金額'], [11, '請求書総計'], [7, '数量']]) {
      await page.goto(`${kit.base}/reportperiod?report=${kind}`);
      const shown = await page.locator('select[name="1007"] option:checked').innerText();
      check(shown === column, `report ${kind} opens on ${column} (${shown})`);
    }
    // 品目別売上 of February, as CSV and as PDF: the discount line sells what it took off,
    // so the column adds up to the invoice's 小計 and to the report's own header.
    for (const asCsv of [true, false]) {
      await page.goto(`${kit.base}/reportperiod?report=7`);
      await page.locator('input[name="1002"]').fill('2024-02-01');
      await page.locator('input[name="1003"]').fill('2024-02-29');
      if (asCsv) await page.locator('input[name="3000"]').check();
      const sales = await download(kit, page, () => page.locator('input[type="submit"][value="作成"]').first().click());
      const text = asCsv ? fs.readFileSync(sales.path, 'utf8') : pdfText(sales.path);
      const discount = text.split(/\r?\n/).find((line) => line.includes('割引')) || '';
      const total = text.split(/\r?\n/).find((line) => line.includes('合計')) || '';
      check((discount.match(/-\D{0,2}44,800/g) || []).length === 2 && !text.includes('40,320'),
            `品目別売上 (${sales.name}) counts the discount line at -¥44,800 (${discount})`);
      check((total.match(/403,200/g) || []).length === 2, `its columns add up to the invoice's 小計 (${total})`);
      if (!asCsv) check(/総売上高：\s*\D{0,2}403,200/.test(text), `and to its header (${text})`);
      await page.waitForURL(/\/reports$/, { timeout: 60000 });
    }

    await page.goto(`${kit.base}/reportperiod?report=6`);
    await page.locator('input[name="1002"]').fill('2030-01-01');
    await page.locator('input[name="1003"]').fill('2030-01-31');
    await page.locator('input[type="submit"][value="作成"]').first().click();
    await page.waitForURL((url) => url.pathname.endsWith('/generatereportperiod'), { timeout: 60000 });
    check((await page.locator('body').innerText()).includes('この報告書に関する情報はありません。'),
          'a period without rows shows the message');
    check(await page.locator('a[href="reports"]', { hasText: 'OK' }).count() === 1, 'with an OK link to the list');

    // The statement: download, then e-mail.
    await page.goto(`${kit.base}/customstatement?id=${encodeURIComponent('A社')}`);
    check(await page.locator('input[name="1002"]').isDisabled(), 'the automatic period disables the dates');
    const statement = await download(kit, page, () => page.locator('input[type="submit"][value="作成"]').first().click());
    check(statement.name === 'statement.pdf', `the statement's name (${statement.name})`);
    await page.waitForURL(/\/customerlist$/);
    const statementText = pdfText(statement.path);
    check(statementText.includes('A社') && statementText.includes('1001'), 'the statement shows the customer and invoice');

    await page.goto(`${kit.base}/customstatement?id=${encodeURIComponent('A社')}`);
    await page.locator('input[type="radio"][value="302"]').check();
    await page.locator('input[name="1002"]').fill('2024-01-01');
    await page.locator('input[name="1003"]').fill('2024-01-31');
    await Promise.all([page.waitForURL(/customerlist/), page.locator('input[type="submit"][value="メールを送信"]').first().click()]);
    check(alerts.includes('PDF形式の明細書を電子メールでA社に送付します。'), `the e-mail asks first (${alerts.join(' / ')})`);
    const mail = await sink.received(1);
    check(mail.length === 1, `one message reached the sink (${mail.length})`);
    check(/^X-RcptTo: a@example\.jp/m.test(mail[0]) || mail[0].includes('a@example.jp'), 'sent to the customer');
    const part = mail[0].split(/\r?\n--/).find((p) => /Content-Disposition: attachment/i.test(p)) || '';
    const attached = path.join(kit.home, 'attached.pdf');
    fs.writeFileSync(attached, Buffer.from(part.split(/\r?\n\r?\n/).slice(1).join(''), 'base64'));
    check(part.includes('=E7=B4=B0=E6=9B=B8=2Epdf') && pdfText(attached).includes('A社'),
          'the statement goes as the PDF attachment 既定の会社-明細書.pdf showing the customer');

    await page.goto(`${kit.base}/customstatement?id=${encodeURIComponent('B社')}`);
    await page.locator('input[type="submit"][value="メールを送信"]').first().click();
    const refusal = page.locator('text=B社にメールを送ることができませんでした。');
    await refusal.first().waitFor({ timeout: 60000 }).catch(() => {});
    const shown = (await page.locator('body').innerText()) + alerts.join('\n');
    check(shown.includes('B社にメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。'),
          'a customer without an address gets the message');
    check(sink.messages().length === 1, 'and nothing is sent');
    check(page.url().includes('customstatement'), 'the form stays');

    // "recordemailinfo" without a document: the empty form, going back to the recorded invoices.
    await page.goto(`${kit.base}/recordemailinfo`);
    check((await page.locator('body').innerText()).includes('電子メールの詳細を入力') &&
          await page.locator('input[name="101"]').inputValue() === '', '"recordemailinfo" shows an empty form');
  } finally {
    await sink.stop();
  }
}, { setup });
