#pragma once
// The credit note's e-mail from the windows (editor and list): the customer's address
// asked for, the note rendered and sent through the send family. Its fax is the one
// fax routine of app/output (CreditNoteFaxWithPrompt). Main thread.
class LProfile;
class LWindow;

// True when the mail was handed over for sending. parent may be null (no questions
// then; the customer's stored address is used).
bool EmailCreditNote(LProfile* business, const char* id, LWindow* parent);
