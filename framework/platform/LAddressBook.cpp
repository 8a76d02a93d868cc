/*
 * Loads contacts from vCard files into memory and copies single values out by index. Open finds
 * the files and passes each through ReadCapped, which draws on one byte budget for them all;
 * ParseCards then has Unfold join the physical lines and ParseProperty decode each one, and
 * gathers the properties between BEGIN and END into a person. The getters reach a person through
 * PersonAt, so a bad index or a book that is not open gives empty text. Pointers handed out by
 * FindLabeledValue point into the snapshot and end with Close, which Open also calls first.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LAddressBook.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LUtf.h"

// The label is what LabelOf returns: "home", "work", "mobile", "other", or empty when the card
// gave no type.
struct LAddressBookValue {
    std::string label, value;
};
// Kept in card order, which decides between two values with the same label: FindLabeledValue
// returns the earlier.
struct LAddressBookValues {
    std::vector<LAddressBookValue> entries;
};
struct LAddressBookPerson {
    std::string first, last, organization;
    LAddressBookValues emails, phones, addresses;
};
// The position in list is the index the getters take. It holds until the next Open or Close.
struct LAddressBookPeople {
    std::vector<LAddressBookPerson> list;
};

namespace {

std::string Upper(std::string text) {
    // The cast is needed because toupper is undefined for negative values other than EOF, and
    // bytes of UTF-8 text are negative where char is signed.
    for (char& c : text) c = char(toupper(static_cast<unsigned char>(c)));
    return text;
}

// Reads at most the bytes left of the snapshot's budget; false for an unreadable file.
// Only a regular file is read, opened without blocking: a FIFO or a device named
// "*.vcf" must not hang the window that asked.
bool ReadCapped(const char* path, size_t& budget, std::string& out) {
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        // A read error is treated like the end of the file: what was read before it is kept and
        // parsed.
        if (n <= 0) break;
        // With 100000 bytes of budget left, a full first read takes 65536 and leaves 34464; a full
        // second read is cut to those 34464 and ends the loop. A card cut this way has no END, so
        // ParseCards does not take it.
        size_t take = std::min(size_t(n), budget);
        out.append(buffer, take);
        budget -= take;
        if (!budget) break;
    }
    close(fd);
    return true;
}

// Physical lines joined where a line is folded (a blank or tab at the start of the
// next) or a quoted-printable value ends in "=". Lines over the cap come back empty
// with tooLong set, so the card that holds them is dropped.
struct Line {
    std::string text;
    bool tooLong = false;
};
std::vector<Line> Unfold(const std::string& data) {
    std::vector<Line> lines;
    size_t at = 0;
    while (at < data.size()) {
        size_t end = data.find('\n', at);
        if (end == std::string::npos) end = data.size();
        std::string raw = data.substr(at, end - at);
        // For a last line without a line break this goes one past the size, which ends the loop.
        at = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The first line has nothing to join, so it stands alone even if it starts with a blank.
        bool folded = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && !lines.empty();
        // A final "=" alone proves nothing, since base64 data such as a photo may end in one. The
        // previous line must also mention the encoding, or the property after a photo would be
        // swallowed.
        bool softBreak = !lines.empty() && !lines.back().text.empty() && lines.back().text.back() == '=' &&
                         Upper(lines.back().text).find("QUOTED-PRINTABLE") != std::string::npos;
        if (folded || softBreak) {
            Line& last = lines.back();
            if (softBreak && !folded) last.text.pop_back();
            // A fold loses just its first blank, so "NOTE:ab" followed by " cd" becomes
            // "NOTE:abcd". A soft break adds the next line whole.
            last.text += folded ? raw.substr(1) : raw;
        } else {
            lines.push_back({raw, false});
        }
        Line& current = lines.back();
        // Checked after each join, so a line built from many short folds is capped too. Later
        // folds are added to the emptied text, but tooLong stays set and the card is still
        // dropped.
        if (current.text.size() > kAddressBookMaxLine) {
            current.text.clear();
            current.tooLong = true;
        }
    }
    return lines;
}

// Turns "=3D" into "=" and keeps an "=" that has no two hex digits after it. The resulting bytes
// are still in the card's own character set; ParseProperty converts them afterwards.
std::string DecodeQuotedPrintable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // The digits are checked first because std::stoi throws on text that is no number.
        if (text[i] == '=' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value's components split at unescaped ';', each unescaped ("\,", "\;", "\\",
// "\n").
std::vector<std::string> Components(const std::string& value) {
    // Starts with one empty part, so even an empty value gives a parts[0], which ParseCards reads
    // without checking.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); i++) {
        char c = value[i];
        // The text a\;b;c gives "a;b" and "c". A backslash at the very end has nothing to escape
        // and is kept.
        if (c == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            parts.back() += next == 'n' || next == 'N' ? '\n' : next;
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// One unfolded line taken apart. The name is in upper case without its group prefix. The value is
// decoded UTF-8 but keeps its backslash escapes, because Components must still tell an escaped ';'
// from a separator.
struct Property {
    std::string name;
    std::vector<std::string> types;  // upper case
    std::string value;
};

// "item1.EMAIL;TYPE=INTERNET,HOME:a@b" and 2.1's "TEL;WORK;VOICE:1"; false when the
// line holds no property.
bool ParseProperty(const std::string& line, Property& p) {
    size_t colon = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); i++) {
        // A quoted parameter may contain a colon, so only one outside quotes ends the head.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    std::string head = line.substr(0, colon);
    p.value = line.substr(colon + 1);
    std::vector<std::string> params;
    size_t start = 0;
    // Runs one step past the end to store the last piece. This gives params at least one entry, so
    // params[0] exists even for an empty head.
    for (size_t i = 0; i <= head.size(); i++) {
        if (i == head.size() || head[i] == ';') {
            params.push_back(head.substr(start, i - start));
            start = i + 1;
        }
    }
    p.name = Upper(params[0]);
    // Drops the group in front of the name: "ITEM1.EMAIL" becomes "EMAIL".
    if (size_t dot = p.name.rfind('.'); dot != std::string::npos) p.name = p.name.substr(dot + 1);
    std::string encoding, charset;
    for (size_t i = 1; i < params.size(); i++) {
        std::string param = params[i];
        size_t eq = param.find('=');
        // A parameter without "=" is the short form of version 2.1, so "WORK" is handled as if it
        // were "TYPE=WORK".
        std::string key = Upper(eq == std::string::npos ? "TYPE" : param.substr(0, eq));
        std::string values = Upper(eq == std::string::npos ? param : param.substr(eq + 1));
        // The quotes go before the split at commas, so TYPE="home,work" gives HOME and WORK.
        values.erase(std::remove(values.begin(), values.end(), '"'), values.end());
        if (key == "ENCODING") encoding = values;
        else if (key == "CHARSET") charset = values;
        else if (key == "TYPE") {
            size_t s = 0;
            for (size_t j = 0; j <= values.size(); j++) {
                if (j == values.size() || values[j] == ',') {
                    // Empty pieces are skipped. Types from repeated TYPE parameters add up in the
                    // same list.
                    if (j > s) p.types.push_back(values.substr(s, j - s));
                    s = j + 1;
                }
            }
        } else if (eq == std::string::npos) {
            p.types.push_back(values);
        }
    }
    // Must come before the conversion below: the encoded bytes are in the card's character set,
    // and converting the text first would change only the "=XX" notation.
    if (encoding == "QUOTED-PRINTABLE" || encoding == "Q") p.value = DecodeQuotedPrintable(p.value);
    if (!charset.empty() && charset != "UTF-8") {
        gsize written = 0;
        gchar* converted = g_convert(p.value.data(), gssize(p.value.size()), "UTF-8", charset.c_str(), nullptr,
                                     &written, nullptr);
        // An unknown character set or bytes that do not fit it lose this property alone; the rest
        // of the card is still read.
        if (!converted) return false;
        // The length is passed because converted text may contain a zero byte.
        p.value.assign(converted, written);
        g_free(converted);
    }
    // Text that is no UTF-8 cannot be shown: the value is dropped, not mangled.
    if (!g_utf8_validate(p.value.data(), gssize(p.value.size()), nullptr)) p.value.clear();
    return true;
}

// Home wins over work whatever their order: WORK, HOME gives "home". Without either, the first
// type decides: CELL gives "mobile" and INTERNET gives "other".
std::string LabelOf(const std::vector<std::string>& types) {
    for (const std::string& t : types)
        if (t == "HOME") return kABEmailHomeLabel;
    for (const std::string& t : types)
        if (t == "WORK") return kABEmailWorkLabel;
    return types.empty() ? "" : Upper(types[0]) == "CELL" ? "mobile" : "other";
}

// ADR's components: post-office box, extended, street, locality, region, postal code,
// country. A Japanese address reads from the postal code down to the street, others
// from the street up to the country.
std::string AddressText(const std::vector<std::string>& parts) {
    // Cards may leave out trailing components. Those read as empty here instead of running past
    // the end of parts.
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    std::string box = part(0), extended = part(1), street = part(2), locality = part(3), region = part(4),
                postal = part(5), country = part(6);
    std::string text;
    // Adds a line break only between lines that have text, so missing components leave no blank
    // lines.
    auto line = [&](const std::string& value) {
        if (value.empty()) return;
        if (!text.empty()) text += '\n';
        text += value;
    };
    // The country is tested as well because a Japanese address may be written wholly in Latin
    // letters.
    bool japanese = LUtf8HasJapanese((street + locality + region + country).c_str()) || country == "Japan" || country == "JP";
    if (japanese) {
        if (!postal.empty()) line("〒" + postal);
        // Joined without blanks, as Japanese addresses are written. The country is left out in
        // this form.
        line(region + locality + street);
        line(extended);
        line(box);
    } else {
        line(box);
        line(extended);
        line(street);
        std::string city = locality;
        // Puts a blank only between parts that exist: "Paris", no region and "75001" give "Paris
        // 75001".
        for (const std::string& more : {region, postal})
            if (!more.empty()) city += (city.empty() ? "" : " ") + more;
        line(city);
        line(country);
    }
    return text;
}

// Appends to people, so several files build one list. Properties other than those handled below
// are ignored.
void ParseCards(const std::string& data, std::vector<LAddressBookPerson>& people) {
    LAddressBookPerson person;
    bool inCard = false, broken = false;
    for (const Line& line : Unfold(data)) {
        if (line.tooLong) {
            // Only marks the card; reading goes on to its END, where it is discarded. The next
            // BEGIN clears the mark.
            broken = true;
            continue;
        }
        Property p;
        if (!ParseProperty(line.text, p)) continue;
        std::string value = Upper(p.value);
        if (p.name == "BEGIN" && value == "VCARD") {
            // A BEGIN inside an open card drops what was gathered so far, so values of a card
            // without END do not leak into the next.
            person = LAddressBookPerson();
            inCard = true;
            broken = false;
            continue;
        }
        if (!inCard) continue;
        if (p.name == "END" && value == "VCARD") {
            // The moved-from person is not read again before BEGIN assigns a fresh one.
            if (!broken) people.push_back(std::move(person));
            inCard = false;
            continue;
        }
        if (p.name == "N") {
            std::vector<std::string> parts = Components(p.value);
            // The family name comes first in N and the given name second. A repeated N replaces
            // the earlier one.
            person.last = parts[0];
            if (parts.size() > 1) person.first = parts[1];
        } else if (p.name == "ORG") {
            person.organization = Components(p.value)[0];
        } else if (p.name == "EMAIL") {
            person.emails.entries.push_back({LabelOf(p.types), Components(p.value)[0]});
        } else if (p.name == "ADR") {
            std::string text = AddressText(Components(p.value));
            if (!text.empty()) person.addresses.entries.push_back({LabelOf(p.types), text});
        } else if (p.name == "TEL") {
            // A phone number may be written as a URI, whose "tel:" prefix of 4 characters is cut
            // off. Other numbers go through Components to lose their escapes.
            std::string number = p.value.rfind("tel:", 0) == 0 ? p.value.substr(4) : Components(p.value)[0];
            person.phones.entries.push_back({LabelOf(p.types), number});
        }
    }
    // A card without its END (a truncated file) is not taken.
}

void SourcePath(const char* book, std::string& out) {
    if (book && *book) {
        out = book;
        return;
    }
    char preferred[260] = "";
    LUserSettingsGetString("AddressBook", "Source", "", preferred);
    if (preferred[0]) {
        out = preferred;
        return;
    }
    LStringShortTemplate<char> root;
    LStandardFolderPath(LStandardFolder::DataRoot, root);
    out = std::string(root.GetText()) + "/AddressBook";
}

const LAddressBookPerson* PersonAt(const LAddressBookPeople* people, long index) {
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // The null test covers a book that is not open.
    if (!people || index < 0 || size_t(index) >= people->list.size()) return nullptr;
    return &people->list[size_t(index)];
}

// The 260 is the size the getters demand of out, so a buffer passed to them must not be smaller.
void CopyOut(const std::string& value, char* out) { LTextCopyUtf8(out, value.c_str(), 260); }

}  // namespace

void LAddressBook::Open() {
    // Frees the earlier snapshot first. If the source then cannot be opened, the book is empty
    // rather than showing old contacts.
    Close();
    std::string source;
    SourcePath(book, source);
    struct stat info;
    // lstat does not follow links, so a source that is a symbolic link is neither a folder nor a
    // regular file here and gives an empty snapshot.
    if (lstat(source.c_str(), &info) != 0) return;
    std::vector<std::string> files;
    if (S_ISDIR(info.st_mode)) {
        DIR* dir = opendir(source.c_str());
        if (!dir) return;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The ending is compared without case, and a file named just ".vcf" is passed over.
            if (name.size() <= 4 || Upper(name.substr(name.size() - 4)) != ".VCF") continue;
            struct stat card;
            if (lstat((source + "/" + name).c_str(), &card) == 0 && S_ISREG(card.st_mode))
                files.push_back(source + "/" + name);
        }
        closedir(dir);
        // readdir returns names in no fixed order; sorting gives the same people the same indexes
        // each time while the files stay unchanged.
        std::sort(files.begin(), files.end());
    } else if (S_ISREG(info.st_mode)) {
        files.push_back(source);
    }
    // Created even when no file was found, so people is null only when the source could not be
    // opened; count is 0 either way.
    people = new LAddressBookPeople;
    size_t budget = kAddressBookMaxBytes;
    for (const std::string& file : files) {
        // The files share one budget. Once it is used up, the ones later in the sorted order are
        // not opened.
        if (!budget) break;
        std::string data;
        if (ReadCapped(file.c_str(), budget, data)) ParseCards(data, people->list);
    }
    count = long(people->list.size());
}

// May be called repeatedly and on a book never opened, since deleting null does nothing. The
// destructor relies on this.
void LAddressBook::Close() {
    delete people;
    people = nullptr;
    count = 0;
}

void LAddressBook::GetFirstName(long index, char* out) const {
    out[0] = 0;
    if (const LAddressBookPerson* p = PersonAt(people, index)) CopyOut(p->first, out);
}

void LAddressBook::GetLastName(long index, char* out) const {
    out[0] = 0;
    if (const LAddressBookPerson* p = PersonAt(people, index)) CopyOut(p->last, out);
}

void LAddressBook::GetOrganization(long index, char* out) const {
    out[0] = 0;
    if (const LAddressBookPerson* p = PersonAt(people, index)) CopyOut(p->organization, out);
}

void LAddressBook::GetEmail(long index, char* out) const {
    out[0] = 0;
    const LAddressBookPerson* p = PersonAt(people, index);
    if (!p) return;
    const char* value = nullptr;
    // The search for work runs only when no home entry exists, so value holds the result of the
    // last search made.
    if (FindLabeledValue(&p->emails, kABEmailHomeLabel, &value) ||
        FindLabeledValue(&p->emails, kABEmailWorkLabel, &value))
        LTextCopyUtf8(out, value, 260);
}

void LAddressBook::GetAllEmails(long index, char* out) const {
    out[0] = 0;
    const LAddressBookPerson* p = PersonAt(people, index);
    if (!p) return;
    // Home, then work, then the others, each once; an address that does not fit whole
    // is left out rather than cut.
    std::vector<std::string> ordered;
    for (const char* label : {kABEmailHomeLabel, kABEmailWorkLabel, ""})
        for (const LAddressBookValue& e : p->emails.entries) {
            // The empty label in the list above stands for the third pass, which takes whatever is
            // neither home nor work.
            bool wanted = *label ? e.label == label : e.label != kABEmailHomeLabel && e.label != kABEmailWorkLabel;
            if (wanted && !e.value.empty() && std::find(ordered.begin(), ordered.end(), e.value) == ordered.end())
                ordered.push_back(e.value);
        }
    std::string list;
    for (const std::string& address : ordered) {
        std::string longer = list.empty() ? address : list + ", " + address;
        // 259 bytes still leave room for the terminator. With 250 in the list, an address of 10
        // would make 262 and is left out, while a later one of 5 makes 257 and is added.
        if (longer.size() < 260) list = longer;
    }
    CopyOut(list, out);
}

void LAddressBook::GetAddress(long index, char* out) const {
    out[0] = 0;
    const LAddressBookPerson* p = PersonAt(people, index);
    if (!p || p->addresses.entries.empty()) return;
    const char* value = nullptr;
    // The constants are named for phones, but LabelOf gives postal addresses the same "work" and
    // "home" texts.
    if (FindLabeledValue(&p->addresses, kABPhoneWorkLabel, &value) ||
        FindLabeledValue(&p->addresses, kABPhoneHomeLabel, &value))
        LTextCopyUtf8(out, value, 260);
    else
        CopyOut(p->addresses.entries.front().value, out);
}

// There is no fallback to another label. Besides the header's constants, "mobile" and "other" can
// be asked for, as LabelOf assigns them.
void LAddressBook::GetPhone(long index, const char* label, char* out) const {
    out[0] = 0;
    const LAddressBookPerson* p = PersonAt(people, index);
    const char* value = nullptr;
    if (p && FindLabeledValue(&p->phones, label, &value)) LTextCopyUtf8(out, value, 260);
}

// The label must match exactly, including case. The pointer stored in value belongs to the
// snapshot, so callers copy the text and do not free it.
bool LAddressBook::FindLabeledValue(const LAddressBookValues* values, const char* label, const char** value) {
    *value = nullptr;
    if (!values || !label) return false;
    for (const LAddressBookValue& entry : values->entries) {
        if (entry.label == label) {
            *value = entry.value.c_str();
            return true;
        }
    }
    return false;
}
