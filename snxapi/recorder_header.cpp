#include "snxapi/recorder_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

// The longest quoted text, its opening quote counted, that the recorders
// write; anything longer is no recorder header.
constexpr size_t kMaxQuotedText = 303;
constexpr size_t kMaxMakerName = 12;

struct FieldSpec {
  bool text;
  size_t offset;
};

// Fields 2 and on, in their order in the comment.
constexpr FieldSpec kTkrFields[] = {
    {true, offsetof(TKRRecorderHeader, szField2)},   {false, offsetof(TKRRecorderHeader, dwField3)},
    {true, offsetof(TKRRecorderHeader, szField4)},   {true, offsetof(TKRRecorderHeader, szAuthor)},
    {true, offsetof(TKRRecorderHeader, szField6)},   {true, offsetof(TKRRecorderHeader, szContext)},
    {false, offsetof(TKRRecorderHeader, dwField8)},  {false, offsetof(TKRRecorderHeader, dwPriority)},
    {true, offsetof(TKRRecorderHeader, szDateTime)},
};

constexpr FieldSpec kPdaFields[] = {
    {true, offsetof(PDARecorderHeader, szField2)},   {false, offsetof(PDARecorderHeader, dwField3)},
    {true, offsetof(PDARecorderHeader, szField4)},   {true, offsetof(PDARecorderHeader, szAuthor)},
    {true, offsetof(PDARecorderHeader, szField6)},   {true, offsetof(PDARecorderHeader, szContext)},
    {false, offsetof(PDARecorderHeader, dwField8)},  {false, offsetof(PDARecorderHeader, dwPriority)},
    {true, offsetof(PDARecorderHeader, szDateTime)}, {true, offsetof(PDARecorderHeader, szField11)},
    {true, offsetof(PDARecorderHeader, szField12)},  {true, offsetof(PDARecorderHeader, szField13)},
    {true, offsetof(PDARecorderHeader, szField14)},  {true, offsetof(PDARecorderHeader, szField15)},
    {true, offsetof(PDARecorderHeader, szField16)},  {false, offsetof(PDARecorderHeader, dwField17)},
};

std::string_view CommentText(const char* comment, DWORD length) {
  if (!comment) return {};
  const void* zero = std::memchr(comment, 0, length);
  return std::string_view(comment,
                          zero ? static_cast<size_t>(static_cast<const char*>(zero) - comment) : length);
}

// A signed decimal number as a 32-bit Windows runtime reads it: blanks, a
// sign, digits up to the first other character, held to the 32-bit range.
DWORD DecimalNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kLimit);
  }
  const std::int64_t held = negative ? -value : std::min<std::int64_t>(value, kLimit - 1);
  return static_cast<DWORD>(static_cast<std::int32_t>(held));
}

void ParseFields(std::string_view text, DWORD length, std::span<const FieldSpec> fields, BYTE* record) {
  size_t pos = text.find(',');
  if (pos == std::string_view::npos) return;
  for (const FieldSpec& field : fields) {
    if (field.text) {
      const size_t open = text.find('\'', pos);
      if (open == std::string_view::npos) return;
      const size_t close = text.find('\'', open + 1);
      if (close == std::string_view::npos || close - open > kMaxQuotedText || close >= length) return;
      const size_t count = std::min(close - open - 1, RECORDER_TEXT_SIZE - 1);
      std::memcpy(record + field.offset, text.data() + open + 1, count);
      record[field.offset + count] = 0;
      pos = close + 1;
    } else {
      const size_t first = text.find(',', pos);
      if (first == std::string_view::npos) return;
      const size_t second = text.find(',', first + 1);
      const size_t end = second == std::string_view::npos ? text.size() : second;
      if (end >= length) return;
      const DWORD value = DecimalNumber(text.substr(first + 1, end - first - 1));
      std::memcpy(record + field.offset, &value, sizeof value);
      pos = end;
    }
  }
}

template <typename Header>
void Parse(const char* comment, DWORD length, const char* maker, std::span<const FieldSpec> fields,
           Header* header) {
  *header = Header{};
  std::memcpy(header->szMaker, maker, std::strlen(maker) + 1);
  ParseFields(CommentText(comment, length), length, fields, reinterpret_cast<BYTE*>(header));
}

}  // namespace

RecorderMaker RecorderMakerOfComment(std::string_view comment) {
  const size_t comma = comment.find(',');
  if (comma == std::string_view::npos || comma < 2 || comma - 2 > kMaxMakerName) return RecorderMaker::kNone;
  const std::string_view maker = comment.substr(1, comma - 2);
  if (maker == RECORDER_MAKER_TKR) return RecorderMaker::kTkr;
  if (maker == RECORDER_MAKER_PDA) return RecorderMaker::kPda;
  return RecorderMaker::kNone;
}

void ParseTKRRecorderComment(const char* pszComment_p, DWORD dwLength_p, TKRRecorderHeader* pHeader_p) {
  if (!pHeader_p) return;
  Parse(pszComment_p, dwLength_p, RECORDER_MAKER_TKR, kTkrFields, pHeader_p);
}

void ParsePDARecorderComment(const char* pszComment_p, DWORD dwLength_p, PDARecorderHeader* pHeader_p) {
  if (!pHeader_p) return;
  Parse(pszComment_p, dwLength_p, RECORDER_MAKER_PDA, kPdaFields, pHeader_p);
}
