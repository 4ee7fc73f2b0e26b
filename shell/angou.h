// Data folder preparation and clean-up: the enciphered folders deciphered into temp at start-up.
#pragma once
#include <string>

// The data folder: the program folder & "\temp".
extern std::string dataBasePath;
// The password of the enciphered folders: "Daduz-Idizaz", or SIDEBRAWL_ARCHIVE_PASSWORD when set. Never shown.
extern std::string archivePassword;

void PrepareDataFolders();
void CopyVoiceFiles();
void DecryptArchiveFolders();
void DecryptFolder(const std::string& sourceFolder, const std::string& destinationFolder);
// One progress frame: "処理中(" count "):" folder nextName, the folder ("\qvcg\") shown with the system's
// separators.
void DrawPreparationProgress(int count, const std::string& folder, const std::string& nextName);
void RemoveTempFolders();
void ResetAngouState();
