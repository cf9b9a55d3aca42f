// The half-blend tables of 8-bit play, one per palette variant ("bmp/hbt/hbtNN.dat").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Number of palette variants the options offer (0 to 23), one table each.
constexpr int kBlendTableCount = 24;

// The game palette as variant n shows it: variants 0 to 11 turn the twelve ramps (entries
// 16 to 207) by n ramps, entry i taking entry i + 16 n within the band; variants 12 and up
// fill the band with copies of ramp n - 12. Colours as 0x00RRGGBB.
std::vector<uint32_t> PaletteVariant(int n);

// Whether an entry may stand for a mixed colour: not the colour key (0), not the cycled
// interface greys (208 to 239), not entry 255 (the screen palette leaves it to the system).
bool IsBlendTarget(int index);

// 65536 bytes: entry d * 256 + s is the index nearest to the half-and-half mix of the colours
// of d and s among the blend targets (d itself when d equals s).
std::vector<uint8_t> MakeBlendTable(const std::vector<uint32_t>& palette);

// Writes "bmp/hbt/hbt00.dat" to "hbt23.dat" below root (the folder must exist). False on the
// first file that cannot be written, named in *failed.
bool WriteBlendTables(const std::string& root, std::string* failed);
