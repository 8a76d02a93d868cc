#pragma once
// The customers chosen in a report's option dialog: a record passes when its
// "Customer" equals one of the names byte for byte (case counts). An empty or missing
// selection passes nothing. Looked up through a set, so long selections stay quick.
#include <string>
#include <unordered_set>

template <typename C>
class LStringListTemplate;

class ReportCustomerSelection {
public:
    explicit ReportCustomerSelection(const LStringListTemplate<char>* names);
    bool Contains(const char* customer) const;

private:
    std::unordered_set<std::string> m_names;
};
