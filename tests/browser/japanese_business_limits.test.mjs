// The Japanese business's document editors past the amounts' range: every editor
// refuses a huge or unreadable quantity or price on recording and on saving a draft,
// and days of credit beyond the range, storing nothing and wrapping no number to 32 bits.
import { runBrowserTest, check, Kit, kUser } from './kit.mjs';
import { japaneseSetup } from './japanese.mjs';

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);

  // Every document editor refuses the huge amounts, drafts too; nothing is stored.
  const huge = [['99999999999999999999', '1', '品目数量は-10000000000000以上10000000000000以下でなければなりません。'],
                ['1e308', '1', '「品目数量」は数字でなければなりません'],
                ['inf', '1', '「品目数量」は数字でなければなりません'],
                ['nan', '1', '「品目数量」は数字でなければなりません'],
                ['1', 'inf', '「品目単価」は数字でなければなりません'],
                ['1000000000', '10000000000', '金額は-10000000000000以上10000000000000以下でなければなりません。']];
  for (const [editor, table] of [['invoiceprop', 'Invoices'], ['quoteprop', 'Quotes'], ['orderprop', 'Orders'],
                                 ['creditnoteprop', 'CreditNotes']]) {
    for (const [qty, price, text] of huge) {
      for (const submit of ['記録', '下書きとして保存']) {
        await page.goto(`${kit.base}/${editor}`);
        const id = await page.locator('input[name="id"]').inputValue();
        const before = kit.snapshot();
        const reply = await kit.post(page, editor, {
          id, csrftoken: await kit.token(page), submit, 109: 'A社', 213: '2024-03-01', 117: '30', 138: '0',
          iRowLength: '1', 400: qty, 401: 'FD', 402: '弁当', 403: price, 404: '0', 405: '0$デフォルト' });
        check(reply.text.includes(text), `${editor} "${submit}" with ${qty} x ${price}: "${text}"`);
        const stored = Kit.changes(before, kit.snapshot()).filter((f) => f.startsWith(`${table}/`));
        check(stored.length === 0, `${editor}: nothing recorded (${stored})`);
      }
    }
  }

  // Days of credit beyond the range are refused on drafts too, never wrapped to 32 bits.
  for (const [editor, drafts] of [['invoiceprop', 'InvoicesDrafts'], ['orderprop', 'OrdersDrafts']]) {
    for (const submit of ['記録', '下書きとして保存']) {
      await page.goto(`${kit.base}/${editor}`);
      const id = await page.locator('input[name="id"]').inputValue();
      const reply = await kit.post(page, editor, {
        id, csrftoken: await kit.token(page), submit, 109: 'A社', 213: '2024-03-01', 117: '99999999999', 138: '0',
        iRowLength: '1', 400: '1', 401: 'FD', 402: '弁当', 403: '100', 404: '0', 405: '0$デフォルト' });
      check(reply.text.includes('日数には0から9999までの整数を入力してください。'), `${editor} "${submit}": the days are refused`);
      const days = kit.record('', drafts, id)?.PaymentTermsDays;
      check(days === undefined || Number(days) <= 9999, `${editor} "${submit}": the draft keeps no wrapped days (${days})`);
    }
  }
}, { setup: japaneseSetup });
