#pragma once
// What the record store refused while a scope stands on this thread. A table whose
// folder (or data folder) another user could change is never read or written
// (LRecordTable::Open): what shows the user a list or a save then says which folder and
// why, never an empty list without a word nor "try again", which cannot help. A web
// request, a list window's fill and a window's save each keep one. Scopes nest; a
// refusal is told to every scope of the thread. Thread of the scope only.
#include "framework/core/LStringLongTemplate.h"

class LRecordRefusalScope {
public:
    LRecordRefusalScope();
    ~LRecordRefusalScope();
    LRecordRefusalScope(const LRecordRefusalScope&) = delete;
    LRecordRefusalScope& operator=(const LRecordRefusalScope&) = delete;

    bool Refused() const { return m_first.GetLength() != 0; }
    // The first refused folder and why ("フォルダ … は他のユーザーも書き込めます（0777）").
    const char* FirstRefused() const { return m_first.GetText(); }
    // That sentence and the way out (the folder made private), for the user: empty when
    // none was.
    void Explain(LStringLongTemplate<char>& out) const;

private:
    friend void LRecordRefusalNote(const char* sentence);
    LRecordRefusalScope* m_outer;
    LStringLongTemplate<char> m_first;
};

// The innermost scope of this thread; null when none stands.
const LRecordRefusalScope* LRecordRefusalScopeCurrent();
// The store's word that it refused a folder (the sentence that names it and why).
void LRecordRefusalNote(const char* sentence);
// The message of a save that failed: notSaved ("取引先を保存できませんでした。"), then
// the innermost scope's refused folder and the way out when there was one, else
// "もう一度お試しください。" (a lock another process held a moment too long).
LStringLongTemplate<char> LRecordNotSavedText(const char* notSaved);

// The way out of a refused folder, said after its sentence.
extern const char* const kRecordRefusedFolderRemedy;
