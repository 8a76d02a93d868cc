#pragma once
// Script texts the period and report pages share: trimAll, UpdateCustInfo (fills the
// date fields 1002 and 1003 from a " datestart=...&dateend=..." reply) and the GET
// request whose reply processCallBack(r) receives.
extern const char kWebDateReplyScript[];
extern const char kWebAjaxRequestScript[];
