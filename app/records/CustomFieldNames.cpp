/*
 * Converts between a list of custom field names and the single comma-separated text a settings
 * record stores.
 */
#include "app/records/CustomFieldNames.h"

#include "framework/core/LCommaTokenizer.h"
#include "framework/store/LRecord.h"

void ReadCustomFieldNames(const LRecord& settings, const char* key, std::vector<std::string>& names) {
    names.clear();
    LStringLongTemplate<char> list;
    settings.GetLongString(key, "", list);
    LCommaTokenizer reader;
    for (reader.Begin(list.GetText()); !reader.IsEnd(); reader.Next()) {
        std::string name = reader.GetField();
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        // A name made only of blanks is empty by now and is dropped too.
        if (!name.empty()) names.push_back(name);
    }
}

void WriteCustomFieldNames(LRecord& settings, const char* key, const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += ',';
        // Quotes are added only where the plain text would be misread: A,B becomes "A,B", while
        // 5"x stays bare because its quote is not the first character.
        if (name.empty() || (name[0] != '"' && name.find(',') == std::string::npos && name.find('\n') == std::string::npos)) {
            list += name;
            continue;
        }
        list += '"';
        // Inner quotes are doubled, so "x" is stored as """x""".
        for (char c : name) list += c == '"' ? std::string("\"\"") : std::string(1, c);
        list += '"';
    }
    settings.SetString(key, list.c_str());
}
