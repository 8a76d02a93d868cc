/*
 * Fills and saves the title, numbering and comment blocks of a document settings page through free
 * functions that work on a given window. The control ids are fixed, so a window holds one of each
 * block. LDocumentTitles keeps the titles between Read and Store, and the chooser functions move
 * text between it and the input. The window has to answer kTitleChosenCommand with
 * ShowSelectedTitle and kTitleEditedCommand with StoreEditedTitle. On saving, CheckNumbering comes
 * before StoreNumbering, which does not check the range itself.
 */
#include "app/settings/DocumentPageBlocks.h"

#include "app/settings/DocumentOptionsPage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/LProfile.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The position in the list is what a record stores: 中央 is 1 and 小 is 1. New entries belong before
// the nullptr but after the present ones, or stored choices change meaning.
const char* const kAlignments[] = {"左", "中央", "右", nullptr};
const char* const kSizes[] = {"標準", "小", nullptr};

}  // namespace

// Keeps each key beside its text so that Store needs only the record. n must not exceed the
// entries that keys and texts have room for.
void LDocumentTitles::Read(const LRecord& record, const char* const* keyList, const char* const* defaults, int n) {
    count = n;
    for (int i = 0; i < n; i++) {
        keys[i] = keyList[i];
        record.GetString(keyList[i], defaults[i], texts[i]);
    }
}

void LDocumentTitles::Store(LRecord& record) const {
    for (int i = 0; i < count; i++) record.SetString(keys[i], texts[i]);
}

void InitTitleChooser(LWindow& page, const char* const* entries, LDocumentTitles& titles) {
    // No count is passed, so entries has to end with a nullptr like the lists above, and its order
    // has to match that of titles.texts.
    page.AddPullDownItems(kTitleChooserId, entries);
    page.SelectPullDownItem(kTitleChooserId, 0);
    page.SetControlText(kTitleInputId, titles.texts[0]);
    page.SetPullDownSelectionCommand(kTitleChooserId, kTitleChosenCommand);
    // A caption being typed reaches its buffer before another entry is chosen.
    page.SetPullDownOpenCommand(kTitleChooserId, kTitleEditedCommand);
    page.SetEndEditCommand(kTitleInputId, kTitleEditedCommand);
    page.SetTextChangeCommand(kTitleInputId, kTitleEditedCommand);
}

void ShowSelectedTitle(LWindow& page, const LDocumentTitles& titles) {
    int chosen = page.GetPullDownSelection(kTitleChooserId);
    page.SetControlText(kTitleInputId, chosen >= 0 && chosen < titles.count ? titles.texts[chosen] : "");
}

void StoreEditedTitle(LWindow& page, LDocumentTitles& titles) {
    int chosen = page.GetPullDownSelection(kTitleChooserId);
    // With no entry chosen the typed text belongs to no title, so all of them stay as they are.
    if (chosen < 0 || chosen >= titles.count) return;
    char text[260];
    page.GetControlText(kTitleInputId, text);
    LTextCopyUtf8(titles.texts[chosen], text, sizeof titles.texts[chosen]);
}

void ShowNumbering(LWindow& page, const LRecord& record) {
    char text[260];
    record.GetString("Number", "10000", text);
    page.SetControlText(kNumberId, text);
    // With sync active the prefix comes from the user settings instead of the record; text is
    // reused, as the number is already in its control.
    if (RecordStoreIsSyncActive()) LUserSettingsGetString("Sync", "SyncDevicePrefix", "", text);
    else record.GetString("NumberPrefix", "", text);
    page.SetControlText(kNumberPrefixId, text);
}

namespace {

// The input read in 64 bits: an empty or non-numeric text gives 0; false when the
// digits do not fit.
bool ReadNumber(LWindow& page, int64_t& value) {
    char text[260];
    page.GetControlText(kNumberId, text);
    errno = 0;
    char* end = nullptr;
    long long read = strtoll(text, &end, 10);
    if (end == text) read = 0;
    value = read;
    return errno != ERANGE;
}

}  // namespace

// Accepts an empty field as 0 and refuses "-1", a number above the limit and one too long for 64
// bits, all with the same tip at the field.
bool CheckNumbering(LWindow& page) {
    int64_t value = 0;
    // Read in 32 bits, 3,000,000,000 would be stored as another number.
    if (ReadNumber(page, value) && value >= 0 && value <= kLargestDocumentNumber) return true;
    page.ShowBubbleTip(kNumberId, kNumberTooLargeText);
    return false;
}

void StoreNumbering(LWindow& page, LRecord& record) {
    int64_t value = 0;
    // The result is ignored here because CheckNumbering has already refused digits that do not
    // fit.
    ReadNumber(page, value);
    record.SetInt64("Number", value);
    char prefix[260];
    page.GetControlText(kNumberPrefixId, prefix);
    record.SetString("NumberPrefix", prefix);
}

void ShowComments(LWindow& page, const LRecord& record) {
    for (int id : {int(kNotesAlignId), int(kFooterAlignId)}) page.AddPullDownItems(id, kAlignments);
    for (int id : {int(kNotesSizeId), int(kFooterSizeId)}) page.AddPullDownItems(id, kSizes);
    LStringLongTemplate<char> text;
    record.GetLongString("NotesText", "", text);
    page.SetControlTextLong(kNotesTextId, text);
    record.GetLongString("FooterText", "", text);
    page.SetControlTextLong(kFooterTextId, text);
    page.SelectPullDownItem(kNotesAlignId, record.GetInt("NotesAlign", 0));
    page.SelectPullDownItem(kNotesSizeId, record.GetInt("NotesFontSize", 0));
    page.SelectPullDownItem(kFooterAlignId, record.GetInt("FooterAlign", 0));
    page.SelectPullDownItem(kFooterSizeId, record.GetInt("FooterFontSize", 0));
}

void StoreComments(LWindow& page, LRecord& record) {
    LStringLongTemplate<char> text;
    page.GetControlTextLong(kNotesTextId, text);
    // A text without a buffer gives null; it is stored as an empty string, so a cleared comment
    // replaces the old one.
    record.SetString("NotesText", text.GetText() ? text.GetText() : "");
    page.GetControlTextLong(kFooterTextId, text);
    record.SetString("FooterText", text.GetText() ? text.GetText() : "");
    record.SetInt("NotesAlign", page.GetPullDownSelection(kNotesAlignId));
    record.SetInt("NotesFontSize", page.GetPullDownSelection(kNotesSizeId));
    record.SetInt("FooterAlign", page.GetPullDownSelection(kFooterAlignId));
    record.SetInt("FooterFontSize", page.GetPullDownSelection(kFooterSizeId));
}

// The command is posted only after a yes, or at once when the question is turned off or there is
// no business.
void PreviewSample(LProfile* business, LWindow& page, int sampleCommand) {
    if (ConfirmSaveForPreview(business, &page)) page.PostCommandToTarget(sampleCommand);
}
