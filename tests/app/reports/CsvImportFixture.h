/*
 * Gives the CSV tests one path to follow: File or Iconv prepares the bytes, Run maps columns to
 * fields and starts the import, and Get and Log show what was stored and what was complained
 * about. Runs within one test share the fixture's monitor, so its texts and check count carry on
 * until the test resets them.
 */
#pragma once
// CSV import tests: files written (or converted with iconv) into the test's home, a
// monitor that records the progress texts and can ask to stop, and a fingerprint of the
// data folder to show that a refused file left it untouched.
#include <dirent.h>
#include <algorithm>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/reports/CsvImportRun.h"
#include "app/reports/LRecordImporter.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "tests/app/reports/ReportFixture.h"

namespace reportstest {

class RecordingMonitor : public LPlainTaskMonitor {
public:
    // With stopAfter 2 the first two checks pass and the third asks to stop. While it is negative,
    // checks are not counted.
    bool IsStopRequested() override { return stopAfter >= 0 && checks++ >= stopAfter; }
    void SetStatusText(const char* text, int line) override { texts.push_back(std::to_string(line) + ":" + text); }
    int stopAfter = -1;  // -1: never
    int checks = 0;
    std::vector<std::string> texts;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under folder as "path=bytes", sorted by the walk.
inline void Fingerprint(const std::string& folder, std::string& out) {
    DIR* dir = opendir(folder.c_str());
    // A folder that does not exist adds nothing, so it looks the same as an empty one.
    if (!dir) return;
    std::vector<std::string> names;
    // Skipping names with a leading dot keeps the walk out of "." and "..", which would recurse
    // without end; hidden files are left out too.
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    // readdir gives no fixed order, so without sorting two equal folders could differ.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            Fingerprint(path, out);
        else
            out += path + "=" + ReadAll(path) + "\n";
    }
}

class CsvImportTest : public ReportTest {
protected:
    std::string File(const std::string& name, const std::string& bytes) {
        std::string path = home.Home() + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The UTF-8 text converted by iconv to encoding.
    std::string Iconv(const std::string& utf8, const char* encoding) {
        std::string from = File("iconv-in.txt", utf8);
        std::string command = std::string("iconv -f UTF-8 -t ") + encoding + " '" + from + "'";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char block[4096];
        size_t n;
        while (pipe && (n = fread(block, 1, sizeof block, pipe)) > 0) out.append(block, n);
        // pclose gives 0 only if iconv itself succeeded, for instance when every character exists
        // in the target encoding.
        EXPECT_TRUE(pipe && pclose(pipe) == 0) << command;
        return out;
    }
    // The position in columnFields is the column and the value its field: {1, -1, 0} feeds field 1
    // from column 0, skips column 1 and feeds field 0 from column 2. The tests expect 0 for a
    // finished run, 1 for a stopped one and 2 for a refused file.
    int Run(LRecordImporter& importer, const std::string& path, std::vector<int> columnFields, int firstLine = 1) {
        snprintf(importer.path, sizeof importer.path, "%s", path.c_str());
        importer.firstLine = firstLine;
        // Kept short so that a file locked by another holder is refused without a long wait.
        importer.lockWaitMs = 50;
        for (int column = 0; column < int(columnFields.size()); column++)
            if (columnFields[column] >= 0) importer.Assign(columnFields[column], column);
        return CsvImportRun(monitor, importer);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable records;
        records.OpenFolder(profile.dataFolder, table);
        LRecord record;
        if (!records.OpenRecord(record, id)) return "<missing>";
        LStringLongTemplate<char> text;
        record.GetLongString(key, "<none>", text);
        return text.GetText();
    }
    static std::vector<std::string> Log(const LRecordImporter& importer) {
        std::vector<std::string> log;
        for (uint64_t i = 0; i < importer.errorLog.GetCount(); i++) log.push_back(importer.errorLog.Get(i));
        return log;
    }

    RecordingMonitor monitor;
};

}  // namespace reportstest
