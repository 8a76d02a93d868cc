// The date picker of date fields: NewCalendar(event, controlId) opens a month view
// below the field; a click on a day writes it into the field.
function NewCalendar(event, controlId) {
  var input = document.getElementById(String(controlId));
  if (!input) return;
  var shown = (typeof TextToDate == 'function' && TextToDate(input.value)) || new Date();
  var box = document.createElement('div');
  box.className = 'datepicker';
  function render(year, month) {
    while (box.firstChild) box.removeChild(box.firstChild);
    var head = document.createElement('div');
    head.className = 'datepickerhead';
    var prev = document.createElement('a'); prev.href = '#'; prev.appendChild(document.createTextNode('\u25c0'));
    var next = document.createElement('a'); next.href = '#'; next.appendChild(document.createTextNode('\u25b6'));
    prev.onclick = function() { var d = new Date(year, month - 1, 1); render(d.getFullYear(), d.getMonth()); return false; };
    next.onclick = function() { var d = new Date(year, month + 1, 1); render(d.getFullYear(), d.getMonth()); return false; };
    head.appendChild(prev);
    head.appendChild(document.createTextNode(' ' + year + ' ' + aMonthNames[month] + ' '));
    head.appendChild(next);
    box.appendChild(head);
    var table = document.createElement('table');
    var row = table.insertRow(-1);
    for (var w = 0; w < 7; w++) { var th = document.createElement('th'); th.appendChild(document.createTextNode(aWeekDayNames[w])); row.appendChild(th); }
    var first = new Date(year, month, 1);
    var offset = (first.getDay() + 6) % 7;
    var days = new Date(year, month + 1, 0).getDate();
    row = table.insertRow(-1);
    for (var i = 0; i < offset; i++) row.insertCell(-1);
    for (var day = 1; day <= days; day++) {
      if (row.cells.length == 7) row = table.insertRow(-1);
      var cell = row.insertCell(-1);
      var link = document.createElement('a');
      link.href = '#';
      link.appendChild(document.createTextNode(String(day)));
      link.onclick = (function(d) { return function() {
        input.value = typeof DateToText == 'function' ? DateToText(new Date(year, month, d)) : (year + '/' + (month + 1) + '/' + d);
        PopupHide();
        if (input.onchange) input.onchange();
        return false; }; })(day);
      cell.appendChild(link);
    }
    var foot = document.createElement('div');
    foot.className = 'datepickerfoot';
    foot.appendChild(document.createTextNode(aTodayIs + ': ' + (typeof DateToText == 'function' ? DateToText(new Date()) : new Date().toDateString())));
    box.appendChild(table);
    box.appendChild(foot);
  }
  render(shown.getFullYear(), shown.getMonth());
  var place = getOffset(input);
  PopupShow(box, place.left, place.top + input.offsetHeight + 2);
}
