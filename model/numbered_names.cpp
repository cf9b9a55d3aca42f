// Numbered texts of record lists.
#include "model/numbered_names.h"

#include <cstdio>

std::string NumberedName(int number, const std::string& name) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return std::string(digits) + " " + name;
}
