// What allocation in the control table needs without a walk over the table:
// the free slots, lowest first, and how many records hold each command id.
//
// The definitions fill a record after GETCONTROLFREE has handed its slot out,
// so the slots handed out last are read again whenever an id is asked about,
// and counted once newer ones push them out. A table that changed behind the
// book's back (cleared, or grown by hand) is read anew.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

namespace tvx {

struct ControlRecord;

class ControlBook {
 public:
  // The lowest slot whose record is free; a new one at the end when none is.
  int lowestFree(std::vector<ControlRecord>& table);
  // True when a record of the table holds `id`.
  bool idInUse(const std::vector<ControlRecord>& table, int id);
  // The record of `slot` was cleared.
  void erased(const std::vector<ControlRecord>& table, int slot);

 private:
  void follow(const std::vector<ControlRecord>& table);
  void readAnew(const std::vector<ControlRecord>& table);
  void count(int slot, int id);
  void uncount(int slot);
  void handedOut(const std::vector<ControlRecord>& table, int slot);
  int& holders(int id);

  std::set<int> free_;
  std::vector<int> counted_;         // the id counted for each slot, 0 = none
  std::vector<int> holders_;         // records holding each id from 1 up
  std::map<int, int> otherHolders_;  // ids outside that range
  std::vector<int> recent_;          // slots handed out last, oldest first
};

}  // namespace tvx
