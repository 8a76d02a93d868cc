#pragma once
// Where an installed component is, by name, in the user's components folder (the one
// GetComponentsFolder makes): some are a file of that name, some a folder that must
// hold the files they are used by, and "infozip" is the system's unzip. Main thread.

// The component's path in out (260 bytes); false when it is missing (out then holds
// the components folder, or is empty for a missing folder component). componentsFolder
// null: the user's.
bool ComponentGetPath(const char* name, char* out260, const char* componentsFolder = nullptr);

// The 15 libraries an ffmpeg folder must hold, the first being the path answered.
extern const char* const kFfmpegComponentFiles[15];

// The folder tests: out receives the path used, or "" when the component is missing.
void ComponentCheckUnrar(char* out260, const char* folder);
void ComponentCheckMinizip(char* out260, const char* folder);
void ComponentCheck7za(char* out260, const char* folder);
void ComponentCheckFileSet(char* out260, const char* folder, const char* const* files, int count);
