// The half-blend tables of 8-bit play: nearest palette entry to the mix of every two entries.
#include "tools/gen/hbt.h"

#include <cstdio>

#include "tools/gen/canvas.h"

// Builds one 256 x 256 lookup table per palette variant and writes each to its own file.
// WriteBlendTables passes each variant's colours to MakeBlendTable, which searches the entries
// IsBlendTarget admits for the one nearest to each mix. Variants differ only in entries 16 to 207:
// in variant 1, entry 200 wraps round to base entry 16 + (184 + 16) % 192 = 24.
std::vector<uint32_t> PaletteVariant(int n) {
  const std::vector<uint32_t>& base = GamePalette();
  std::vector<uint32_t> p = base;
  for (int i = 16; i < 208; ++i) {
    p[i] = n < 12 ? base[16 + (i - 16 + 16 * n) % 192] : base[16 + 16 * (n - 12) + (i - 16) % 16];
  }
  return p;
}

bool IsBlendTarget(int index) {
  return index > 0 && index < 255 && (index < 208 || index >= 240);
}

std::vector<uint8_t> MakeBlendTable(const std::vector<uint32_t>& palette) {
  int targets[256], count = 0;
  int tr[256], tg[256], tb[256];
  for (int i = 0; i < 256; ++i) {
    if (!IsBlendTarget(i)) continue;
    targets[count] = i;
    tr[count] = (palette[i] >> 16) & 255;
    tg[count] = (palette[i] >> 8) & 255;
    tb[count] = palette[i] & 255;
    ++count;
  }
  std::vector<uint8_t> table(65536);
  for (int d = 0; d < 256; ++d) {
    // Equal indices keep their entry even when it is no blend target, so key over key stays key.
    table[d * 256 + d] = static_cast<uint8_t>(d);
    for (int s = d + 1; s < 256; ++s) {
      const int r = (((palette[d] >> 16) & 255) + ((palette[s] >> 16) & 255)) >> 1;
      const int g = (((palette[d] >> 8) & 255) + ((palette[s] >> 8) & 255)) >> 1;
      const int b = ((palette[d] & 255) + (palette[s] & 255)) >> 1;
      int best = 0, bestDistance = 1 << 30;
      for (int k = 0; k < count; ++k) {
        const int dr = tr[k] - r, dg = tg[k] - g, db = tb[k] - b;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly smaller, so the lowest index wins among equal distances and the output stays
        // the same from run to run.
        if (distance < bestDistance) {
          bestDistance = distance;
          best = targets[k];
        }
      }
      // The mix does not depend on the order of the pair, so one search fills both cells.
      table[d * 256 + s] = table[s * 256 + d] = static_cast<uint8_t>(best);
    }
  }
  return table;
}

bool WriteBlendTables(const std::string& root, std::string* failed) {
  for (int n = 0; n < kBlendTableCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/bmp/hbt/hbt%02d.dat", n);
    const std::string path = root + name;
    const std::vector<uint8_t> table = MakeBlendTable(PaletteVariant(n));
    FILE* fp = std::fopen(path.c_str(), "wb");
    bool ok = fp && std::fwrite(table.data(), 1, table.size(), fp) == table.size();
    // Closes the file after a short write as well; tables written before a failure stay on disk.
    if (fp && std::fclose(fp) != 0) ok = false;
    if (!ok) {
      if (failed) *failed = path;
      return false;
    }
  }
  return true;
}
