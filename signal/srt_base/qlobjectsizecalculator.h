// An output stream that stores nothing: it counts the bytes written and keeps
// the largest position reached, so writing an object with the binary stream
// functions into it yields the size of the object's stream form. Seeking
// works, so a writer that patches earlier positions is counted right.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>

namespace SRT_BASE {

class CQlObjectSizeCalculator : public std::ostream {
 public:
  class CQlObjectSizeCalculatorBuf : public std::streambuf {
   public:
    std::streampos GetPosition() const { return position_; }
    std::uint32_t GetSize() const { return size_; }
    void Reset();

   protected:
    // A character other than end-of-file or NUL advances the position by
    // one; a block always by its length.
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize n) override;
    int_type pbackfail(int_type c) override { return c; }
    int_type underflow() override { return traits_type::eof(); }
    std::streamsize xsgetn(char*, std::streamsize) override { return 0; }
    // A negative result or an unknown direction answers -1 and changes
    // nothing.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode) override;
    std::streambuf* setbuf(char*, std::streamsize) override { return this; }
    int sync() override { return 0; }

   private:
    void MoveTo(long long position);

    std::uint32_t size_ = 0;
    std::streampos position_ = 0;
  };

  CQlObjectSizeCalculator();
  CQlObjectSizeCalculator(const CQlObjectSizeCalculator&) = delete;
  CQlObjectSizeCalculator& operator=(const CQlObjectSizeCalculator&) = delete;
  ~CQlObjectSizeCalculator() override;

  std::streampos GetPosition() const { return buffer_.GetPosition(); }
  // The largest position reached so far.
  std::uint32_t GetSize() const { return buffer_.GetSize(); }
  // Position and size back to 0, stream state cleared.
  void Reset();

  // The calling thread's instance, the sink of its discarded diagnostics: one
  // per thread, as a stream's position and state cannot be shared by threads
  // writing at once.
  static CQlObjectSizeCalculator& Instance();

 private:
  CQlObjectSizeCalculatorBuf buffer_;
};

}  // namespace SRT_BASE
