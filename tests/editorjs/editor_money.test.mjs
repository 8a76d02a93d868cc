// The editor script's money texts and line totals over the shared vector file
// (run by "node --test"; the C++ money tests read the same file).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const script = fs.readFileSync(path.join(here, '../../app/webpages/assets/editor.js'), 'utf8');

// The vector file as groups: one business format and its cases.
function groups() {
  const out = [];
  for (const line of fs.readFileSync(path.join(here, 'money_vectors.tsv'), 'utf8').split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    const f = line.split('\t');
    if (f[0] === 'format') out.push({ format: f.slice(1), cases: [] });
    else out[out.length - 1].cases.push(f);
  }
  return out;
}

// The script in a context holding the variables the page writes for this format.
function editorFor([decimal, thousands, symbol, order, digits]) {
  const context = vm.createContext({
    cDecimalCharacter: decimal, szThousandsSymbol: thousands, szCurrencySymbol: symbol,
    iCurrencyOrder: Number(order), iCurrencyDigits: Number(digits), iNumberOfDigitsAfterDecimalPoint: 2,
  });
  vm.runInContext(script, context);
  return context;
}

for (const { format, cases } of groups()) {
  const editor = editorFor(format);
  const name = `${format[2]} with ${format[4]} digits`;
  test(`${name}: amounts as text`, () => {
    for (const [, amount, extra, text] of cases.filter((c) => c[0] === 'text'))
      assert.equal(editor.LLocaleFormatCurrencyToText(Number(amount), Number(extra)), text, `${amount} (+${extra})`);
  });
  test(`${name}: typed text as amounts`, () => {
    for (const [, text, amount, extra] of cases.filter((c) => c[0] === 'parse')) {
      assert.equal(editor.LLocaleFormatTextToCurrency(text), Number(amount), text);
      assert.equal(editor.LFormatGetCurrencyExtraDigitsFromText(text), Number(extra), `${text} extra digits`);
    }
  });
  test(`${name}: line totals`, () => {
    for (const [, qty, unit, discount, extra, total] of cases.filter((c) => c[0] === 'line'))
      assert.equal(editor.calcLineTotal(Number(qty), Number(unit), Number(discount), Number(extra)), Number(total),
                   `${qty} x ${unit} less ${discount}% (+${extra})`);
  });
}

// What the input method types: full-width digits and separators count as half-width,
// and a quantity that does not read is told apart from one that does.
test('full-width quantities and the quantity check', () => {
  const editor = editorFor(['.', ',', '¥', '0', '0']);
  assert.equal(editor.LLocaleFormatTextToFloat('１０'), 10);
  assert.equal(editor.LLocaleFormatTextToFloat('　１，０００．５　'), 1000.5);
  for (const good of ['１０', '1,000', ' 2.5 ', '', '-1']) assert.equal(editor.LIsQuantityText(good), true, good);
  for (const bad of ['abc', '1e20', '３ｘ', '1.2.3']) assert.equal(editor.LIsQuantityText(bad), false, bad);
  assert.equal(editor.IsCurrency('１０００'), true);
});
