// Small files and folders made by tests in their scratch folder.
#pragma once

#include <string>

// Writes `content` to `path` (backslash separators, code page 932), replacing the file.
bool WriteTestFile(const std::string& path, const std::string& content);
// The whole content of a file, or "<missing>" when it cannot be opened.
std::string ReadTestFile(const std::string& path);
// Makes `path` an empty folder, deleting whatever was there.
void ResetTestFolder(const std::string& path);
