// qlx info FILE: what a DSS, WAV, MP3 or WMA file holds, as the sound-file library
// reads it: format, length, headers, INFO subchunks, spoken-instruction
// markers and what the reader had to mend. The kind is told by the file's
// first bytes. Exit status 2 when the file cannot be read as its kind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/win_file.h"
#include "platform/system/win_path.h"
#include "snxapi/dss_file.h"
#include "snxapi/internal.h"
#include "snxapi/mp3_file.h"
#include "snxapi/snx_error.h"
#include "snxapi/snx_result.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/tascora_wav_file.h"
#include "snxapi/wav_file.h"
#include "snxapi/wma_file.h"
#include "tools/commands.h"
#include "tools/snx_call.h"

namespace qlx {
namespace {

std::string Milliseconds(double ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f s", ms / 1000.0);
  return text;
}

void PrintFormat(std::ostream& out, const WAVEFORMATEX& f) {
  out << "format: tag " << Hex(f.wFormatTag, 4) << ", " << f.nChannels << " channel(s), " << f.nSamplesPerSec
      << " Hz, " << f.nAvgBytesPerSec << " bytes/s, block " << f.nBlockAlign << ", " << f.wBitsPerSample
      << " bits, extra " << f.cbSize << "\n";
}

// The marker pairs up to the first whose start is 0xFFFFFFFF.
void PrintMarkers(std::ostream& out, const BYTE* markers) {
  int count = 0;
  for (int i = 0; i < 32; ++i) {
    DWORD start = 0, end = 0;
    std::memcpy(&start, markers + 8 * i, 4);
    std::memcpy(&end, markers + 8 * i + 4, 4);
    if (start == 0xFFFFFFFF) break;
    out << "marker " << ++count << ": " << start << " - " << end << " ms\n";
  }
  if (count == 0) out << "markers: none\n";
}

enum class Kind { kDss, kWav, kMp3, kWma, kUnknown };

// The kind that the first bytes of a file announce.
Kind KindOf(const BYTE* head, DWORD size) {
  static constexpr BYTE kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  if (size >= 4 && std::memcmp(head + 1, "dss", 3) == 0) return Kind::kDss;
  if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0) return Kind::kWav;
  if (size >= 16 && std::memcmp(head, kAsfHeader, 16) == 0) return Kind::kWma;
  if (size >= 3 && std::memcmp(head, "ID3", 3) == 0) return Kind::kMp3;
  if (size >= 4 && snx::ParseMp3FrameHeader(head).valid) return Kind::kMp3;
  return Kind::kUnknown;
}

// Reads the first bytes of the file; on failure the reason, in words.
bool ReadHead(const std::string& path, BYTE* head, DWORD capacity, DWORD* size, std::string* why) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *why = "cannot open: it is a folder";
    return false;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = "cannot open: " + Win32ErrorText(GetLastError());
    return false;
  }
  const BOOL read = ReadFile(file, head, capacity, size, nullptr);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!read) *why = "cannot read: " + Win32ErrorText(error);
  return read != FALSE;
}

int InfoDss(Context& ctx, const std::string& path) {
  CDssFile dss;
  const DWORD opened =
      dss.create_file(platform::AnsiFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, TRUE);
  if (opened != SNX_OK) return ctx.Fail(path, "cannot read as DSS: " + CodeText(opened));
  std::ostream& out = ctx.out();
  out << "kind: DSS\n";
  WAVEFORMATEX format{};
  if (dss.read_format(&format, sizeof format) == SNX_OK) PrintFormat(out, format);
  out << "compression id: " << static_cast<int>(dss.get_compression_id()) << "\n";
  out << "file headers: " << dss.get_nr_of_fileheaders() << "\n";
  const DWORD frames = dss.get_total_nr_of_frames();
  DWORD frame_ms = 0;
  SNX_get_frame_duration_ms(dss.get_compression_id(), &frame_ms);
  out << "frames: " << frames << "\n";
  out << "length: " << Milliseconds(static_cast<double>(frames) * frame_ms) << "\n";
  const BYTE* header = dss.get_fileheader();
  const std::string field(reinterpret_cast<const char*>(header) + 62, 6);
  const bool digits = std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
  out << "length field: " << (digits ? "\"" + field + "\"" : std::string("not set")) << "\n";
  if (CDssFile::announces_header_3(header)) {
    PrintMarkers(out, dss.get_fileheader_3());
  } else {
    out << "markers: no third header\n";
  }
  // Walk the frames as a decoder would, to find what had to be mended.
  BYTE unit[DSS_MAX_BLOCKALIGN];
  DWORD align = 0, size = 0;
  BYTE id = 0;
  DWORD delivered = 0;
  DWORD failure = SNX_OK;
  try {
    while (dss.transfer_from_file_to_buffer(unit, &align, &size, &id) == 0) ++delivered;
  } catch (const snx::SnxError& e) {
    failure = e.code;
  }
  out << "frames readable: " << delivered << "\n";
  out << "repaired: " << dss.repaired_block_count() << " block(s) read as empty, "
      << dss.mismatched_tail_count() << " frame tail(s) not where the next block points\n";
  if (failure != SNX_OK) return ctx.Fail(path, "frames stop early: " + CodeText(failure));
  return kExitOk;
}

