#pragma once
// The reports and the customer statement as downloads: drawn or written into a
// temporary file of the caches folder, read back whole, sent as an attachment and
// deleted (the same path as the document downloads). Connection thread only.
struct LWebRequest;
struct ReportRef;
struct ReportTable;
struct StatementRef;

// The built report as "<name>.pdf" on the business's paper (the table's business).
void WebSendPdfDownload(LWebRequest& request, const ReportRef& report, const char* name);
// Its rows as "<name>.csv" (UTF-8, a byte-order mark first when the business asks for one).
void WebSendCsvDownload(LWebRequest& request, const ReportTable& table, const char* name);
// The customer's statement as "<name>.pdf" on the business's paper.
void WebSendStatementPdf(LWebRequest& request, const StatementRef& ref, const char* name);
