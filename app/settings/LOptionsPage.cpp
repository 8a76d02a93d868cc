/*
 * Sends a page's help request to a knowledge base article or a help topic, and trims typed text
 * before pages store it.
 */
#include "app/settings/LOptionsPage.h"

#include <cstring>
#include <string>

#include "app/settings/WebRouting.h"

void LOptionsPage::OnHelp() {
    if (helpArticle > 0) OpenKnowledgeBaseArticle(helpArticle);
    else LWindowOpenHelpTopic(GetViewHandle(), helpTopic && *helpTopic ? helpTopic : "index");
}

void TrimPageText(LStringLongTemplate<char>& text) {
    const char* begin = text.GetText();
    const char* end = begin + strlen(begin);
    // Answers the blank's length in bytes, 1 or 3, so the loop below steps over a whole
    // ideographic blank; 0 ends it.
    auto blankAt = [](const char* p, const char* stop) -> int {
        if (p < stop && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) return 1;
        if (stop - p >= 3 && memcmp(p, "\xE3\x80\x80", 3) == 0) return 3;
        return 0;
    };
    while (int n = blankAt(begin, end)) begin += n;
    for (;;) {
        if (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n')) end--;
        else if (end - begin >= 3 && memcmp(end - 3, "\xE3\x80\x80", 3) == 0) end -= 3;
        else break;
    }
    // begin points into text's own buffer, so the kept part is copied out before SetText writes
    // there.
    std::string kept(begin, size_t(end - begin));
    text.SetText(kept.c_str());
}
