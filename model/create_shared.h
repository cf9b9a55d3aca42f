// Filling a command's shared-pointer slot (move, shot, condition list) with a new record.
#pragma once

#include <new>

#include <boost/checked_delete.hpp>
#include <boost/shared_ptr.hpp>

#include "foundation/fatal.h"

// Puts a new default T into `slot` in place of what it held (releasing that); 1 on
// success. When memory runs out the slot is left empty, the out-of-memory stop is made
// and 0 is returned.
template <class T>
int CreateShared(boost::shared_ptr<T>& slot) {
  slot.reset();
  T* record = new (std::nothrow) T;
  if (!record) {
    FatalOutOfMemory();
    return 0;
  }
  slot = boost::shared_ptr<T>(record, boost::checked_deleter<T>());
  return 1;
}
