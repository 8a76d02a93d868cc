/*
 * Adds pairs of amounts under a name, with helpers for the lookup key and the cut spelling.
 */
#include "app/reports/ReportNameTotal.h"

#include "framework/core/LUtf.h"

std::string ReportNameKey(const char* name) {
    std::string key(name ? name : "");
    // Bytes of multibyte UTF-8 characters lie outside A to Z, so they stay as they are.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void ReportCopyName(char (&out)[264], const char* name) { LTextCopyUtf8(out, name ? name : "", 260); }

ReportNameTotal* ReportAccumulateByName(ReportNameTotalList& list, const char* name, int64_t first,
                                        int64_t second) {
    ReportNameTotal* node = list.FindOrAppend(name);
    node->first += first;
    node->second += second;
    return node;
}
