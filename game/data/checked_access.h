// The game player's checked element access: cVector::At without its out-of-range error.
#pragma once

#include "foundation/containers.h"
#include "model/cell_grid.h"

// A default element of T for an access into an empty vector, one per type and thread, set
// back to its default value at every use so that no earlier caller's writes show through.
// It is made on first use and kept until the process ends: a thread-local object with a
// destructor is not released safely at thread exit in the Windows build.
template <class T>
T& EmptyVectorSpare() {
  static thread_local T* spare = nullptr;
  if (!spare) spare = new T();
  *spare = T();
  return *spare;
}

// Element i of the vector, checked as cVector::At checks it: a bad position writes
// "err V[%d] ( %d , %d )" (position, size, element size) to the report log, makes the fatal
// stop (no data file is written any more; WM_CLOSE to the main window) and gives element 0,
// so the caller runs on until the window closes. An empty vector, for which cVector::At
// throws an out-of-range error that nothing on the game's threads would catch, gives after
// the same line and stop the spare default element of its type (EmptyVectorSpare).
template <class T, eFatalStop S>
T& GameAt(cVector<T, S>& v, int i) {
  if (v.empty()) {
    ReportBadPosition('V', i, 0, ReportedElementSize<T>::value, S);
    return EmptyVectorSpare<T>();
  }
  return v.At(i);
}
template <class T, eFatalStop S>
const T& GameAt(const cVector<T, S>& v, int i) {
  return GameAt(const_cast<cVector<T, S>&>(v), i);
}

// The stage's placement grids, as GameAt for vectors (the stop posts WM_CLOSE): an empty grid
// gives the spare element.
template <class R>
R& GameAt(cCellGrid<R>& g, int i) {
  if (g.empty()) {
    ReportBadPosition('V', i, 0, ReportedElementSize<R>::value, kStopPostClose);
    return EmptyVectorSpare<R>();
  }
  return g[i];
}
template <class R>
const R& GameAt(const cCellGrid<R>& g, int i) {
  if (g.empty()) {
    ReportBadPosition('V', i, 0, ReportedElementSize<R>::value, kStopPostClose);
    return EmptyVectorSpare<R>();
  }
  return g.Get(i);
}

// A vector of the game player whose checked access is GameAt's. It is a cVector, so every
// operation that takes one takes it; access through a cVector reference is cVector::At's.
template <class T>
class cGameVector : public cVector<T> {
 public:
  using cVector<T>::cVector;

  T& At(int i) { return GameAt(static_cast<cVector<T>&>(*this), i); }
  const T& At(int i) const { return GameAt(static_cast<const cVector<T>&>(*this), i); }
  T& operator[](int i) { return At(i); }
  const T& operator[](int i) const { return At(i); }
};
