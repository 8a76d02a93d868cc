#pragma once
// What a document list asks of every stored document it shows and that its stored
// values alone decide: whether it reads as damaged, and whether its tax rates are older
// than the business's. A long list asks both of thousands of unchanged documents on
// every request, so the answers are kept per table and record, with the very values
// they were worked out from (and the tax settings' values): a record or tax settings
// read again from a changed file are other values, and are worked out again at once.
// Any thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/store/LRecordFileCache.h"

class LDocumentRecord;
class LRecord;

struct LListedDocumentFacts {
    bool damaged = false;      // DocumentIsDamaged
    bool oldTaxRates = false;  // DocumentHasOldTaxRatesFor, when asked
};

// document's facts worked out now (currencyDigits: the business's currency decimals),
// its tax rates only with askOldRates (false otherwise).
LListedDocumentFacts ListedDocumentFacts(const LRecord& tax, LDocumentRecord& document, int currencyDigits,
                                         bool askOldRates);

struct LListedDocumentKept;
struct LListedDocumentMemo;

// The same for the documents of one walk of a table (tableName in the business's
// dataFolder), from what earlier walks of it kept: a document whose values are those
// read from its file, with the same tax settings' values, is answered without being
// read. Walks go through a table in the same order each time, so the next kept answer
// is looked at first. What this walk worked out anew is kept for the next when it ends.
// One thread; any number of walks of one table at once.
class LListedDocumentWalk {
public:
    LListedDocumentWalk(const char* dataFolder, const char* tableName);
    ~LListedDocumentWalk();
    LListedDocumentWalk(const LListedDocumentWalk&) = delete;
    LListedDocumentWalk& operator=(const LListedDocumentWalk&) = delete;

    LListedDocumentFacts Of(const LRecord& tax, LDocumentRecord& document, int currencyDigits, bool askOldRates);

private:
    LListedDocumentMemo& memo;
    std::shared_ptr<const LListedDocumentKept> kept;
    size_t next = 0;
    // This walk's documents in order: the places of kept answers it took, and -1 - n for
    // its own answer n.
    std::vector<int64_t> order;
    std::vector<struct LListedDocumentAnswer> answers;
    // Places of kept answers of this walk's documents that it answered anew.
    std::vector<size_t> replaced;
    // The tax settings' values met last and what they are known by.
    LRecordCachedValuesHold taxValues;
    const void* taxKey = nullptr;
    const LRecord* taxRecord = nullptr;
};
