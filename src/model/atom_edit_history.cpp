#include "model/atom_edit_history.h"

namespace zelka {

void AtomEditHistory::Record(AtomList& list, Edit edit) {
  edit.previous = state_;
  edit.state = nextState_++;
  Apply(list, edit, true);
  state_ = edit.state;
  undo_.push_back(std::move(edit));
  if (undo_.size() > MaxUndoEdits) undo_.erase(undo_.begin());
  redo_.clear();
  UpdateUnsaved(list);
  Changed();
}

void AtomEditHistory::Insert(AtomList& list, const AtomSite& site) {
  Record(list, {Kind::Insert, list.count(), {}, site, 0, 0});
}

bool AtomEditHistory::Replace(AtomList& list, int index, const AtomSite& site) {
  if (index < 0 || index >= list.count()) return false;
  Record(list, {Kind::Replace, index, list.sites[index], site, 0, 0});
  return true;
}

bool AtomEditHistory::Delete(AtomList& list, int index) {
  if (index < 0 || index >= list.count()) return false;
  Record(list, {Kind::Delete, index, list.sites[index], {}, 0, 0});
  return true;
}

bool AtomEditHistory::Rename(AtomList& list, int index, const std::string& label) {
  if (index < 0 || index >= list.count() || label.empty()) return false;
  AtomSite renamed = list.sites[index];
  renamed.label = label;
  Record(list, {Kind::Rename, index, list.sites[index], renamed, 0, 0});
  return true;
}

void AtomEditHistory::Apply(AtomList& list, const Edit& edit, bool forward) {
  const auto at = list.sites.begin() + edit.index;
  switch (edit.kind) {
    case Kind::Insert:
      if (forward) list.sites.insert(at, edit.after);
      else list.sites.erase(at);
      break;
    case Kind::Delete:
      if (forward) list.sites.erase(at);
      else list.sites.insert(at, edit.before);
      break;
    case Kind::Replace:
    case Kind::Rename:
      *at = forward ? edit.after : edit.before;
      break;
  }
}

bool AtomEditHistory::Undo(AtomList& list) {
  if (undo_.empty()) return false;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  Apply(list, edit, false);
  state_ = edit.previous;
  redo_.push_back(std::move(edit));
  UpdateUnsaved(list);
  Changed();
  return true;
}

bool AtomEditHistory::Redo(AtomList& list) {
  if (redo_.empty()) return false;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  Apply(list, edit, true);
  state_ = edit.state;
  undo_.push_back(std::move(edit));
  UpdateUnsaved(list);
  Changed();
  return true;
}

std::string AtomEditHistory::Describe(const Edit& edit) {
  switch (edit.kind) {
    case Kind::Insert:
      return "insert " + edit.after.label;
    case Kind::Replace:
      return "replace " + edit.before.label;
    case Kind::Delete:
      return "delete " + edit.before.label;
    case Kind::Rename:
      return "rename " + edit.before.label + " to " + edit.after.label;
  }
  return {};
}

std::string AtomEditHistory::UndoText() const { return undo_.empty() ? "" : Describe(undo_.back()); }
std::string AtomEditHistory::RedoText() const { return redo_.empty() ? "" : Describe(redo_.back()); }

void AtomEditHistory::MarkSaved(AtomList& list) {
  savedState_ = state_;
  UpdateUnsaved(list);
}

void AtomEditHistory::Reset(AtomList& list) {
  undo_.clear();
  redo_.clear();
  state_ = savedState_ = nextState_++;
  UpdateUnsaved(list);
  Changed();
}

void AtomEditHistory::UpdateUnsaved(AtomList& list) const {
  list.unsaved = state_ != savedState_ ? 1 : 0;
}

}  // namespace zelka
