// Data folder preparation and clean-up: the enciphered folders deciphered into temp at start-up.
#pragma once
#include <string>

#include "state/GameState.h"

// (dataBasePath, the data folder, is declared with the game state.)
// The password of the enciphered folders: "Daduz-Idizaz", or SIDEBRAWL_ARCHIVE_PASSWORD when set. Never shown.
extern std::string archivePassword;

// Makes the data folder and loads the backdrop picture and the voice clips into it. A data folder that cannot
// be made as real folders of a writable game folder (a symbolic link in the place of one of them, a folder
// that cannot be written) is a run-time failure, before anything is written.
void PrepareDataFolders();
void CopyVoiceFiles();
void DecryptArchiveFolders();
void DecryptFolder(const std::string& sourceFolder, const std::string& destinationFolder);
// One progress frame: "処理中(" count "):" folder nextName, the folder ("\qvcg\") shown with the system's
// separators.
void DrawPreparationProgress(int count, const std::string& folder, const std::string& nextName);
// Deletes the data folder and what lies inside it, never following a link out of it.
void RemoveTempFolders();
void ResetAngouState();
