#pragma once
// What a document list asks of every stored document it shows and that its stored
// values alone decide: whether it reads as damaged, and whether its tax rates are older
// than the business's. A long list asks both of thousands of unchanged documents on
// every request, so the answers are kept per table and record, with the very values
// they were worked out from (and the tax settings' values): a record or tax settings
// read again from a changed file are other values, and are worked out again at once.
// Any thread.
class LDocumentRecord;
class LRecord;
class LListedDocumentMemo;

struct LListedDocumentFacts {
    bool damaged = false;      // DocumentIsDamaged
    bool oldTaxRates = false;  // DocumentHasOldTaxRatesFor, when asked
};

// The memo of the documents of tableName in the business's dataFolder, for the life of
// the process.
LListedDocumentMemo& ListedDocumentMemoOf(const char* dataFolder, const char* tableName);

// document's facts as stored (currencyDigits: the business's currency decimals), its
// tax rates only with askOldRates (false otherwise). memo (may be null) answers for a
// document whose values are those read from its file, when it holds them for the same
// values; a document changed in memory, or read as damaged, is worked out each time.
LListedDocumentFacts ListedDocumentFacts(LListedDocumentMemo* memo, const LRecord& tax, LDocumentRecord& document,
                                         int currencyDigits, bool askOldRates);
