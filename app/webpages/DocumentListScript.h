#pragma once
// The document lists' own script: the filter bar's requests (posted with the session's
// token; the answers' values arrive URL-encoded), the update button and the issue of
// the selected recurring documents. Control ids 102 period, 103 start, 104 end, 105
// customer. The addresses come from the object documentListPaths the page writes before
// it (list, period, date, customer, run).
extern const char kDocumentListScript[];
