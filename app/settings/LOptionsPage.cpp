#include "app/settings/LOptionsPage.h"

#include "app/settings/WebRouting.h"

void LOptionsPage::OnHelp() {
    if (helpArticle > 0) OpenKnowledgeBaseArticle(helpArticle);
    else LWindowOpenHelpTopic(GetViewHandle(), helpTopic && *helpTopic ? helpTopic : "index");
}
