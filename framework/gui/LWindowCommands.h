#pragma once
// Command ids that windows share: four-character codes read as big-endian 32-bit
// values, and the control ids the window layer itself places.
#include <cstdint>

constexpr int LFourCharCode(const char (&c)[5]) {
    return int((uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
               uint32_t(uint8_t(c[3])));
}

constexpr int kCommandOK = LFourCharCode("ok  ");
constexpr int kCommandCancel = LFourCharCode("not!");
constexpr int kCommandHelp = LFourCharCode("ahlp");
constexpr int kCommandWindowReady = LFourCharCode("wrdy");
constexpr int kCommandToggleToolbar = 9500;

constexpr int kControlIdButtonSeparator = 9501;
constexpr int kControlIdStatusBar = 800;

// Cocoa-style window style bits that callers pass to LWindow::CreateCocoaWindow.
constexpr unsigned kWindowStyleTitled = 1;
constexpr unsigned kWindowStyleClosable = 2;
constexpr unsigned kWindowStyleResizable = 8;

// How CompleteCreation places a window, and how it was last placed.
constexpr int kPlacementNone = 0;
constexpr int kPlacementCentreOnParent = 1;
constexpr int kPlacementCentreOnScreen = 2;
constexpr int kPlacementExplicit = 3;
