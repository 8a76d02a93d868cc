/*
 * Fills the fields of a report heading from the business's company record, with empty text where
 * there is nothing to read.
 */
#include "app/render/CompanyBlock.h"

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/TemplateRecord.h"

void ReadCompanyBlock(LProfile* business, char* name, char* number, LStringLongTemplate<char>& address,
                      LStringLongTemplate<char>& contact, char* logoPath) {
    LRecord company;
    // With a null business the record stays unopened, and the reads below give their "" defaults.
    if (business) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        misc.OpenRecord(company, "Company");
    }
    company.GetString("Name", "", name);
    company.GetString("Number", "", number);
    company.GetLongString("Address", "", address);
    company.GetLongString("Contact", "", contact);
    TemplateFixLogoPath(company, logoPath);
}
