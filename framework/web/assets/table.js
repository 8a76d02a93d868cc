// List tables inside dialogs: a click on a row marks it as the selected one.
function TableSelectRow(row) {
  var body = row.parentNode;
  for (var i = 0; i < body.rows.length; i++) body.rows[i].classList.remove('selectedrow');
  row.classList.add('selectedrow');
}
