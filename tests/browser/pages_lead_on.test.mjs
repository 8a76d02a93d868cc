// The pages between the editors and the lists lead somewhere, used in a real browser:
// the question before new items are made (its title, its header links readable on the
// header and its help the online help; "はい" makes items of coded lines and of a
// described line without a code, once), the history of an invoice printed from the
// print view and then paid, its download through the download page that stops full and
// moves on, キャンセル back to the list, the credit note that asks before its typed
// rows are replaced, a customer name of 26 kanji, and the back button after logoff.
import fs from 'node:fs';
import path from 'node:path';
import { runBrowserTest, standardHome, check, clickAndLoad, kUser } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const kLongName = '株'.repeat(26);

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Customers', 'A社', 'Balance=300'],
  ['record', '', 'Items', 'PEN', 'Description=ペン', 'Value=100'],
  ['record', '', 'Invoices', '1001', 'Customer=A社', 'Date=2024-01-10', 'IsDraft=0', 'Total=300',
   'ItemCount=1', 'Item1Code=PEN', 'Item1Description=ペン', 'Item1Qty=3', 'Item1UnitValue=100'],
];

// Items whose description is text, by id.
function itemsDescribed(kit, text) {
  const folder = path.join(kit.shared, 'Items');
  return fs.readdirSync(folder).filter((f) => f.endsWith('.dat')).map((f) => f.slice(0, -4))
    .filter((id) => kit.record('', 'Items', id)?.Description === text);
}

// values: [offset, text] pairs of one row of the editor, typed in this order.
async function fillRow(page, row, values) {
  await page.locator('button', { hasText: '品目を追加' }).click();
  for (const [offset, value] of values) {
    const field = page.locator(`[id="${400 + 10 * row + offset}"]`);
    await field.fill(value);
    await field.blur();
  }
}

// The colour of the text and of the first painted background behind it.
async function colours(locator) {
  return locator.evaluate((element) => {
    let behind = element;
    let background = 'rgba(0, 0, 0, 0)';
    for (; behind && background === 'rgba(0, 0, 0, 0)'; behind = behind.parentElement)
      background = getComputedStyle(behind).backgroundColor;
    return { text: getComputedStyle(element).color, background };
  });
}

