// AJAX helpers of the web access's dialogs: post a form's fields and run the
// server's script reply.
function GetParams(formId) {
  var form = document.getElementById(formId);
  var text = '';
  if (!form) return text;
  for (var i = 0; i < form.elements.length; i++) {
    var e = form.elements[i];
    if (!e.name || e.disabled) continue;
    var type = (e.type || '').toLowerCase();
    if (type == 'submit' || type == 'button' || type == 'reset' || type == 'file') continue;
    if ((type == 'checkbox' || type == 'radio') && !e.checked) continue;
    if (e.tagName == 'SELECT' && e.multiple) {
      for (var j = 0; j < e.options.length; j++)
        if (e.options[j].selected) text += encodeURIComponent(e.name) + '=' + encodeURIComponent(e.options[j].value) + '&';
      continue;
    }
    text += encodeURIComponent(e.name) + '=' + encodeURIComponent(e.value) + '&';
  }
  return text;
}

function SimpleAjaxCall(url, params, onSuccess, onError, onTimeout, timeoutMs) {
  var request = new XMLHttpRequest();
  var finished = false;
  request.open('POST', url, true);
  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  request.timeout = timeoutMs;
  request.onreadystatechange = function() {
    if (request.readyState != 4 || finished) return;
    finished = true;
    if (request.status == 200) onSuccess(request.responseText);
    else if (onError) onError(request.status);
  };
  request.ontimeout = function() { if (!finished) { finished = true; if (onTimeout) onTimeout(); } };
  request.send(params);
  return request;
}

function HandleAjaxJSReturn(text) {
  if (text) (0, eval)(text);
}

function ComAjaxEvent(controlId, params, onSuccess) {
  SimpleAjaxCall(document.location.pathname.substring(1), 'isComAJAX=1&MainControlId=' + encodeURIComponent(controlId) +
                 '&' + (params || ''), onSuccess || HandleAjaxJSReturn, null, null, 1200000);
}
