// Line lengths of multi-line texts drawn one line at a time.
#include "foundation/text_line.h"

int LineLength(const char* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n] != '\0' && text[n] != '\n') ++n;
  return n;
}
