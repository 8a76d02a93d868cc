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

// Whether a typed quantity reads as a number (blank is no quantity).
function LIsQuantityText(text) {
  var plain = LStripThousands(trimAll(LHalfWidth(text)));
  if (cDecimalCharacter != '.') plain = plain.split(String(cDecimalCharacter)).join('.');
  return plain == '' || /^[-+]?(\d+\.?\d*|\.\d+)$/.test(plain);
}

function LStripThousands(text) {
  var out = String(text == null ? '' : text);
  if (szThousandsSymbol.length) out = out.split(String(szThousandsSymbol)).join('');
  return out;
}

// A number typed with the business's separators.
function LLocaleFormatTextToFloat(text) {
  var plain = LStripThousands(trimAll(LHalfWidth(text)));
  if (cDecimalCharacter != '.') plain = plain.split('.').join('').split(String(cDecimalCharacter)).join('.');
  var value = parseFloat(plain);
  return isNaN(value) ? 0 : value;
}

function LLocaleFormatPercentagesToFloat(text) { return LLocaleFormatTextToFloat(String(text).replace('%', '')); }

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

// The line total in minor units: a unit value with extraDigits more decimals than the
// currency is scaled back; halves round up, as the server rounds.
function calcLineTotal(qty, unitValue, discount, extraDigits) {
  var x = unitValue * qty;
  if (discount) x = x * (100 - discount) / 100;
  if (extraDigits > 0) x = x / Math.pow(10, extraDigits);
  return Math.floor(x + 0.5);
}

function IsNumber(text) { return /^\s*\d+\s*$/.test(LHalfWidth(text)); }
function IsCurrency(text) { return /\d/.test(LHalfWidth(text)); }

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

function setLineTotal(base) {
  var unit = byId(base + 3).value;
  var total = calcLineTotal(LLocaleFormatTextToFloat(byId(base).value), LFormatPriceTextToCurrencyExtraDigits(unit),
                            bDontShowDiscountColumn ? 0 : LLocaleFormatPercentagesToFloat(byId(base + 4).value),
                            LFormatGetCurrencyExtraDigitsFromText(unit));
  byId(base + 6).value = LLocaleFormatCurrencyToText(total, 0);
}

function doQtyChange(control) {
  var base = rowBaseOf(control);
  if (!LIsQuantityText(control.value)) alert('「品目数量」は数字でなければなりません');
  else control.value = trimAll(LHalfWidth(control.value));
  setLineTotal(base);
  doRowColorChange(base);
  generateRequestTax();
}

function doUnitValueChange(control) {
  var base = rowBaseOf(control);
  var discount = LLocaleFormatPercentagesToFloat(byId(base + 4).value);
  if (discount < 0 || discount > 100) {
    alert('割引率は100以下の正の数でなければなりません。');
    byId(base + 4).value = '0%';
  }
  var unit = byId(base + 3);
  if (unit.value != '' && !IsCurrency(unit.value)) {
    alert('正しい単価を入力してください。');
    unit.value = LLocaleFormatCurrencyToText(0, 0);
  } else if (unit.value != '' && Math.abs(LFormatPriceTextToCurrencyExtraDigits(unit.value)) >= 10000000000000) {
    // At or beyond the limit the reading stops there: the text stays as typed for the
    // server to judge, never rewritten as the limit.
  } else if (unit.value != '') {
    var code = byId(base + 1).value;
    if (code == szDiscountText && LFormatPriceTextToCurrencyExtraDigits(unit.value) > 0)
      alert('Please enter a proper value. Discount should be negative');
    unit.value = LLocaleFormatCurrencyToText(LFormatPriceTextToCurrencyExtraDigits(unit.value),
                                             LFormatGetCurrencyExtraDigitsFromText(unit.value));
  }
  setLineTotal(base);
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

function testListInput() { return !isListBlank(); }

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
  if (isListBlank()) disableSubmitButtons(); else enableSubmitButtons();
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

function initAJAXRequest() { return new XMLHttpRequest(); }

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
var totalsRequestSerial = 0;
function cbTaxSelChange(url, customerControl) {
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
  if (!IsCurrency(cost.value)) {
    alert('正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。');
  } else {
    cost.value = LLocaleFormatCurrencyToText(LFormatPriceTextToCurrencyExtraDigits(cost.value), 0);
  }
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
