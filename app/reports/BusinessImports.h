#pragma once
// Copying items and customers from another business of this installation, and taking
// customers from the address book. The callers (the import dialogs) hand over the ids
// the user ticked; records already here are left alone, and a stop keeps what was
// copied. Main thread or any thread with its own monitor.
#include <cstdint>
#include <string>
#include <vector>

class LProfile;
class LTaskMonitor;

// Whether the two businesses' default tax entries differ (index, name, rates, flag):
// only then is the user asked whether to take the other's default.
bool BusinessDefaultRatesDiffer(const char* current, const char* source);

// An item price of from decimal digits at to digits, as an integer: 1999 at 2 digits
// is 19990 at 3 and 19 at 0 (cut toward zero).
int64_t ScalePriceDigits(int64_t value, int from, int to);

// Copies the items of source named by ids into current. importTax: the source's tax
// entries the items use are added here (a combined one with its two parts) and the
// items point at them; otherwise the items get no tax (choice 1). importDefaultRate:
// the source's default becomes this business's. True when stopped.
bool ImportItemsFromBusiness(LTaskMonitor& monitor, const char* current, const char* source,
                             const std::vector<std::string>& ids, bool importTax, bool importDefaultRate);
// Copies the customers of source named by ids into current with balance 0 and no last
// invoice; a group or sales person they name that is missing here is made. True when
// stopped.
bool ImportCustomersFromBusiness(LTaskMonitor& monitor, const char* current, const char* source,
                                 const std::vector<std::string>& ids);

// One person of the address book as the import lists it. A Japanese name is written
// family name first, and its family name is what the customer is addressed by.
struct LAddressBookRow {
    std::string name, contact, contactFirst, phone, email, address;
};
// Every person of the book (null: the user's), in the book's order.
std::vector<LAddressBookRow> AddressBookReadRows(const char* book);
// Writes "Contact", "ContactFirst", "Phone" and "Email" of each row into the customer
// of its name (made when missing), and its address when it has one; later rows win. Names the store cannot hold go to
// refused, unwritten.
void AddressBookWriteCustomers(const LProfile& profile, const std::vector<LAddressBookRow>& rows,
                               std::vector<std::string>& refused);
