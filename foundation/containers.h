// cVector and cList: the standard containers with position access that is checked.
//
// A bad position is an internal error that must never reach the user's files: the access
// writes "err V[%d] ( %d , %d )" (or "err L[...]") with the position, the size and the
// element size to the trace and report logs, makes the fatal stop and hands back a harmless
// element so the caller can run on to the end of its current message.
//
// The variants differ only in how the stop closes the main window: the default one posts
// WM_CLOSE (the library and the game player); the one for the editor's data-model, dialog and
// control code (cEdVector, cEdList) destroys it at once; the one of the data model both
// programs load (cModelVector) does as its program installed with SetModelFatalStop.
#pragma once

#include <cstddef>
#include <list>
#include <stdexcept>
#include <vector>

#include "foundation/fatal.h"

// The element size written in a bad-position line: the size of the element in the 32-bit
// Windows build. Specialise it for a type whose host size differs and whose line matters.
template <class T>
struct ReportedElementSize {
  static constexpr int value = static_cast<int>(sizeof(T));
};

// The failure path of every checked access: the line to both logs and the stop. `kind` is
// 'V' for a vector, 'L' for a list. Kept out of line so the good path stays small.
void ReportBadPosition(char kind, int index, int size, int elementSize, eFatalStop how);

template <class T, eFatalStop Stop = kStopPostClose>
class cVector : public std::vector<T> {
 public:
  using Base = std::vector<T>;
  using Base::Base;

  // Element i; on a bad position: the line, the stop, then element 0, or on an empty vector
  // the standard out-of-range error "invalid vector<T> subscript".
  T& At(int i) {
    if (static_cast<size_t>(i) < Base::size()) return Base::data()[i];
    return Fallback(i);
  }
  const T& At(int i) const {
    if (static_cast<size_t>(i) < Base::size()) return Base::data()[i];
    return const_cast<cVector*>(this)->Fallback(i);
  }
  T& operator[](int i) { return At(i); }
  const T& operator[](int i) const { return At(i); }

  // Inserts a copy before element `index`; an index that is not a position (negative, or
  // not below the size) appends it.
  void InsertAt(int index, const T& element) {
    if (static_cast<size_t>(index) >= Base::size()) {
      Base::push_back(element);
    } else {
      At(index);
      Base::insert(Base::begin() + index, element);
    }
  }

  // Erases `count` elements at `index`, one at a time; 0 as soon as `index` is no longer a
  // position (the erasures already made stay), else 1 (also for a count of 0 or below).
  int EraseAt(int index, int count = 1) {
    for (int n = 0; n < count; ++n) {
      if (static_cast<size_t>(index) >= Base::size()) return 0;
      Base::erase(Base::begin() + index);
    }
    return 1;
  }

 private:
  T& Fallback(int i) {
    ReportBadPosition('V', i, static_cast<int>(Base::size()), ReportedElementSize<T>::value,
                      Stop);
    if (Base::empty()) throw std::out_of_range("invalid vector<T> subscript");
    return Base::front();
  }
};

template <class T, eFatalStop Stop = kStopPostClose>
class cList : public std::list<T> {
 public:
  using Base = std::list<T>;
  using Base::Base;

  // The element at position i, walking from the first node; on a bad position: the line,
  // the stop, then a default element kept for the purpose (its writes are lost).
  T& At(int i) {
    if (static_cast<size_t>(i) < Base::size()) {
      auto it = Base::begin();
      for (; i > 0; --i) ++it;
      return *it;
    }
    ReportBadPosition('L', i, static_cast<int>(Base::size()), ReportedElementSize<T>::value,
                      Stop);
    static T fallback;
    return fallback;
  }
  const T& At(int i) const { return const_cast<cList*>(this)->At(i); }
};

// The editor's data-model, dialog and control variants: their stop destroys the main window.
template <class T>
using cEdVector = cVector<T, kStopDestroy>;
template <class T>
using cEdList = cList<T, kStopDestroy>;

// The shared data model's lists that each program reaches with its own stop (the databases,
// the common variable names): destroy in the editor, post WM_CLOSE in the game player.
template <class T>
using cModelVector = cVector<T, kStopModel>;
