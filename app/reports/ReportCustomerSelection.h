#pragma once
// The customers chosen in a report's option dialog: a record passes when its
// "Customer" equals one of the names byte for byte (case counts). An empty or missing
// selection passes nothing. Looked up through a set, so long selections stay quick; the
// set refers to the names of the list, which must outlive it unchanged (a report's
// selection lives for one build).
#include <string_view>
#include <unordered_set>

template <typename C>
class LStringListTemplate;

class ReportCustomerSelection {
public:
    explicit ReportCustomerSelection(const LStringListTemplate<char>* names);
    bool Contains(const char* customer) const;

private:
    // Looked up by the record's text itself, without a copy per record or per name.
    std::unordered_set<std::string_view> m_names;
};
