// A fixed-amount discount row (定額割引) takes money off, never charges it. Typed as a user
// types: an amount above 0 ("1500", or "￥１，５００" from an input method) is told on
// leaving the field, which gets back the value it kept, in every editor that has the row;
// "-1500" on an invoice of ¥3,000 + 10 % gives ¥1,800, and 記録 stores that, never the
// refused amount. Posted without the page's script, a row above 0 is refused in the same
// words by every editor and every way of saving (drafts too), and nothing is stored; a
// percentage discount row is priced by the server whatever was posted for it.
import { runBrowserTest, check, Kit, kUser } from './kit.mjs';
import { newInvoiceOfOneItem, press, typeAndTab } from './editorkit.mjs';
import { setup as typedAmountsSetup } from './typedamounts.mjs';

const setup = [...typedAmountsSetup, ['record', '', 'Items', 'BOOK', 'Description=本', 'Value=3000', 'TaxRate=0']];

const kRefusal = '適切な値を入力してください。割引は負の値にする必要があります';
const kPositive = ['1500', '￥１，５００'];

const shown = (page, id) => page.locator(`[id="${id}"]`).inputValue();

// Each amount above 0 typed into the discount row's field is told, and the field shows
// what it held before.
async function checkRefusedAndKept(page, id, what) {
  const kept = await shown(page, id);
  for (const typed of kPositive) {
    const told = await typeAndTab(page, id, typed);
    const after = await shown(page, id);
    check(told === kRefusal && after === kept,
          `${what} "${typed}": told "${told}", shows "${after}" as before ("${kept}")`);
  }
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);

  // Each editor's discount row, alone on the page: the amount typed above 0 is told and
  // the field shows what it held before.
  for (const editor of ['quoteprop', 'orderprop', 'creditnoteprop']) {
    await page.goto(`${kit.base}/${editor}`);
    await page.locator('button', { hasText: '定額割引' }).click();
    await page.locator('[id="403"]').waitFor();
    await checkRefusedAndKept(page, 403, editor);
  }

  // The invoice of ¥3,000 at 10 %, its discount typed by keys.
  await newInvoiceOfOneItem(kit, page, 'A社', 'BOOK', '¥3,000');
  await page.locator('button', { hasText: '定額割引' }).click();
  await page.locator('[id="413"]').waitFor();
  await checkRefusedAndKept(page, 413, 'a new row');
  check(await typeAndTab(page, 413, '-1500') === null && await shown(page, 413) === '-¥1,500', '"-1500" is taken');
  await checkRefusedAndKept(page, 413, 'after -1500');
  await page.waitForFunction(() => document.getElementById('textt').innerText.trim() === '合計：¥1,800');
  const beforeRecord = kit.snapshot();
  await Promise.all([page.waitForURL(/\/(invoicelist|invoiceitemssave)/), press(page, '記録')]);
  const file = Kit.changes(beforeRecord, kit.snapshot()).find((name) => /^Invoices\/\d+\.dat$/.test(name));
  const recorded = file && kit.record('', 'Invoices', file.slice('Invoices/'.length, -'.dat'.length));
  check(recorded && recorded.Total === '1800' && recorded.Item2Code === '割引' && recorded.Item2UnitValue === '-1500',
        `recorded with the discount of -1500 and total 1800 (${JSON.stringify(recorded)})`);

  // Without the page's script. Each post carries the page's own hidden fields (its draft,
  // digest and one-time form id) as the form would.
  const token = await kit.token(page);
  const form = { 109: 'A社', 115: '1$売掛け（日数）', 117: '30', 138: '0', 213: '2024-03-01', 123: '0$デフォルト',
                 215: '0$無し', iRowLength: '2', iDiscountFixed: '-2', submit: '記録',
                 400: '1', 401: 'BOOK', 402: '本', 403: '3000', 404: '0', 405: '0$デフォルト',
                 410: '1', 411: '割引', 412: '割引', 413: '-1500', 414: '0', 415: '1$無し' };
  const postRaw = async (path, fields) => {
    await page.goto(`${kit.base}/${path}`);
    const hidden = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('input[type="hidden"]')]
      .filter((input) => input.name).map((input) => [input.name, input.value])));
    const before = kit.snapshot();
    const reply = await kit.post(page, path, { ...hidden, ...form, ...fields, csrftoken: token });
    return { reply, changed: Kit.changes(before, kit.snapshot()) };
  };
  // The words come from the server's refusal, never from the page as served.
  await page.goto(`${kit.base}/invoiceprop`);
  check(!(await page.content()).includes(kRefusal), 'the editor as served does not hold the refusal');
  for (const path of ['invoiceprop', 'quoteprop', 'orderprop', 'creditnoteprop']) {
    for (const submit of ['記録', '下書きとして保存']) {
      for (const typed of [...kPositive, '1,500円']) {
        const { reply, changed } = await postRaw(path, { 413: typed, submit });
        check(reply.text.includes(kRefusal) && changed.length === 0,
              `${path} ${submit} "${typed}" posted: refused (${reply.status}) and nothing stored (${changed})`);
      }
    }
  }
  const stored = async (fields) => {
    const { changed } = await postRaw('invoiceprop', fields);
    const name = changed.find((entry) => /^Invoices\/\d+\.dat$/.test(entry));
    return name ? kit.record('', 'Invoices', name.slice('Invoices/'.length, -'.dat'.length)) : null;
  };
  const taken = await stored({});
  check(taken && taken.Total === '1800' && taken.Item2UnitValue === '-1500',
        `-1500 posted is recorded with total 1800 (${JSON.stringify(taken)})`);
  // The percentage row: its amount is 10 % of the rows, whatever was posted for it.
  const percentage = await stored({ iDiscountFixed: '2', 413: '1500', 414: '10' });
  check(percentage && percentage.Item2Code === '割引' && percentage.Item2UnitValue === '-300',
        `a percentage row posted with 1500 is priced at -300 (${JSON.stringify(percentage)})`);
}, { setup });
