// Sound effects synthesised sample by sample, and tunes written as standard MIDI files.
#include "tools/gen/audio.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Computes game sounds and tunes in code and writes them as files, so no recorded audio goes in.
// Two tables drive it: one pairs each sound's path with a function that makes its samples, the
// other holds tunes as lists of notes. Samples pass from the generators through WaveFile, and
// notes through MidiFile, into byte vectors that WriteFile puts on disk. The title tune can also
// be rendered to samples, for a wave version. The path lists come from the same tables, so they
// name what WriteSounds and WriteMusic write.
constexpr int kRate = 22050;

// Shifting bytes out by hand fixes the order whatever the host's endianness: WAVE numbers go low
// byte first, MIDI numbers high byte first (Be32).
void Le16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(std::vector<uint8_t>& b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
void Be32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// Creates no folders, so the one in `path` must already exist. Binary mode keeps 0x0A bytes from
// being translated on Windows.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  // fclose comes first so the file is closed even after a short write, and its result counts
  // because buffered bytes may only fail to reach the disk here.
  return std::fclose(fp) == 0 && ok;
}

// A deterministic noise source in -1..1.
struct Noise {
  // The fixed seed makes each new Noise repeat the same sequence, so generated files are identical
  // from run to run. The arithmetic relies on unsigned wraparound.
  uint32_t state = 0x12345678;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>(state) / 2147483648.0;
  }
};

