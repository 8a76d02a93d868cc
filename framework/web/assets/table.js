// List tables inside dialogs: a click on a row marks it as the selected one.
function TableSelectRow(row) {
  var body = row.parentNode;
  for (var i = 0; i < body.rows.length; i++) body.rows[i].classList.remove('selectedrow');
  row.classList.add('selectedrow');
}

// Icon link cells the server wrote short (a data-m attribute with the parts of the address
// that differ from row to row, joined by blanks) get the link the server would have
// written in full. columns: [cell index, [address text around the holes], icon, title].
function TableFillLinks(table, columns) {
  var body = table && table.tBodies[0];
  if (!body) return;
  for (var r = 0; r < body.rows.length; r++) {
    var cells = body.rows[r].cells;
    for (var c = 0; c < columns.length; c++) {
      var column = columns[c], cell = cells[column[0]];
      var holes = cell ? cell.getAttribute('data-m') : null;
      if (holes === null) continue;
      cell.removeAttribute('data-m');
      var pieces = column[1], parts = holes.split(' '), href = pieces[0];
      for (var h = 0; h < parts.length && h + 1 < pieces.length; h++) href += parts[h] + pieces[h + 1];
      var link = document.createElement('a');
      link.setAttribute('href', href);
      var icon = document.createElement('img');
      icon.setAttribute('src', column[2]);
      icon.setAttribute('height', '16');
      icon.setAttribute('width', '16');
      icon.setAttribute('title', column[3]);
      icon.setAttribute('alt', column[3]);
      icon.setAttribute('border', '0');
      link.appendChild(icon);
      cell.appendChild(link);
    }
  }
}

// Sorting of list tables in the browser, by the attributes the server writes: the table's
// data-sortcolumn and data-asc, the data-sort='true' headers and each cell's data-order
// key (or its text). Columns are counted as the server counts them: by cell position, hidden cells
// included (hidden columns have cells but no header). Keys made of digits and signs only
// compare as numbers (amounts and dates); others without regard to case. The sort is
// stable, and a row lacking the cell comes first, as on the server.
function TableKeyNumber(key) {
  if (!/\d/.test(key) || /[A-Za-z]/.test(key)) return null;
  var text = key.replace(/^\s+/, '');
  var negative = text.charAt(0) == '-';
  var digits = text.replace(/\D/g, '');
  var n = digits.length ? parseInt(digits, 10) : 0;
  return negative ? -n : n;
}

function TableCompareKeys(a, b) {
  var x = TableKeyNumber(a), y = TableKeyNumber(b);
  if (x !== null && y !== null) return x < y ? -1 : (x > y ? 1 : 0);
  x = a.toLowerCase();
  y = b.toLowerCase();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The cell position of each header: the visible cells of a row without spans, in order.
function TableHeaderColumns(table, headerCount) {
  var body = table.tBodies[0];
  for (var r = 0; body && r < body.rows.length; r++) {
    var cells = body.rows[r].cells, columns = [], spans = false;
    for (var i = 0; i < cells.length; i++) {
      if (cells[i].colSpan > 1) spans = true;
      if (cells[i].style.display != 'none') columns.push(i);
    }
    if (!spans && columns.length == headerCount) return columns;
  }
  var identity = [];
  for (var h = 0; h < headerCount; h++) identity.push(h);
  return identity;
}

// A cell's sort key: its data-order, else its text (the server leaves the key out where
// it is the text).
function TableCellKey(cell) {
  return cell.hasAttribute('data-order') ? cell.getAttribute('data-order') : cell.textContent;
}

function TableSortBy(table, column, ascending) {
  var body = table.tBodies[0];
  if (!body || body.rows.length < 2) return;
  var rows = [];
  for (var i = 0; i < body.rows.length; i++) {
    var cell = body.rows[i].cells[column];
    rows.push({ row: body.rows[i], key: cell ? TableCellKey(cell) : null, index: i });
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
  table.setAttribute('data-sortcolumn', String(column));
  table.setAttribute('data-asc', ascending ? '1' : '0');
}

function TableInitSorting() {
  var tables = document.querySelectorAll('table.hltbl');
  for (var t = 0; t < tables.length; t++) {
    var table = tables[t];
    var headers = table.tHead ? table.tHead.rows[0].cells : [];
    var columns = TableHeaderColumns(table, headers.length);
    for (var h = 0; h < headers.length; h++) {
      if (headers[h].getAttribute('data-sort') != 'true') continue;
      (function (table, header, column) {
        header.addEventListener('click', function () {
          var current = table.getAttribute('data-sortcolumn');
          var ascending = !(current == String(column) && table.getAttribute('data-asc') == '1');
          TableSortBy(table, column, ascending);
        });
      })(table, headers[h], columns[h]);
    }
  }
}

if (document.readyState == 'loading') document.addEventListener('DOMContentLoaded', TableInitSorting);
else TableInitSorting();
