#pragma once
// The blocks the document settings pages are made of: a title chooser over up to four
// printed titles, the numbering block, the notes/footer comment blocks and the sample
// preview button, plus the question asked before a sample. Main thread.
#include <cstdint>

#include "app/settings/LOptionsPage.h"

class LRecord;
class LRecordTable;
class LWindow;

// Whether a sample may save the settings and show itself: asks unless the business
// turned the question off ("PromptSaveOnPreview"), and remembers a ticked "never again".
bool ConfirmSaveForPreview(LProfile* business, LWindow* window);

// The ids of one page's blocks; 0 where the page lacks the control.
struct DocumentOptionsIds {
    int chooser = 0, titleInput = 0;
    int prefix = 0, number = 0;
    int preview = 0, sampleCommand = 0;
};
// One comment: its text view, alignment and size lists and the keys they store in.
struct CommentBlockIds {
    int text, align, size;
    const char* textKey;
    const char* alignKey;
    const char* sizeKey;
};
// One printed title: its key and what it reads as when never stored.
struct DocumentTitleKey {
    const char* key;
    const char* defaultText;
};

// Numbers a page accepts for the next document.
inline constexpr int64_t kDocumentNumberMax = 2000000000;

class LDocumentOptionsPage : public LOptionsPage {
public:
    // The record is table "Misc"'s; titles (up to four) are read at once, so they exist
    // before the page is first shown.
    LDocumentOptionsPage(LProfile* business, const char* recordId, const DocumentTitleKey* titles, int titleCount,
                         const DocumentOptionsIds& ids);

    void OnCommand(int id, int extraDetail) override;

    // The title of the chosen entry into the input; none chosen empties it.
    void ShowSelectedTitle();
    // The input as typed into the chosen entry's title; none chosen keeps all.
    void StoreEditedTitle();
    // Asks first, then posts the page's sample command to the dialog.
    void PreviewSample();


protected:
    // Fills the chooser and shows entry 0; everyKey: the input stores on each change,
    // not only when its editing ends.
    void InitTitleChooser(const char* const* entries, bool everyKey);
    void InitNumbering(const LRecord& record);
    // Refuses a number outside 0 to kDocumentNumberMax at its field (nothing stored).
    bool CheckNumber(int64_t& number);
    void StoreNumbering(LRecord& record, int64_t number);
    void InitComment(const LRecord& record, const CommentBlockIds& block);
    void StoreComment(LRecord& record, const CommentBlockIds& block);
    void StoreTitles(LRecord& record);
    // The numbering and the notes and footer blocks that quote, order and receipt share.
    void InitNumberedComments(const LRecord& record, int notesId, int footerId);
    void StoreNumberedComments(LRecord& record, int64_t number, int notesId, int footerId);
    // The page's own record of table "Misc", made when missing.
    void OpenPageRecord(LRecordTable& misc, LRecord& record) const;

    const char* m_recordId;
    DocumentOptionsIds m_ids;

private:
    const DocumentTitleKey* m_titleKeys;
    int m_titleCount;
    char m_titles[4][260] = {};
};

// The notes and footer blocks that quote, order, receipt and packing slip share.
CommentBlockIds NotesBlock(int firstId);
CommentBlockIds FooterBlock(int firstId);
// Creates the title chooser block at y: group box boxId, its explanation (+1), the
// chooser (+3), its label (+4) and the title input (+5).
void LayoutTitleChooserBlock(LWindow* window, int x, int y, int boxId, const char* box, const char* label,
                             int boxHeight);
// Creates the numbering block at y: group box boxId, the prefix input prefixId with its
// label (+1) and a spacer (+2), the digits-only number input (+3) and its label (+4).
void LayoutNumberingBlock(LWindow* window, int x, int y, int boxId, const char* box, int prefixId);
// Creates a comment block's controls: label, edit view, caption and the two lists at y
// (points from the page origin), with the view height given.
void LayoutCommentBlock(LWindow* window, int x, int y, int textId, const char* label, int viewHeight);
