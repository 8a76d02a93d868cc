#pragma once
// A digest of a record's values as an editor loaded them, so that a save can tell
// whether someone else changed the record since. Values are taken in name order, so
// the same values give the same digest whatever order the file keeps them in. Any
// thread (the record is the caller's).
class LRecord;

// MD5 as 32 hex characters of every live value whose name is not in skipNames (null
// ended, or null for none); running sums that other documents move belong there.
void LRecordDigest(const LRecord& record, const char* const* skipNames, char out[33]);
