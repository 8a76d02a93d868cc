// Amounts of a thousand billion yen with a 7 % discount row at both rates, in the print
// views of an invoice, a quote and an order in a narrow window: every amount stays on
// one line, where the browser broke the discount row's "-¥70,595,432,022" after its
// sign, and the totals are the stored ones.
import { runBrowserTest, standardHome, yenTwoRates, check, kUser } from './kit.mjs';

// 999 x 999,999,999 at 10 % and 77 x 123,456,789 at 8 %, 7 % off each, cut toward zero.
const rows = [
  'ItemCount=3', 'FixedPercentageDiscountItem=3', 'IsTaxInclusive=0', 'UseOldTaxRates=0', 'TaxRate=0',
  'Item1Code=RACK-1800-SUS-6',
  'Item1Description=業務用ステンレス製ラック（幅1800mm・六段・キャスター付き・耐荷重500kg）設置作業一式', 'Item1Qty=999',
  'Item1UnitValue=999999999', 'Item1UnitValueDigits=0', 'Item1Discount=0', 'Item1TaxName=消費税(10%)',
  'Item1TaxRate=10.000000/0.000000/0', 'Item1VATAmount=99899999900',
  'Item2Code=BENTO-DELUXE-77',
  'Item2Description=特製幕の内弁当（国産食材使用・季節の副菜八品入り）', 'Item2Qty=77', 'Item2UnitValue=123456789',
  'Item2UnitValueDigits=0', 'Item2Discount=0', 'Item2TaxName=消費税(8%)', 'Item2TaxRate=8.000000/0.000000/0',
  'Item2VATAmount=760493820',
  'Item3Code=割引', 'Item3Description=割引', 'Item3Qty=1', 'Item3UnitValue=-70595432022', 'Item3UnitValueDigits=0',
  'Item3Discount=7', 'Item3TaxName=無し', 'Item3CombinedTaxName=無し', 'Item3TaxRate=0.000000/0.000000/0',
  'Item3VATAmount=0', 'Item3VATPercentage=0',
  'Total=1031524998892', 'TaxAmountCount=2', 'TaxAmountName1=消費税(10%)', 'TaxAmount1=92906999907',
  'TaxAmountName2=消費税(8%)', 'TaxAmount2=707259253',
];

const setup = [
  ...standardHome(),
  ...yenTwoRates(),
  ['record', '', 'Customers', 'A社', 'Balance=1031524998892'],
  ['record', '', 'Invoices', 'I1', 'Customer=A社', 'Date=2026-12-01', 'IsDraft=0', ...rows],
  ['record', '', 'Quotes', 'Q1', 'Customer=A社', 'Date=2026-12-01', 'IsDraft=0', ...rows],
  ['record', '', 'Orders', 'O1', 'Customer=A社', 'Date=2026-12-01', 'IsDraft=0', ...rows],
];

const amounts = ['¥999,999,999', '¥998,999,999,001', '¥123,456,789', '¥9,506,172,753', '-¥70,595,432,022',
                 '¥937,910,739,732', '¥92,906,999,907', '¥707,259,253', '¥1,031,524,998,892'];

runBrowserTest(async (kit) => {
  const { context, page } = await kit.logOn(kUser);
  await page.setViewportSize({ width: 800, height: 900 });
  for (const view of ['invoiceprintview?type=recorded&key=I1', 'quoteprintview?type=recorded&key=Q1',
                      'orderprintview?type=recorded&key=O1']) {
    await page.goto(`${kit.base}/${view}`);
    await page.waitForLoadState('load');
    // Each text holding an amount, with the lines it takes.
    const cells = await page.evaluate(() => {
      const found = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!/¥/.test(node.textContent)) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
        found.push({ text: node.textContent.replace(/\s/g, ''), lines: lines.size });
      }
      return found;
    });
    const broken = cells.filter((c) => c.lines > 1);
    check(broken.length === 0, `${view}: every amount on one line (${JSON.stringify(broken)})`);
    const shown = cells.map((c) => c.text);
    const missing = amounts.filter((a) => !shown.includes(a));
    check(missing.length === 0, `${view}: shows ${amounts.join(' ')} (missing ${missing}; cells ${shown})`);
  }
  await context.close();
}, { setup });
