#pragma once
// The invoice list's own script: the filter bar's requests (posted with the session's
// token; the answers' values arrive URL-encoded), the update button and the issue of
// the selected recurring invoices. Control ids 102 period, 103 start, 104 end, 105
// customer.
extern const char kInvoiceListScript[];
