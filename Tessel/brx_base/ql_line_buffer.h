// A fixed block of characters that a text stream writes into: it holds at
// most its size - 1 characters, and what is written beyond that is dropped
// (the stream then shows the failure until it is reset).
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>

class CQlLineBuffer : public std::streambuf {
 public:
  explicit CQlLineBuffer(size_t size) : block_(std::make_unique<char[]>(size)), size_(size) { Reset(); }
  CQlLineBuffer(const CQlLineBuffer&) = delete;
  CQlLineBuffer& operator=(const CQlLineBuffer&) = delete;

  // Puts the write position back to the start.
  void Reset() { setp(block_.get(), block_.get() + (size_ > 0 ? size_ - 1 : 0)); }
  const char* Data() const { return pbase(); }
  size_t Length() const { return static_cast<size_t>(pptr() - pbase()); }
  // Terminates what was written and hands it out.
  const char* Text() {
    *pptr() = '\0';
    return pbase();
  }

 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }

 private:
  std::unique_ptr<char[]> block_;
  size_t size_;
};

// A text stream over its own line buffer.
class CQlLineStream : public std::ostream {
 public:
  explicit CQlLineStream(size_t size) : std::ostream(nullptr), buffer_(size) { rdbuf(&buffer_); }
  void Reset() {
    clear();
    buffer_.Reset();
  }
  CQlLineBuffer& GetBuffer() { return buffer_; }

 private:
  CQlLineBuffer buffer_;
};
