#include "signal/srt_base/qlobjectsizecalculator.h"

#include <algorithm>

namespace SRT_BASE {

void CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::Reset() {
  size_ = 0;
  position_ = 0;
}

void CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::MoveTo(long long position) {
  position_ = position;
  // The size is a 32-bit count; a position beyond it is kept but not counted.
  const long long counted = std::min<long long>(position, 0xFFFFFFFFLL);
  size_ = std::max(size_, static_cast<std::uint32_t>(counted));
}

CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::int_type
CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof()) && c != 0) {
    MoveTo(static_cast<long long>(position_) + 1);
  }
  return 0;
}

std::streamsize CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::xsputn(const char*, std::streamsize n) {
  MoveTo(static_cast<long long>(position_) + n);
  return n;
}

CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::pos_type
CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::seekoff(off_type offset,
                                                             std::ios_base::seekdir direction,
                                                             std::ios_base::openmode) {
  long long target = 0;
  if (direction == std::ios_base::beg) {
    target = offset;
  } else if (direction == std::ios_base::cur) {
    target = static_cast<long long>(position_) + offset;
  } else if (direction == std::ios_base::end) {
    target = static_cast<long long>(size_) + offset;
  } else {
    return pos_type(off_type(-1));
  }
  if (target < 0) return pos_type(off_type(-1));
  MoveTo(target);
  return position_;
}

CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::pos_type
CQlObjectSizeCalculator::CQlObjectSizeCalculatorBuf::seekpos(pos_type position, std::ios_base::openmode) {
  if (static_cast<long long>(position) < 0) return pos_type(off_type(-1));
  MoveTo(static_cast<long long>(position));
  return position_;
}

CQlObjectSizeCalculator::CQlObjectSizeCalculator() : std::ostream(nullptr) {
  rdbuf(&buffer_);
}

CQlObjectSizeCalculator::~CQlObjectSizeCalculator() = default;

void CQlObjectSizeCalculator::Reset() {
  buffer_.Reset();
  clear();
}

CQlObjectSizeCalculator& CQlObjectSizeCalculator::Instance() {
  thread_local CQlObjectSizeCalculator instance;
  return instance;
}

}  // namespace SRT_BASE