// What cannot be right in a PCM format: a layout that the channels and the
// sample size do not give, or a byte rate that the rate and the block align
// do not give.
std::vector<std::string> PcmFormatProblems(const WAVEFORMATEX& f) {
  std::vector<std::string> problems;
  if (f.wFormatTag != WAVE_FORMAT_PCM) return problems;
  if (f.nChannels == 0) problems.push_back("0 channels");
  if (f.wBitsPerSample == 0) problems.push_back("0 bits per sample");
  const unsigned long long align = static_cast<unsigned long long>(f.nChannels) * f.wBitsPerSample / 8;
  if (f.nChannels != 0 && f.wBitsPerSample != 0 && f.nBlockAlign != align) {
    problems.push_back("block align " + std::to_string(f.nBlockAlign) + ", not " +
                       std::to_string(f.nChannels) + " channels x " + std::to_string(f.wBitsPerSample) +
                       " bits / 8 = " + std::to_string(align));
  }
  const unsigned long long rate = static_cast<unsigned long long>(f.nSamplesPerSec) * f.nBlockAlign;
  if (f.nAvgBytesPerSec != rate) {
    problems.push_back(std::to_string(f.nAvgBytesPerSec) + " bytes/s, not " +
                       std::to_string(f.nSamplesPerSec) + " Hz x block align " +
                       std::to_string(f.nBlockAlign) + " = " + std::to_string(rate));
  }
  return problems;
}

std::string Printable(const std::vector<BYTE>& body) {
  std::string text;
  for (BYTE b : body) {
    if (b == 0) break;
    text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  }
  return text;
}

void PrintSubchunks(std::ostream& out, CWavFile& wav) {
  DWORD size = 0;
  if (wav.get_sizeof_list(&size) != SNX_OK) {
    out << "INFO: none\n";
    return;
  }
  std::vector<BYTE> body(size);
  try {
    wav.read_list_chunk(body.data(), size, &size);
  } catch (const snx::SnxError&) {
    out << "INFO: none\n";
    return;
  }
  // The body is "INFO" and whole subchunks, as the reader kept them.
  for (size_t p = 4; p + 8 <= size;) {
    DWORD length = 0;
    std::memcpy(&length, body.data() + p + 4, 4);
    const std::string id(reinterpret_cast<const char*>(body.data() + p), 4);
    const std::vector<BYTE> content(body.begin() + static_cast<long>(p) + 8,
                                    body.begin() + static_cast<long>(p + 8 + length));
    out << "INFO " << id << " (" << length << " bytes)";
    if (id != "IKEY" && id != "ISRF") out << ": \"" << Printable(content) << "\"";
    out << "\n";
    p += 8 + length + (length & 1);
  }
}

// The recorder header of a portable-recorder file and how its cue point
// divides the data; nothing for other files.
void PrintRecorderHeader(std::ostream& out, const std::string& path) {
  CTascoraWavFile recorder;
  DWORD type = 0;
  if (recorder.Open(platform::AnsiFromUtf8(path).c_str(), MMIO_READ | MMIO_DENYWRITE) != SNX_OK ||
      recorder.GetDeviceType(&type) != SNX_OK)
    return;
  std::string author, context, recorded;
  DWORD priority = 0;
  if (TKRRecorderHeader tkr{}; recorder.GetTKRHeader(&tkr) == SNX_OK) {
    out << "recorder: portable recorder (" << tkr.szMaker << ")\n";
    author = tkr.szAuthor;
    context = tkr.szContext;
    recorded = tkr.szDateTime;
    priority = tkr.dwPriority;
  } else if (PDARecorderHeader pda{}; recorder.GetPDAHeader(&pda) == SNX_OK) {
    out << "recorder: handheld computer (" << pda.szMaker << ")\n";
    author = pda.szAuthor;
    context = pda.szContext;
    recorded = pda.szDateTime;
    priority = pda.dwPriority;
  }
  out << "recorder author: \"" << author << "\", context: \"" << context << "\", recorded: \"" << recorded
      << "\"" << (priority ? ", priority" : "") << "\n";
  static constexpr const char* kParts[] = {"", "dictation only", "instruction only",
                                           "instruction, then dictation", "not told by a cue point"};
  out << "recorder parts: " << kParts[recorder.GetPartLayout()] << "\n";
}

}  // namespace

