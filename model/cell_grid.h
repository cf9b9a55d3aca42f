// cCellGrid, a grid of records addressed by cell index that stores only the cells written,
// and shares them between copies until one copy writes.
//
// The cells are held in tiles of kTileCells consecutive indices; a tile and a record are
// allocated on the first write into them. Reading a cell never written gives the class's
// default record (an empty cell); writing one makes it. Copies of a grid share their tiles and
// records: a copy costs one pointer per tile, and a write through operator[] first copies the
// tile and the record it changes when another grid still holds them (copy on write). The
// stage's undo snapshots are copies of the stage's grids.
//
// R needs a default constructor and copy construction, and tells an empty cell by
// its member m_sGraphic being 0. Positions are checked as cVector checks them
// (foundation/containers.h): a bad one makes the editor's fatal stop and gives cell 0.
//
// A reference from the non-const operator[] stays valid until the cell is written through
// another access after a copy of the grid was made; writing through an older reference after
// such a copy would change the copy as well. Take a fresh reference after copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/containers.h"

template <class R>
class cCellGrid {
 public:
  static constexpr int kTileShift = 8;
  static constexpr int kTileCells = 1 << kTileShift;

  using value_type = R;
  using size_type = size_t;
  using reference = R&;
  using const_reference = const R&;

  // Walks every cell in index order; a non-const walk makes every cell it reaches.
  template <bool Const>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = R;
    using difference_type = std::ptrdiff_t;
    using Grid = typename std::conditional<Const, const cCellGrid, cCellGrid>::type;
    using reference = typename std::conditional<Const, const R&, R&>::type;
    using pointer = typename std::conditional<Const, const R*, R*>::type;

    Iter() = default;
    Iter(Grid* grid, int index) : grid_(grid), index_(index) {}
    reference operator*() const { return (*grid_)[index_]; }
    pointer operator->() const { return &(*grid_)[index_]; }
    Iter& operator++() {
      ++index_;
      return *this;
    }
    Iter operator++(int) {
      Iter before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iter& o) const { return index_ == o.index_; }
    bool operator!=(const Iter& o) const { return index_ != o.index_; }

