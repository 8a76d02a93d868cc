#include "app/records/ListedDocumentFacts.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/StoredDocument.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileCache.h"

namespace {

// Connection threads list the same table at once: each takes the lock of its record's
// shard only, for a lookup.
constexpr size_t kShards = 16;
// Entries of a shard at most: records deleted since they were listed leave theirs
// behind, and a shard past this many starts again.
constexpr size_t kShardEntriesMax = 1u << 16;

// Tax settings with no values at all (no "Tax" record yet) ask the same as any other
// empty settings: one stand-in for them.
const char kNoTaxValues = 0;

struct Entry {
    // Held: while the entry keeps them these values cannot be freed, so no later values
    // can be at their address.
    LRecordCachedValuesHold values;
    int currencyDigits = 0;
    bool damaged = false;
    // The tax settings' values the rates were compared with (&kNoTaxValues for none);
    // null when not asked yet.
    LRecordCachedValuesHold tax;
    const void* taxKey = nullptr;
    bool oldTaxRates = false;
};

struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
};

struct Shard {
    std::mutex lock;
    std::unordered_map<std::string, Entry, IdHash, std::equal_to<>> entries;
};

// What the tax settings' answers are known by: their read values, the stand-in for none;
// null when they cannot be told apart from other settings (changed in memory).
const void* TaxKey(const LRecord& tax, LRecordCachedValuesHold& hold) {
    hold.Take(tax.RetainReadValues());
    if (hold.Get()) return hold.Get();
    if (!tax.IsDirty() && !tax.IsDamaged() && !tax.GetValues()) return &kNoTaxValues;
    return nullptr;
}

}  // namespace

class LListedDocumentMemo {
public:
    Shard shards[kShards];
};

LListedDocumentMemo& ListedDocumentMemoOf(const char* dataFolder, const char* tableName) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<LListedDocumentMemo>> memos;
    std::string key = std::string(dataFolder ? dataFolder : "") + '\n' + (tableName ? tableName : "");
    std::lock_guard<std::mutex> held(lock);
    std::unique_ptr<LListedDocumentMemo>& memo = memos[key];
    if (!memo) memo = std::make_unique<LListedDocumentMemo>();
    return *memo;
}

LListedDocumentFacts ListedDocumentFacts(LListedDocumentMemo* memo, const LRecord& tax, LDocumentRecord& document,
                                         int currencyDigits, bool askOldRates) {
    LRecordCachedValuesHold values;
    // Before anything reads the record: a reading that copies its values into a list of
    // its own leaves nothing to know them by.
    if (memo) values.Take(document.record.RetainReadValues());
    LRecordCachedValuesHold taxValues;
    const void* taxKey = values.Get() && askOldRates ? TaxKey(tax, taxValues) : nullptr;
    if (!values.Get()) {
        LListedDocumentFacts facts;
        facts.damaged = DocumentIsDamaged(document.record, currencyDigits);
        facts.oldTaxRates = askOldRates && DocumentHasOldTaxRatesFor(tax, document);
        return facts;
    }
    const char* id = document.record.GetId();
    std::string_view name(id);
    Shard& shard = memo->shards[IdHash()(name) % kShards];
    LListedDocumentFacts facts;
    bool knowDamaged = false, knowRates = !askOldRates;
    {
        std::lock_guard<std::mutex> held(shard.lock);
        auto found = shard.entries.find(name);
        if (found != shard.entries.end() && found->second.values.Get() == values.Get()) {
            const Entry& entry = found->second;
            if (entry.currencyDigits == currencyDigits) {
                facts.damaged = entry.damaged;
                knowDamaged = true;
            }
            if (askOldRates && taxKey && entry.taxKey == taxKey) {
                facts.oldTaxRates = entry.oldTaxRates;
                knowRates = true;
            }
        }
    }
    if (knowDamaged && knowRates) return facts;
    // Worked out outside the lock; another thread may do the same for the same values,
    // and both answers are the same.
    if (!knowDamaged) facts.damaged = DocumentIsDamaged(document.record, currencyDigits);
    if (!knowRates) facts.oldTaxRates = DocumentHasOldTaxRatesFor(tax, document);
    std::lock_guard<std::mutex> held(shard.lock);
    auto found = shard.entries.find(name);
    if (found == shard.entries.end()) {
        if (shard.entries.size() >= kShardEntriesMax) shard.entries.clear();
        found = shard.entries.emplace(std::string(name), Entry()).first;
    }
    Entry& entry = found->second;
    if (entry.values.Get() != values.Get()) {
        entry = Entry();
        entry.values = values;
    }
    entry.currencyDigits = currencyDigits;
    entry.damaged = facts.damaged;
    if (askOldRates && taxKey) {
        entry.tax = taxValues;
        entry.taxKey = taxKey;
        entry.oldTaxRates = facts.oldTaxRates;
    }
    return facts;
}
