/// @file
/// @brief Undo and redo of atom edits (insert, replace, delete, rename), and
/// whether the atoms differ from those last saved or loaded.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/atom_list.h"

namespace zelka {

/// Most edits kept for undo; the oldest are forgotten beyond this.
inline constexpr std::size_t MaxUndoEdits = 200;

/// Applies atom edits to a list and keeps what each replaced, so that they can
/// be undone and redone. Every edit, undo and redo sets list.unsaved to
/// whether the list now differs from the state last marked saved: undoing
/// back to the saved atoms clears it again.
class AtomEditHistory {
 public:
  /// Adds the site at the end of the list.
  void Insert(AtomList& list, const AtomSite& site);
  /// Replaces the site at index; false (nothing changed) outside the list.
  bool Replace(AtomList& list, int index, const AtomSite& site);
  /// Removes the site at index; false outside the list.
  bool Delete(AtomList& list, int index);
  /// Gives the site at index a new label; false outside the list or for an
  /// empty label.
  bool Rename(AtomList& list, int index, const std::string& label);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  /// What the next undo or redo reverts or repeats ("delete C9"); empty if none.
  std::string UndoText() const;
  std::string RedoText() const;
  /// Reverts the last edit; false when there is none.
  bool Undo(AtomList& list);
  /// Repeats the last edit undone; false when there is none.
  bool Redo(AtomList& list);

  /// The list as it is now was saved (or loaded): unsaved is cleared.
  void MarkSaved(AtomList& list);
  /// A new structure: forgets every edit and marks the list saved.
  void Reset(AtomList& list);

  /// Called after every change of the atoms through the history (an edit,
  /// undo, redo or reset): the one place the owner of the atoms learns that
  /// what was worked out from them is stale. Empty: nobody is told.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  enum class Kind { Insert, Replace, Delete, Rename };
  struct Edit {
    Kind kind;
    int index;
    AtomSite before;  ///< the site the edit replaced or removed
    AtomSite after;   ///< the site the edit put in
    std::size_t state;  ///< the list's state number after the edit
    std::size_t previous;  ///< the state number before it
  };
  void Record(AtomList& list, Edit edit);
  void Apply(AtomList& list, const Edit& edit, bool forward);
  void UpdateUnsaved(AtomList& list) const;
  static std::string Describe(const Edit& edit);

  void Changed() const {
    if (listener_) listener_();
  }

  std::vector<Edit> undo_, redo_;
  std::function<void()> listener_;
  std::size_t state_ = 0;       ///< number of the list's current state
  std::size_t savedState_ = 0;  ///< number of the state last saved
  std::size_t nextState_ = 1;
};

}  // namespace zelka
