/*
 * Fills the set once from the list, skipping null entries, then answers one customer at a time; a
 * null customer is looked up as the empty text.
 */
#include "app/reports/ReportCustomerSelection.h"

#include "framework/core/LStringListTemplate.h"

ReportCustomerSelection::ReportCustomerSelection(const LStringListTemplate<char>* names) {
    if (!names) return;
    m_names.reserve(names->GetCount());
    for (uint64_t i = 0; i < names->GetCount(); i++)
        if (const char* name = names->Get(i)) m_names.emplace(name);
}

bool ReportCustomerSelection::Contains(const char* customer) const {
    return !m_names.empty() && m_names.find(std::string_view(customer ? customer : "")) != m_names.end();
}
