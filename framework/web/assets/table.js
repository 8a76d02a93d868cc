// List tables inside dialogs: a click on a row marks it as the selected one.
function TableSelectRow(row) {
  var body = row.parentNode;
  for (var i = 0; i < body.rows.length; i++) body.rows[i].classList.remove('selectedrow');
  row.classList.add('selectedrow');
}

// Icon link cells a long list wrote short: a cell holds only the parts of its address
// that differ from row to row (data-m, joined by blanks), and the style sheet written
// before the table draws its icon as the cell's background, so that the rows cost the
// browser what their text does. The cell's link is made when it is needed: as the mouse
// comes over the cell (a click, a middle click or the link's menu then act on the very
// link the server would have written), or on a tap or click that reaches the cell first.
// TableLinkColumns[the table's data-links] holds its columns: [cell index, [address text
// around the holes], icon, title].
var TableLinkColumns = {};

function TableLinks(number, columns) {
  TableLinkColumns[number] = columns;
  TableMeasureIconPlace(document.currentScript ? document.currentScript.parentNode : document.body);
}

// Where a picture of 16 by 16 sits in a list cell, as its link would place it: on the
// text's base line, so its middle lies some pixels off the cell's middle by the fonts.
// The style sheet places the drawn icons by it (--table-icon-y).
function TableMeasureIconPlace(parent) {
  if (!parent || TableMeasureIconPlace.done) return;
  TableMeasureIconPlace.done = true;
  var probe = document.createElement('table');
  probe.className = 'hltbl';
  probe.style.position = 'absolute';
  probe.style.visibility = 'hidden';
  var cell = probe.insertRow(0).insertCell(0);
  cell.setAttribute('align', 'center');
  var link = document.createElement('a'), icon = document.createElement('img');
  icon.setAttribute('height', '16');
  icon.setAttribute('width', '16');
  icon.setAttribute('border', '0');
  link.setAttribute('href', '#');
  link.appendChild(icon);
  cell.appendChild(link);
  parent.appendChild(probe);
  var box = cell.getBoundingClientRect(), place = icon.getBoundingClientRect();
  var offset = (place.top + place.height / 2) - (box.top + box.height / 2);
  parent.removeChild(probe);
  document.documentElement.style.setProperty('--table-icon-y', offset + 'px');
}

function TableShortLinkCell(target) {
  var cell = target && target.closest ? target.closest('td[data-m]') : null;
  var table = cell ? cell.closest('table[data-links]') : null;
  var columns = table ? TableLinkColumns[table.getAttribute('data-links')] : null;
  if (!columns) return null;
  for (var c = 0; c < columns.length; c++) if (columns[c][0] == cell.cellIndex) return { cell: cell, column: columns[c] };
  return null;
}

// The link the server would have written in full, put into the cell in place of its
// holes; the link.
function TableMakeLink(found) {
  var cell = found.cell, column = found.column;
  var pieces = column[1], parts = cell.getAttribute('data-m').split(' '), href = pieces[0];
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
  cell.removeAttribute('data-m');
  cell.appendChild(link);
  return link;
}

// A mouse that comes over a short cell finds its link there. Touch is left to the click:
// a page that changed under a finger's first touch could take the tap for a hover.
document.addEventListener(window.PointerEvent ? 'pointerover' : 'mouseover', function (event) {
  if (event.pointerType && event.pointerType != 'mouse') return;
  var found = TableShortLinkCell(event.target);
  if (found) TableMakeLink(found);
});
document.addEventListener('click', function (event) {
  var found = TableShortLinkCell(event.target);
  if (!found) return;
  event.preventDefault();
  TableMakeLink(found).click();
});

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
