// The floor of a single save: the system calls a save of the store's protocol makes,
// with no store code between them. A new record: its text written to a temp file
// (locked by its writer from its creation until it is in place, so that no cleaner
// takes it for a file left by a writer that is gone), flushed, linked to the first free
// "N.dat", the temp name removed and the folder flushed. An update: the record opened and locked, read, the new text written to a
// temp file and flushed, renamed over the record, the folder flushed, the lock let go.
// A read: opened, locked shared, read, closed. A batch: the same per record, every temp
// file's write-back started and the file system flushed once before the renames, the
// folder flushed once after them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/store/StoreBenchCommon.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordFileFormat.h"

namespace storebench {
namespace {
std::string TextOf(int i, int counter) {
    LRecord r;
    for (int f = 0; f < kFields; f++) r.SetString(FieldName(f).c_str(), FieldText(i, f).c_str());
    r.SetInt64("Counter", counter);
    LStringLongTemplate<char> text;
    LRecordSerialise(r.GetValues(), text);
    return text.GetText();
}

bool WriteAll(int fd, const std::string& text) { return write(fd, text.data(), text.size()) == ssize_t(text.size()); }

void FlushFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) abort();
    close(fd);
}

std::string ReadAll(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) abort();
    std::string text(size_t(st.st_size), '\0');
    if (pread(fd, text.data(), text.size(), 0) != ssize_t(text.size())) abort();
    return text;
}
}  // namespace

FloorTexts::FloorTexts() {
    for (int i = 0; i < kRecords; i++) {
        created.push_back(TextOf(i, 0));
        updated.push_back(TextOf(i, 1));
    }
}

void FloorCreateRange(const std::string& folder, const FloorTexts& texts, int from, int to) {
    std::string temp = folder + "/.~floor.tmp";
    for (int i = from; i < to; i++) {
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, texts.created[size_t(i)]) || fdatasync(fd) != 0)
            abort();
        std::string file = folder + "/" + std::to_string(i + 1) + ".dat";
        if (link(temp.c_str(), file.c_str()) != 0) abort();
        flock(fd, LOCK_UN);
        unlink(temp.c_str());
        close(fd);
        FlushFolder(folder);
    }
}

void FloorUpdateRange(const std::string& folder, const FloorTexts& texts, int from, int to) {
    std::string temp = folder + "/.~floor.tmp";
    long sink = 0;
    for (int i = from; i < to; i++) {
        std::string file = folder + "/" + std::to_string(i + 1) + ".dat";
        int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) abort();
        sink += long(ReadAll(fd).size());
        int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 || flock(out, LOCK_EX | LOCK_NB) != 0 || !WriteAll(out, texts.updated[size_t(i)]) ||
            fdatasync(out) != 0)
            abort();
        if (rename(temp.c_str(), file.c_str()) != 0) abort();
        flock(out, LOCK_UN);
        close(out);
        FlushFolder(folder);
        close(fd);
    }
    if (sink == 42) printf("\n");
}

double FloorReadAll(const std::string& folder, int count) { return FloorReadRange(folder, 0, count); }

double FloorReadRange(const std::string& folder, int from, int to) {
    long sink = 0;
    double start = NowMs();
    for (int i = from; i < to; i++) {
        std::string file = folder + "/" + std::to_string(i + 1) + ".dat";
        int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_SH) != 0) abort();
        sink += long(ReadAll(fd).size());
        close(fd);
    }
    double ms = NowMs() - start;
    if (sink == 42) printf("\n");
    return ms;
}
BulkTimes RunBulkFloor(const std::string& folder, const std::vector<std::string>& texts, size_t rewritten,
                       size_t batch) {
    BulkTimes t;
    auto file = [&](size_t i) { return folder + "/" + std::to_string(i + 1) + ".dat"; };
    auto temp = [&](size_t i) { return folder + "/.~floor" + std::to_string(i) + ".tmp"; };
    // Writes the temp files of records [from, to), locking and reading each record
    // first when it exists, then puts them in place with one flush.
    auto run = [&](size_t from, size_t to, size_t step, bool exists) {
        std::vector<int> locks, temps;
        for (size_t i = from; i < to; i += step) {
            if (exists) {
                int fd = open(file(i).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0 || flock(fd, LOCK_EX) != 0 || ReadAll(fd).empty()) abort();
                locks.push_back(fd);
            }
            int out = open(temp(i).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (out < 0 || flock(out, LOCK_EX | LOCK_NB) != 0 || !WriteAll(out, texts[i % texts.size()])) abort();
            temps.push_back(out);
        }
        for (int fd : temps) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (syncfs(temps[0]) != 0) abort();
        size_t k = 0;
        for (size_t i = from; i < to; i += step, k++) {
            if (exists ? rename(temp(i).c_str(), file(i).c_str()) != 0 : link(temp(i).c_str(), file(i).c_str()) != 0)
                abort();
            flock(temps[k], LOCK_UN);
            if (!exists) unlink(temp(i).c_str());
            close(temps[k]);
            if (exists) close(locks[k]);
        }
        FlushFolder(folder);
    };
    size_t count = texts.size();
    double start = NowMs();
    for (size_t from = 0; from < count; from += batch) run(from, std::min(count, from + batch), 1, false);
    t.import = NowMs() - start;
    size_t step = count / rewritten;
    start = NowMs();
    for (size_t from = 0; from < count; from += batch * step) run(from, std::min(count, from + batch * step), step, true);
    t.rewrite = NowMs() - start;
    return t;
}
}  // namespace storebench
