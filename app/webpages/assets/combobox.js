// Editable drop-downs: a text input whose selectBoxOptions attribute lists the choices,
// separated by ";". The input keeps any typed text; the choices are offered by the
// browser's own suggestion list, made here once per input.
function createEditableSelect(input) {
  if (!input || input.getAttribute('data-editable-select')) return;
  input.setAttribute('data-editable-select', '1');
  var text = input.getAttribute('selectBoxOptions') || '';
  var list = document.createElement('datalist');
  list.id = 'editableSelect' + input.id;
  var options = text.length ? text.split(';') : [];
  for (var i = 0; i < options.length; i++) {
    var option = document.createElement('option');
    option.value = options[i];
    list.appendChild(option);
  }
  input.parentNode.appendChild(list);
  input.setAttribute('list', list.id);
  input.setAttribute('autocomplete', 'off');
}
