// The project's sound effects (PCM wave files) and music (standard MIDI files), made by code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sound effect files WriteSounds makes, relative to the program folder ("wave/...").
const std::vector<std::string>& SoundList();
// The system sound slots, in the order of the system data's sound list: cursor move,
// decide, cancel, error, menu call, save, page switch, damage, player death, enemy death,
// block jump, message notice, message progress, warning count, stage clear, 1UP after
// clear, ranking registration; each names one of SoundList's files.
constexpr int kSystemSoundCount = 17;
const std::vector<std::string>& SystemSoundList();
// The MIDI files WriteMusic makes ("bgm/...").
const std::vector<std::string>& MusicList();

// 22050 Hz, 16-bit, mono samples as a whole WAVE file.
std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples);
// The title tune as 22050 Hz samples, the source of the Ogg Vorbis title music.
std::vector<int16_t> TitleTuneSamples();

bool WriteSounds(const std::string& root, std::string* failed);
bool WriteMusic(const std::string& root, std::string* failed);
// Writes the title tune as a WAVE file at `path` for the Ogg encoder.
bool WriteTitleWave(const std::string& path);
