#pragma once
// The rules of the businesses and currencies dialogs, without a window. Every row
// carries its folder, so switching and deleting act on the row chosen even where two
// companies share a name. A currency business is a copy of a company kept in another
// currency, linked to it by "ParentCompany". Any thread (files only).
#include <cstdint>

#include "app/records/BusinessList.h"

// Makes the first free "MultiBus/<n>" (n from 1) of base; false when none could be made.
bool BusinessMakeNewFolder(const char* base, char* out260);
// What switching to a company opens: its "ActiveCurrency" when that folder exists,
// else the company's own folder.
void BusinessSwitchFolder(const char* companyFolder, char* out260);
// Deletes a company with its currency businesses (nothing could reach them
// afterwards). The base business (row 0) is refused: false.
bool BusinessDeleteCompany(const LBusinessList& list, uint64_t row);
// The row whose folder is folder, else the row of the company folder belongs to
// (its "ParentCompany"); 0 (the base) when neither is listed.
uint64_t BusinessRowOfFolder(const LBusinessList& companies, const char* folder, const char* parent);

// The open business's currency family: its company first, then the company's currency
// businesses in folder order. selected: the row of open.
void CurrencyCollectFamily(const char* open, LBusinessList& family, uint64_t& selected);
// The number after a member name's last "_" (0 when none follows).
int CurrencyFamilyNumber(const char* name);
// The largest family number of the listed members plus one.
int CurrencyNextFamilyNumber(const LBusinessList& family);
// Makes a currency business of company: a new "MultiBus" folder with a copy of the
// company's settings ("Misc"). false when the folder could not be made.
bool CurrencyMakeBusiness(const char* base, const char* company, char* out260);
// After the currency format was chosen: "Name" = "<company>_<symbol>_<number>",
// "ParentCompany" and "IsCurrency".
bool CurrencyNameBusiness(const char* folder, const char* company, int number);
// Stores folder as "ActiveCurrency" of its company (of itself when it is a company).
bool CurrencySetActive(const char* folder);
// "基本通貨は削除できません。 " for a company row; otherwise deletes the member. When it was
// open, reopen receives its company (which then stores itself as active), else "".
// Returns the refusal text, or null when deleted.
const char* CurrencyDeleteMember(const char* folder, const char* open, char* reopen260);
