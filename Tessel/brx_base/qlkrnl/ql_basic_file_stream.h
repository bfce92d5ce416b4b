// What the three file streams share: they own their buffer and turn its
// failures into stream state.
#pragma once

#include <cstdint>
#include <ios>
#include <memory>

template <typename Stream, typename Buffer>
class CQlBasicFileStream : public Stream {
 public:
  explicit CQlBasicFileStream(int32_t bufferSize = 4096)
      : Stream(nullptr), buffer_(std::make_unique<Buffer>(bufferSize)) {
    this->rdbuf(buffer_.get());
  }
  // Opens at once; a failed open sets the bad bit.
  CQlBasicFileStream(const char* name, uint32_t openMode, uint32_t shareMode, int32_t bufferSize = 4096)
      : CQlBasicFileStream(bufferSize) {
    open(name, openMode, shareMode);
  }
  ~CQlBasicFileStream() override = default;

  // False (and the bad bit) when the buffer holds no valid file afterwards.
  bool open(const char* name, uint32_t openMode, uint32_t shareMode) {
    buffer_->open(name, openMode, shareMode);
    if (buffer_->IsValid()) return true;
    this->setstate(std::ios_base::badbit);
    return false;
  }
  // False (and the fail bit) when the close failed.
  bool close() {
    if (buffer_->close()) return true;
    this->setstate(std::ios_base::failbit);
    return false;
  }
  bool is_open() const { return buffer_->IsOpen(); }
  Buffer* GetBuffer() const { return buffer_.get(); }

 private:
  std::unique_ptr<Buffer> buffer_;
};
