#pragma once
// Which block of text each of the eleven places of a document's header area holds:
// stored in the business's style ("Misc"/"InvoiceStyle") and in the shared "カスタム".
// A stock template's arrangement is only shown; the first change makes the style the
// user's own. Main thread.
class LProfile;

inline constexpr int kHeaderBlockPlaces = 11;

struct HeaderBlockPlace {
    int listId;  // the page's pull-down list of this place
    const char* key;
    int defaultCode;
    int codes[5];  // the blocks offered here, in list order
    int codeCount;
};
// kHeaderBlockPlaces entries: header row, top, middle and bottom rows, left to right.
const HeaderBlockPlace* HeaderBlockPlaceTable();
// The list text of a block code ("なし" … "送付先"); "" for an unknown code.
const char* HeaderBlockText(int code);

// The arrangement the style shows: the defaults for "デフォルト", the style's own values
// for "カスタム", another template's from the shared store. False, codes untouched, when
// the style names a template the store does not hold.
bool HeaderBlocksLoad(const LProfile* business, int (&codes)[kHeaderBlockPlaces]);
// Stores the codes (negative ones are left as stored) in the style and in "カスタム",
// only while the style is "カスタム"; false when nothing was stored.
bool HeaderBlocksStore(const LProfile* business, const int (&codes)[kHeaderBlockPlaces]);
