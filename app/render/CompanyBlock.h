#pragma once
// The business's own name, number, address, contact and logo from Misc/Company, as the
// report pages print them in their heading.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// name, number and logoPath hold 260 bytes; missing values read as empty. The logo
// path is repaired first when the logo file has moved.
void ReadCompanyBlock(LProfile* business, char* name, char* number, LStringLongTemplate<char>& address,
                      LStringLongTemplate<char>& contact, char* logoPath);