runBrowserTest(async (kit) => {
  const { context, page } = await kit.logOn(kUser);
  const asked = [];
  page.on('dialog', (dialog) => { asked.push(dialog.message()); dialog.accept(); });
  // What the download page showed as it was left: it moves on by itself.
  await context.addInitScript(() => window.addEventListener('pagehide', () => {
    const bar = document.querySelector('#redirprogress progress');
    const done = document.getElementById('redirdone');
    const back = document.getElementById('redirback');
    if (bar && done && back) {
      sessionStorage.setItem('left', `${bar.value} ${done.style.display === 'none' ? 'waiting' : 'done'} ${back.getAttribute('href')}`);
    }
  }));

  // The question before new items: its own title, readable links, the online help.
  await page.goto(`${kit.base}/invoicelist?type=recorded`);
  const help = await page.locator('a.toptext', { hasText: 'ヘルプ' }).getAttribute('href');
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  await fillRow(page, 0, [[1, 'NEW1'], [2, '新しい品目'], [3, '500'], [0, '1']]);
  await fillRow(page, 1, [[2, '作業費'], [3, '300'], [0, '2']]);
  await Promise.all([page.waitForURL(/\/invoiceitemssave\?/), press(page, '記録')]);
  await page.waitForLoadState('load');
  check(await page.title() === 'Orvanta - 確認', `the question has its title (${await page.title()})`);
  for (const caption of ['メイン', 'ログオフ', 'ヘルプ']) {
    const link = page.locator('a.toptext', { hasText: caption });
    const shown = await colours(link);
    check(await link.isVisible() && shown.text !== shown.background,
          `${caption} stands readable on the header (${shown.text} on ${shown.background})`);
  }
  const questionHelp = await page.locator('a.toptext', { hasText: 'ヘルプ' }).getAttribute('href');
  check(new URL(questionHelp, page.url()).origin === new URL(help, page.url()).origin && questionHelp !== 'help/index.html',
        `its help is the online help as on every page (${questionHelp})`);
  await Promise.all([page.waitForURL(/\/invoicelist/), page.locator('#confirmyes').click()]);
  check(kit.record('', 'Items', 'NEW1')?.Description === '新しい品目', '"はい" makes the coded item');
  const made = itemsDescribed(kit, '作業費');
  check(made.length === 1 && /^\d+$/.test(made[0]) && kit.record('', 'Items', made[0]).Value === '300',
        `and a numbered item of the line without a code (${made})`);
  // The same line again asks nothing: its item exists.
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  await fillRow(page, 0, [[2, '作業費'], [3, '300'], [0, '1']]);
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check(itemsDescribed(kit, '作業費').length === 1, 'a line described as an item asks nothing and makes no second');
  // A new line without a code alone asks; "いいえ" goes on to the list without an item.
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  await fillRow(page, 0, [[2, '出張費'], [3, '900'], [0, '1']]);
  await Promise.all([page.waitForURL(/\/invoiceitemssave\?/), press(page, '記録')]);
  await Promise.all([page.waitForURL(/\/invoicelist/), page.locator('#confirmno').click()]);
  check(itemsDescribed(kit, '出張費').length === 0, 'a new line without a code asks, and "いいえ" makes nothing');

  // The history of a recorded invoice printed from the print view, then paid from the list.
  await page.goto(`${kit.base}/invoiceprintview?type=recorded&key=1001`);
  await page.evaluate(() => { window.print = () => {}; });
  await Promise.all([page.waitForResponse((r) => r.url().includes('/invoiceprintlog')),
                     page.locator('#PrintButton').click()]);
  await page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  await Promise.all([page.waitForURL(/\/paymentprop\?/), page.locator('a[href*="paymentprop?"][href*="invid=1001"]').click()]);
  await page.waitForLoadState('load');
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check(kit.record('', 'Invoices', '1001').AmountPaid === '300', 'the invoice is paid');
  await Promise.all([page.waitForURL(/\/invoicelog\?/), page.locator('a[href*="invoicelog?"][href*="id=1001"]').click()]);
  const history = await page.locator('textarea[name="8000"]').inputValue();
  check(/請求書1001が.*により印刷されました。/.test(history), `the history lists the print (${history})`);
  check(await page.locator('input[type="submit"][value="履歴を保存"]').first().isEnabled(), 'and may be saved');
  const [file] = await Promise.all([page.waitForEvent('download'),
                                    page.locator('input[type="submit"][value="履歴を保存"]').first().click()]);
  await page.waitForURL(/\/invoicelist\?type=recorded$/);
  const left = await page.evaluate(() => sessionStorage.getItem('left'));
  check(file.suggestedFilename() === '1001.log' && left === '100 done invoicelist?type=recorded',
        `the download page stops full when the file arrived, offers 戻る and moves on to the list (${left})`);
  await page.goto(`${kit.base}/invoicelog?type=recorded&id=1001`);
  await Promise.all([page.waitForURL(/\/invoicelist/), page.locator('input[type="submit"][value="キャンセル"]').first().click()]);
  check(true, 'キャンセル leads back to the list');

  // The credit note: choosing an invoice over typed rows asks, and "yes" takes its rows.
  await page.goto(`${kit.base}/creditnoteprop?type=recorded`);
  await chooseCustomer(page, 'A社');
  await fillRow(page, 0, [[1, 'NEW1'], [3, '500'], [0, '1']]);
  asked.length = 0;
  await Promise.all([page.waitForURL(/invoiceid=1001/), page.locator('[id="110"]').selectOption({ label: '1001' })]);
  await page.waitForLoadState('load');
  check(asked[0] === '入力済みの品目を、選択した請求書の品目で置き換えますか？' &&
        await page.locator('[id="401"]').inputValue() === 'PEN', `"yes" takes the invoice's rows (${asked})`);

  // A customer name of 26 kanji: a customer of its own and an invoice for it.
  await page.goto(`${kit.base}/customerprop?onok=customerlist&oncancel=customerlist`);
  await page.locator('input[name="2001"]').fill(kLongName);
  await Promise.all([page.waitForURL(/\/customerlist/),
                     page.locator('input[type="submit"][value="変更を保存"]').first().click()]);
  check(kit.record('', 'Customers', kLongName) !== null, 'the customer page stores a name of 26 kanji');
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, kLongName);
  await fillRow(page, 0, [[1, 'PEN'], [0, '1']]);
  await Promise.all([page.waitForURL(/\/invoicelist/), press(page, '記録')]);
  check((await page.locator('body').innerText()).includes(kLongName), 'and the invoice editor records an invoice for it');

  // After logoff from the invoice list, back shows the logon page and no customer.
  await page.goto(`${kit.base}/invoicelist?type=recorded&filterperiod=0`);
  await clickAndLoad(page, page.locator('a.toptext', { hasText: 'ログオフ' }));
  await page.goBack();
  await page.waitForLoadState('load');
  const back = await page.locator('body').innerText();
  check(await page.title() === 'Orvanta - ログイン' && !back.includes('A社'), `back after logoff shows the logon page (${await page.title()})`);
}, { setup });
