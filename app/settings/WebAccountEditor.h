#pragma once
// What the account dialog loads and stores, apart from its window: the values of its
// controls, the checks with the control each message belongs to, and the store. An
// account is the record of "Accounts" named by its address in lower case (D10: a record
// changed by someone else since it was loaded is not overwritten). Any thread.
#include <vector>

#include "app/records/BusinessList.h"

// Control ids of the account dialog.
enum : int {
    kAccountNameId = 102,
    kAccountEmailId = 104,
    kAccountPasswordId = 106,
    kAccountRetypeId = 108,
    kAccountEnabledId = 110,
    kAccountAdministratorId = 112,
    kAccountUserId = 113,
    kAccountViewOnlyId = 114,
    kAccountBusinessesId = 116,
};

struct WebAccountForm {
    char displayName[260] = {};
    char email[260] = {};
    // Never filled from the record: the stored value is a hash.
    char password[260] = {};
    char retype[260] = {};
    bool enabled = true;
    int privilege = 2;  // 1 administrator, 2 user, 3 view only
    std::vector<bool> businesses;
};

class WebAccountEditor {
public:
    // editId: the account's id, or null/empty for a new one.
    explicit WebAccountEditor(const char* editId);

    bool IsNew() const { return !m_id[0]; }
    const LBusinessList& Businesses() const { return m_businesses; }
    // The controls' values: the record's, or a new account's (user, enabled, the first
    // business checked). False when the account to edit cannot be read.
    bool Load(WebAccountForm& form);
    // Checks in the dialog's order and stores. False with the control and its message
    // when a check fails (nothing stored; a password check empties both inputs).
    bool Store(WebAccountForm& form, int* control, const char** message);

private:
    // Why the account could not be written, naming the folder or the file.
    const char* NotStoredText(const char* folder, const char* file);
    char m_failure[1200] = {};
    char m_id[260] = {};
    char m_digest[33] = {};
    bool m_wasEnabled = false;
    LBusinessList m_businesses;
};

// Messages of the checks.
extern const char* const kAccountNameMissing;
extern const char* const kAccountEmailInvalid;
extern const char* const kAccountEmailTaken;
extern const char* const kAccountPasswordShort;
extern const char* const kAccountRetypeDiffers;
extern const char* const kAccountChangedMeanwhile;
extern const char* const kAccountNotStored;
