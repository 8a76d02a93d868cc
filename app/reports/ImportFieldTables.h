#pragma once
// The field tables of the five CSV import kinds, in field-number order; the names are
// what the mapping page shows.
#include "app/reports/LRecordImporter.h"

extern const LImportField kItemImportFields[];
extern const LImportField kCustomerImportFields[];
extern const LImportField kInvoiceImportFields[];
extern const LImportField kOrderImportFields[];
extern const LImportField kQuoteImportFields[];
