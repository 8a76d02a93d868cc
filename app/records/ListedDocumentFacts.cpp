#include "app/records/ListedDocumentFacts.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/StoredDocument.h"
#include "framework/store/LRecord.h"

// One document's answers and what they were worked out from.
struct LListedDocumentAnswer {
    std::string id;
    // Held: while an answer keeps them these values cannot be freed, so no later values
    // can be at their address.
    LRecordCachedValuesHold values;
    int currencyDigits = 0;
    bool damaged = false;
    // The tax settings' values the rates were compared with (taxKey: what they are known
    // by); none when not asked.
    LRecordCachedValuesHold tax;
    const void* taxKey = nullptr;
    bool oldTaxRates = false;
};

// The answers of a table as its last walks left them, in walk order; never changed once
// published.
struct LListedDocumentKept {
    std::vector<LListedDocumentAnswer> answers;
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };
    std::unordered_map<std::string, size_t, IdHash, std::equal_to<>> places;
};

struct LListedDocumentMemo {
    std::mutex lock;
    std::shared_ptr<const LListedDocumentKept> kept = std::make_shared<LListedDocumentKept>();
};

namespace {

// Answers of documents the publishing walk did not meet (outside its filter, or
// deleted) stay while a table's answers number no more than this.
constexpr size_t kAnswersMax = 65536;

// Tax settings with no values at all (no "Tax" record yet) ask the same as any other
// empty settings: one stand-in for them.
const char kNoTaxValues = 0;

LListedDocumentMemo& MemoOf(const char* dataFolder, const char* tableName) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<LListedDocumentMemo>> memos;
    std::string key = std::string(dataFolder ? dataFolder : "") + '\n' + (tableName ? tableName : "");
    std::lock_guard<std::mutex> held(lock);
    std::unique_ptr<LListedDocumentMemo>& memo = memos[key];
    if (!memo) memo = std::make_unique<LListedDocumentMemo>();
    return *memo;
}

}  // namespace

LListedDocumentFacts ListedDocumentFacts(const LRecord& tax, LDocumentRecord& document, int currencyDigits,
                                         bool askOldRates) {
    LListedDocumentFacts facts;
    facts.damaged = DocumentIsDamaged(document.record, currencyDigits);
    facts.oldTaxRates = askOldRates && DocumentHasOldTaxRatesFor(tax, document);
    return facts;
}

LListedDocumentWalk::LListedDocumentWalk(const char* dataFolder, const char* tableName)
    : memo(MemoOf(dataFolder, tableName)) {
    std::lock_guard<std::mutex> held(memo.lock);
    kept = memo.kept;
}

LListedDocumentFacts LListedDocumentWalk::Of(const LRecord& tax, LDocumentRecord& document, int currencyDigits,
                                             bool askOldRates) {
    LRecordCachedValuesHold values;
    // Before anything reads the record: a reading that copies its values into a list of
    // its own leaves nothing to know them by.
    values.Take(document.record.RetainReadValues());
    if (!values.Get()) return ListedDocumentFacts(tax, document, currencyDigits, askOldRates);
    if (askOldRates && taxRecord != &tax) {
        // The walk's one tax settings record, looked at once.
        taxRecord = &tax;
        taxValues.Take(tax.RetainReadValues());
        taxKey = taxValues.Get();
        if (!taxKey && !tax.IsDirty() && !tax.IsDamaged() && !tax.GetValues()) taxKey = &kNoTaxValues;
    }
    const char* id = document.record.GetId();
    std::string_view name(id);
    const std::vector<LListedDocumentAnswer>& answers = kept->answers;
    size_t place = next;
    if (place >= answers.size() || answers[place].id != name) {
        auto found = kept->places.find(name);
        place = found == kept->places.end() ? answers.size() : found->second;
    }
    if (place < answers.size()) {
        next = place + 1;
        const LListedDocumentAnswer& answer = answers[place];
        if (answer.values.Get() == values.Get() && answer.currencyDigits == currencyDigits &&
            (!askOldRates || (taxKey && answer.taxKey == taxKey))) {
            order.push_back(int64_t(place));
            return {answer.damaged, askOldRates && answer.oldTaxRates};
        }
        replaced.push_back(place);
    }
    LListedDocumentFacts facts = ListedDocumentFacts(tax, document, currencyDigits, askOldRates);
    // Settings changed in memory are no settings to keep an answer for.
    if (askOldRates && !taxKey) return facts;
    LListedDocumentAnswer answer;
    answer.id = name;
    answer.values = values;
    answer.currencyDigits = currencyDigits;
    answer.damaged = facts.damaged;
    if (askOldRates) {
        answer.tax = taxValues;
        answer.taxKey = taxKey;
        answer.oldTaxRates = facts.oldTaxRates;
    }
    order.push_back(-1 - int64_t(this->answers.size()));
    this->answers.push_back(std::move(answer));
    return facts;
}

LListedDocumentWalk::~LListedDocumentWalk() {
    // A walk that met only kept answers leaves them as they are.
    if (answers.empty()) return;
    auto fresh = std::make_shared<LListedDocumentKept>();
    const std::vector<LListedDocumentAnswer>& old = kept->answers;
    std::vector<bool> met(old.size(), false);
    // An answer this walk replaced is of values no record holds any longer.
    for (size_t at : replaced) met[at] = true;
    fresh->answers.reserve(order.size());
    for (int64_t at : order) {
        if (at >= 0) {
            met[size_t(at)] = true;
            fresh->answers.push_back(old[size_t(at)]);
        } else {
            fresh->answers.push_back(std::move(answers[size_t(-1 - at)]));
        }
    }
    for (size_t at = 0; at < old.size() && fresh->answers.size() < kAnswersMax; at++)
        if (!met[at]) fresh->answers.push_back(old[at]);
    for (size_t at = 0; at < fresh->answers.size(); at++) fresh->places.emplace(fresh->answers[at].id, at);
    std::lock_guard<std::mutex> held(memo.lock);
    memo.kept = std::move(fresh);
}
