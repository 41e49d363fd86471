// The element-type-independent half of Vec: storage growth, copies,
// insertion and destruction, through the element operations table.
#include "base/vec.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace quarm::vec_detail {

namespace {

char* at(void* data, std::size_t index, const VecElementOps& ops) {
  return static_cast<char*>(data) + index * ops.size;
}

// The limit is tested by division because `count * size` could wrap to a small number. Halving the
// maximum also keeps byte distances within a block representable as a signed `ptrdiff_t`.
void* allocate(std::size_t count, std::size_t size) {
  if (count > static_cast<std::size_t>(-1) / 2 / size) throw std::bad_alloc();
  return ::operator new(count* size);
}

// Leaves the source slots as raw memory, so callers must not destroy them again. With a non-null
// `relocate` the ranges must not overlap. The zero check also keeps a null `data` away from
// memmove.
void move_elements(void* to, void* from, std::size_t count, const VecElementOps& ops) {
  if (count == 0) return;
  if (ops.relocate == nullptr) {
    std::memmove(to, from, count * ops.size);
  } else {
    ops.relocate(to, from, count);
  }
}

void destroy_elements(void* first, std::size_t count, const VecElementOps& ops) {
  if (ops.destroy != nullptr && count != 0) ops.destroy(first, count);
}

// Moves every element into new storage of `capacity` elements.
void reallocate(VecStorage& storage, std::size_t capacity, const VecElementOps& ops) {
  // Allocating comes first: if it throws, `storage` still owns its old block and elements.
  void* data = allocate(capacity, ops.size);
  move_elements(data, storage.data, storage.size, ops);
  ::operator delete(storage.data);
  storage.data = data;
  storage.capacity = capacity;
}

// Doubling keeps repeated appends at amortised constant cost. Capacity 0 gives 4 and 4 gives 8,
// but 4 with 11 needed gives 11.
std::size_t grown_capacity(const VecStorage& storage, std::size_t needed) {
  std::size_t capacity = storage.capacity < 4 ? 4 : storage.capacity * 2;
  return capacity < needed ? needed : capacity;
}

}  // namespace

void reserve(VecStorage& storage, std::size_t capacity, const VecElementOps& ops) {
  if (capacity > storage.capacity) reallocate(storage, capacity, ops);
}

void grow_for_one(VecStorage& storage, const VecElementOps& ops) {
  reallocate(storage, grown_capacity(storage, storage.size + 1), ops);
}

void grow_for(VecStorage& storage, std::size_t needed, const VecElementOps& ops) {
  if (needed > storage.capacity) reallocate(storage, grown_capacity(storage, needed), ops);
}

// Overwrites `storage` without freeing it, so it must not own a block yet. The fields are set
// last, so a throwing copy leaves it unchanged.
void copy_from(VecStorage& storage, const VecStorage& from, const VecCopyOps& ops) {
  if (from.size == 0) return;
  void* data = allocate(from.size, ops.size);
  if (ops.copy == nullptr) {
    std::memcpy(data, from.data, from.size * ops.size);
  } else {
    try {
      ops.copy(data, from.data, from.size);
    } catch (...) {
      ::operator delete(data);
      // `ops.copy` has already destroyed the elements it made, so only the raw block had to be
      // freed.
      throw;
    }
  }
  storage.data = data;
  storage.size = from.size;
  storage.capacity = from.size;
}

void release(VecStorage& storage, const VecElementOps& ops) {
  destroy_elements(storage.data, storage.size, ops);
  ::operator delete(storage.data);
  storage = VecStorage{};
}

void truncate(VecStorage& storage, std::size_t size, const VecElementOps& ops) {
  if (size >= storage.size) return;
  destroy_elements(at(storage.data, size, ops), storage.size - size, ops);
  storage.size = size;
}

void splice(VecStorage& storage, std::size_t index, VecStorage& from, const VecElementOps& ops) {
  const std::size_t count = from.size;
  if (count == 0) return;
  if (storage.size == 0 && storage.capacity == 0) {
    // Taking over the block needs no element moves. It requires capacity 0 as well as size 0,
    // since an empty Vec may still own a block that this assignment would leak.
    storage = from;
    from = VecStorage{};
    return;
  }
  const std::size_t tail = storage.size - index;
  if (storage.size + count > storage.capacity) {
    // New storage: the head, the new elements and the tail each move once.
    const std::size_t capacity = grown_capacity(storage, storage.size + count);
    void* data = allocate(capacity, ops.size);
    move_elements(data, storage.data, index, ops);
    move_elements(at(data, index, ops), from.data, count, ops);
    move_elements(at(data, index + count, ops), at(storage.data, index, ops), tail, ops);
    ::operator delete(storage.data);
    storage.data = data;
    storage.capacity = capacity;
  } else {
    // In place: the tail moves back one element at a time from its end, as
    // the ranges may overlap; then the new elements move into the gap.
    if (ops.relocate == nullptr) {
      std::memmove(at(storage.data, index + count, ops), at(storage.data, index, ops),
                   tail * ops.size);
    } else {
      // Going backwards, each target slot is raw: past the old end or just vacated. With size 5,
      // index 2 and count 2, the moves are 4 to 6, 3 to 5, 2 to 4, leaving slots 2 and 3 free.
      for (std::size_t i = tail; i > 0; --i) {
        ops.relocate(at(storage.data, index + count + i - 1, ops),
                     at(storage.data, index + i - 1, ops), 1);
      }
    }
    move_elements(at(storage.data, index, ops), from.data, count, ops);
  }
  storage.size += count;
  // The elements now live in `storage`; `from` keeps its block, and size 0 stops its owner
  // destroying them again.
  from.size = 0;
}

void erase(VecStorage& storage, std::size_t first, std::size_t last, const VecElementOps& ops) {
  if (first >= last) return;
  // `relocate` constructs into raw memory, so the erased elements must be destroyed before the
  // tail moves over them.
  destroy_elements(at(storage.data, first, ops), last - first, ops);
  // The tail moves forward one element at a time, as the ranges may overlap.
  if (ops.relocate == nullptr) {
    std::memmove(at(storage.data, first, ops), at(storage.data, last, ops),
                 (storage.size - last) * ops.size);
  } else {
    // Forward order fills each slot after it was emptied. Erasing [1, 3) of 5 moves 3 to 1, then 4
    // to 2, leaving size 3.
    for (std::size_t i = last; i < storage.size; ++i) {
      ops.relocate(at(storage.data, first + i - last, ops), at(storage.data, i, ops), 1);
    }
  }
  storage.size -= last - first;
}

}  // namespace quarm::vec_detail
