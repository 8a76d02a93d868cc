#pragma once
// Registers the GTK menus as the window layer's menu back-end (LMenuBackend) and
// installs the menus' style. Called once by LCocoaInitialize.
void LCocoaMenuBackendInstall();