int InfoWav(Context& ctx, const std::string& path) {
  CWavFile wav;
  const DWORD opened = snx::RaisedCode([&] { wav.open_file(platform::AnsiFromUtf8(path).c_str(), 0); });
  if (opened != SNX_OK) return ctx.Fail(path, "cannot read as WAV: " + CodeText(opened));
  std::ostream& out = ctx.out();
  out << "kind: " << (wav.IsEncrypted() ? "WAV (scrambled, CBRX)" : "WAV") << "\n";
  PrintFormat(out, *wav.get_format());
  for (const std::string& problem : PcmFormatProblems(*wav.get_format()))
    out << "format wrong: " << problem << "\n";
  out << "data: " << wav.get_data_size() << " bytes at offset " << wav.get_data_offset() << "\n";
  out << "length: " << Milliseconds(wav.bytes_to_ms(wav.get_data_size())) << "\n";
  PrintSubchunks(out, wav);
  PrintRecorderHeader(out, path);
  BYTE key[SNX_IKEY_SIZE];
  DWORD size = 0;
  const DWORD key_read = snx::RaisedCode([&] { wav.read_listinfo_subchunk("IKEY", key, sizeof key, &size); });
  if (key_read == SNX_OK && size >= SNX_IKEY_SIZE && std::memcmp(key, SNX_IKEY_TEXT, 24) == 0) {
    PrintMarkers(out, key + 24);
  } else {
    out << "markers: none\n";
  }
  if (wav.read_source_format_history() == SNX_OK) {
    const auto& history = wav.get_format_history();
    for (size_t i = 0; i + SNX_ISRF_ENTRY_SIZE <= history.size(); i += SNX_ISRF_ENTRY_SIZE) {
      WAVEFORMATEX entry{};
      std::memcpy(&entry, history.data() + i, SNX_ISRF_ENTRY_SIZE);
      out << "converted from: tag " << Hex(entry.wFormatTag, 4) << ", " << entry.nChannels << " channel(s), "
          << entry.nSamplesPerSec << " Hz\n";
    }
  }
  BYTE cue[24];
  if (wav.read_cue_chunk(cue) == SNX_OK) {
    DWORD position = 0;
    std::memcpy(&position, cue + 4, 4);
    out << "cue point: position " << position << "\n";
  }
  if (wav.repairs().empty()) out << "repaired: nothing\n";
  for (const std::string& repair : wav.repairs()) out << "repaired: " << repair << "\n";
  return kExitOk;
}

int InfoMp3(Context& ctx, const std::string& path) {
  CMp3File mp3;
  const DWORD opened =
      mp3.create_file(platform::AnsiFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (opened != SNX_OK) return ctx.Fail(path, "cannot read as MP3: " + CodeText(opened));
  std::ostream& out = ctx.out();
  out << "kind: MP3\n";
  WAVEFORMATEX format{};
  if (mp3.read_format(&format, sizeof format) == SNX_OK) PrintFormat(out, format);
  out << "bit rate: ";
  if (mp3.is_variable_bit_rate()) {
    out << mp3.min_bit_rate() << " to " << mp3.max_bit_rate() << " kbit/s (variable)\n";
  } else {
    out << mp3.min_bit_rate() << " kbit/s\n";
  }
  out << "frames: " << mp3.total_frames() << " of " << mp3.frame_duration_ms() << " ms\n";
  out << "length: " << Milliseconds(mp3.length_ms()) << "\n";
  return kExitOk;
}

int InfoWma(Context& ctx, const std::string& path) {
  CWmaFile wma;
  const DWORD opened = wma.open_file(path.c_str());
  if (opened != SNX_OK) return ctx.Fail(path, "cannot read as WMA: " + CodeText(opened));
  std::ostream& out = ctx.out();
  out << "kind: WMA" << (wma.is_two_channel() ? " (two channels, the first one read)" : "") << "\n";
  WAVEFORMATEX format{};
  if (wma.read_format(&format, sizeof format) == SNX_OK) PrintFormat(out, format);
  DWORD bytes = 0;
  const DWORD measured = wma.ascertain_data_length(&bytes);
  if (measured != SNX_OK) return ctx.Fail(path, "cannot decode: " + CodeText(measured));
  out << "data: " << bytes << " bytes decoded\n";
  if (format.nAvgBytesPerSec != 0)
    out << "length: " << Milliseconds(1000.0 * bytes / format.nAvgBytesPerSec) << "\n";
  return kExitOk;
}

int RunInfo(Context& ctx, const Arguments& args) {
  const std::string& path = args.operands()[0];
  // The library takes names in the ANSI code page, as the A functions do.
  std::string ansi;
  if (!platform::AnsiFromUtf8(path, &ansi))
    return ctx.Fail(path, "the name has characters outside code page 1252");
  BYTE head[16] = {};
  DWORD size = 0;
  std::string why;
  if (!ReadHead(ansi, head, sizeof head, &size, &why)) return ctx.Fail(path, why);
  const Kind kind = KindOf(head, size);
  if (kind == Kind::kUnknown) return ctx.Fail(path, "not a WAV, DSS, MP3 or WMA file");
  ctx.out() << "file: " << path << "\n";
  switch (kind) {
    case Kind::kDss:
      return InfoDss(ctx, path);
    case Kind::kMp3:
      return InfoMp3(ctx, path);
    case Kind::kWma:
      return InfoWma(ctx, path);
    case Kind::kWav:
    case Kind::kUnknown:
      break;
  }
  return InfoWav(ctx, path);
}

}  // namespace qlx
