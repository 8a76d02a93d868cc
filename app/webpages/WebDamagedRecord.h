#pragma once
// The answer of a download or view whose document reads as damaged: a page of the site
// with the damaged message (and a link back to the main page) in place of the file, so
// no face hands out what the document holds. Connection thread only.
class LProfile;
struct LWebRequest;

// When the document of type (1 invoice, 2 order, 3 quote, 4 credit note) and id reads
// as damaged: answers the message page (422) and returns true; else writes nothing.
bool WebAnswerIfDamaged(LWebRequest& request, LProfile& business, int type, const char* id);
