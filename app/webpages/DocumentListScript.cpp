/*
 * Keeps the browser side of a document list as one text constant that a page can emit. Each change
 * in the filter bar is posted in the background, and of those answers only the period's is read,
 * its two dates going into the date fields. No such post refreshes the table: that happens when
 * doUpdate reloads the list with the whole filter in its address. Ticked rows take a separate
 * path, where generateRequest posts their references and reloads the recurring list once the
 * answer has been shown. The page must define csrftoken and documentListPaths before any of these
 * functions runs.
 */
#include "app/webpages/DocumentListScript.h"

// The raw string lets the script's backslashes and quotes stand unescaped. documentListCustomer
// sends what follows the last '$' of the option's value, so "A$12" gives "12", a value without '$'
// goes whole, and the first option gives an empty customer. Start and end are compared as text,
// which orders them rightly only while dates are written year first with padded numbers. Two
// ticked rows post ref0 and ref1 with cust=2 in the address. An answer beginning with '?' is put
// to the user, and a yes repeats the same rows with confirm=1; a no leaves the page as it is. An
// empty run address posts nothing.
const char kDocumentListScript[] = R"JS(
function documentListPost(url, params, done) {
  var r = new XMLHttpRequest();
  r.open('POST', url, true);
  r.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  r.onreadystatechange = function () {
    if (r.readyState == 4 && r.status == 200 && done) done(r.responseText);
  };
  r.send(params + '&csrftoken=' + encodeURIComponent(csrftoken));
}
function trimAll(sString) { return sString.replace(/^\s+|\s+$/g, ''); }
function documentListControl(id) { return document.getElementById(id); }
function UpdateDateInfo(text) {
  var pairs = text.split('&');
  for (var i = 0; i < pairs.length; i++) {
    var at = pairs[i].indexOf('=');
    if (at < 0) continue;
    var name = trimAll(pairs[i].substring(0, at));
    var value = decodeURIComponent(pairs[i].substring(at + 1));
    if (name == 'filterdatestart') documentListControl('103').value = value;
    if (name == 'filterdateend') documentListControl('104').value = value;
  }
}
function documentListCustomer() {
  var select = documentListControl('105');
  if (select.selectedIndex <= 0) return '';
  var value = select.options[select.selectedIndex].value;
  return value.substring(value.lastIndexOf('$') + 1);
}
function documentListEnableDates(enabled) {
  var ids = ['103', '104'];
  for (var i = 0; i < ids.length; i++) {
    documentListControl(ids[i]).disabled = !enabled;
    var buttons = document.getElementsByName(ids[i] + '_datepick');
    for (var j = 0; j < buttons.length; j++) buttons[j].disabled = !enabled;
  }
}
function doUpdate() {
  location.href = documentListPaths.list + '?type=' + encodeURIComponent(document.getElementsByName('type')[0].value) +
      '&filterperiod=' + documentListControl('102').selectedIndex +
      '&filterdatestart=' + encodeURIComponent(documentListControl('103').value) +
      '&filterdateend=' + encodeURIComponent(documentListControl('104').value) +
      '&filtercustomer=' + documentListCustomer();
}
function doOnChangePeriod() {
  var index = documentListControl('102').selectedIndex;
  if (index == 0) {
    documentListControl('103').value = '';
    documentListControl('104').value = '';
  }
  documentListEnableDates(index != 0);
  documentListPost(documentListPaths.period, 'rps=' + index +
      '&filterdatestart=' + encodeURIComponent(documentListControl('103').value) +
      '&filterdateend=' + encodeURIComponent(documentListControl('104').value), UpdateDateInfo);
}
function documentListDateChanged(ctrl, isStart) {
  documentListControl('102').selectedIndex = 1;
  documentListEnableDates(true);
  var start = documentListControl('103').value, end = documentListControl('104').value;
  if (start == '') { alert('開始日を入力してください'); return; }
  if (end == '') { alert('終了日を入力してください'); return; }
  if (start > end) {
    ctrl.value = '';
    alert(isStart ? '開始日が正しくありません' : '終了日が正しくありません');
    return;
  }
  documentListPost(documentListPaths.date, 'start=' + encodeURIComponent(start) + '&end=' + encodeURIComponent(end));
}
function doOnChangeDateStart(ctrl) { documentListDateChanged(ctrl, true); }
function doOnChangeDateEnd(ctrl) { documentListDateChanged(ctrl, false); }
function doOnChangeCustomer(ctrl) { documentListPost(documentListPaths.customer, 'customer=' + documentListCustomer()); }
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
  if (!documentListPaths.run) return;
  var run = function (confirmed) {
    documentListPost(documentListPaths.run + '?cust=' + count + (confirmed ? '&confirm=1' : ''), params, function (text) {
      // A long catch-up comes back as a question first.
      var question = text.replace(/^\s+/, '');
      if (!confirmed && question.charAt(0) == '?') {
        if (confirm(question.substring(1))) run(true);
        return;
      }
      alert(text);
      location.href = documentListPaths.list + '?type=recurring';
    });
  };
  run(false);
}
)JS";
