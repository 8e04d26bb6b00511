#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qvx {

/// One name, the payload of the walk's file list and of the macro list.
struct NameData {
  std::string name;
};

/// One work-file record and its differential state (an index into `pstate`).
struct FileData {
  std::string name;
  long time = 0;
  long size = 0;
  long loc = 0;
  long eloc = 0;
  long comments = 0;
  long blanks = 0;
  long lines = 0;
  int state = 0;
};

/// Labels of the differential states.
inline constexpr const char* pstate[] = {"Unp", "Equ", "Rem", "Mod",
                                         "New", "Prc", "Tot"};
enum DiffState { kUnp, kEqu, kRem, kMod, kNew, kPrc, kTot };

/// Byte-order comparison of two names (the C locale's collation).
int CompName(std::string_view a, std::string_view b);

/// A list that keeps its payloads in ascending byte order of their names.
/// A new payload goes before every payload of an equal name, and a search
/// finds the first equal name from the head. Insertion and search cost
/// O(log n) comparisons; iteration runs from head to tail.
template <typename Payload>
class Llist {
 public:
  using Map = std::multimap<std::string, Payload, std::less<>>;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  /// Adds `payload` under `name`, before any equal names. Returns it.
  Payload& Add(std::string name, Payload payload) {
    // Names often come in ascending order (walks, work files, the
    // differential): then the new node simply goes last.
    if (!nodes_.empty() && std::prev(nodes_.end())->first < name) {
      return nodes_
          .emplace_hint(nodes_.end(), std::move(name), std::move(payload))
          ->second;
    }
    auto hint = nodes_.lower_bound(std::string_view(name));
    return nodes_.emplace_hint(hint, std::move(name), std::move(payload))
        ->second;
  }
  /// Inserts next to `at` (after it when `after`): the position is a hint
  /// that makes the insert cheap; the list stays in name order.
  Payload& Insert(iterator at, bool after, std::string name, Payload payload) {
    iterator hint = after && at != nodes_.end() ? std::next(at) : at;
    return nodes_.emplace_hint(hint, std::move(name), std::move(payload))
        ->second;
  }
  /// The first payload, from the head, whose name equals `name`; or null.
  Payload* Search(std::string_view name) {
    auto it = nodes_.lower_bound(name);
    if (it == nodes_.end() || it->first != name) {
      return nullptr;
    }
    return &it->second;
  }
  /// Removes the first payload whose name equals `name`; false if none.
  bool RemoveNode(std::string_view name) {
    auto it = nodes_.lower_bound(name);
    if (it == nodes_.end() || it->first != name) {
      return false;
    }
    nodes_.erase(it);
    return true;
  }
  /// Releases every node.
  void Destroy() { nodes_.clear(); }
  size_t Count() const { return nodes_.size(); }
  bool Empty() const { return nodes_.empty(); }
  iterator begin() { return nodes_.begin(); }
  iterator end() { return nodes_.end(); }
  const_iterator begin() const { return nodes_.begin(); }
  const_iterator end() const { return nodes_.end(); }

 private:
  Map nodes_;
};

// The list operations by their names, over the container above.

/// Adds `payload` under `name` in name order, before any equal names.
template <typename Payload>
Payload* LlistAdd(Llist<Payload>* list, std::string name, Payload payload) {
  return list == nullptr ? nullptr
                         : &list->Add(std::move(name), std::move(payload));
}

/// Inserts next to a node of the list; see Llist::Insert.
template <typename Payload>
Payload* LlistInsert(Llist<Payload>* list, typename Llist<Payload>::iterator at,
                     std::string name, Payload payload, bool after) {
  return list == nullptr
             ? nullptr
             : &list->Insert(at, after, std::move(name), std::move(payload));
}

/// The first payload, from the head, whose name equals `name`; or null.
template <typename Payload>
Payload* LlistSearch(Llist<Payload>* list, std::string_view name) {
  return list == nullptr ? nullptr : list->Search(name);
}

/// Calls `visit` with every name and payload, from head to tail.
template <typename Payload, typename Visit>
void LlistShow(const Llist<Payload>& list, Visit visit) {
  for (const auto& [name, payload] : list) {
    visit(name, payload);
  }
}

/// Removes the first payload whose name equals `name`, if any.
template <typename Payload>
void LlistRemoveNode(Llist<Payload>* list, std::string_view name) {
  if (list != nullptr) {
    list->RemoveNode(name);
  }
}

/// Releases every node and payload of the list.
template <typename Payload>
void LlistDestroy(Llist<Payload>* list) {
  if (list != nullptr) {
    list->Destroy();
  }
}

/// Adds one work record to a list. Returns true when added.
inline bool AddFileNode(std::string_view name, long time, long size, long loc,
                        long eloc, long comments, long blanks, long lines,
                        int state, Llist<FileData>* list) {
  if (list == nullptr) {
    return false;
  }
  list->Add(std::string(name), FileData{std::string(name), time, size, loc,
                                        eloc, comments, blanks, lines, state});
  return true;
}

/// Adds a copy of `name` to a name list. Returns true when added.
inline bool AddNameNode(std::string_view name, Llist<NameData>* list) {
  if (list == nullptr) {
    return false;
  }
  list->Add(std::string(name), NameData{std::string(name)});
  return true;
}

}  // namespace qvx