// Phase counts cycles, not radians, and must not be negative, since fmod would then return a
// negative remainder. With duty 0.25 the wave is high for the first quarter of each cycle.
double Square(double phase, double duty = 0.5) { return std::fmod(phase, 1.0) < duty ? 1 : -1; }
double Triangle(double phase) {
  const double p = std::fmod(phase, 1.0);
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

// Samples of `seconds` length; f(t, phase accumulator) gives -1..1. The frequency sweeps
// from f0 to f1; the volume decays from 1 to 0 along `decay` (1 linear, higher faster).
std::vector<int16_t> Sweep(double seconds, double f0, double f1, double decay,
                           const std::function<double(double)>& wave, double volume = 0.6) {
  // Truncates: 0.05 s gives 1102 samples, not 1102.5.
  const int n = static_cast<int>(seconds * kRate);
  std::vector<int16_t> out(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // Phase is accumulated sample by sample so that a changing frequency bends the wave smoothly
    // without jumps.
    phase += (f0 + (f1 - f0) * t) / kRate;
    // The second factor fades in over the first 60 samples, about 3 ms, to avoid a click at the
    // start.
    const double env = std::pow(1.0 - t, decay) * std::min(1.0, i / 60.0);
    out[i] = static_cast<int16_t>(wave(phase) * env * volume * 32767);
  }
  return out;
}

// Notes one after another, each `step` seconds, square voice.
std::vector<int16_t> Arpeggio(const std::vector<int>& notes, double step, double duty) {
  std::vector<int16_t> out;
  for (int note : notes) {
    // Equal temperament around MIDI note 69 at 440 Hz: 81 is twelve semitones higher and gives 880
    // Hz.
    const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    // Equal start and end frequencies hold the pitch steady. Each note is a separate Sweep, so it
    // fades in and dies away before the next begins.
    auto part = Sweep(step, f, f, 1.5, [duty](double p) { return Square(p, duty); }, 0.45);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Each random value is held for `hold` samples, which must be at least 1. A longer hold sounds
// lower and rougher: 3 gives 7350 new values a second, 12 only about 1838.
std::vector<int16_t> NoiseBurst(double seconds, double decay, int hold) {
  Noise noise;
  const int n = static_cast<int>(seconds * kRate);
  std::vector<int16_t> out(static_cast<size_t>(n));
  double value = 0;
  for (int i = 0; i < n; ++i) {
    if (i % hold == 0) value = noise.Next();
    const double t = static_cast<double>(i) / n;
    out[i] = static_cast<int16_t>(value * std::pow(1 - t, decay) * 0.6 * 32767);
  }
  return out;
}

struct Sound {
  const char* path;
  int slot;  // the system sound slot it fills (cursor move, decide, ... ranking), or -1
  // Called only when the file is written, so listing paths synthesises nothing.
  std::function<std::vector<int16_t>()> make;
};

// Square takes two parameters, and a default argument is lost when a function is stored in
// std::function<double(double)>, hence these one-argument wrappers.
double Pulse(double p) { return Square(p, 0.5); }
double ThinPulse(double p) { return Square(p, 0.25); }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A slot number should appear only once, because SystemSoundList lets a later entry
// replace an earlier one.
const std::vector<Sound>& Sounds() {
  static const std::vector<Sound> sounds = {
      {"wave/free.wav", -1, [] { return Sweep(0.05, 880, 880, 2, Triangle); }},
      {"wave/jump.wav", -1, [] { return Sweep(0.18, 300, 900, 1, ThinPulse); }},
      {"wave/coin.wav", -1, [] { return Arpeggio({88, 93}, 0.07, 0.5); }},
      {"wave/shot.wav", -1, [] { return Sweep(0.12, 1400, 300, 2, Pulse); }},
      {"wave/hit.wav", -1, [] { return NoiseBurst(0.12, 2, 3); }},
      {"wave/damage.wav", 7, [] { return Sweep(0.3, 500, 120, 1, Pulse); }},
      {"wave/explode.wav", 9, [] { return NoiseBurst(0.6, 2.5, 12); }},
      {"wave/powerup.wav", -1, [] { return Arpeggio({72, 76, 79, 84, 88, 91}, 0.06, 0.25); }},
      {"wave/1up.wav", 15, [] { return Arpeggio({76, 79, 88, 84, 86, 91}, 0.08, 0.5); }},
      {"wave/select.wav", 0, [] { return Sweep(0.04, 1200, 1200, 1, Pulse, 0.35); }},
      {"wave/decide.wav", 1, [] { return Arpeggio({84, 91}, 0.06, 0.5); }},
      {"wave/cancel.wav", 2, [] { return Arpeggio({79, 72}, 0.06, 0.5); }},
      {"wave/pause.wav", 4, [] { return Arpeggio({84, 79, 84, 79}, 0.05, 0.5); }},
      {"wave/clear.wav", 14, [] { return Arpeggio({72, 76, 79, 84, 79, 84, 88}, 0.1, 0.5); }},
      {"wave/miss.wav", 8, [] { return Arpeggio({79, 78, 77, 76, 67, 60}, 0.12, 0.5); }},
      {"wave/error.wav", 3, [] { return Sweep(0.22, 140, 120, 0.5, Pulse, 0.45); }},
      {"wave/save.wav", 5, [] { return Arpeggio({72, 79, 84, 91}, 0.07, 0.25); }},
      {"wave/page.wav", 6, [] { return Sweep(0.07, 600, 1500, 1.5, Triangle); }},
      {"wave/bump.wav", 10, [] { return Sweep(0.12, 220, 70, 1.5, Pulse); }},
      {"wave/notice.wav", 11, [] { return Arpeggio({88, 84, 88}, 0.05, 0.25); }},
      {"wave/text.wav", 12, [] { return Sweep(0.03, 1000, 1000, 1, ThinPulse, 0.3); }},
      {"wave/count.wav", 13, [] { return Sweep(0.1, 1760, 1760, 1, Pulse, 0.4); }},
      {"wave/ranking.wav", 16, [] { return Arpeggio({84, 88, 91, 96, 91, 96}, 0.08, 0.5); }},
  };
  return sounds;
}

// ---- tunes ------------------------------------------------------------------------------

struct Note {
  int start;   // in eighth notes
  int length;  // in eighth notes
  int pitch;   // MIDI note number
  int channel;
};

struct Tune {
  const char* path;
  int tempo;  // beats per minute
  // Sent as they are, counting from 0, so 80 is the instrument that tables counting from 1 list as
  // 81.
  int programs[2];  // General MIDI programs of channels 0 (melody) and 1 (bass)
  std::vector<Note> notes;
};

// Melody over a bass line: four bars of eight eighths per chord.
std::vector<Note> Compose(const std::vector<int>& melody, const std::vector<int>& chords) {
  std::vector<Note> notes;
  int at = 0;
  for (int m : melody) {
    if (m > 0) notes.push_back({at, 1, m, 0});
    // Lengthens the last note pushed: 72, -1, 76 gives 72 at 0 with length 2, then 76 at 2. Write
    // a tie directly after its note or another tie, since rests in between are not noticed. This
    // also needs the melody to be finished before bass notes are added.
    if (m < 0 && !notes.empty()) ++notes.back().length;  // a tie
    ++at;
  }
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const int root = chords[bar];
    // Semitones above the root, filling one bar per chord: root, octave, fifth, octave, twice.
    // Root 48 plays 48, 60, 55, 60. A melody therefore needs eight entries per chord to end
    // together with its bass.
    const int pattern[8] = {0, 12, 7, 12, 0, 12, 7, 12};
    for (int k = 0; k < 8; ++k) notes.push_back({static_cast<int>(bar) * 8 + k, 1, root + pattern[k], 1});
  }
  return notes;
}

// TitleTuneSamples takes entry 0, so the title tune must stay first.
const std::vector<Tune>& Tunes() {
  // Melodies: 0 rests, -1 ties the note before.
  static const std::vector<Tune> tunes = {
      {"bgm/Title.mid", 100, {80, 38},
       Compose({72, -1, 76, 79, 81, -1, 79, 76, 77, -1, 76, 74, 72, -1, -1, 0,
                69, -1, 72, 76, 74, -1, 72, 71, 72, -1, -1, -1, 0, 0, 0, 0},
               {48, 53, 45, 43})},
      {"bgm/Free.mid", 120, {0, 33},
       Compose({67, 69, 71, 72, 74, -1, 72, 71, 69, -1, 67, -1, 0, 0, 0, 0}, {43, 48})},
      {"bgm/Stage.mid", 140, {80, 33},
       Compose({76, 76, 0, 76, 0, 72, 76, 0, 79, -1, 0, 0, 67, -1, 0, 0,
                72, 0, 0, 67, 0, 0, 64, 0, 69, 0, 71, 0, 70, 69, 0, 0},
               {48, 48, 45, 43})},
      {"bgm/World.mid", 110, {73, 32},
       Compose({79, 77, 76, 74, 72, -1, 74, 76, 77, -1, 76, 74, 76, -1, -1, -1},
               {48, 53})},
  };
  return tunes;
}

// MIDI's variable-length number: seven bits per byte, high group first, with the top bit set on
// all but the last. Groups are collected low first and then emitted backwards: 240 becomes 0x81
// 0x70. Five bytes are enough for 32 bits.
void VarLen(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = v & 0x7F;
  while (v >>= 7) bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
  while (n) b.push_back(bytes[--n]);
}

// A format 0 file: tempo, programs, the notes twice over (the programs loop the music).
std::vector<uint8_t> MidiFile(const Tune& tune) {
  constexpr int kDivision = 480, kEighth = kDivision / 2;
  struct Event {
    uint32_t tick;
    int order;  // note offs before note ons at the same tick
    uint8_t status, a, b;
  };
  std::vector<Event> events;
  int length = 0;
  for (const Note& n : tune.notes) length = std::max(length, n.start + n.length);
  // Rounds up to whole bars of eight eighths, so the second pass starts on a bar line: 13 becomes
  // 16.
  length = (length + 7) / 8 * 8;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Note& n : tune.notes) {
      const uint32_t on = static_cast<uint32_t>((pass * length + n.start) * kEighth);
      // Ends each note 20 ticks early, so one eighth sounds for 220 of its 240 ticks and a
      // repeated pitch is released before it is struck again.
      const uint32_t off = on + static_cast<uint32_t>(n.length * kEighth) - 20;
      const uint8_t velocity = n.channel == 0 ? 100 : 80;
      events.push_back({on, 1, static_cast<uint8_t>(0x90 | n.channel), static_cast<uint8_t>(n.pitch), velocity});
      events.push_back({off, 0, static_cast<uint8_t>(0x80 | n.channel), static_cast<uint8_t>(n.pitch), 0});
    }
  }
  // Notes arrive melody first, then bass, with offs mixed in. The delta times below are unsigned
  // differences, so the events must be in time order or they would wrap.
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
  });
  std::vector<uint8_t> track;
  // The tempo event holds microseconds per quarter note in three bytes: 100 beats per minute gives
  // 600000, or 09 27 C0. Tempo must not be 0, and below 4 the value would no longer fit.
  const uint32_t usPerBeat = 60000000u / static_cast<uint32_t>(tune.tempo);
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
  track.push_back(static_cast<uint8_t>(usPerBeat >> 16));
  track.push_back(static_cast<uint8_t>(usPerBeat >> 8));
  track.push_back(static_cast<uint8_t>(usPerBeat));
  // Instruments are set at tick 0, ahead of the first notes.
  for (int ch = 0; ch < 2; ++ch) {
    track.push_back(0x00);
    track.push_back(static_cast<uint8_t>(0xC0 | ch));
    track.push_back(static_cast<uint8_t>(tune.programs[ch]));
  }
  uint32_t now = 0;
  for (const Event& e : events) {
    VarLen(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), {e.status, e.a, e.b});
  }
  // Places the end of the track at the close of the last bar, not at the last note off, so the
  // full length is kept when the music loops.
  VarLen(track, static_cast<uint32_t>(2 * length * kEighth) - now);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                               static_cast<uint8_t>(kDivision >> 8), static_cast<uint8_t>(kDivision)};
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The chunk header states the track's size in bytes, which is why the track is built in full
  // first.
  Be32(file, static_cast<uint32_t>(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace

const std::vector<std::string>& SoundList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    for (const Sound& s : Sounds()) names.push_back(s.path);
    return names;
  }();
  return list;
}

