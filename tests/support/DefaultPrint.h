#pragma once
// Prints as the program's print command does, without a window: the default page setup
// (A4 portrait, one copy, all pages), on backend or the default one.
#include "framework/platform/LPrinterPageCanvas.h"

namespace testsupport {

inline bool PrintWithDefaultSetup(LPageSource* source, LPrintBackend* backend = nullptr) {
    return LPrintDocumentDefault(source, backend);
}

}  // namespace testsupport
