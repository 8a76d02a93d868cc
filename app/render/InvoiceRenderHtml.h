#pragma once
// One invoice as a self-contained HTML document and as plain text, for the browser's
// print view and the body of an invoice e-mail. It knows nothing of a request. Every
// record value is HTML-escaped where it is written (the visible text is unchanged) and
// no record text passes through a formatter. Pictures are not copied anywhere: the logo
// and seal stamps are addressed as "invoicelogo" and "invoicestamp?place=left|middle|right",
// which the web pages serve from the session's own business. Any connection thread.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// messageHtml is already HTML (shown in bold near the end). An invoice found nowhere
// gives only the opening line and an empty text.
void InvoiceRenderHtml(LProfile& profile, const char* invoiceId, const char* messageHtml,
                       LStringLongTemplate<char>& html, LStringLongTemplate<char>& text, bool withLogo);
