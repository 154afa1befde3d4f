// Undo and redo of atom edits, and the unsaved mark they leave.
#include "model/atom_edit_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelka {
namespace {

AtomSite Site(const char* label, float x = 0.1f) {
  AtomSite s;
  s.label = label;
  s.typeSymbol = "C";
  s.x = x;
  return s;
}

std::string Labels(const AtomList& list) {
  std::string text;
  for (const AtomSite& s : list.sites) text += s.label + " ";
  return text;
}

TEST(AtomEditHistory, EveryEditUndoesAndRedoesInOrder) {
  AtomList list;
  list.sites = {Site("C1"), Site("C2"), Site("C3")};
  AtomEditHistory history;
  history.Reset(list);
  history.Insert(list, Site("Q1"));
  ASSERT_TRUE(history.Replace(list, 0, Site("N1", 0.5f)));
  ASSERT_TRUE(history.Delete(list, 1));
  ASSERT_TRUE(history.Rename(list, 1, "C3A"));
  EXPECT_EQ(Labels(list), "N1 C3A Q1 ");
  EXPECT_EQ(history.UndoText(), "rename C3 to C3A");

  const std::string states[] = {"N1 C3 Q1 ", "N1 C2 C3 Q1 ", "C1 C2 C3 Q1 ", "C1 C2 C3 "};
  for (const std::string& expected : states) {
    ASSERT_TRUE(history.Undo(list));
    EXPECT_EQ(Labels(list), expected);
  }
  EXPECT_FALSE(history.Undo(list));
  EXPECT_EQ(list.sites[0].x, 0.1f);
  EXPECT_EQ(history.RedoText(), "insert Q1");
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(history.Redo(list));
  EXPECT_FALSE(history.Redo(list));
  EXPECT_EQ(Labels(list), "N1 C3A Q1 ");
  EXPECT_EQ(list.sites[0].x, 0.5f);

  // A new edit after an undo drops what could have been redone.
  history.Undo(list);
  history.Delete(list, 0);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(Labels(list), "C3 Q1 ");
}

TEST(AtomEditHistory, UnsavedFollowsTheSavedStateThroughUndoAndRedo) {
  AtomList list;
  list.sites = {Site("C1"), Site("C2")};
  AtomEditHistory history;
  history.Reset(list);
  EXPECT_EQ(list.unsaved, 0);
  history.Delete(list, 0);
  EXPECT_EQ(list.unsaved, 1);  // a deletion is an unsaved change
  history.Undo(list);
  EXPECT_EQ(list.unsaved, 0);  // back at the atoms loaded
  history.Redo(list);
  EXPECT_EQ(list.unsaved, 1);
  history.MarkSaved(list);
  EXPECT_EQ(list.unsaved, 0);
  history.Undo(list);
  EXPECT_EQ(list.unsaved, 1);  // differs from what was saved
  history.Redo(list);
  EXPECT_EQ(list.unsaved, 0);
  history.Rename(list, 0, "C2A");
  history.Reset(list);  // another structure opened
  EXPECT_EQ(list.unsaved, 0);
  EXPECT_FALSE(history.CanUndo());
}

TEST(AtomEditHistory, EditsOutsideTheListChangeNothing) {
  AtomList list;
  list.sites = {Site("C1")};
  AtomEditHistory history;
  history.Reset(list);
  EXPECT_FALSE(history.Replace(list, 1, Site("X")));
  EXPECT_FALSE(history.Delete(list, -1));
  EXPECT_FALSE(history.Rename(list, 0, ""));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(list.unsaved, 0);
  EXPECT_EQ(Labels(list), "C1 ");
}

// The listener hears each change of the atoms, with the atoms already
// changed, and nothing else.
TEST(AtomEditHistory, TellsTheListenerOfEveryChangeOfTheAtoms) {
  AtomList list;
  list.sites = {Site("C1"), Site("C2")};
  AtomEditHistory history;
  std::vector<std::string> heard;
  history.SetChangeListener([&] { heard.push_back(Labels(list)); });
  history.Reset(list);
  history.Insert(list, Site("Q1"));
  EXPECT_FALSE(history.Delete(list, 5));
  ASSERT_TRUE(history.Rename(list, 0, "N1"));
  history.MarkSaved(list);
  ASSERT_TRUE(history.Undo(list));
  ASSERT_TRUE(history.Redo(list));
  ASSERT_TRUE(history.Delete(list, 1));
  ASSERT_TRUE(history.Replace(list, 0, Site("O1")));
  EXPECT_EQ(heard, (std::vector<std::string>{"C1 C2 ", "C1 C2 Q1 ", "N1 C2 Q1 ", "C1 C2 Q1 ",
                                             "N1 C2 Q1 ", "N1 Q1 ", "O1 Q1 "}));
  history.SetChangeListener({});
  history.Undo(list);
  EXPECT_EQ(heard.size(), 7u);
}

TEST(AtomEditHistory, KeepsOnlyTheLatestEdits) {
  AtomList list;
  AtomEditHistory history;
  history.Reset(list);
  for (std::size_t k = 0; k < MaxUndoEdits + 5; ++k) history.Insert(list, Site("C"));
  std::size_t undone = 0;
  while (history.Undo(list)) ++undone;
  EXPECT_EQ(undone, MaxUndoEdits);
  EXPECT_EQ(list.count(), 5);
  EXPECT_EQ(list.unsaved, 1);
}

}  // namespace
}  // namespace zelka
