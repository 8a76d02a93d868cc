// List tables inside dialogs: a click on a row marks it as the selected one.
function TableSelectRow(row) {
  var body = row.parentNode;
  for (var i = 0; i < body.rows.length; i++) body.rows[i].classList.remove('selectedrow');
  row.classList.add('selectedrow');
}

// Sorting of list tables in the browser, by the attributes the server writes: the table's
// data-sortcolumn and data-asc, the data-sort='true' headers and each cell's data-order
// key. Hidden columns have cells but no header, so a header's position is counted among
// the visible cells. Keys made of digits and signs only compare as numbers (amounts and
// dates); others without regard to case. The sort is stable, and a row lacking the cell
// comes first, as on the server.
function TableKeyNumber(key) {
  if (!/\d/.test(key) || /[A-Za-z]/.test(key)) return null;
  var text = key.replace(/^\s+/, '');
  var negative = text.charAt(0) == '-';
  var digits = text.replace(/\D/g, '');
  var n = digits.length ? parseInt(digits, 10) : 0;
  return negative ? -n : n;
}

function TableCellAt(row, visibleIndex) {
  var seen = -1;
  for (var i = 0; i < row.cells.length; i++) {
    if (row.cells[i].style.display == 'none') continue;
    seen++;
    if (seen == visibleIndex) return row.cells[i];
  }
  return null;
}

function TableCompareKeys(a, b) {
  var x = TableKeyNumber(a), y = TableKeyNumber(b);
  if (x !== null && y !== null) return x < y ? -1 : (x > y ? 1 : 0);
  x = a.toLowerCase();
  y = b.toLowerCase();
  return x < y ? -1 : (x > y ? 1 : 0);
}

function TableSortBy(table, visibleIndex, ascending) {
  var body = table.tBodies[0];
  if (!body) return;
  var rows = [];
  for (var i = 0; i < body.rows.length; i++) {
    var cell = TableCellAt(body.rows[i], visibleIndex);
    // The empty-table row has no keys and stays alone.
    if (body.rows.length == 1 && !cell) return;
    rows.push({ row: body.rows[i], key: cell ? cell.getAttribute('data-order') : null, index: i });
  }
  rows.sort(function (a, b) {
    if (a.key === null || b.key === null) {
      if (a.key === null && b.key !== null) return -1;
      if (b.key === null && a.key !== null) return 1;
      return a.index - b.index;
    }
    var c = TableCompareKeys(a.key, b.key);
    if (!ascending) c = -c;
    return c != 0 ? c : a.index - b.index;
  });
  for (var j = 0; j < rows.length; j++) body.appendChild(rows[j].row);
  table.setAttribute('data-sortcolumn', String(visibleIndex));
  table.setAttribute('data-asc', ascending ? '1' : '0');
}

function TableInitSorting() {
  var tables = document.querySelectorAll('table.hltbl');
  for (var t = 0; t < tables.length; t++) {
    var table = tables[t];
    var headers = table.tHead ? table.tHead.rows[0].cells : [];
    for (var h = 0; h < headers.length; h++) {
      if (headers[h].getAttribute('data-sort') != 'true') continue;
      (function (table, index) {
        headers[index].addEventListener('click', function () {
          var current = table.getAttribute('data-sortcolumn');
          var ascending = !(current == String(index) && table.getAttribute('data-asc') == '1');
          TableSortBy(table, index, ascending);
        });
      })(table, h);
    }
  }
}

if (document.readyState == 'loading') document.addEventListener('DOMContentLoaded', TableInitSorting);
else TableInitSorting();
