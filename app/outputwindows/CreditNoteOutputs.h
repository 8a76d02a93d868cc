#pragma once
// The credit note's e-mail and fax from the windows (editor and list): the customer's
// address or number asked for, the note rendered and sent through the send family.
// Main thread.
class LProfile;
class LWindow;

// True when the mail was handed over for sending. parent may be null (no questions
// then; the customer's stored address is used).
bool EmailCreditNote(LProfile* business, const char* id, LWindow* parent);
// The fax number asked for, then sent; true when it went.
bool CreditNoteFaxWithPrompt(LProfile* business, const char* id, LWindow* parent);
