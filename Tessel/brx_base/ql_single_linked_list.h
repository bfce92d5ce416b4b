// A singly linked list of values, and its iterator.
//
// Its text form is the count as 4 little-endian bytes, then each element as
// the stream's character output writes it; reading takes the characters back
// as they were written, blanks included, and no more than the stream holds.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "Tessel/brx_base/ql_list_base.h"
#include "Tessel/brx_base/ql_object.h"

template <typename T>
class CQlSingleLinkedListNode : public CQlObject {
 public:
  explicit CQlSingleLinkedListNode(const T& v) : value(v) {}
  T value;
  CQlSingleLinkedListNode* next = nullptr;
};

template <typename T>
class CQlSingleLinkedValueList : public CQlObject {
 public:
  using Node = CQlSingleLinkedListNode<T>;

  CQlSingleLinkedValueList() = default;
  CQlSingleLinkedValueList(const CQlSingleLinkedValueList& other) : CQlObject() { *this = other; }
  ~CQlSingleLinkedValueList() override { RemoveAll(); }

  CQlSingleLinkedValueList& operator=(const CQlSingleLinkedValueList& other) {
    if (this == &other) return *this;
    RemoveAll();
    for (Node* n = other.head_; n != nullptr; n = n->next) Append(n->value);
    return *this;
  }

  uint32_t GetCount() const { return count_; }
  Node* GetHead() const { return head_; }
  // The index is clamped to the last node; an empty list throws std::out_of_range.
  T& GetAt(int32_t index) { return Find(index, nullptr)->value; }
  const T& GetAt(int32_t index) const { return Find(index, nullptr)->value; }

  // A position below the count puts the value before that node, any other at the end.
  void InsertAt(const T& value, int32_t position) {
    auto* node = new Node(value);
    if (head_ == nullptr) {
      head_ = node;
    } else if (position < 0 || static_cast<uint32_t>(position) < count_) {
      Node* previous = nullptr;
      Node* at = Find(position, &previous);
      node->next = at;
      if (previous == nullptr)
        head_ = node;
      else
        previous->next = node;
    } else {
      Node* last = Find(static_cast<int32_t>(count_) - 1, nullptr);
      last->next = node;
    }
    ++count_;
  }
  void Append(const T& value) { InsertAt(value, static_cast<int32_t>(count_)); }
  void Remove(int32_t index) {
    if (count_ == 0) return;
    Node* previous = nullptr;
    Node* at = Find(index, &previous);
    if (previous == nullptr)
      head_ = at->next;
    else
      previous->next = at->next;
    delete at;
    --count_;
  }
  void RemoveAll() {
    while (head_ != nullptr) {
      Node* next = head_->next;
      delete head_;
      head_ = next;
    }
    count_ = 0;
  }

  virtual int32_t Write(std::ostream& os) const {
    ql_list_detail::WriteCount(os, count_);
    for (Node* n = head_; n != nullptr; n = n->next) os << n->value;
    return 0;
  }
  virtual int32_t Read(std::istream& is) {
    RemoveAll();
    uint32_t count = ql_list_detail::ReadCount(is);
    const auto flags = is.flags();
    is.unsetf(std::ios::skipws);
    for (; count > 0; --count) {
      T value;
      if (!(is >> value)) break;
      Append(value);
    }
    is.flags(flags);
    return 0;
  }

 private:
  // Node `index` (clamped), and the one before it.
  Node* Find(int32_t index, Node** previous) const {
    if (count_ == 0) throw std::out_of_range("element of an empty list");
    uint32_t target = index < 0 ? 0 : std::min(static_cast<uint32_t>(index), count_ - 1);
    Node* before = nullptr;
    Node* at = head_;
    for (uint32_t i = 0; i < target; ++i) {
      before = at;
      at = at->next;
    }
    if (previous != nullptr) *previous = before;
    return at;
  }

  Node* head_ = nullptr;
  uint32_t count_ = 0;
};

template <typename T>
std::ostream& operator<<(std::ostream& os, const CQlSingleLinkedValueList<T>& list) {
  list.Write(os);
  return os;
}

template <typename T>
std::istream& operator>>(std::istream& is, CQlSingleLinkedValueList<T>& list) {
  list.Read(is);
  return is;
}

// Walks a singly linked list; position -1 is before the first node, the
// count after the last.
template <typename T>
class CQlSingleLinkedListIterator : public CQlObject {
 public:
  using Node = CQlSingleLinkedListNode<T>;

  explicit CQlSingleLinkedListIterator(CQlSingleLinkedValueList<T>& list) : list_(list) { First(); }

  void First() { SetPosition(0); }
  void Last() { SetPosition(static_cast<int32_t>(list_.GetCount()) - 1); }
  void Next() { SetPosition(position_ + 1); }
  void Previous() { SetPosition(position_ - 1); }
  void SetPosition(int32_t i) {
    const auto count = static_cast<int32_t>(list_.GetCount());
    if (i < 0 || count == 0) {
      position_ = i < 0 ? -1 : count;
      node_ = nullptr;
      return;
    }
    if (i >= count) {
      position_ = count;
      node_ = nullptr;
      return;
    }
    // Forwards from where we stand, or again from the head when the target lies behind.
    if (node_ == nullptr || i < position_) {
      node_ = list_.GetHead();
      position_ = 0;
    }
    while (position_ < i) {
      node_ = node_->next;
      ++position_;
    }
  }
  bool IsAfterEnd() const { return position_ > static_cast<int32_t>(list_.GetCount()) - 1; }
  int32_t GetPosition() const { return position_; }
  T* Current() const { return node_ == nullptr ? nullptr : &node_->value; }
  // Moves to the node holding the element at `address`; false (and no move)
  // when no node holds it.
  bool FindElement(const T* address) {
    int32_t i = 0;
    for (Node* n = list_.GetHead(); n != nullptr; n = n->next, ++i) {
      if (&n->value == address) {
        node_ = n;
        position_ = i;
        return true;
      }
    }
    return false;
  }

 private:
  CQlSingleLinkedValueList<T>& list_;
  Node* node_ = nullptr;
  int32_t position_ = -1;
};
