// The document editors' item table in the browser: money and number texts in the
// business's format, the rows (add, delete, item choice from the catalogue, line
// totals, stock colouring), the header checks and the exchanges with the server (live
// totals, customer details). The page writes the business's format and catalogue as
// variables before this file runs (cDecimalCharacter, iCurrencyDigits, szCurrencySymbol,
// szThousandsSymbol, iCurrencyOrder, iNumberOfDigitsAfterDecimalPoint, aItems,
// aItemTax, nPrivileges, bSmallScreen); the money functions read only those, so they
// run outside a page too.

String.prototype.padLeft = function(length, fill) {
  var text = String(this);
  while (text.length < length) text = fill + text;
  return text;
};

function trimAll(text) { return String(text == null ? '' : text).replace(/^\s+|\s+$/g, ''); }

function escapeHTML(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

// What a Japanese input method types: full-width digits, signs, separators and marks,
// the ideographic blank and the minus sign read as their half-width forms, as the
// server reads them.
function LHalfWidth(text) {
  return String(text == null ? '' : text).replace(/[\uFF01-\uFF5E]/g, function(c) {
    return String.fromCharCode(c.charCodeAt(0) - 0xFEE0);
  }).replace(/\u3000/g, ' ').replace(/\u2212/g, '-');
}

// A number typed with the business's separators, read whole as the checks read it
// (LTypedNumberRead); a text that is no number reads 0.
function LLocaleFormatTextToFloat(text) {
  var read = LTypedNumberRead(text);
  return read.read == 'ok' ? read.value : 0;
}

function LLocaleFormatPercentagesToFloat(text) {
  var read = LTypedPercentRead(text);
  return read.read == 'ok' ? read.value : 0;
}

function LLocaleFormatFloatToText(value) {
  if (Math.floor(value) == value) return String(value);
  return value.toFixed(iNumberOfDigitsAfterDecimalPoint).replace('.', cDecimalCharacter);
}

// Parts of a typed amount: sign, whole digits and fraction digits (the symbol, separators
// and anything else skipped; at most five fraction digits, as the server reads them).
function LMoneyParts(text) {
  var parts = { negative: false, whole: '', fraction: '' };
  var source = LHalfWidth(text);
  var symbol = String(szCurrencySymbol);
  var inFraction = false;
  for (var i = 0; i < source.length;) {
    if (symbol.length && source.substr(i, symbol.length) == symbol) { i += symbol.length; continue; }
    var c = source.charAt(i++);
    if (c == '-') parts.negative = true;
    else if (c == cDecimalCharacter && !inFraction) inFraction = true;
    else if (c >= '0' && c <= '9') {
      if (!inFraction) parts.whole += c;
      else if (parts.fraction.length < 5) parts.fraction += c;
    }
  }
  return parts;
}

// Fraction digits typed beyond the currency's.
function LFormatGetCurrencyExtraDigitsFromText(text) {
  var extra = LMoneyParts(text).fraction.length - iCurrencyDigits;
  return extra > 0 ? extra : 0;
}

// The amount in units of 10^-(currency digits + extra digits typed), at most 10^13.
function LFormatPriceTextToCurrencyExtraDigits(text) {
  var parts = LMoneyParts(text);
  var digits = Math.max(parts.fraction.length, iCurrencyDigits);
  var whole = parts.whole.length ? parseInt(parts.whole, 10) : 0;
  var fraction = (parts.fraction + '00000000000000000000').substr(0, digits);
  var value = whole * Math.pow(10, digits) + (digits ? parseInt(fraction, 10) : 0);
  if (parts.whole.length > 14 || value > 10000000000000) value = 10000000000000;
  return parts.negative ? -value : value;
}

function LLocaleFormatTextToCurrency(text) { return LFormatPriceTextToCurrencyExtraDigits(text); }

function LFormatMoney(amount, extraDigits, withSymbol) {
  var digits = iCurrencyDigits + (extraDigits > 0 ? extraDigits : 0);
  var negative = amount < 0;
  var magnitude = Math.abs(Math.round(amount));
  var scale = Math.pow(10, digits);
  var whole = String(Math.floor(magnitude / scale));
  var minor = String(magnitude % scale).padLeft(digits, '0');
  var grouped = '';
  for (var i = 0; i < whole.length; i++) {
    if (i && (whole.length - i) % 3 == 0) grouped += szThousandsSymbol;
    grouped += whole.charAt(i);
  }
  var text = negative ? '-' : '';
  if (withSymbol && iCurrencyOrder == 0) text += szCurrencySymbol;
  text += grouped;
  if (digits > 0) text += cDecimalCharacter + minor;
  if (withSymbol && iCurrencyOrder == 1) text += szCurrencySymbol;
  return text;
}

// amount in units of 10^-(currency digits + extraDigits).
function LLocaleFormatCurrencyToText(amount, extraDigits) { return LFormatMoney(amount, extraDigits, true); }
function LLocaleFormatCurrencyToTextNoCurrencySymbol(amount, extraDigits) { return LFormatMoney(amount, extraDigits, false); }

// A number as the decimal it was typed as ({ digits: BigInt, places }), from its
// shortest text; null for one that text gives with an exponent.
function LDecimalOf(x) {
  var text = String(x);
  if (!/^-?[0-9]+(\.[0-9]+)?$/.test(text)) return null;
  var dot = text.indexOf('.');
  return { digits: BigInt(text.replace('.', '')), places: dot < 0 ? 0 : text.length - dot - 1 };
}

// The line total in minor units: a unit value with extraDigits more decimals than the
// currency is scaled back; halves round up, as the server rounds. Worked on the typed
// digits, as the server does, so 0.7 x 45 is 32 (31.5 rounded up), never 31.
function calcLineTotal(qty, unitValue, discount, extraDigits) {
  var q = LDecimalOf(qty), d = LDecimalOf(discount || 0);
  if (!q || !d || !Number.isInteger(unitValue)) {
    var x = unitValue * qty;
    if (discount) x = x * (100 - discount) / 100;
    if (extraDigits > 0) x = x / Math.pow(10, extraDigits);
    return Math.floor(x + 0.5);
  }
  var whole = 100n * 10n ** BigInt(d.places);
  var n = BigInt(unitValue) * q.digits * (whole - d.digits);
  var den = 10n ** BigInt(q.places) * whole * 10n ** BigInt(extraDigits > 0 ? extraDigits : 0);
  var t = n / den, r = n % den;
  if (r < 0n) { t -= 1n; r += den; }
  if (2n * r >= den) t += 1n;
  return Number(t);
}


// --- Typed numbers ----------------------------------------------------------------
// A field's text is read whole, by the rule the server reads it with when the form is
// posted (blanks around it, one sign, the currency symbol once before or after, groups
// of the thousands separator, one decimal mark): a slip such as "12a0" or "1e3" is
// told to the user and left as typed, never read as far as it goes. Results:
// { read: 'ok' | 'empty' | 'nan' | 'range', ... }.

var kTypedNumberLimit = 1e13;
var kTypedAmountLimit = BigInt(10000000000000);
var kTypedAmountDecimalsMax = 5;
var kTypedWholeDigitsMax = 16;

function LTypedIsBlank(c) { return c == ' ' || c == '\t'; }

// The yen as Japanese keyboards type it: the yen sign, its full-width form (the input
// method's yen key) and the backslash of a JIS keyboard's yen key, where the business's
// symbol may stand; "円" after an amount. Only in a business that keeps yen.
var kYenSigns = ['\u00A5', '\uFFE5', '\\'];
var kYenWord = '\u5186';

// The length of the currency mark at s[at] (the server's TypedCurrencyMarkAt), or 0.
function LTypedCurrencyMarkAt(s, at, symbol, after) {
  var starts = function(mark) { return mark.length > 0 && s.substr(at, mark.length) == mark; };
  if (starts(symbol)) return symbol.length;
  if (kYenSigns.indexOf(symbol) < 0 && symbol != kYenWord) return 0;
  for (var i = 0; i < kYenSigns.length; i++) if (starts(kYenSigns[i])) return kYenSigns[i].length;
  return after && starts(kYenWord) ? kYenWord.length : 0;
}

// The sign, whole digits and fraction digits of a typed number (symbol: the currency
// symbol an amount may carry, '' for a plain number).
function LTypedSplit(text, symbol) {
  var s = LHalfWidth(text), p = 0, end = s.length;
  var starts = function(at, prefix) { return prefix.length > 0 && s.substr(at, prefix.length) == prefix; };
  while (p < end && LTypedIsBlank(s.charAt(p))) p++;
  while (end > p && LTypedIsBlank(s.charAt(end - 1))) end--;
  var parts = { read: 'ok', negative: false, whole: '', fraction: '' };
  if (p == end) { parts.read = 'empty'; return parts; }
  symbol = String(symbol);
  var signSeen = false, symbolSeen = false;
  for (;;) {
    var c = s.charAt(p), mark = 0;
    if (!signSeen && (c == '-' || c == '+')) {
      parts.negative = c == '-';
      signSeen = true;
      p++;
    } else if (!symbolSeen && (mark = LTypedCurrencyMarkAt(s, p, symbol, false)) > 0) {
      p += mark;
      symbolSeen = true;
      while (p < end && LTypedIsBlank(s.charAt(p))) p++;
    } else {
      break;
    }
  }
  var group = String(szThousandsSymbol), decimal = String(cDecimalCharacter) || '.';
  var inFraction = false, grouped = false, run = 0;
  while (p < end) {
    var d = s.charAt(p);
    if (d >= '0' && d <= '9') {
      if (inFraction) parts.fraction += d; else { parts.whole += d; run++; }
      p++;
    } else if (!inFraction && starts(p, group)) {
      // Before the decimal mark: a "." grouping thousands is no decimal mark where the
      // decimal symbol is a comma. Only between groups of three digits (the first of
      // one to three): "1,5" is a slip, never 15.
      if (grouped ? run != 3 : (run < 1 || run > 3)) { parts.read = 'nan'; return parts; }
      grouped = true;
      run = 0;
      p += group.length;
    } else if (!inFraction && starts(p, decimal)) {
      p += decimal.length;
      inFraction = true;
    } else if (!inFraction && d == '.') {
      p++;
      inFraction = true;
    } else {
      break;
    }
  }
  if (grouped && run != 3) { parts.read = 'nan'; return parts; }
  while (p < end && LTypedIsBlank(s.charAt(p))) p++;
  if (!symbolSeen && p < end) p += LTypedCurrencyMarkAt(s, p, symbol, true);
  if (p != end || parts.whole.length + parts.fraction.length == 0) { parts.read = 'nan'; return parts; }
  parts.whole = parts.whole.replace(/^0+(?=\d)/, '');
  if (parts.whole.length > kTypedWholeDigitsMax) parts.read = 'range';
  return parts;
}

// A plain number (a quantity or percent): { read, value }.
function LTypedNumberRead(text) {
  var parts = LTypedSplit(text, '');
  if (parts.read != 'ok') return { read: parts.read, value: 0 };
  var value = parseFloat((parts.negative ? '-' : '') + (parts.whole || '0') + '.' + (parts.fraction || '0'));
  if (!isFinite(value) || Math.abs(value) > kTypedNumberLimit) return { read: 'range', value: 0 };
  return { read: 'ok', value: value == 0 ? 0 : value };
}

function LTypedCurrencyDigits() { return Math.min(Math.max(Number(iCurrencyDigits) || 0, 0), 9); }

// An amount as unit prices keep it: { read, amount (a BigInt in units of 10^-digits),
// digits (the typed decimals, at least the currency's, at most five) }. A currency
// without decimals takes no fraction.
function LTypedAmountRead(text) {
  var currencyDigits = LTypedCurrencyDigits();
  var out = { read: 'ok', amount: BigInt(0), digits: currencyDigits };
  var parts = LTypedSplit(text, szCurrencySymbol);
  if (parts.read != 'ok') { out.read = parts.read; return out; }
  var fraction = parts.fraction;
  if (currencyDigits == 0 && /[1-9]/.test(fraction)) { out.read = 'nan'; return out; }
  if (currencyDigits == 0) fraction = '';
  while (fraction.length > kTypedAmountDecimalsMax && fraction.charAt(fraction.length - 1) == '0')
    fraction = fraction.substring(0, fraction.length - 1);
  if (fraction.length > kTypedAmountDecimalsMax) { out.read = 'nan'; return out; }
  out.digits = Math.max(fraction.length, currencyDigits);
  var read = BigInt((parts.whole || '0') + fraction.padEnd(out.digits, '0'));
  if (read > kTypedAmountLimit * BigInt(10) ** BigInt(out.digits - currencyDigits)) { out.read = 'range'; return out; }
  out.amount = parts.negative ? -read : read;
  return out;
}

// An amount in minor units of the currency, as shipping and payments keep it:
// { read, amount (a Number) }; a fraction of a minor unit is no amount.
function LTypedMoneyRead(text) {
  var typed = LTypedAmountRead(text);
  if (typed.read != 'ok') return { read: typed.read, amount: 0 };
  var scale = BigInt(10) ** BigInt(typed.digits - LTypedCurrencyDigits());
  if (typed.amount % scale != BigInt(0)) return { read: 'nan', amount: 0 };
  return { read: 'ok', amount: Number(typed.amount / scale) };
}

// A percent that may end in "%": { read, value }.
function LTypedPercentRead(text) {
  return LTypedNumberRead(LHalfWidth(text).replace(/[ \t]+$/, '').replace(/%$/, ''));
}

// The server's words for a number beyond what records keep.
function LMoneyRangeMessage(subject) {
  return subject + 'は-' + kTypedAmountLimit + '以上' + kTypedAmountLimit + '以下でなければなりません。';
}

function IsNumber(text) { return /^\s*\d+\s*$/.test(LHalfWidth(text)); }
function IsCurrency(text) { return LTypedAmountRead(text).read == 'ok'; }

// How a typed unit price reads: the message that refuses it ('' when it reads or is
// empty) and the price as the business writes it. A price finer than the currency
// beyond the price limit in its own units is left as typed for the server to judge.
function LPriceField(text, notANumber, subject) {
  var typed = LTypedAmountRead(text);
  var out = { refusal: '', text: text, within: true };
  if (typed.read == 'nan') out.refusal = notANumber;
  else if (typed.read == 'range') out.refusal = LMoneyRangeMessage(subject);
  if (typed.read != 'ok') return out;
  if (typed.amount > kTypedAmountLimit || typed.amount < -kTypedAmountLimit) out.within = false;
  else out.text = LLocaleFormatCurrencyToText(Number(typed.amount), typed.digits - LTypedCurrencyDigits());
  return out;
}

// The refusals of a row's fields, as the server words them: '' when the field reads.
function LQuantityRefusal(base) {
  var quantity = LTypedNumberRead(byId(base).value);
  if (quantity.read == 'nan') return '「品目数量」は数字でなければなりません';
  if (quantity.read == 'range') return LMoneyRangeMessage('品目数量');
  if (quantity.value < 0) return 'マイナスの品目数を入力することはできません。';
  var unit = LTypedAmountRead(byId(base + 3).value);
  if (quantity.read == 'empty' && unit.read == 'ok' && unit.amount != BigInt(0)) return '数量には正の数を入力してください。';
  return '';
}

function LUnitValueRefusal(base) { return LPriceField(byId(base + 3).value, '正しい単価を入力してください。', '品目単価').refusal; }

function LDiscountRefusal(base) {
  var discount = byId(base + 4);
  var read = discount ? LTypedPercentRead(discount.value) : { read: 'empty' };
  if (read.read == 'empty' || (read.read == 'ok' && read.value >= 0 && read.value <= 100)) return '';
  return '割引率は100以下の正の数でなければなりません。';
}

function LRowRefusal(base) { return LQuantityRefusal(base) || LUnitValueRefusal(base) || LDiscountRefusal(base); }

// Shipping is charged, never paid out, in minor units of the currency.
function LShippingRefusal(text) {
  var money = LTypedMoneyRead(text);
  if (money.read == 'range') return LMoneyRangeMessage('送料');
  if (money.read != 'ok') return '正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。';
  if (money.amount < 0) return '負の数を送料に使用することはできません。';
  return '';
}

function findTable() { return document.getElementsByClassName('hltbl')[0] || null; }

// --- The item table ---------------------------------------------------------------

var kRowBase = 400;
var kRowIds = 10;

function byId(id) { return document.getElementById(String(id)); }
function rowBaseOf(control) { return kRowBase + Math.floor((parseInt(control.id || control.name, 10) - kRowBase) / kRowIds) * kRowIds; }
function rowCount() { var n = byId('iRowLength'); return n ? parseInt(n.value, 10) || 0 : 0; }
function rowLive(base) { var q = byId(base); return q && q.value != '-1'; }
function isViewOnly() { return typeof nPrivileges != 'undefined' && nPrivileges == 3; }

function itemByCode(code) {
  for (var i = 0; i < aItems.length; i++) if (aItems[i][0].toLowerCase() == String(code).toLowerCase()) return aItems[i];
  return null;
}

function itemByDescription(text) {
  for (var i = 0; i < aItems.length; i++) if (aItems[i][1] == text) return aItems[i];
  return null;
}

function getTotalItemQty(code) {
  var sum = 0;
  for (var r = 0; r < rowCount(); r++) {
    var base = kRowBase + kRowIds * r;
    if (rowLive(base) && byId(base + 1).value.toLowerCase() == String(code).toLowerCase())
      sum += LLocaleFormatTextToFloat(byId(base).value);
  }
  return sum;
}

function doRowColorChange(base) {
  var origin = byId('origid');
  if (origin && origin.value) return;
  var item = itemByCode(byId(base + 1).value);
  var row = byId(base);
  while (row && row.tagName != 'TR') row = row.parentNode;
  if (!row) return;
  var low = item && item[4] > 0 && item[5] - getTotalItemQty(item[0]) < item[4];
  row.style.backgroundColor = low ? '#ff9999' : '';
}

// A row whose fields do not all read shows no line total: what it would be is unknown.
function setLineTotal(base) {
  if (LRowRefusal(base)) {
    byId(base + 6).value = '';
    return;
  }
  var unit = byId(base + 3).value;
  var total = calcLineTotal(LLocaleFormatTextToFloat(byId(base).value), LFormatPriceTextToCurrencyExtraDigits(unit),
                            bDontShowDiscountColumn ? 0 : LLocaleFormatPercentagesToFloat(byId(base + 4).value),
                            LFormatGetCurrencyExtraDigitsFromText(unit));
  byId(base + 6).value = LLocaleFormatCurrencyToText(total, 0);
}

// After a field of the form changed: the page's own checks of what may be recorded.
function retestInput() { if (typeof testInput == 'function') testInput(); }

// A field that does not read is told and left as typed (the submit buttons stay off
// until it reads); one that reads is written as the business writes it.
function doQtyChange(control) {
  var base = rowBaseOf(control);
  var refusal = LQuantityRefusal(base);
  if (refusal) alert(refusal);
  else control.value = trimAll(LHalfWidth(control.value));
  setLineTotal(base);
  doRowColorChange(base);
  retestInput();
  generateRequestTax();
}

// A discount row takes its amount off the document: one above 0 would charge it (the
// server refuses it in the same words).
function LDiscountAmountRefusal(code, text) {
  var typed = LTypedAmountRead(text);
  if (trimAll(code) != szDiscountText || typed.read != 'ok' || typed.amount <= BigInt(0)) return '';
  return '適切な値を入力してください。割引は負の値にする必要があります';
}

// The unit value a field last held that was taken: what the page wrote, until the user
// leaves it with one that reads.
function LKeptUnitValue(field) { return field.lKeptValue !== undefined ? field.lKeptValue : field.defaultValue; }

// Left by the unit value or the discount of a row. A discount row's amount above 0 is
// told and the field gets back the value it kept, as the windows' grid does.
function doUnitValueChange(control) {
  var base = rowBaseOf(control);
  var refusal = '';
  if (parseInt(control.id || control.name, 10) == base + 4) {
    refusal = LDiscountRefusal(base);
  } else {
    var unit = byId(base + 3);
    var price = LPriceField(unit.value, '正しい単価を入力してください。', '品目単価');
    refusal = price.refusal;
    var charged = refusal ? '' : LDiscountAmountRefusal(byId(base + 1).value, unit.value);
    if (charged) {
      unit.value = LKeptUnitValue(unit);
      refusal = charged;
    } else if (!refusal) {
      if (trimAll(unit.value) != '') unit.value = price.text;
      unit.lKeptValue = unit.value;
    }
  }
  if (refusal) alert(refusal);
  setLineTotal(base);
  retestInput();
  generateRequestTax();
}

// The chosen catalogue item fills the row: description, price and tax (the customer's
// exemption wins).
function fillFromItem(base, item) {
  if (!item) return;
  if (byId(base + 1).value != item[0]) byId(base + 1).value = item[0];
  byId(base + 2).value = item[1];
  byId(base + 3).value = item[2];
  var tax = byId(base + 5);
  var customerTax = byId(123);
  var choice = customerTax && customerTax.selectedIndex > 0 ? 1 : item[3];
  if (tax && choice < tax.options.length) tax.selectedIndex = choice;
  if (!trimAll(byId(base).value)) byId(base).value = '1';
}

function doItemChange(control) {
  var base = rowBaseOf(control);
  var item = itemByCode(control.value);
  if (item && byId(base + 2).value != item[1]) fillFromItem(base, item);
  setLineTotal(base);
  doRowColorChange(base);
  generateRequestTax();
}

function doItemChangeDescr(control) {
  var base = rowBaseOf(control);
  var item = itemByDescription(control.value);
  if (item && byId(base + 1).value.toLowerCase() != item[0].toLowerCase()) fillFromItem(base, item);
  setLineTotal(base);
  generateRequestTax();
}

// The browser's own suggestion list does the matching; the names stay for the cells.
function qvcomboItemMatchesShow(control) {}
function qvcomboItemDescriptionMatchesShow(control) {}
function CloseCombobox() {}

function taxOptionsHtml(choice, disabled) {
  var html = '<select style="min-width:7em" ' + (disabled ? 'disabled' : 'onchange="generateRequestTax();"') + ' name=ID id=ID>';
  for (var i = 0; i < aItemTax.length; i++)
    html += '<option value="' + i + '$' + escapeHTML(aItemTax[i]) + '"' + (i == choice ? ' selected' : '') + '>' +
      escapeHTML(aItemTax[i]) + '</option>';
  return html + '</select>';
}

function showDiscountColumn() {
  bDontShowDiscountColumn = false;
  var table = findTable();
  if (!table) return;
  for (var r = 0; r < table.rows.length; r++) {
    var cells = table.rows[r].cells;
    if (cells.length > 4) cells[4].style.display = '';
  }
  generateRequestTax();
}

// rowtype 0 an item, 1 a fixed-amount discount, 2 the percentage discount.
function doAddRow(rowtype) {
  var table = findTable();
  if (!table) return;
  var last = table.rows[table.rows.length - 1];
  if (last && last.cells.length == 1) table.deleteRow(table.rows.length - 1);
  if (rowtype == 2) showDiscountColumn();
  var r = rowCount();
  var base = kRowBase + kRowIds * r;
  var row = table.insertRow(-1);
  row.className = 'tr1';
  var discount = rowtype != 0;
  var cell = function(html, align, hidden) {
    var c = row.insertCell(-1);
    c.align = align;
    c.className = 'hltd';
    if (hidden) c.style.display = 'none';
    c.innerHTML = html;
    return c;
  };
  var input = function(id, size, attributes, value) {
    return '<input id=' + id + ' name=' + id + ' type=text size=' + size + ' value="' + escapeHTML(value) + '" ' +
      attributes + '>';
  };
  var small = typeof bSmallScreen != 'undefined' && bSmallScreen;
  cell(input(base, small ? 3 : 5, rowtype == 2 ? 'readonly' : 'onblur="doQtyChange(this);"', '1'), 'center');
  cell('<input style="width:' + (small ? 5 : 8) + 'em" id=' + (base + 1) + ' name=' + (base + 1) +
       ' onchange="doItemChange(this);" onblur="doItemChange(this);" autocomplete="off" value="' +
       (discount ? escapeHTML(szDiscountText) : '') + '">', 'center');
  cell('<input style="width:' + (small ? 5 : 20) + 'em" id=' + (base + 2) + ' name=' + (base + 2) +
       ' onchange="doItemChangeDescr(this);" onblur="doItemChangeDescr(this);" autocomplete="off" value="' +
       (discount ? escapeHTML(szDiscountText) : '') + '">', 'center');
  cell(input(base + 3, small ? 8 : 10, rowtype == 2 ? 'readonly' : 'onblur="doUnitValueChange(this);"',
             LLocaleFormatCurrencyToText(0, 0)), 'right');
  cell(input(base + 4, 10, 'onblur="doUnitValueChange(this);"', rowtype == 2 ? '0%' : '0.00%'), 'right',
       small || bDontShowDiscountColumn);
  var choice = discount && aItemTax.length >= 2 ? 1 : 0;
  cell(taxOptionsHtml(choice, rowtype == 2).split('ID').join(String(base + 5)), 'center', small);
  cell(input(base + 6, small ? 8 : 10, 'readonly', LLocaleFormatCurrencyToText(0, 0)), 'right');
  cell("<img height=16 width=16 src='trash.gif' alt='品目を削除' title='品目を削除' border=0 onclick='doDeleteRow(this);'>",
       'center');
  if (typeof createEditableSelect == 'function') {
    byId(base + 1).setAttribute('selectBoxOptions', aItems.map(function(i) { return i[0]; }).join(';'));
    byId(base + 2).setAttribute('selectBoxOptions', aItems.map(function(i) { return i[1]; }).join(';'));
    createEditableSelect(byId(base + 1));
    createEditableSelect(byId(base + 2));
  }
  byId('iRowLength').value = String(r + 1);
  if (rowtype == 2) {
    iDiscountFixed = r + 1;
    var fixed = byId('iDiscountFixed');
    if (fixed) fixed.value = String(r + 1);
  }
  testInput();
  if (rowtype != 0) generateRequestTax();
}

function isListBlank() {
  for (var r = 0; r < rowCount(); r++) if (rowLive(kRowBase + kRowIds * r)) return false;
  return true;
}

function LRowsRead() {
  for (var r = 0; r < rowCount(); r++) if (rowLive(kRowBase + kRowIds * r) && LRowRefusal(kRowBase + kRowIds * r)) return false;
  return true;
}

// Something to record, and every live row reads.
function testListInput() { return !isListBlank() && LRowsRead(); }

// Every live row and the shipping cost read.
function LFormFieldsRead() {
  var shipping = byId(138);
  return LRowsRead() && (!shipping || !LShippingRefusal(shipping.value));
}

// --- Buttons ----------------------------------------------------------------------

var kRecordCaptions = ['記録', '記録方法', 'PDFを作成', '下書きとして保存', '定期発行として保存', '記録後印刷', '記録して印刷',
                       '記録してFAX送信', '記録してメール送信', '履歴を保存', '記録して入金処理', '記録して適用'];

function forSubmitButtons(captions, action) {
  var buttons = document.getElementsByName('submit');
  for (var i = 0; i < buttons.length; i++)
    if (captions.indexOf(trimAll(buttons[i].value)) >= 0) action(buttons[i]);
}

function disableSubmitButtons() { forSubmitButtons(kRecordCaptions, function(b) { b.disabled = true; }); }

function enableSubmitButtons(dontCheck) {
  if (!dontCheck && isViewOnly()) return;
  forSubmitButtons(kRecordCaptions, function(b) { b.disabled = false; });
}

function enablePayButton() { forSubmitButtons(['記録して入金処理'], function(b) { b.disabled = false; b.style.display = ''; }); }
function hidePayButton() { forSubmitButtons(['記録して入金処理'], function(b) { b.style.display = 'none'; }); }

function doDeleteRowWith(control, question) {
  if (!confirm(question)) return;
  var base = rowBaseOf(control.parentNode.parentNode.cells[0].firstChild);
  byId(base).value = '-1';
  var row = control.parentNode.parentNode;
  row.style.display = 'none';
  if (testListInput()) enableSubmitButtons(); else disableSubmitButtons();
  if (typeof iDiscountFixed != 'undefined' && iDiscountFixed == (base - kRowBase) / kRowIds + 1) {
    iDiscountFixed = iNoDiscountFixedItem;
    var fixed = byId('iDiscountFixed');
    if (fixed) fixed.value = String(iNoDiscountFixedItem);
    var button = byId(szDiscountPercentageButton);
    if (button) button.disabled = false;
  }
  generateRequestTax();
}

// --- Exchanges --------------------------------------------------------------------

// The request object of every page's exchanges; opened for a GET of url when one is given.
function initAJAXRequest(url) {
  var request = new XMLHttpRequest();
  if (url) request.open('GET', url, true);
  return request;
}

function getURLParam(name) {
  var query = window.location.search.substring(1).split('&');
  for (var i = 0; i < query.length; i++) {
    var pair = query[i].split('=');
    if (pair[0].toLowerCase() == String(name).toLowerCase()) return decodeURIComponent((pair[1] || '').replace(/\+/g, ' '));
  }
  return '';
}

function getPartUrl(url) { return String(url).split('?')[0]; }

// Posts the live rows for the totals under the table. Replies may come back in another
// order than their requests (the server answers each on its own thread): only the
// latest request's reply is shown.
// While a field does not read the totals are not shown: they would be another
// document's.
var totalsRequestSerial = 0;
function cbTaxSelChange(url, customerControl) {
  if (!LFormFieldsRead()) {
    ++totalsRequestSerial;
    for (var n = 1; byId('text' + n); n++) setTotalCell('text' + n, '');
    setTotalCell('textt', '');
    setTotalCell('textst', '');
    setTotalCell('textsc', '');
    return;
  }
  var body = 'reservedpara=0';
  var count = 0, fixed = -2, deletedBefore = 0;
  for (var r = 0; r < rowCount(); r++) {
    var base = kRowBase + kRowIds * r;
    if (!rowLive(base)) {
      if (typeof iDiscountFixed != 'undefined' && r + 1 < iDiscountFixed) deletedBefore++;
      continue;
    }
    var unit = LLocaleFormatCurrencyToTextNoCurrencySymbol(LFormatPriceTextToCurrencyExtraDigits(byId(base + 3).value),
                                                           LFormatGetCurrencyExtraDigitsFromText(byId(base + 3).value));
    var tax = byId(base + 5);
    body += '&Qty' + count + '=' + encodeURIComponent(byId(base).value) + '&UnitValue' + count + '=' +
      encodeURIComponent(unit) + '&Discount' + count + '=' + encodeURIComponent(byId(base + 4).value) +
      '&TaxIndex' + count + '=' + (tax ? tax.selectedIndex : 0);
    count++;
  }
  if (typeof iDiscountFixed != 'undefined' && iDiscountFixed > 0) fixed = iDiscountFixed - deletedBefore;
  var customer = byId(customerControl);
  var address = url + '&customer=' + encodeURIComponent(customer ? customer.value : '') + '&itemcount=' + count +
    '&bDontShowDiscountColumn=' + (bDontShowDiscountColumn ? 'true' : 'false') + '&iDiscountFixed=' + fixed +
    '&oldrate=' + (byId('oldrate') ? 'true' : 'false');
  var request = initAJAXRequest(), serial = ++totalsRequestSerial;
  request.open('POST', address, true);
  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  request.onreadystatechange = function() {
    if (request.readyState == 4 && request.status == 200 && serial == totalsRequestSerial)
      UpdateTotalInfo(request.responseText);
  };
  var token = typeof csrftoken != 'undefined' ? '&csrftoken=' + encodeURIComponent(csrftoken) : '';
  request.send(body + token);
}

function setTotalCell(id, text) {
  var cell = byId(id);
  if (!cell) return;
  cell.innerHTML = '<b>' + escapeHTML(text) + '</b>';
  cell.style.visibility = text ? 'visible' : 'hidden';
}

// The totals reply: "name=value" pairs joined by "&".
function UpdateTotalInfo(text) {
  var values = {}, taxes = [];
  var pairs = String(text).replace(/^\s+/, '').split('&');
  for (var i = 0; i < pairs.length; i++) {
    var at = pairs[i].indexOf('=');
    if (at < 0) continue;
    var name = pairs[i].substring(0, at), value = pairs[i].substring(at + 1);
    values[name] = value;
    if (/^tax\d+$/.test(name)) taxes.push(value);
  }
  for (var n = 1; byId('text' + n); n++) setTotalCell('text' + n, taxes[n - 1] || '');
  setTotalCell('textt', values.textt || '');
  setTotalCell('textst', values.textst || '');
  setTotalCell('textsc', values.textsc || '');
  if (typeof iDiscountFixed != 'undefined' && iDiscountFixed > 0 && values.fixeddisc !== undefined) {
    var base = kRowBase + kRowIds * (iDiscountFixed - 1);
    if (byId(base + 3)) byId(base + 3).value = values.fixeddisc;
    if (byId(base + 6)) byId(base + 6).value = values.fixeddisc;
  }
}

function pdlCustomerTaxSelChange() {
  var exempt = byId(123) && byId(123).selectedIndex == 1;
  for (var r = 0; r < rowCount(); r++) {
    var tax = byId(kRowBase + kRowIds * r + 5);
    if (tax && exempt && tax.options.length > 1) tax.selectedIndex = 1;
  }
  generateRequestTax();
}

// The customer's details fill the header ("name=value" pairs, addresses URL-encoded).
function UpdateCustInfo(text) {
  var pairs = String(text).split('&');
  var decode = function(v) { try { return decodeURIComponent(v.replace(/\+/g, ' ')); } catch (e) { return v; } };
  for (var i = 0; i < pairs.length; i++) {
    var at = pairs[i].indexOf('=');
    if (at < 0) continue;
    var name = trimAll(pairs[i].substring(0, at)), value = pairs[i].substring(at + 1);
    if (name == 'address' && byId(130)) byId(130).value = decode(value);
    else if (name == 'shippingaddress' && byId(136)) byId(136).value = decode(value);
    else if (name == 'salesperson' && byId(120)) byId(120).value = decode(value);
    else if (name == 'tax' && byId(123)) byId(123).selectedIndex = parseInt(value, 10) || 0;
    else if (name == 'paymentterms' && byId(115)) {
      var terms = parseInt(value, 10) || 0;
      byId(115).selectedIndex = terms > 0 ? terms - 1 : -1;
      if (byId(117)) byId(117).disabled = byId(115).selectedIndex != 1;
    } else if (name == 'paymenttermsdays' && byId(117)) byId(117).value = value;
  }
  generateRequestTax();
}

function cbCustSelChange(name) {
  var use = byId(233);
  if (use) use.selectedIndex = 0;
  var numbers = byId(234);
  if (numbers) numbers.options.length = 0;
  var request = initAJAXRequest();
  request.open('GET', 'cbcustselchange?cust=' + encodeURIComponent(name), true);
  request.onreadystatechange = function() {
    if (request.readyState == 4 && request.status == 200) UpdateCustInfo(request.responseText);
  };
  request.send(null);
}

function onCustomerSelChange(id) {
  var list = byId(id);
  var text = list && list.selectedIndex >= 0 ? list.options[list.selectedIndex].text : '';
  if (byId(109)) byId(109).value = text;
  if (text) cbCustSelChange(text);
}

function onCustomerEditChange(id) {
  var name = trimAll(byId(id).value);
  if (name) cbCustSelChange(name);
}

function UpdateSelectList(text) {
  var list = byId(234);
  if (!list) return;
  list.options.length = 0;
  list.options.add(new Option('', ''));
  var ids = String(text).split(',');
  for (var i = 0; i < ids.length; i++) if (trimAll(ids[i])) list.options.add(new Option(trimAll(ids[i]), trimAll(ids[i])));
}

function generateRequestUse() {
  var use = byId(233);
  if (!use || use.selectedIndex < 1) return;
  var request = initAJAXRequest();
  request.open('GET', 'cbuseselchange?cust=' + encodeURIComponent(byId(109) ? byId(109).value : '') + '&type=' +
               (use.selectedIndex - 1) + '&current_draft=' + encodeURIComponent(byId('id') ? byId('id').value : ''), true);
  request.onreadystatechange = function() {
    if (request.readyState == 4 && request.status == 200) UpdateSelectList(request.responseText);
  };
  request.send(null);
}

// Opens the editor page anew on a copy of the chosen source document's rows: the
// server copies them into a fresh working draft (kind is the page's parameter that
// names the source: "quoteid", "orderid" or "fromdraftid").
function openFromSource(page, kind, id, cancelPage) {
  if (!id) return;
  window.location = page + '?type=all&' + kind + '=' + encodeURIComponent(id) +
                    (cancelPage ? '&cncl=' + encodeURIComponent(cancelPage) : '');
}

function generateRequestSelect() {
  var use = byId(233), list = byId(234);
  if (!use || !list || list.selectedIndex < 0 || !list.value) return;
  var kinds = ['', 'quoteid', 'orderid', 'fromdraftid'];
  if (use.selectedIndex > 0)
    openFromSource('invoiceprop', kinds[use.selectedIndex], list.value, use.selectedIndex == 1 ? 'invoicelist' : '');
}

// --- Header fields ----------------------------------------------------------------

function doChangeDate() { if (!trimAll(byId(213).value)) alert('有効な日付を入力してください。'); testInput(); }

function doChangePaymentTerms() { byId(117).disabled = byId(115).selectedIndex != 1; testInput(); }

function doChangeDays() { if (!IsNumber(byId(117).value)) alert('正しい日数を入力してください。'); testInput(); }

function doChangeShippingCost() {
  var cost = byId(138);
  var refusal = LShippingRefusal(cost.value);
  if (refusal) alert(refusal);
  else cost.value = LLocaleFormatCurrencyToText(LTypedMoneyRead(cost.value).amount, 0);
  testInput();
  generateRequestTax();
}

// --- The customer-rename question -------------------------------------------------

function UpdateCustSaveRadioOption(labelId, label, hintId, hint) {
  var labelNode = document.querySelector('label[for="' + labelId + '"]') || byId('label' + labelId);
  if (labelNode) labelNode.textContent = label;
  var hintNode = byId(hintId);
  if (hintNode) hintNode.textContent = hint;
}

function EnableCustomerPDL() { if (byId(108)) byId(108).disabled = false; if (byId(109)) byId(109).disabled = false; }
function DisableCustomerPDL() { if (byId(108)) byId(108).disabled = true; if (byId(109)) byId(109).readOnly = true; }

function ShowCustomerSaveOptions() {
  var table = byId(798);
  if (table) table.className = '';
  if (byId(800)) byId(800).disabled = true;
  DisableCustomerPDL();
}

function doOnClickSaveCustRadioDoNothing() {
  var table = byId(798);
  if (table) table.className = 'hidden';
  if (byId(109)) byId(109).readOnly = false;
  EnableCustomerPDL();
}

// --- Start ------------------------------------------------------------------------

function doOnLoad() {
  var locked = isViewOnly() || (typeof bAllowEditing != 'undefined' && !bAllowEditing);
  forSubmitButtons(['記録方法', '下書きとして保存', '定期発行として保存', '記録後印刷', '記録して印刷', '記録してFAX送信',
                    '記録して適用', '記録してメール送信'], function(b) { b.disabled = locked; });
  if (typeof bNewInvoice != 'undefined' && !bNewInvoice) forSubmitButtons(['記録して入金処理'], function(b) { b.disabled = true; });
  var button = byId(typeof szDiscountPercentageButton != 'undefined' ? szDiscountPercentageButton : '');
  if (button && typeof iDiscountFixed != 'undefined') button.disabled = iDiscountFixed != iNoDiscountFixedItem;
  if (typeof EvOnLoad == 'function') EvOnLoad();
}

if (typeof window != 'undefined' && typeof LAddEventListener == 'function') LAddEventListener(window, 'onload', doOnLoad);

// --- Custom fields ----------------------------------------------------------------
// One visible input per list; each field keeps its value in a hidden input named by
// the list's letter, the field's name and its position.

function customFieldHidden(letter, names, listId) {
  var list = byId(listId);
  var k = list ? list.selectedIndex : 0;
  return k >= 0 && k < names.length ? byId(letter + names[k] + k) : null;
}

function doOnChangeCustomFieldsEdit(letter, names, listId, inputId) {
  var hidden = customFieldHidden(letter, names, listId);
  if (hidden && byId(inputId)) hidden.value = byId(inputId).value;
}

function doOnChangeCustomFieldsPullDown(letter, names, listId, inputId) {
  var hidden = customFieldHidden(letter, names, listId);
  if (hidden && byId(inputId)) byId(inputId).value = hidden.value;
}

function doOnChangeCustomFieldsEditTop() { doOnChangeCustomFieldsEdit('T', aFieldNamesTop, 510, 511); }
function doOnChangeCustomFieldsPullDownTop() { doOnChangeCustomFieldsPullDown('T', aFieldNamesTop, 510, 511); }
function doOnChangeCustomFieldsEditBottom() { doOnChangeCustomFieldsEdit('B', aFieldNamesBottom, 512, 513); }
function doOnChangeCustomFieldsPullDownBottom() { doOnChangeCustomFieldsPullDown('B', aFieldNamesBottom, 512, 513); }
