// Data folder preparation and clean-up: the enciphered folders deciphered into temp at start-up.
#pragma once
#include <string>

#include "state/GameState.h"

// (dataBasePath, the data folder, is declared with the game state.)
// The password of the enciphered folders: "Daduz-Idizaz", or SIDEBRAWL_ARCHIVE_PASSWORD when set. Never shown.
extern std::string archivePassword;

// Makes the data folder, holds its folders open, and loads the backdrop picture and the voice clips into it.
// A data folder that cannot be made as real folders of a writable game folder (a symbolic link in the place
// of one of them, a folder that cannot be written) is a run-time failure, before anything is written.
void PrepareDataFolders();
void CopyVoiceFiles();
// Deciphers the archive folders into the held data folder. A folder of it that no longer stands where it was
// made (moved away, a link put in its place) is a run-time failure once the deciphering is done, after the
// data folder is removed again.
void DecryptArchiveFolders();
// Deciphers the files of a program folder's folder ("\qvcg\") into the held data folder's folder `dataSubFolder`
// ("cg", "def"); nothing is written before PrepareDataFolders made it.
void DecryptFolder(const std::string& sourceFolder, const std::string& dataSubFolder);
// One progress frame: "処理中(" count "):" folder nextName, the folder ("\qvcg\") shown with the system's
// separators.
void DrawPreparationProgress(int count, const std::string& folder, const std::string& nextName);
// Deletes the data folder and what lies inside it, never following a link out of it.
void RemoveTempFolders();
void ResetAngouState();
