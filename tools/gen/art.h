// The project's pictures, drawn by code: every bitmap the two programs load by name.
#pragma once

#include <string>
#include <vector>

struct PictureSpec {
  const char* path;  // relative to the program folder, with "/" between folders
  int width;
  int height;
};

// Every picture WritePictures makes, with its size (all are 8-bit with the game palette).
const std::vector<PictureSpec>& PictureList();

// Writes every picture below `root` (whose "bmp" folders must exist). False on the first
// file that cannot be written, named in *failed.
bool WritePictures(const std::string& root, std::string* failed);
