#pragma once
// A web editor's working draft: the copy of a document the editor works on, kept in the
// kind's drafts table under a draft id ("DFT%d") until its user records it, saves it as
// a draft or leaves it. It carries "WorkingSession", the tag of the browser session that
// made it; a draft without the value is one a user saved, as every draft stored before
// the value existed reads. A working draft is nobody's draft: the lists, counts and
// searches of the windows and the web pages pass it by, sync and backups leave it on
// the computer, and only its own session drops it, in the business it was made in (the
// draft numbers of two businesses are counted apart and clash). Any thread (files only).
#include <cstdint>

class LRecord;
class LRecordTable;

constexpr const char* kWorkingDraftKey = "WorkingSession";

bool DocumentIsWorkingDraft(const LRecord& record);
// The tag of the session whose working draft the record is, into out260 ("" for a
// saved draft or any other document).
void DocumentWorkingDraftTag(const LRecord& record, char* out260);
void DocumentMarkWorkingDraft(LRecord& record, const char* sessionTag);
// The record becomes the user's own: a working draft saved as a draft, or a document
// made from one (recorded, scheduled, copied over a stored one).
void DocumentUnmarkWorkingDraft(LRecord& record);
// The same test on the text of a record file, for sync and backups, which see files, not
// records; only the files of a drafts table ("…Drafts/<id>.dat") are asked.
bool DocumentTextIsWorkingDraft(const char* text);
bool DocumentPathIsDraftFile(const char* path);

// Deletes the draft draftId of kind in dataFolder while it is still the working draft of
// sessionTag (checked under its lock), and hands its number back unless told not to.
// True when dropped: a draft a user saved, or another session's, is never touched.
bool DocumentDropWorkingDraft(const char* dataFolder, int kind, const char* draftId, const char* sessionTag,
                              bool handBack = true);
// Drops every working draft of the four kinds in dataFolder whose session tag drop
// accepts; how many went.
using LWorkingDraftTest = bool (*)(const char* sessionTag, void* context);
int DocumentDropWorkingDraftsIn(const char* dataFolder, LWorkingDraftTest drop, void* context);
// The same in every business of this installation.
int DocumentDropWorkingDraftsEverywhere(LWorkingDraftTest drop, void* context);

// Whether a drafts table holds a draft a user saved (working drafts do not count).
bool DraftTableHasSavedDraft(const LRecordTable& table);
