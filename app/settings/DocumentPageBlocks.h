#pragma once
// The blocks the document pages of the Options dialog share: the chooser of the printed
// captions with the input that edits the chosen one, the numbering (next number and
// prefix), the notes and footer with their alignment and size, the sample preview
// button and the question before it. Ids as the pages place them. Main thread.
#include <cstdint>

class LProfile;
class LRecord;
class LWindow;

enum : int {
    kTitleChooserId = 10004,
    kTitleInputId = 10006,
    kNumberPrefixId = 10009,
    kNumberId = 10012,
    kNotesTextId = 10015,
    kNotesAlignId = 10020,
    kNotesSizeId = 10021,
    kFooterTextId = 10023,
    kFooterAlignId = 10028,
    kFooterSizeId = 10029,
    kPreviewSampleId = 10030,
    kTitleChosenCommand = 1001,
    kTitleEditedCommand = 1002,
};

// The largest next number a page stores.
constexpr int64_t kLargestDocumentNumber = 2000000000;
constexpr const char* kNumberTooLargeText = "入力した数値は大きすぎます。別の数値を入力してください。";

// The captions a page edits: count buffers (3 or 4) of 260 bytes, filled from the
// record's keys with their defaults.
struct LDocumentTitles {
    int count = 0;
    const char* keys[4] = {};
    char texts[4][260] = {};
    void Read(const LRecord& record, const char* const* keyList, const char* const* defaults, int n);
    void Store(LRecord& record) const;
};

// The chooser filled with its entries (null-ended), entry 0 shown, its commands set.
void InitTitleChooser(LWindow& page, const char* const* entries, LDocumentTitles& titles);
// 1001: the chosen entry's caption into the input (empty without a choice).
void ShowSelectedTitle(LWindow& page, const LDocumentTitles& titles);
// 1002: the input as typed (at most 259 bytes) into the chosen entry's caption.
void StoreEditedTitle(LWindow& page, LDocumentTitles& titles);

// The next number and the prefix (while device sync is on, this device's prefix).
void ShowNumbering(LWindow& page, const LRecord& record);
// The number read in 64 bits; outside 0 .. kLargestDocumentNumber it is refused at the
// input with kNumberTooLargeText and false (nothing stored); empty text stores 0.
bool CheckNumbering(LWindow& page);
void StoreNumbering(LWindow& page, LRecord& record);

void ShowComments(LWindow& page, const LRecord& record);
void StoreComments(LWindow& page, LRecord& record);

// The preview button: after the question, the Options dialog's sample command is
// posted to the page's command target.
void PreviewSample(LProfile* business, LWindow& page, int sampleCommand);
