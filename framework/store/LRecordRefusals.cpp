/*
 * Keeps the scopes standing on a thread as a list linked through m_outer and headed by a
 * thread-local pointer: construction pushes, destruction pops, so scopes must end in the reverse
 * order of their start. A note walks the list outwards, and the message of a failed save asks the
 * innermost scope alone.
 */
#include "framework/store/LRecordRefusals.h"

const char* const kRecordRefusedFolderRemedy =
    "他のユーザーが変更できるフォルダの記録は、フォルダを自分だけが使えるようにするまで読み書きしません。"
    "Orvantaの環境設定の「Webアクセス」ページ、または次回の起動時の問いで「自分だけが使えるようにする」を選んでください。";

namespace {
thread_local LRecordRefusalScope* t_innermost = nullptr;
}  // namespace

LRecordRefusalScope::LRecordRefusalScope() : m_outer(t_innermost) { t_innermost = this; }

LRecordRefusalScope::~LRecordRefusalScope() { t_innermost = m_outer; }

void LRecordRefusalScope::Explain(LStringLongTemplate<char>& out) const {
    out.Empty();
    if (Refused()) out.Format("%s。%s", m_first.GetText(), kRecordRefusedFolderRemedy);
}

const LRecordRefusalScope* LRecordRefusalScopeCurrent() { return t_innermost; }

void LRecordRefusalNote(const char* sentence) {
    if (!sentence || !*sentence) return;
    // The walk goes on past a scope that has its sentence; an outer one may have been told before
    // an inner one began.
    for (LRecordRefusalScope* scope = t_innermost; scope; scope = scope->m_outer)
        if (!scope->Refused()) scope->m_first.SetText(sentence);
}

LStringLongTemplate<char> LRecordNotSavedText(const char* notSaved) {
    LStringLongTemplate<char> text(notSaved);
    const LRecordRefusalScope* scope = t_innermost;
    if (!scope || !scope->Refused()) {
        text.Append("もう一度お試しください。");
        return text;
    }
    LStringLongTemplate<char> why;
    scope->Explain(why);
    text.AppendFormat("\n\n%s", why.GetText());
    return text;
}
