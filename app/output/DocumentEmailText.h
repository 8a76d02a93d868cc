#pragma once
// The subject and body of a document's e-mail, from the business's company record.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// The company signature below a body: empty when name, address and contact all are.
void EmailAppendCompanySignature(const char* name, const LStringLongTemplate<char>& address,
                                 const LStringLongTemplate<char>& contact, LStringLongTemplate<char>& out);
// Subject "<company> <kind> <number>" (260 bytes, cut on a character boundary); the body
// opens with extraText when it is not empty.
void ComposeDocumentEmail(LProfile* business, const char* kindText, const char* number, const char* extraText,
                          char* subject260, LStringLongTemplate<char>* body);
