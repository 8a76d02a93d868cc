// Typed amounts posted without the page's script: every money and number field the pages
// post refuses a text that does not read whole as an amount of the business's currency
// and stores nothing; the same forms with numbers that read, grouped as the business
// groups thousands or typed with the yen as a Japanese keyboard gives it, store 1500.
// (typed_amounts types the same texts into the pages.)
import { runBrowserTest, check, Kit, kUser } from './kit.mjs';
import { setup, kSlips, kShippingMessage, kItemPriceMessage, kYenTexts } from './typedamounts.mjs';

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);

  // The same texts posted without the page's script: every money and number field the
  // pages post is refused by the server, and nothing is stored. Each post carries the
  // page's own hidden fields (its draft, digest and one-time form id) as the form would.
  const token = await kit.token(page);
  const row = { 400: '1', 401: 'NOTE', 402: 'ノート', 403: '500', 404: '0', 405: '0$デフォルト' };
  const form = { 109: 'A社', 115: '1$売掛け（日数）', 117: '30', 138: '0', 213: '2024-03-01', 123: '0$デフォルト',
                215: '0$無し', iRowLength: '1', iDiscountFixed: '-2', submit: '記録', ...row };
  // A second row holding the document's percentage discount.
  const discounted = { ...form, iRowLength: '2', iDiscountFixed: '2', 410: '1', 411: '割引', 412: '割引', 413: '0',
                       414: '10', 415: '0$デフォルト' };
  const item = { 101: 'NOTE', 102: 'ノート', 103: '500', 301: '1', 302: '5', 303: '10', 304: '2', submit: '変更を保存' };
  const customer = { 2001: 'A社', 4003: '1', 4004: '30', 5001: '0', submit: '変更を保存' };
  const payment = { 1001: '2024-03-01', 1002: '100', 1005: '1$A社', 1004: '', 1003: '0$現金', submit: '記録' };
  const kDays = '日数には0から9999までの整数を入力してください。';
  const kDiscount = '割引率は100以下の正の数でなければなりません。';
  const kAmount = '金額を正しく入力してください。';
  const posts = [];
  const add = (path, base, fields, message, query) => posts.push({ path, base, fields, message, query });
  for (const slip of kSlips) {
    add('invoiceprop', form, { 403: slip }, '「品目単価」は数字でなければなりません');
    add('invoiceprop', form, { 138: slip }, kShippingMessage);
    // A discount or a stock figure of 1.5 is one.
    if (slip !== '1.5') {
      add('invoiceprop', form, { 404: slip }, kDiscount);
      add('invoiceprop', discounted, { 414: slip }, kDiscount);
      add('itemprop', item, { 302: slip }, '数量には正の数を入力してください。', 'id=NOTE');
      add('itemprop', item, { 303: slip }, '数量には正数を入力してください。', 'id=NOTE');
      add('itemprop', item, { 304: slip }, '数量には正の数を入力してください。', 'id=NOTE');
    }
    add('itemprop', item, { 103: slip }, kItemPriceMessage, 'id=NOTE');
    for (const editor of ['invoiceprop', 'orderprop']) add(editor, form, { 117: slip }, kDays);
    add('customerprop', customer, { 4004: slip }, slip === '-' ? '負の数字は入力できません。正数を入力してください。' : kDays,
        'id=A社');
    add('customerprop', customer, { 5001: slip }, kAmount, 'id=A社');
    add('paymentprop', payment, { 1002: slip }, kAmount);
  }
  for (const slip of ['12a0', '1e3', 'abc', '1,5', '1,50'])
    add('invoiceprop', form, { 400: slip }, '「品目数量」は数字でなければなりません');
  // A yen mark makes no slip an amount.
  for (const slip of ['￥1,5', '1,50円', '12a0円'])
    add('paymentprop', payment, { 1002: slip }, kAmount);
  add('invoiceprop', form, { 403: '￥1,5' }, '「品目単価」は数字でなければなりません');
  add('invoiceprop', form, { 138: '1,50円' }, kShippingMessage);
  // A quantity is no amount of yen.
  add('invoiceprop', form, { 400: '1,500円' }, '「品目数量」は数字でなければなりません');
  for (const editor of ['quoteprop', 'orderprop', 'creditnoteprop']) {
    add(editor, form, { 403: '12a0' }, '「品目単価」は数字でなければなりません');
    add(editor, form, { 400: '1e3' }, '「品目数量」は数字でなければなりません');
    add(editor, form, { 404: 'abc' }, kDiscount);
  }
  // A draft keeps what reads, never a slip.
  add('invoiceprop', form, { 403: '12a0', submit: '下書きとして保存' }, '「品目単価」は数字でなければなりません');
  add('invoiceprop', form, { 138: '1e3', submit: '下書きとして保存' }, kShippingMessage);
  add('invoiceprop', form, { 138: '-5' }, '負の数を送料に使用することはできません。');
  // The form as the page holds it, with fields over it, posted raw: the files it changed.
  const postRaw = async (path, query, fields) => {
    const target = `${path}${query ? '?' + query : ''}`;
    await page.goto(`${kit.base}/${target}`);
    const hidden = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('input[type="hidden"]')]
      .filter((input) => input.name).map((input) => [input.name, input.value])));
    const before = kit.snapshot();
    const reply = await kit.post(page, target, { ...hidden, ...fields, csrftoken: token });
    return { reply, changed: Kit.changes(before, kit.snapshot()) };
  };
  for (const { path, base, fields, message, query } of posts) {
    const { reply, changed } = await postRaw(path, query, { ...base, ...fields });
    const what = `${path}${query ? '?' + query : ''} ${JSON.stringify(fields)}`;
    check(reply.text.includes(message), `${what}: refused with "${message}"`);
    check(changed.length === 0, `${what}: nothing is stored (${changed})`);
  }
  // Each form as posted above but with numbers that read is stored: the refusals were the slips'.
  for (const [path, base, query, table] of [['invoiceprop', form, '', 'Invoices'], ['invoiceprop', discounted, '', 'Invoices'],
    ['orderprop', form, '', 'Orders'], ['itemprop', item, 'id=NOTE', 'Items'], ['customerprop', customer, 'id=A社', 'Customers'],
    ['paymentprop', payment, '', 'Payments']]) {
    const { changed } = await postRaw(path, query, base);
    check(changed.some((name) => name.startsWith(`${table}/`)), `${path} with numbers that read stores ${table} (${changed})`);
  }
  // Grouped as the business groups thousands, typed or from an input method: every money
  // and quantity field posted stores 1500.
  const reads = [
    { path: 'invoiceprop', base: form, id: 400, table: 'Invoices', key: 'Item1Qty', stored: '1500.000000' },
    { path: 'invoiceprop', base: form, id: 403, table: 'Invoices', key: 'Item1UnitValue', stored: '1500', money: true },
    { path: 'invoiceprop', base: form, id: 138, table: 'Invoices', key: 'ShippingCosts', stored: '1500', money: true },
    { path: 'orderprop', base: form, id: 403, table: 'Orders', key: 'Item1UnitValue', stored: '1500', money: true },
    { path: 'itemprop', base: item, id: 103, query: 'id=NOTE', table: 'Items', record: 'NOTE', key: 'Value',
      stored: '1500', money: true },
    { path: 'itemprop', base: item, id: 302, query: 'id=NOTE', table: 'Items', record: 'NOTE', key: 'Quantity',
      stored: '1500.000000' },
    { path: 'paymentprop', base: payment, id: 1002, table: 'Payments', key: 'Amount', stored: '1500', money: true },
    { path: 'customerprop', base: customer, id: 5001, query: 'id=A社', table: 'Customers', record: 'A社',
      key: 'OpeningBalance', stored: '1500', money: true },
  ];
  for (const typed of ['1,500', ...kYenTexts]) {
    const yen = /[￥円]/.test(typed);
    for (const { path, base, id, query, table, record: known, key, stored, money } of reads) {
      if (yen && !money) continue;
      const { changed } = await postRaw(path, query, { ...base, [id]: typed });
      // A new document's number from the file it was written to.
      const file = changed.find((name) => name.startsWith(`${table}/`));
      const name = known || (file && file.slice(table.length + 1, -'.dat'.length));
      const record = name ? kit.record('', table, name) : null;
      check(record && record[key] === stored, `${path} ${id} "${typed}" stores ${key}=${stored} (${record && record[key]})`);
    }
  }
}, { setup });
