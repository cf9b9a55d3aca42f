// The search for the game player program that a test play starts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class cEdPrjOption;

// The game player program: with the options' automatic search off, their configured program
// path when it names an existing file; otherwise the first ".exe" of the current folder (in
// the order the folder lists them) whose string 1 is "GAME". The programs are only mapped as
// data to read their strings, never run. 1 and the name in `out` (relative to the current
// folder, at least 260 bytes) when found; 0 and `out` empty otherwise.
int FindGameProgram(const cEdPrjOption& option, char* out, int size);

// The names of the current folder's ".exe" files in the folder's order; 0 when there is none.
int ListExeFiles(std::vector<std::string>& out);

// String `number` of a module's string table (in the user's language, or any other when it
// has none in that language); empty when the table or the entry is missing or empty.
std::wstring LoadStringResource(HMODULE module, int number);

// True when the program file `path` carries the game player's marker; the file is mapped as
// an image resource, so none of its code runs.
bool IsGameProgram(const char* path);
