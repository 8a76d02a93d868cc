/*
 * Browser script texts that send a GET request and put the dates from its reply into form fields.
 */
#include "app/webpages/WebPeriodScripts.h"

// The name is trimmed because the reply may begin with a blank. An empty value leaves its field
// alone: " datestart=2024%2F01%2F01&dateend=" sets 1002 to 2024/01/01 and keeps 1003.
const char kWebDateReplyScript[] =
    "function trimAll(sString) { return sString.replace(/^\\s+|\\s+$/g, ''); }\n"
    "function UpdateCustInfo(text) {\n"
    "  var pairs = text.split('&');\n"
    "  for (var i = 0; i < pairs.length; i++) {\n"
    "    var at = pairs[i].indexOf('=');\n"
    "    if (at < 0) continue;\n"
    "    var name = trimAll(pairs[i].substring(0, at));\n"
    "    var value = decodeURIComponent(pairs[i].substring(at + 1));\n"
    "    if (value == '') continue;\n"
    "    if (name == 'datestart') document.getElementById('1002').value = value;\n"
    "    if (name == 'dateend') document.getElementById('1003').value = value;\n"
    "  }\n"
    "}\n";

// The page must define processCallBack itself; it runs at each state change, not just at
// completion.
const char kWebAjaxRequestScript[] =
    "function initAJAXRequest(url) {\n"
    "  var r = window.XMLHttpRequest ? new XMLHttpRequest() : new ActiveXObject('Microsoft.XMLHTTP');\n"
    "  r.open('GET', url, true);\n"
    "  r.onreadystatechange = function () { processCallBack(r); };\n"
    "  r.send(null);\n"
    "  return r;\n"
    "}\n";
