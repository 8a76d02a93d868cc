#pragma once
// A list window's fill, watched for tables the record store refused: while a folder of
// the listed records is one another user could change, the window's info bar says which
// folder and why, and that making it private brings the records back, so an empty list
// is never taken for an empty business. A later fill without a refusal takes the word
// away again. Main thread.
#include "framework/store/LRecordRefusals.h"

class LListWindow;

class LListFillRefusals {
public:
    explicit LListFillRefusals(LListWindow& window) : m_window(window) {}
    ~LListFillRefusals();
    LListFillRefusals(const LListFillRefusals&) = delete;
    LListFillRefusals& operator=(const LListFillRefusals&) = delete;

private:
    LListWindow& m_window;
    LRecordRefusalScope m_refusals;
};

// The info bar's first words before the refused folder's sentence.
extern const char* const kListRefusedFolderHead;
