// Dates typed in the dialogs: year/month/day in the order the business uses.
function DateToText(date) {
  var m = date.getMonth() + 1, d = date.getDate();
  return date.getFullYear() + '/' + (m < 10 ? '0' : '') + m + '/' + (d < 10 ? '0' : '') + d;
}
function TextToDate(text) {
  var parts = (text || '').split(/[^0-9]+/);
  if (parts.length < 3) return null;
  var y = parseInt(parts[0], 10), m = parseInt(parts[1], 10), d = parseInt(parts[2], 10);
  if (isNaN(y) || isNaN(m) || isNaN(d)) return null;
  if (y < 100) y += 2000;
  var date = new Date(y, m - 1, d);
  return date.getMonth() == m - 1 ? date : null;
}
