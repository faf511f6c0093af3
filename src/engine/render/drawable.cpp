/*
 * Keeps list membership at constant cost: each drawable stores its own index, which joining sets
 * and leaving repairs for the entry it moves. SIZE_MAX marks a drawable that is not listed, so
 * repeated joins or leaves do nothing. Sorting works on a copy, which leaves those indices valid.
 */
#include "engine/render/drawable.h"

#include <algorithm>
#include <cassert>

#include "engine/core/statics.h"

namespace engine {

WorldDrawList& WorldDrawList::Current() { return Statics<WorldDrawList>(); }

void WorldDrawList::Sorted(std::vector<WorldDrawable*>& out) const {
  out.assign(items.begin(), items.end());
  // Sequences are unique, so this order is total and the same on every run.
  std::sort(out.begin(), out.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
    int oa = a->SortingOrder(), ob = b->SortingOrder();
    return oa != ob ? oa < ob : a->DrawSequence() < b->DrawSequence();
  });
}

WorldDrawable::~WorldDrawable() {
  assert(_listIndex == SIZE_MAX &&
         "a drawable must leave the draw list (OnDeactivate) before it is destroyed");
}

void WorldDrawable::JoinDrawList() {
  if (_listIndex != SIZE_MAX) return;
  WorldDrawList& list = WorldDrawList::Current();
  // Leaving does not reset the sequence, so a drawable that rejoins keeps its earlier place among
  // equal sorting orders.
  if (_sequence == 0) _sequence = ++list.lastSequence;
  _listIndex = list.items.size();
  list.items.push_back(this);
}

void WorldDrawable::LeaveDrawList() {
  if (_listIndex == SIZE_MAX) return;
  WorldDrawList& list = WorldDrawList::Current();
  assert(_listIndex < list.items.size() && list.items[_listIndex] == this);
  // Removing A from [A, B, C] gives [C, B], with C's index now 0. The last entry replaces itself,
  // so its index must be reset afterwards.
  WorldDrawable* last = list.items.back();
  list.items[_listIndex] = last;
  last->_listIndex = _listIndex;
  list.items.pop_back();
  _listIndex = SIZE_MAX;
}

}  // namespace engine
