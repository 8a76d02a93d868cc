#pragma once
// The contacts the customer import reads, from vCard files (.vcf, versions 2.1, 3.0 and
// 4.0): a snapshot of every person of the source the user preference "AddressBook"/
// "Source" names (a .vcf file or a folder of them; by default the "AddressBook" folder
// of the data root). Values are UTF-8, cut at 259 bytes on a character boundary. Cards
// are outside input: the snapshot and each line are capped, a malformed card is
// skipped and only regular files are read. The caller's thread.
#include <cstddef>

// The labels of e-mail addresses and phone numbers.
constexpr const char* kABEmailHomeLabel = "home";
constexpr const char* kABEmailWorkLabel = "work";
constexpr const char* kABPhoneWorkLabel = "work";
constexpr const char* kABPhoneHomeLabel = "home";

struct LAddressBookPeople;
struct LAddressBookValues;

struct LAddressBook {
    // The snapshot's source (a .vcf file or a folder); null: the preference, else the
    // default folder.
    const char* book = nullptr;
    LAddressBookPeople* people = nullptr;
    long count = 0;

    LAddressBook() = default;
    LAddressBook(const LAddressBook&) = delete;
    LAddressBook& operator=(const LAddressBook&) = delete;
    ~LAddressBook() { Close(); }

    void Open();
    void Close();
    // Each sets out (260 bytes) to "" first and leaves it empty when the value is missing.
    void GetFirstName(long index, char* out) const;
    void GetLastName(long index, char* out) const;
    void GetOrganization(long index, char* out) const;
    // The home address, else the work address; no other label.
    // Interface: a contact's home, else work, address alone.
    void GetEmail(long index, char* out) const;
    // Every e-mail address, home first, then work, then any other label (or none),
    // joined by ", ".
    void GetAllEmails(long index, char* out) const;
    // The work postal address, else the home one, else the first; lines joined by a
    // line break, a Japanese address from the postal code down.
    void GetAddress(long index, char* out) const;
    void GetPhone(long index, const char* label, char* out) const;
    // The first value of values labelled label; false (value null) when none is.
    static bool FindLabeledValue(const LAddressBookValues* values, const char* label, const char** value);
};

// The caps on outside input: the whole snapshot and one (unfolded) line.
constexpr size_t kAddressBookMaxBytes = 16u << 20;
constexpr size_t kAddressBookMaxLine = 16u << 10;
