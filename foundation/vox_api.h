// The Ogg player object of Vox.dll, as the music manager calls it: by method position.
#pragma once

// Method positions 0 to 9 are fixed; the object is released through Release (no virtual
// destructor, which would add positions).
class IVoxPlayer {
 public:
  // 0: opens the file named by the slot record, whose first member is its path (260
  // bytes, code page 932); non-zero on success.
  virtual int Open(const void* slot) = 0;
  virtual int Play() = 0;                 // 1: starts from the current position
  virtual int Stop() = 0;                 // 2: stops and rewinds
  virtual int Reset() = 0;                // 3: called before every open; stops and closes
  virtual int SetLoop(int count) = 0;     // 4: repeats after the first play; 0x7FFFFFFF endless
  virtual int Reserved5() = 0;            // 5: not used
  virtual int SetVolume(float volume) = 0;  // 6: 0.0 to 1.0
  virtual int Reserved7() = 0;            // 7: not used
  virtual int IsPlaying() = 0;            // 8: non-zero while sound is being produced
  virtual void Release() = 0;             // 9: stops and frees the object
};

constexpr int kVoxLoopEndless = 0x7FFFFFFF;

// The library's one export: a new player object, or null.
extern "C" typedef IVoxPlayer* (*CreateVoxFn)();
