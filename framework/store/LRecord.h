#pragma once
// One record: named text values read from and written back to its file as a whole.
// Usually a stack object of the code that needs it; one thread at a time. Closing or
// resetting a changed record saves it, and every save merges with what the file holds
// at that moment (this object's changed values win).
#include <atomic>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

struct LRecordValue;
struct LRecordValueIndex;
struct LRecordCacheFolder;
struct LRecordCachedValues;
struct LRecordListedFile;
struct LRecordFolderListing;
class LRecordLink;

// A value name read from many records, as a walk does: its length is measured once, and
// its place in the records of the shape met last is remembered, so the next record of
// that shape answers without looking at the name. Meant to be made once, as a constant;
// any thread may use it. It remembers one shape: a key shared by walks of different
// tables at the same time keeps missing, so give each table's walk keys of its own.
struct LRecordValueKey {
    constexpr explicit LRecordValueKey(const char* valueName)
        : name(valueName), length(uint32_t(__builtin_strlen(valueName))) {}
    const char* name;
    uint32_t length;
    // The serial of the shape met last (high 40 bits) and the name's index in it plus one
    // (low 24 bits; 0: not there), in one word so that threads never see half of it.
    mutable std::atomic<uint64_t> place{0};
};

class LRecord {
public:
    LRecord() = default;
    ~LRecord() { Close(); }
    LRecord(const LRecord&) = delete;
    LRecord& operator=(const LRecord&) = delete;

    // Saves when bound and dirty, drops the link and frees the values.
    void Close();
    // Close, then clears ids and the dirty mark so the object can be used again.
    void Reset();
    // Forgets everything without saving or freeing (an object never initialised).
    void Clear();
    // Saves when dirty and bound; the save's result, true when nothing was to save.
    bool Flush();
    // A new id (not empty, different): the next save moves the file to it. False, with
    // a log line, for an id too long for a record file name.
    bool SetId(const char* newId);
    // Reads any file of the record format under a shared lock; does not bind. A file
    // that is still the very file this process read before is taken from the process's
    // record cache without opening it; never from a listing another process kept (that
    // serves walks only). Something other than a record file reads as damaged; a file
    // with a second name is set aside and its copy read (LRecordSecondNames.h).
    bool ReadFile(const char* path);
    // The same, but a file that is still the one this process read before is taken from
    // the process's record cache without opening it (a walk of a table). The file is
    // looked at as fileName in the open folder folderFd, which must be path's folder,
    // and folder is that folder's cache; cursor is the walk's place in it.
    // seen (may be null) gets the identity of the file that was looked at.
    bool ReadFileCached(const char* path, int folderFd, const char* fileName, LRecordCacheFolder* folder,
                        uint32_t* cursor, struct LRecordFileIdentity* seen = nullptr);

    bool IsBound() const { return link != nullptr; }
    bool IsDirty() const { return dirty; }
    // Whether the last read found something other than a record file under the
    // record's name (a folder, pipe, device, symbolic link or socket, or a file larger
    // than kRecordFileBytesMax): the read succeeds with no values, and a save of the
    // record is refused, so that it is listed and shown as damaged, never merged with.
    bool IsDamaged() const { return damaged; }
    const char* GetId() const { return id; }
    LRecordLink* GetLink() const { return link; }
    LRecordValue* GetValues() const {
        Materialize();
        return values;
    }

    // Writers: the record becomes dirty only when something changed.
    void SetString(const char* name, const char* text);
    void SetInt(const char* name, int value);
    void SetInt64(const char* name, int64_t value);
    void SetDouble(const char* name, double value);
    void SetBool(const char* name, bool value) { SetInt(name, value ? 1 : 0); }
    void RemoveValue(const char* name);
    // Replaces every value by copies of other's live values, all dirty.
    void CopyValuesFrom(const LRecord& other);
    // The values this record read and still shares with the record cache or the walk
    // that gave them, retained for the caller (release with RecordCachedValuesRelease):
    // they stay as read for as long as the caller keeps them, past the walk, on any
    // thread. Null when the record has values of its own (changed or made in memory),
    // none, or read as damaged.
    const LRecordCachedValues* RetainReadValues() const;
    // Reads values kept by RetainReadValues as if from their file (not bound, not
    // dirty), sharing them without a copy until something changes them.
    void ReadSharedValues(const LRecordCachedValues* shared);

    // Readers: a missing or removed value gives the default.
    void GetString(const char* name, const char* defaultText, char* out) const;
    void GetLongString(const char* name, const char* defaultText, LStringLongTemplate<char>& out) const;
    int GetInt(const char* name, int defaultValue) const;
    bool GetBool(const char* name, int defaultValue) const;
    int64_t GetInt64(const char* name, int64_t defaultValue) const;
    double GetDouble(const char* name) const { return GetDoubleOr(name, 0.0); }
    double GetDoubleOr(const char* name, double defaultValue) const;
    bool HasValue(const char* name) const;
    // The same by key, for walks.
    int GetInt(const LRecordValueKey& key, int defaultValue) const;
    bool GetBool(const LRecordValueKey& key, int defaultValue) const { return GetInt(key, defaultValue) != 0; }
    int64_t GetInt64(const LRecordValueKey& key, int64_t defaultValue) const;
    // The live text of that value and its whole length, without a copy: valid until the
    // record changes, moves on or closes. Null for a missing, removed or binary value.
    const char* PeekText(const LRecordValueKey& key, uint64_t& length) const;

    // The first value of that name, live or removed; null when there is none. Records
    // of more than a few values that are asked more than a few times answer from a hash
    // index of the names, kept up to date as values are appended.
    LRecordValue* FindValue(const char* name) const;

private:
    friend class LRecordTable;
    friend class LRecordBatch;
    friend class LRecordEnumerator;
    friend class LQVTempRecordStorage;

    // Takes ownership of the link (the previous one must have been dropped).
    void Bind(LRecordLink* newLink) { link = newLink; }
    void SetIds(const char* newId, const char* newLoadedId);
    void FreeValues();
    void AppendValue(LRecordValue* value);
    // readIdentity (may be null) gets the identity of the file that was read.
    bool ReadLocked(const char* path, LRecordCacheFolder* folder, const char* fileName, uint32_t* cursor,
                    struct LRecordFileIdentity* readIdentity = nullptr);
    // A read that found no record file: no values, and marked damaged.
    void ReadDamaged();
    // Takes the cached values of a file a trusted folder listing holds; false when the
    // cache no longer has them.
    bool BorrowListed(LRecordCacheFolder* folder, const LRecordFolderListing& listing, const LRecordListedFile& file);
    // Shares cached values instead of holding a list (the values are freed first).
    void Borrow(const LRecordCachedValues* cached);
    // Turns borrowed values into the record's own list, before anything looks at or
    // changes single values.
    void Materialize() const;
    // The text of a live text value and its length, or null.
    const char* LiveText(const char* name, bool& binary, uint64_t* length = nullptr) const;
    const char* LiveText(const LRecordValueKey& key, bool& binary, uint64_t* length) const;

    LRecordLink* link = nullptr;
    char id[kShortTextSize] = {};
    char loadedId[kShortTextSize] = {};
    // A record read from the cache only borrows its values until something needs them as
    // a list: most records of a walk are only looked at.
    mutable const LRecordCachedValues* borrowed = nullptr;
    mutable LRecordValue* values = nullptr;
    mutable LRecordValue* lastValue = nullptr;
    mutable LRecordValueIndex* index = nullptr;
    // Lookups answered by scanning since the values were loaded.
    mutable uint8_t scans = 0;
    bool dirty = false;
    bool damaged = false;
};

