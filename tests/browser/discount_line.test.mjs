// A percentage discount row ("低率割引") over awkward amounts at both rates, with untaxed
// rows and shipping, typed into the invoice editor as a user types: the row shows what
// the totals take off (the percentage of the rows' sum, cut toward zero), so the rows'
// totals add up to the live 小計, and recording stores the row and totals the page
// showed.
import { runBrowserTest, standardHome, yenTwoRates, check, kUser } from './kit.mjs';
import { chooseCustomer, press } from './editorkit.mjs';

const setup = [
  ...standardHome(),
  ...yenTwoRates(),
  ['record', '', 'Customers', 'A社', 'Balance=0'],
];

const k10 = '消費税(10%)', k8 = '消費税(8%)', none = '無し';
// The awkward cases of the windows' and PDF's tests that a yen page takes as typed.
const cases = [
  { what: 'halves at both rates', percent: '10', shipping: '500', shippingTax: k10,
    rows: [['1', 'A-1005', '1005', k10], ['1', 'B-1005', '1005', k10], ['1', 'C-1005', '1005', k8],
           ['1', 'D-999', '999', none]] },
  { what: 'fractional quantities at 8 %', percent: '8',
    rows: [['0.5', 'E-333', '333', k10], ['3', 'F-1234', '1234', k8], ['7', 'G-99', '99', none]] },
  { what: 'many small lines', percent: '7', shipping: '250', shippingTax: none,
    rows: [['1', 'K1', '9', k10], ['1', 'K2', '9', k10], ['1', 'K3', '9', k10], ['1', 'K4', '9', k10],
           ['1', 'K5', '9', k10], ['1', 'K6', '19', k8], ['1', 'K7', '19', k8], ['1', 'K8', '95', none],
           ['1', 'K9', '95', none]] },
  { what: 'line discounts applied', percent: '10', shipping: '880', shippingTax: k10, lineDiscounts: true,
    rows: [['3', 'RACK-900', '5000', k10, '10'], ['7', 'TEA-50', '333', k8, '15'], ['2', 'L-1001', '1001', none, '5']] },
  // 10 % of ¥7,032 is cut once from the sum: −¥703, though each rate's part alone would
  // lose a yen (314.5 and 388.7).
  { what: '7,032 over both rates', percent: '10', row: -703,
    rows: [['1', 'S-3145', '3145', k10], ['1', 'T-3887', '3887', k8]] },
];

const money = (text) => Number(String(text).replace(/[^\d-]/g, '')) || 0;

// Clicks the field, types the text over what it holds and leaves it with Tab.
async function typeInto(page, id, text) {
  const field = page.locator(`[id="${id}"]`);
  await field.click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
  await page.keyboard.press('Tab');
}

// Leaves a field as typed and waits until the live totals it asks for, and every request
// before it, have been answered (an earlier answer may come last; the page shows the
// latest request's).
async function typeAndTotal(page, id, text) {
  const sent = await page.evaluate(() => window.totalsSent);
  await typeInto(page, id, text);
  await page.waitForFunction((before) => window.totalsSent > before && window.totalsAnswered === window.totalsSent,
                             sent, { timeout: 60000 });
}

runBrowserTest(async (kit) => {
  const { page } = await kit.logOn(kUser);
  await page.addInitScript(() => {
    window.totalsSent = 0;
    window.totalsAnswered = 0;
    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
      window.totalsSent++;
      this.addEventListener('loadend', () => { window.totalsAnswered++; });
      return send.apply(this, args);
    };
  });
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });
  let number = 10000;
  for (const c of cases) {
    kit.helper([['record', '', 'Misc', 'Options', `DontShowDiscountColumn=${c.lineDiscounts ? 0 : 1}`]]);
    await page.goto(`${kit.base}/invoiceprop?type=recorded`);
    await page.waitForLoadState('load');
    await chooseCustomer(page, 'A社');
    for (let r = 0; r < c.rows.length; r++) {
      const [qty, code, price, tax, discount] = c.rows[r];
      const base = 400 + 10 * r;
      await page.locator('button', { hasText: '品目を追加' }).click();
      await page.locator(`[id="${base}"]`).waitFor();
      await typeInto(page, base + 1, code);
      await typeInto(page, base + 2, code);
      await page.locator(`[id="${base + 5}"]`).selectOption({ label: tax });
      if (discount) await typeInto(page, base + 4, discount);
      await typeInto(page, base + 3, price);
      await typeAndTotal(page, base, qty);
    }
    // The percentage row, its rate typed into its discount cell.
    const fixed = 400 + 10 * c.rows.length;
    await page.locator('button', { hasText: '低率割引' }).click();
    await page.locator(`[id="${fixed}"]`).waitFor();
    await typeAndTotal(page, fixed + 4, c.percent);
    if (c.row) {
      const row = await page.locator(`[id="${fixed + 3}"]`).inputValue();
      check(money(row) === c.row, `${c.what}: the percentage row is ${row}`);
    }
    if (c.shipping) {
      await page.locator('[id="215"]').selectOption({ label: c.shippingTax });
      await typeAndTotal(page, 138, c.shipping);
    }
    // A row changed after it: the percentage row follows.
    await typeAndTotal(page, 400, String(Number(c.rows[0][0]) + 1));

    const shown = await page.evaluate((last) => {
      const rows = [];
      for (let base = 400; base <= last; base += 10) rows.push(document.getElementById(String(base + 6)).value);
      return { rows, price: document.getElementById(String(last + 3)).value,
               subtotal: document.getElementById('textst').innerText, total: document.getElementById('textt').innerText };
    }, fixed);
    const sum = shown.rows.reduce((s, t) => s + money(t), 0);
    check(sum === money(shown.subtotal) && money(shown.price) === money(shown.rows.at(-1)) && money(shown.price) < 0,
          `${c.what}: the rows ${shown.rows.join(' ')} add up to ${shown.subtotal}`);

    await Promise.all([page.waitForURL(/\/invoicelist|invoiceitemssave/), press(page, '記録')]);
    const stored = kit.record('', 'Invoices', String(number++));
    const n = Number(stored && stored.ItemCount);
    let lines = 0;
    for (let i = 1; i <= n; i++) {
      const own = c.lineDiscounts && i < n ? Number(stored[`Item${i}Discount`] || 0) : 0;
      const digits = Number(stored[`Item${i}UnitValueDigits`] || 0);
      const raw = Number(stored[`Item${i}Qty`]) * Number(stored[`Item${i}UnitValue`]) * (100 - own) / 100 / 10 ** digits;
      lines += Math.floor(raw + 0.5);
    }
    let taxes = 0;
    for (let i = 1; i <= Number(stored && stored.TaxAmountCount); i++) taxes += Number(stored[`TaxAmount${i}`]);
    const subtotal = Number(stored && stored.Total) - Number(stored && stored.ShippingCosts || 0) - taxes;
    check(stored && Number(stored.Total) === money(shown.total) && subtotal === money(shown.subtotal) &&
          lines === subtotal && Number(stored[`Item${n}UnitValue`]) === money(shown.price),
          `${c.what}: recorded as shown, its lines add up to ${subtotal} (${JSON.stringify(stored)})`);
  }
  check(dialogs.length === 0, `no message on the way (${dialogs})`);
}, { setup });