const std::vector<std::string>& SystemSoundList() {
  static const std::vector<std::string> list = [] {
    // Indexed by slot, not by table order. Each slot in the table must be below kSystemSoundCount,
    // as the index is not checked; a slot no sound claims stays an empty string.
    std::vector<std::string> slots(kSystemSoundCount);
    for (const Sound& s : Sounds()) {
      if (s.slot >= 0) slots[static_cast<size_t>(s.slot)] = s.path;
    }
    return slots;
  }();
  return list;
}

const std::vector<std::string>& MusicList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    for (const Tune& t : Tunes()) names.push_back(t.path);
    return names;
  }();
  return list;
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, so 36 remain plus the
  // data. 1102 samples give 2204 data bytes and a size of 2240.
  Le32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Le32(b, 16);
  Le16(b, 1);  // PCM
  Le16(b, 1);  // mono
  Le32(b, kRate);
  // Bytes per second, then bytes per sample frame and bits per sample; all three must change
  // together if the format does.
  Le32(b, kRate * 2);
  Le16(b, 2);
  Le16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Le32(b, data);
  for (int16_t s : samples) Le16(b, static_cast<uint16_t>(s));
  return b;
}

std::vector<int16_t> TitleTuneSamples() {
  const Tune& tune = Tunes()[0];
  // A beat is a quarter note, so an eighth lasts 30 / tempo seconds: 0.3 s at tempo 100, or 6615
  // samples.
  const double eighth = 30.0 / tune.tempo;
  int length = 0;
  for (const Note& n : tune.notes) length = std::max(length, n.start + n.length);
  // The extra kRate / 2 samples leave half a second of silence after the last note.
  std::vector<double> mix(static_cast<size_t>(length * eighth * kRate) + kRate / 2, 0.0);
  for (const Note& n : tune.notes) {
    const double f = 440.0 * std::pow(2.0, (n.pitch - 69) / 12.0);
    const size_t from = static_cast<size_t>(n.start * eighth * kRate);
    const size_t count = static_cast<size_t>(n.length * eighth * kRate);
    for (size_t i = 0; i < count && from + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / count;
      const double p = f * i / kRate;
      // Fades in over 100 samples and falls to 40% by the note's end, so notes stay fuller than in
      // Sweep.
      const double env = std::min(1.0, i / 100.0) * (1 - 0.6 * t);
      // Voices are added up, so melody and bass sound together. With one note each they peak at
      // 0.65, within the clamp below.
      mix[from + i] += (n.channel == 0 ? 0.3 * Square(p, 0.25) : 0.35 * Triangle(p)) * env;
    }
  }
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    // Clamping comes before the cast because converting a double outside the int16_t range is
    // undefined.
    const double v = std::max(-1.0, std::min(1.0, mix[i]));
    out[i] = static_cast<int16_t>(v * 32000);
  }
  return out;
}

// Stops at the first failure and leaves the files already written in place. `failed` may be null;
// it is set only on failure, to the path including `root`.
bool WriteSounds(const std::string& root, std::string* failed) {
  for (const Sound& s : Sounds()) {
    const std::string path = root + "/" + s.path;
    if (!WriteFile(path, WaveFile(s.make()))) {
      if (failed) *failed = path;
      return false;
    }
  }
  return true;
}

bool WriteMusic(const std::string& root, std::string* failed) {
  for (const Tune& t : Tunes()) {
    const std::string path = root + "/" + t.path;
    if (!WriteFile(path, MidiFile(t))) {
      if (failed) *failed = path;
      return false;
    }
  }
  return true;
}

// Takes the complete file path, not a root folder, and reports failure only through its result.
bool WriteTitleWave(const std::string& path) { return WriteFile(path, WaveFile(TitleTuneSamples())); }
