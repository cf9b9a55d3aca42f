// The project's pictures, drawn by code: every bitmap the two programs load by name.
#pragma once

#include <string>
#include <vector>

struct PictureSpec {
  const char* path;  // relative to the program folder, with "/" between folders
  int width;
  int height;
};

// The effect pictures among them: a strip of square cels side by side (cel c at c x cel, 0),
// with the name and cel size their Effect database entries take.
struct EffectSpec {
  const char* path;  // as in PictureList
  const char* name;
  int cel;           // width and height of one cel
  int cels;
};
const std::vector<EffectSpec>& EffectList();

// The sword type's pictures: `cels` square positions of a swing side by side (cel c at
// c x cel, 0), drawn for a character facing left and mirrored cel by cel for one facing right.
struct SwordSpec {
  const char* leftPath;   // as in PictureList
  const char* rightPath;
  const char* name;       // of its SwordType entry
  int cel;
  int cels;
};
const SwordSpec& SwordArt();

// The dedicated character bitmap: one character's cels in a row of 32 x 32 cels.
struct CharaExcSpec {
  const char* path;  // as in PictureList
  const char* name;  // of its Bmp_CharaExc entry
};
const CharaExcSpec& CharaExcArt();

// Every picture WritePictures makes, with its size (all are 8-bit with the game palette).
const std::vector<PictureSpec>& PictureList();

// Writes every picture below `root`, making the folders they go in. False on the first
// file that cannot be written, named in *failed.
bool WritePictures(const std::string& root, std::string* failed);
