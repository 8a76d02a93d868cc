#pragma once
// The desktop's part when a folder of the businesses' records may be changed by another
// local user: it says which folder, why and what lies in it, and offers, with one
// question, to make the folders the user's alone. Main thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

// True when every folder is sound, already or once the user agreed and they were made
// private (a running engine then starts its web server again); false when the user
// declined, or when a folder could not be made private (which is then said).
bool BusinessFoldersOfferPrivate(uint64_t ownerView);
// The question's heading and the title of the button that agrees.
extern const char* const kBusinessFoldersOfferHeading;
extern const char* const kBusinessFoldersMakePrivate;

// The web access page's two lines while a folder fails (both empty when none does): why
// the web server does not start (kBusinessFoldersWebLine), and the first folder with its
// fault.
void BusinessFoldersWebLines(LStringLongTemplate<char>& first, LStringLongTemplate<char>& second);
extern const char* const kBusinessFoldersWebLine;
