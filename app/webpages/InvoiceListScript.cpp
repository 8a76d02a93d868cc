/*
 * Keeps the invoice list's browser script as one text constant, with the list's addresses written
 * into it. The filter bar's change handlers post each new choice, and the period's answer flows
 * back through UpdateDateInfo into the date fields. The table itself changes only on a reload,
 * which doUpdate starts with the current controls in the address. generateRequest collects the
 * ticked rows of the first table of class "hltbl", posts them and then reloads the recurring list.
 * The page has to define csrftoken first, since every post appends it.
 */
#include "app/webpages/InvoiceListScript.h"

// UpdateDateInfo splits the answer at '&' and '=' before it decodes, so an encoded separator
// inside a value does not break the pair. Choosing period 0 empties both dates before the post, so
// the old ones are not sent along with it; changing a date by hand moves the period to entry 1 and
// enables both fields. If start is later than end, the field just changed is emptied and nothing
// is posted. Header rows and rows without a ticked box are skipped without using up a number, so
// ticks in rows 2 and 5 still become ref0 and ref1, with cust=2.
const char kInvoiceListScript[] = R"JS(
function invoiceListPost(url, params, done) {
  var r = new XMLHttpRequest();
  r.open('POST', url, true);
  r.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  r.onreadystatechange = function () {
    if (r.readyState == 4 && r.status == 200 && done) done(r.responseText);
  };
  r.send(params + '&csrftoken=' + encodeURIComponent(csrftoken));
}
function trimAll(sString) { return sString.replace(/^\s+|\s+$/g, ''); }
function invoiceListControl(id) { return document.getElementById(id); }
function UpdateDateInfo(text) {
  var pairs = text.split('&');
  for (var i = 0; i < pairs.length; i++) {
    var at = pairs[i].indexOf('=');
    if (at < 0) continue;
    var name = trimAll(pairs[i].substring(0, at));
    var value = decodeURIComponent(pairs[i].substring(at + 1));
    if (name == 'filterdatestart') invoiceListControl('103').value = value;
    if (name == 'filterdateend') invoiceListControl('104').value = value;
  }
}
function invoiceListCustomer() {
  var select = invoiceListControl('105');
  if (select.selectedIndex <= 0) return '';
  var value = select.options[select.selectedIndex].value;
  return value.substring(value.lastIndexOf('$') + 1);
}
function invoiceListEnableDates(enabled) {
  var ids = ['103', '104'];
  for (var i = 0; i < ids.length; i++) {
    invoiceListControl(ids[i]).disabled = !enabled;
    var buttons = document.getElementsByName(ids[i] + '_datepick');
    for (var j = 0; j < buttons.length; j++) buttons[j].disabled = !enabled;
  }
}
function doUpdate() {
  location.href = 'invoicelist?type=' + encodeURIComponent(document.getElementsByName('type')[0].value) +
      '&filterperiod=' + invoiceListControl('102').selectedIndex +
      '&filterdatestart=' + encodeURIComponent(invoiceListControl('103').value) +
      '&filterdateend=' + encodeURIComponent(invoiceListControl('104').value) +
      '&filtercustomer=' + invoiceListCustomer();
}
function doOnChangePeriod() {
  var index = invoiceListControl('102').selectedIndex;
  if (index == 0) {
    invoiceListControl('103').value = '';
    invoiceListControl('104').value = '';
  }
  invoiceListEnableDates(index != 0);
  invoiceListPost('invoicelistperiodchange', 'rps=' + index +
      '&filterdatestart=' + encodeURIComponent(invoiceListControl('103').value) +
      '&filterdateend=' + encodeURIComponent(invoiceListControl('104').value), UpdateDateInfo);
}
function invoiceListDateChanged(ctrl, isStart) {
  invoiceListControl('102').selectedIndex = 1;
  invoiceListEnableDates(true);
  var start = invoiceListControl('103').value, end = invoiceListControl('104').value;
  if (start == '') { alert('開始日を入力してください'); return; }
  if (end == '') { alert('終了日を入力してください'); return; }
  if (start > end) {
    ctrl.value = '';
    alert(isStart ? '開始日が正しくありません' : '終了日が正しくありません');
    return;
  }
  invoiceListPost('invoicelistdatechange', 'start=' + encodeURIComponent(start) + '&end=' + encodeURIComponent(end));
}
function doOnChangeDateStart(ctrl) { invoiceListDateChanged(ctrl, true); }
function doOnChangeDateEnd(ctrl) { invoiceListDateChanged(ctrl, false); }
function doOnChangeCustomer(ctrl) { invoiceListPost('invoicelistcustomerchange', 'customer=' + invoiceListCustomer()); }
function findTable() {
  var tables = document.getElementsByTagName('table');
  for (var i = 0; i < tables.length; i++) if (tables[i].className == 'hltbl') return tables[i];
  return null;
}
function generateRequest() {
  var table = findTable();
  if (!table) return;
  var params = 'reservedpara=0', count = 0;
  for (var i = 0; i < table.rows.length; i++) {
    var cells = table.rows[i].cells;
    if (cells.length < 2) continue;
    var box = cells[0].getElementsByTagName('input')[0];
    if (!box || !box.checked) continue;
    params += '&ref' + count + '=' + encodeURIComponent(trimAll(cells[1].textContent));
    count++;
  }
  invoiceListPost('runrecurringinvoice?cust=' + count, params, function (text) {
    alert(text);
    location.href = 'invoicelist?type=recurring';
  });
}
)JS";
