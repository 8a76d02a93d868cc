#include "app/lists/ListFillRefusals.h"

#include <cstring>

#include "framework/gui/LListWindow.h"

// The bar holds 260 bytes: the word that marks it as this notice comes first, before a
// long path may cut the rest.
const char* const kListRefusedFolderHead = "記録を表示しません：";

LListFillRefusals::~LListFillRefusals() {
    LInfoBar<LListWindow>& bar = m_window.infoBar;
    if (m_refusals.Refused()) {
        LStringLongTemplate<char> text;
        text.Format("%s%s。自分だけが使えるようにすると表示します（環境設定の「Webアクセス」）", kListRefusedFolderHead,
                    m_refusals.FirstRefused());
        bar.Show(text.GetText());
    } else if (bar.IsShown() && strncmp(bar.GetMessage(), kListRefusedFolderHead, strlen(kListRefusedFolderHead)) == 0) {
        bar.Hide();
    }
}
