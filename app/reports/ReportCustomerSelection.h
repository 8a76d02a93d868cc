#pragma once
// The customers chosen in a report's option dialog: a record passes when its
// "Customer" equals one of the names byte for byte (case counts). An empty or missing
// selection passes nothing. Looked up through a set, so long selections stay quick.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

template <typename C>
class LStringListTemplate;

class ReportCustomerSelection {
public:
    explicit ReportCustomerSelection(const LStringListTemplate<char>* names);
    bool Contains(const char* customer) const;

private:
    // Looked up by the record's text itself, without a copy per record.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> m_names;
};
