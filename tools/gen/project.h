// The project data of a new project ("default" folder) and the programs' "System.ini".
#pragma once

#include <string>
#include <vector>

// The data files WriteDefaultData makes, relative to the program folder ("default/...").
std::vector<std::string> DefaultDataList();

// Writes the default records through the model's own Save code below root/default. False on
// the first file that cannot be written, named in *failed.
bool WriteDefaultData(const std::string& root, std::string* failed);

// Writes the editor configuration "e_data\EditConfig.dat" below root, naming the demo stage
// of "data" as the last stage, which the editor's start-up opens. False when it cannot be
// written, named in *failed.
bool WriteEditConfig(const std::string& root, std::string* failed);

// The text of "System.ini": the key table's defaults, or with `runHere` window mode and
// DirectDraw chosen so that the programs start without asking.
std::string SystemIniText(bool runHere);
