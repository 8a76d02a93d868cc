#pragma once
// The archive another language's edition of the program comes in, made by a test: the
// program folder "Orvanta/" with its own desktop entry and a stand-in program that
// writes a line into ranFile each time it is started, zipped with Debian's zip. Or, as
// the maker's archive for a Mac holds it, only the disk image "Orvanta_i.dmg".
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace installtest {

enum class EditionPacking { ProgramFolder, DiskImageOnly };

// The archive's bytes; "" when it could not be made. work is a folder of the test's own.
inline std::string MakeEditionArchive(const std::string& work, const std::string& ranFile,
                                      EditionPacking packing = EditionPacking::ProgramFolder) {
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work + "/Orvanta");
    if (packing == EditionPacking::DiskImageOnly) {
        if (!testsupport::WriteFile(work + "/Orvanta_i.dmg", "image")) return "";
        if (std::system(("cd '" + work + "' && zip -q archive.zip Orvanta_i.dmg").c_str()) != 0) return "";
        return testsupport::ReadFile(work + "/archive.zip");
    }
    std::string program = work + "/Orvanta/orvanta-en";
    if (!testsupport::WriteFile(program, "#!/bin/sh\necho \"started $#\" >> '" + ranFile + "'\n")) return "";
    chmod(program.c_str(), 0755);
    if (!testsupport::WriteFile(work + "/Orvanta/Orvanta.desktop",
                                "[Desktop Entry]\nType=Application\nName=Orvanta (English)\nExec=orvanta-en\n"
                                "X-Solquen-Identifier=com.solquen.orvanta-en\n"))
        return "";
    if (std::system(("cd '" + work + "' && zip -qr archive.zip Orvanta").c_str()) != 0) return "";
    return testsupport::ReadFile(work + "/archive.zip");
}

}  // namespace installtest