   private:
    Grid* grid_ = nullptr;
    int index_ = 0;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  cCellGrid() = default;
  // n empty cells.
  explicit cCellGrid(size_t n) { Reset(n); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // n empty cells; what the grid held is released.
  void Reset(size_t n) {
    std::vector<TilePtr>((n + kTileCells - 1) >> kTileShift).swap(tiles_);
    size_ = n;
  }
  void clear() { Reset(0); }
  // Every cell empty again, the size kept.
  void ReleaseCells() {
    for (TilePtr& t : tiles_) t.reset();
  }
  void swap(cCellGrid& o) noexcept {
    tiles_.swap(o.tiles_);
    std::swap(size_, o.size_);
  }

  // Cell i for reading: the stored record, or the shared empty record.
  const R& Get(int i) const {
    if (static_cast<size_t>(i) >= size_) return ReadFallback(i);
    const Tile* t = tiles_[static_cast<size_t>(i) >> kTileShift].get();
    const R* r = t ? t->cells[i & (kTileCells - 1)].get() : nullptr;
    return r ? *r : Blank();
  }
  const R& operator[](int i) const { return Get(i); }
  // Cell i for writing: made from a default record when it was not stored, and copied first
  // when another grid shares its tile or record.
  R& operator[](int i) {
    if (static_cast<size_t>(i) >= size_) return Fallback(i);
    return Make(i);
  }

  // True when cell i holds a record of its own (written, and not erased since).
  bool IsStored(int i) const {
    if (static_cast<size_t>(i) >= size_) return false;
    const Tile* t = tiles_[static_cast<size_t>(i) >> kTileShift].get();
    return t && t->cells[i & (kTileCells - 1)];
  }
  // Cell i back to empty, its record released. A bad position changes nothing.
  void Erase(int i) {
    if (!IsStored(i)) return;
    OwnTile(i)->cells[i & (kTileCells - 1)].reset();
  }
  // Releases the stored cells that are empty (graphic number 0); they read as the default
  // record afterwards.
  void ReleaseEmpty() {
    ForEachStored([&](int i, const R& r) {
      if (r.m_sGraphic == 0) Erase(i);
    });
  }
  // Cell i := cell j of `from` (which may be this grid), sharing its record.
  void ShareCell(int i, const cCellGrid& from, int j) {
    if (static_cast<size_t>(i) >= size_) {
      Fallback(i);
      return;
    }
    CellPtr source;
    if (static_cast<size_t>(j) < from.size_) {
      if (const Tile* t = from.tiles_[static_cast<size_t>(j) >> kTileShift].get()) {
        source = t->cells[j & (kTileCells - 1)];
      }
    }
    if (!source && !IsStored(i)) return;
    OwnTile(i)->cells[i & (kTileCells - 1)] = std::move(source);
  }

  // Appends one cell holding a copy of r (the game player's placed lists).
  void push_back(const R& r) {
    const size_t i = size_;
    if ((i >> kTileShift) >= tiles_.size()) tiles_.resize((i >> kTileShift) + 1);
    ++size_;
    OwnTile(static_cast<int>(i))->cells[i & (kTileCells - 1)] = std::make_shared<R>(r);
  }
  R& back() { return (*this)[static_cast<int>(size_) - 1]; }
  const R& back() const { return Get(static_cast<int>(size_) - 1); }

  // Calls f(index, const R&) for every stored cell, in index order. f may write the cell it
  // is given through operator[], and no other.
  template <class F>
  void ForEachStored(F f) const {
    for (size_t t = 0; t < tiles_.size(); ++t) {
      if (!tiles_[t]) continue;
      const int base = static_cast<int>(t << kTileShift);
      for (int k = 0; k < kTileCells; ++k) {
        // Read afresh: a write by f may have replaced the tile with a copy of its own.
        const Tile* tile = tiles_[t].get();
        if (!tile) break;
        if (const R* r = tile->cells[k].get()) f(base + k, *r);
      }
    }
  }
  // The first stored cell in index order for which pred(const R&) holds, or -1.
  template <class P>
  int FindStored(P pred) const {
    for (size_t t = 0; t < tiles_.size(); ++t) {
      const Tile* tile = tiles_[t].get();
      if (!tile) continue;
      for (int k = 0; k < kTileCells; ++k) {
        const R* r = tile->cells[k].get();
        if (r && pred(*r)) return static_cast<int>(t << kTileShift) + k;
      }
    }
    return -1;
  }

  // Makes this grid `from` again, sharing its tiles, for a grid of the same size: then calls
  // changed(index, const R&) for every stored cell of `from` whose record this grid did not
  // hold at that cell. Tiles the two grids already share cost nothing. changed may write the
  // cell it is given through operator[].
  template <class F>
  void RestoreFrom(const cCellGrid& from, F changed) {
    if (from.size_ != size_) {
      *this = from;
      from.ForEachStored(changed);
      return;
    }
    for (size_t t = 0; t < tiles_.size(); ++t) {
      if (tiles_[t] == from.tiles_[t]) continue;
      const TilePtr before = std::move(tiles_[t]);
      tiles_[t] = from.tiles_[t];
      if (!tiles_[t]) continue;
      const int base = static_cast<int>(t << kTileShift);
      for (int k = 0; k < kTileCells; ++k) {
        const CellPtr& now = from.tiles_[t]->cells[k];
        if (!now || (before && before->cells[k] == now)) continue;
        changed(base + k, *now);
      }
    }
  }

  // Bytes a grid of n cells holds when every cell is a record of its own in tiles of its own:
  // what a copy of a full grid comes to hold once every cell was written after the copy. Each
  // tile and record counts its shared block and the heap's bookkeeping as well.
  static uint64_t FullBytesFor(uint64_t n) {
    const uint64_t tiles = (n + kTileCells - 1) >> kTileShift;
    return tiles * (sizeof(TilePtr) + sizeof(Tile) + kAllocOverhead) +
           n * (sizeof(R) + kAllocOverhead);
  }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, static_cast<int>(size_)); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, static_cast<int>(size_)); }

  // The record every cell not stored reads as.
  static const R& Blank() {
    static const R blank;
    return blank;
  }

 private:
  using CellPtr = std::shared_ptr<R>;
  struct Tile {
    CellPtr cells[kTileCells];
  };
  using TilePtr = std::shared_ptr<Tile>;
  // A shared object's control block (its table pointer and two counts) and the heap's header.
  static constexpr size_t kAllocOverhead = 4 * sizeof(void*);

  // The tile of cell i, made or copied so that this grid alone holds it.
  Tile* OwnTile(int i) {
    TilePtr& t = tiles_[static_cast<size_t>(i) >> kTileShift];
    if (!t) {
      t = std::make_shared<Tile>();
    } else if (t.use_count() > 1) {
      t = std::make_shared<Tile>(*t);
    }
    return t.get();
  }
  R& Make(int i) {
    CellPtr& c = OwnTile(i)->cells[i & (kTileCells - 1)];
    if (!c) {
      c = std::make_shared<R>(Blank());  // a copy costs less than building a record afresh
    } else if (c.use_count() > 1) {
      c = std::make_shared<R>(*c);
    }
    return *c;
  }
  // The bad-position line and the stop its program chose for the data model (the editor
  // destroys its window, the game player posts WM_CLOSE), then cell 0 (an empty grid throws,
  // as cVector does).
  void ReportBad(int i) const {
    ReportBadPosition('V', i, static_cast<int>(size_), ReportedElementSize<R>::value,
                      kStopModel);
    if (size_ == 0) throw std::out_of_range("invalid vector<T> subscript");
  }
  R& Fallback(int i) {
    ReportBad(i);
    return Make(0);
  }
  const R& ReadFallback(int i) const {
    ReportBad(i);
    return Get(0);
  }

  std::vector<TilePtr> tiles_;
  size_t size_ = 0;
};
