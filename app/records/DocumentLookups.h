#pragma once
// Finding a document by its number across the tables of its kind, deleting quotes and
// orders everywhere with the links other documents keep to them, recording a draft
// order, and small record utilities shared by the web pages and the windows.
// One thread at a time per data context.
class LProfile;
class LDocumentRecord;

// The tables of the kind in order (recorded, recurring, drafts), then the temporary
// storage: the first that holds the number opens it into document (a storage copy stays
// bound to the storage). False when none does.
bool ProfileFindInvoice(LProfile& profile, LDocumentRecord& document, const char* number);
bool ProfileFindOrder(LProfile& profile, LDocumentRecord& document, const char* number);
bool ProfileFindQuote(LProfile& profile, LDocumentRecord& document, const char* number);

// Clears the quote's number in invoices and orders, then deletes it from every table
// and the temporary storage.
void ProfileDeleteQuote(LProfile& profile, const char* number);
// Clears the order's number in invoices, undoes its effect on its quote, then deletes
// it from every table and the temporary storage.
void ProfileDeleteOrder(LProfile& profile, const char* number);
// Undoes a removed order: with returnStock its items go back to stock unless its
// "Status" is 1; when it is the only order made from its quote, the quote's "Status"
// goes back to 0.
void OrderUpdateLinkedQuote(LProfile& profile, LDocumentRecord& order, bool returnStock);
// Records the draft order of that id under a new number (id receives it), deleting the
// draft and stepping its counter back unless keepDraft. False when id is no draft.
bool OrderRecordDraft(LProfile& profile, char* id260, bool keepDraft);

// Whether one of the text's blank-separated words (cut to 259 bytes) equals word,
// without regard to case.
bool TextContainsWord(const char* text, const char* word);
// Whether the "MultiBus" folder of the Shared folder holds a business with a company name.
bool CountOtherBusinesses();
// The company name of the business kept in dataFolder ("Name" of "Misc"/"Company"), ""
// when it has none. Read without opening the table, which would create folders.
void BusinessGetCompanyName(const char* dataFolder, char* out260);
// Whether the PDF "<company><prefix> <text>.pdf" exists in folder; its path in path260
// when given.
bool MakeDocumentPdfPath(LProfile& profile, const char* text, const char* folder, const char* prefix,
                         char* path260 = nullptr);
