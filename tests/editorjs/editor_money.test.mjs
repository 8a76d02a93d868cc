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
  test(`${name}: typed texts read whole, as the server reads them`, () => {
    const readers = {
      amount: (t) => { const r = editor.LTypedAmountRead(t); return [r.read, r.amount, r.digits]; },
      money: (t) => { const r = editor.LTypedMoneyRead(t); return [r.read, r.amount, Number(format[4])]; },
      number: (t) => { const r = editor.LTypedNumberRead(t); return [r.read, r.value]; },
    };
    for (const [, kind, text, read, value, digits] of cases.filter((c) => c[0] === 'typed')) {
      const [gotRead, gotValue, gotDigits] = readers[kind](text);
      assert.equal(gotRead, read, `${kind} "${text}"`);
      if (read !== 'ok') continue;
      assert.equal(String(gotValue), value, `${kind} "${text}" value`);
      if (digits !== undefined) assert.equal(gotDigits, Number(digits), `${kind} "${text}" digits`);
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
  assert.equal(editor.LLocaleFormatTextToFloat('1,5'), 0, 'a separator out of place is no 15');
  assert.equal(editor.LLocaleFormatPercentagesToFloat('１２．５％'), 12.5);
  const reads = (text) => ['ok', 'empty'].includes(editor.LTypedNumberRead(text).read);
  for (const good of ['１０', '1,000', ' 2.5 ', '', '-1']) assert.equal(reads(good), true, good);
  for (const bad of ['abc', '1e20', '３ｘ', '1.2.3']) assert.equal(reads(bad), false, bad);
  assert.equal(editor.IsCurrency('１０００'), true);
});

// What leaving a price or the shipping cost does: a text that reads is written as the
// business writes it; any other is refused with the field's message and left as typed.
test('prices and shipping left by the user', () => {
  const cases = [
    // format, field, typed, refusal ('' when it reads), text after
    ['yen', 'price', '12a0', '正しい単価を入力してください。', '12a0'],
    ['yen', 'price', '1e3', '正しい単価を入力してください。', '1e3'],
    ['yen', 'price', '1.5', '正しい単価を入力してください。', '1.5'],
    ['yen', 'price', 'abc', '正しい単価を入力してください。', 'abc'],
    ['yen', 'price', '-', '正しい単価を入力してください。', '-'],
    ['yen', 'price', '99999999999999', '品目単価は-10000000000000以上10000000000000以下でなければなりません。', '99999999999999'],
    ['yen', 'price', '１２００', '', '¥1,200'],
    ['yen', 'price', '1,50', '正しい単価を入力してください。', '1,50'],
    ['yen', 'price', '1,500', '', '¥1,500'],
    ['yen', 'price', '', '', ''],
    ['dollar', 'price', '1.5', '', '$1.50'],
    ['dollar', 'price', '1.23456', '', '$1.23456'],
    ['yen', 'shipping', '1.5', 'shipping', '1.5'],
    ['yen', 'shipping', '12a0', 'shipping', '12a0'],
    ['yen', 'shipping', '-5', '負の数を送料に使用することはできません。', '-5'],
    ['yen', 'shipping', '1,5', 'shipping', '1,5'],
    ['yen', 'shipping', '１，５００', '', '¥1,500'],
    ['yen', 'shipping', '', 'shipping', ''],
    ['yen', 'shipping', '300', '', '¥300'],
    ['dollar', 'shipping', '1.505', 'shipping', '1.505'],
    ['dollar', 'shipping', '1.5', '', '$1.50'],
  ];
  const editors = { yen: editorFor(['.', ',', '¥', '0', '0']), dollar: editorFor(['.', ',', '$', '0', '2']) };
  const shippingRefusal = '正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。';
  for (const [format, field, typed, refusal, after] of cases) {
    const editor = editors[format];
    let got;
    if (field === 'price') {
      const read = editor.LPriceField(typed, '正しい単価を入力してください。', '品目単価');
      got = [read.refusal, read.text];
    } else {
      const message = editor.LShippingRefusal(typed);
      got = [message, message ? typed : editor.LLocaleFormatCurrencyToText(editor.LTypedMoneyRead(typed).amount, 0)];
    }
    assert.deepEqual(got, [refusal === 'shipping' ? shippingRefusal : refusal, after], `${format} ${field} "${typed}"`);
  }
});

// The user reads Japanese: no message of the pages' scripts is left in another language.
test('every message of the scripts is Japanese', () => {
  const folder = path.join(here, '../../app/webpages/assets');
  const scripts = fs.readdirSync(folder).filter((name) => name.endsWith('.js'));
  assert.ok(scripts.includes('editor.js'), 'the scripts are found');
  let messages = 0;
  for (const name of scripts) {
    const text = fs.readFileSync(path.join(folder, name), 'utf8');
    for (const m of text.matchAll(/(?:alert|confirm|prompt)\(\s*(['"])((?:(?!\1).)*)\1/g)) {
      messages++;
      assert.match(m[2], /[\u3000-\u30ff\u4e00-\u9fff]/, `${name}: ${m[2]}`);
    }
    // Nor a sentence in English anywhere, whatever shows it.
    const english = [...text.matchAll(/(['"])([A-Z][a-z]+(?: [a-z]+){2,}(?:(?!\1).)*)\1/g)].map((m) => `${name}: ${m[2]}`);
    assert.deepEqual(english, []);
  }
  assert.ok(messages > 0, 'the messages are found');
});

// Leaving a row's unit value in a page of fields: a discount row's amount above 0 is told
// and the field gets back the value it last took (never a slip left as typed); an item
// row takes any amount that reads.
test('a discount row takes money off, never charges', () => {
  const fields = {};
  const told = [];
  const context = vm.createContext({
    cDecimalCharacter: '.', szThousandsSymbol: ',', szCurrencySymbol: '¥', iCurrencyOrder: 0, iCurrencyDigits: 0,
    iNumberOfDigitsAfterDecimalPoint: 2, bDontShowDiscountColumn: true, szDiscountText: '割引',
    document: { getElementById: (id) => fields[id] || null },
    alert: (text) => told.push(text), generateRequestTax: () => {},
  });
  vm.runInContext(script, context);
  const row = (base, code, price) => {
    for (const [offset, value] of [[0, '1'], [1, code], [2, code], [3, price], [4, '0.00%'], [6, '']])
      fields[String(base + offset)] = { id: String(base + offset), value, defaultValue: value };
  };
  row(400, '割引', '¥0');
  row(410, 'NOTE', '¥500');
  const refusal = '適切な値を入力してください。割引は負の値にする必要があります';
  const cases = [
    // row, typed, told, shown after, line total after
    [400, '1500', refusal, '¥0', '¥0'],
    [400, '-1500', '', '-¥1,500', '-¥1,500'],
    [400, '￥１，５００', refusal, '-¥1,500', '-¥1,500'],
    [400, '1,500円', refusal, '-¥1,500', '-¥1,500'],
    [400, 'abc', '正しい単価を入力してください。', 'abc', ''],
    [400, '1500', refusal, '-¥1,500', '-¥1,500'],
    [400, '0', '', '¥0', '¥0'],
    [410, '1500', '', '¥1,500', '¥1,500'],
  ];
  for (const [base, typed, message, after, total] of cases) {
    told.length = 0;
    fields[String(base + 3)].value = typed;
    context.doUnitValueChange(fields[String(base + 3)]);
    assert.deepEqual([told.join(), fields[String(base + 3)].value, fields[String(base + 6)].value],
                     [message, after, total], `${base} "${typed}"`);
  }
});
