// The live totals asked for by a raw client with the session's token, each case then
// recorded with the same rows: the stored total and tax rows are what the reply showed.
// Then two browsers record new invoices for one customer at once.
import { runBrowserTest, standardHome, check, kUser } from './kit.mjs';
import { chooseCustomer } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ['record', '', 'Misc', 'Options', 'Init=1', 'CurrencySymbol=¥', 'CurrencyDigits=0', 'CurrencyOrder=0',
   'DecimalSymbol=.', 'ThousandsSymbol=,', 'CountryCode=JP'],
  ['record', '', 'Misc', 'Tax', 'TaxSystem=1', 'TaxName1=消費税', 'TaxRate1=10', 'DefaultRate=1', 'TaxInclusive=0'],
  ['record', '', 'Customers', 'A社', 'Balance=0'],
];

// The reply as name=value pairs in order.
function pairs(text) {
  return text.trim().split('&').filter((p) => p.includes('=')).map((p) => [p.slice(0, p.indexOf('=')), p.slice(p.indexOf('=') + 1)]);
}

// The editor form of rows [{ qty, price, discount }] with the tax choice and the
// fixed-discount row (1-based, or -2).
function form(rows, { taxChoice = 0, fixed = -2 } = {}) {
  const fields = { 109: 'A社', 115: '1$売掛け（日数）', 117: '30', 138: '0', 213: '2024-03-01',
                   123: `${taxChoice}$${taxChoice ? '非課税' : 'デフォルト'}`, 215: '0$無し',
                   iRowLength: String(rows.length), iDiscountFixed: String(fixed), submit: '記録' };
  rows.forEach((r, i) => {
    const base = 400 + 10 * i;
    Object.assign(fields, { [base]: r.qty, [base + 1]: r.code || `X${i}`, [base + 2]: r.code || `item ${i}`,
                            [base + 3]: r.price, [base + 4]: r.discount || '0', [base + 5]: '0$デフォルト' });
  });
  return fields;
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  const cases = [
    { name: 'two rows at 1,000, 10 % exclusive', rows: [{ qty: '1', price: '1,000' }, { qty: '1', price: '1,000' }],
      expect: { textt: '合計：¥2,200', textst: '小計：¥2,000', tax1: '消費税:¥200' } },
    { name: 'inclusive', inclusive: true, rows: [{ qty: '1', price: '1,000' }, { qty: '1', price: '1,000' }],
      expect: { textst: '小計：¥1,818', tax1: '消費税:¥182', textt: '合計：¥2,000' } },
    { name: 'cbtax 1', taxChoice: 1, rows: [{ qty: '2', price: '1,000' }], expect: { textt: '合計：¥2,000' }, noTax: true },
    { name: 'fixed 10 % on 1000 + 500', fixed: 3,
      rows: [{ qty: '1', price: '1,000' }, { qty: '1', price: '500' }, { qty: '1', price: '0', code: '割引', discount: '10' }],
      expect: { fixeddisc: '-¥150', textst: '小計：¥1,350' } },
    { name: 'a price of 1.2345 at 2 currency digits', digits: 2, rows: [{ qty: '1', price: '1.2345' }],
      expect: { textst: '小計：¥1.23' } },
  ];
  for (const c of cases) {
    kit.helper([['record', '', 'Misc', 'Tax', `TaxInclusive=${c.inclusive ? 1 : 0}`],
                ['record', '', 'Misc', 'Options', `CurrencyDigits=${c.digits || 0}`]]);
    await page.goto(`${kit.base}/invoiceprop`);
    const token = await kit.token(page);
    const live = c.rows;
    const body = { reservedpara: '0', csrftoken: token };
    live.forEach((r, i) => Object.assign(body, { [`Qty${i}`]: r.qty, [`UnitValue${i}`]: r.price,
                                                 [`Discount${i}`]: r.discount || '0', [`TaxIndex${i}`]: '0' }));
    const query = `cbtax=${c.taxChoice || 0}&sc=0&cbshtax=0&customer=A%E7%A4%BE&itemcount=${live.length}` +
      `&bDontShowDiscountColumn=true&iDiscountFixed=${c.fixed || -2}`;
    const reply = await kit.post(page, `pdltaxselchange?${query}`, body);
    check(reply.status === 200, `${c.name}: the reply comes`);
    const got = pairs(reply.text);
    const values = Object.fromEntries(got);
    for (const [key, value] of Object.entries(c.expect))
      check(values[key] === value, `${c.name}: "${key}" is ${value} (${values[key]})`);
    const taxes = got.filter(([k]) => /^tax\d+$/.test(k));
    got.forEach(([k], i) => {
      if (/^tax\d+$/.test(k)) check(got[i + 1] && got[i + 1][0] === 'taxcount', `${c.name}: "&taxcount=" follows ${k}`);
    });
    if (c.noTax) check(taxes.length === 0 && !('taxcount' in values), `${c.name}: no tax lines`);

    // The same rows recorded.
    const id = await page.locator('input[name="id"]').inputValue();
    const posted = await kit.post(page, 'invoiceprop', { ...form(c.rows, c), id, csrftoken: token });
    const number = String(10000 + cases.indexOf(c));
    // Codes that are not in the item list go on to the item-saving page.
    check(posted.text.includes(`window.location = 'invoiceitemssave?type=recorded\\x26onok=invoicelist\\x26` +
                               `oncancel=invoicelist\\x26id=${number}'`), `${c.name}: recorded as ${number} (${posted.text})`);
    const stored = kit.record('', 'Invoices', number);
    const money = (text) => Number(text.replace(/[^\d-]/g, ''));
    check(stored && money(values.textt) === Number(stored.Total), `${c.name}: "Total" ${stored && stored.Total} is the reply's`);
    // Rows at 0 (the discount line's "無し") are stored but not shown.
    const storedTaxes = [];
    for (let n = 1; n <= Number(stored.TaxAmountCount || 0); n++)
      if (Number(stored[`TaxAmount${n}`])) storedTaxes.push(`${stored[`TaxAmountName${n}`]}:${stored[`TaxAmount${n}`]}`);
    const shownTaxes = taxes.map(([, line]) => `${line.split(':')[0]}:${money(line.split(':')[1])}`);
    check(storedTaxes.join() === shownTaxes.join(), `${c.name}: the stored tax rows are the lines shown (${storedTaxes})`);
  }

  // Two browsers record new invoices for one customer at once.
  kit.helper([['record', '', 'Misc', 'Options', 'CurrencyDigits=0']]);
  const other = await kit.logOn(kUser);
  await page.goto(`${kit.base}/invoiceprop`);
  await other.page.goto(`${kit.base}/invoiceprop`);
  const posts = [];
  for (const [p, qty] of [[page, '1'], [other.page, '2']]) {
    const id = await p.locator('input[name="id"]').inputValue();
    posts.push(kit.post(p, 'invoiceprop', { ...form([{ qty, price: '1,000' }]), id, csrftoken: await kit.token(p) }));
  }
  await Promise.all(posts);
  const a = kit.record('', 'Invoices', '10005'), b = kit.record('', 'Invoices', '10006');
  check(a && b && a.Total !== b.Total, 'two distinct numbers, one per invoice');
  let sum = 0;
  for (let n = 10000; n <= 10006; n++) {
    const invoice = kit.record('', 'Invoices', String(n));
    if (invoice && invoice.Customer === 'A社') sum += Number(invoice.Total);
  }
  // Invoices less payments and credit notes, of which there are none.
  check(Number(kit.record('', 'Customers', 'A社').Balance) === sum, `"Balance" is the sum of the invoices (${sum})`);

  // Totals asked for one after another come back in the other order (the server answers
  // each on its own thread): the total shown is the last edit's.
  await page.addInitScript(() => {
    window.totalsAnswered = 0;
    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
      this.addEventListener('loadend', () => { window.totalsAnswered++; });
      return send.apply(this, args);
    };
  });
  await page.goto(`${kit.base}/invoiceprop`);
  await chooseCustomer(page, 'A社');
  await page.locator('button', { hasText: '品目を追加' }).click();
  const total = (text) => page.waitForFunction((t) => document.getElementById('textt').innerText.trim() === t, text,
                                               { timeout: 60000 });
  const type = async (id, value) => { await page.locator(`[id="${id}"]`).fill(value); await page.locator(`[id="${id}"]`).blur(); };
  await type(403, '1,000');
  await type(400, '1');
  await total('合計：¥1,100');
  let held = null, heldSeen;
  const seen = new Promise((resolve) => { heldSeen = resolve; });
  await page.route('**/pdltaxselchange*', (route) => {
    if (held) return route.continue();
    held = route;
    heldSeen();
  });
  await type(400, '2');
  await seen;
  await type(400, '3');
  await total('合計：¥3,300');
  const answered = await page.evaluate(() => window.totalsAnswered);
  await held.continue();
  await page.waitForFunction((n) => window.totalsAnswered > n, answered, { timeout: 60000 });
  const shown = await page.evaluate(() => document.getElementById('textt').innerText.trim());
  check(shown === '合計：¥3,300', `an older answer arriving last leaves the last edit's total (${shown})`);
}, { setup });
