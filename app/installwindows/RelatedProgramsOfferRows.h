#pragma once
// What the exit's offer dialog and the chooser's offer page share: the offer's text,
// the choice of rows (clearing the offer flags), and a row's bold name followed by the
// maker's mark. Main thread.
class LWindow;
class LGuiFont;

extern const char kRelatedOfferText[];

// Clears bits 6 and 7 of every catalogue row and fills rowOf with the rows to show, in
// catalogue order, at most maxRows: the missing ones (those for administrators only
// when forAdminsOnlyToo or the user is one). The count.
int CollectRelatedOfferRows(int maxRows, bool forAdminsOnlyToo, int* rowOf);
// The name (nameId, in nameFont) at (x, y) and the maker's mark (makerId) after it, both
// line high and ending at right at most.
void CreateRelatedOfferName(LWindow* window, const LGuiFont& nameFont, int nameId, int makerId, const char* name, int x,
                            int y, int right, int line);
