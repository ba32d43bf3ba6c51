/*
 * Checks which entries of a stored playlist are kept at a start and which of them becomes the
 * current one. Files and lengths are stored as two parallel lists, so a dropped file must take the
 * length at its own index with it, and a kept file without a usable length is left to be measured.
 * The stored item is checked against the number of entries kept.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/stored_playlist.h"

namespace {

using runtime::List;
using runtime::Value;
using sonvel::KeptEntry;

// Turns a missing length into a visible word, so that a failed comparison prints which entries
// still need measuring.
std::vector<std::pair<std::string, std::string>> flatten(const std::vector<KeptEntry>& kept) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const KeptEntry& e : kept) out.emplace_back(e.file, e.length.value_or("<measure>"));
  return out;
}

TEST(RestoredEntries, MissingFilesDroppedWithTheirLengthsShortLengthListMeasured) {
  const std::set<std::string> present = {"/m/a.mp3", "/m/c.mp3", "/m/d.mp3"};
  auto exists = [&present](const std::string& f) { return present.count(f) > 0; };
  struct Case {
    const char* what;
    List files;
    List lengths;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"second deleted",
       {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"},
       {"1'00", "2'00", "3'00"},
       {{"/m/a.mp3", "1'00"}, {"/m/c.mp3", "3'00"}}},
      {"short lengths",
       {"/m/a.mp3", "/m/c.mp3", "/m/d.mp3"},
       {"1'00"},
       {{"/m/a.mp3", "1'00"}, {"/m/c.mp3", "<measure>"}, {"/m/d.mp3", "<measure>"}}},
      {"no lengths", {"/m/a.mp3"}, {}, {{"/m/a.mp3", "<measure>"}}},
      {"non-text entries",
       {Value(5), "/m/a.mp3"},
       {"9'99", Value(true)},
       {{"/m/a.mp3", "<measure>"}}},
      {"nothing stored", {}, {}, {}},
  };
  for (const Case& c : cases) {
    // In the non-text case 5 is dropped along with 9'99; a.mp3 then meets the value true, which is
    // no length text, and has to be measured.
    EXPECT_EQ(flatten(sonvel::keptEntries(c.files, c.lengths, exists)), c.expected) << c.what;
  }
}

TEST(RestoredItem, FallsBackToOneOutsideTheKeptList) {
  // Each row holds the stored item, the number kept and the result. Items count from 1, so 2 of 2
  // stays while 3 of 2 and 0 of 2 become 1; an empty list gives 1 too.
  const std::tuple<std::int64_t, std::size_t, std::int64_t> cases[] = {
      {2, 2, 2}, {3, 2, 1}, {0, 2, 1}, {-4, 2, 1}, {1, 0, 1}, {1, 1, 1},
  };
  for (const auto& [stored, kept, expected] : cases) {
    EXPECT_EQ(sonvel::restoredItem(stored, kept), expected) << stored << " of " << kept;
  }
}

}  // namespace
