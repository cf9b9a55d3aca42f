// The program version, which is also the data version written into every data file.
#pragma once

constexpr int kProgramVersion = 987;
#define ML_VERSION_TEXT "987"
