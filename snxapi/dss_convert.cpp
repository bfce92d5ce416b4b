/*
 * Converts between DSS files and WAV files in two directions, each with its own init. The init
 * that takes a destination rate opens a DSS file, creates a PCM WAV file and opens an ACM stream;
 * conversion() then decodes frame by frame. The init that takes a number of headers opens a WAV
 * file whose data is already DSS coded and creates the DSS file; encryption() then copies the
 * coded frames without decoding them. Both pairs share the two file objects, the formats and the
 * progress state, which stay in place until cleanup() or the destructor.
 */
#include "snxapi/dss_convert.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/tkr2_header.h"

SNX_LOG_UNIT("Cdssconv");

namespace {

// The size in bytes of one coded frame in both WAVE_FORMAT_BRX_DSS formats; encryption() writes
// whole multiples of it only.
constexpr DWORD kUnit = 42;
constexpr DWORD kMarkersSize = 256;
constexpr DWORD kRawHeaderSize = 1024;
// Where header 2 holds the compression id; carry_dictation_header sets this byte and the one
// behind it.
constexpr DWORD kHeader2IdOffset = 16;

// A mono format. The bits per sample are 0 because the coding has no fixed sample width, and there
// are no extra bytes behind the record.
WAVEFORMATEX Coded(WORD tag, DWORD rate, DWORD bytes_per_second, WORD align) {
  return WAVEFORMATEX{tag, 1, rate, bytes_per_second, align, 0, 0};
}

WAVEFORMATEX Pcm16(DWORD rate) {
  return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, rate, 2 * rate, 2, 16, 0};
}

}  // namespace

CDssConvert::~CDssConvert() {
  cleanup();
}

// Gives both stream formats and the PCM bytes that one coded frame decodes to. For ids 0 and 1 a
// frame of 42 bytes at 1750 bytes per second lasts 24 ms, so a destination rate of 16000 gives 32
// * 24 = 768 bytes. The other ids ignore the destination rate and decode to 8000 Hz: 480 bytes are
// 240 samples or 30 ms, 576 bytes are 288 samples or 36 ms. An unknown id leaves the outputs
// untouched.
DWORD CDssConvert::FormatsOfCompressionId(BYTE byCompressionId_p, DWORD dwDestRate_p, WAVEFORMATEX* pSource_p,
                                          WAVEFORMATEX* pDest_p, DWORD* pdwPcmBytesPerFrame_p) {
  switch (byCompressionId_p) {
    case 0:
    case 1:
      *pSource_p = Coded(WAVE_FORMAT_BRX_DSS, 12000, 1750, kUnit);
      *pDest_p = Pcm16(dwDestRate_p);
      *pdwPcmBytesPerFrame_p = (2 * dwDestRate_p / 1000) * 24;
      return SNX_OK;
    case 2:
    case 3:
      *pSource_p = Coded(WAVE_FORMAT_BRX_TRUESP, 8000, 834, 25);
      *pDest_p = Pcm16(8000);
      *pdwPcmBytesPerFrame_p = 480;
      return SNX_OK;
    case 4:
      *pSource_p = Coded(WAVE_FORMAT_BRX_DSS, 8000, 1167, kUnit);
      *pDest_p = Pcm16(8000);
      *pdwPcmBytesPerFrame_p = 576;
      return SNX_OK;
    default:
      SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID byCompressionId_p");
      return SNX_ERR_INVALID_COMPRESSIONID;
  }
}

// Reads m_dwDestRate, so that must be set first. The frame size becomes the destination length
// that decode_frame offers to the decoder.
DWORD CDssConvert::init_format_data(BYTE byCompressionId_p) {
  return FormatsOfCompressionId(byCompressionId_p, m_dwDestRate, &m_wfxSource, &m_wfxDest,
                                &m_dwDstBufferSize);
}

// No driver is named, so ACM looks for an installed one that can do this conversion. A system
// without the codec therefore fails here, before any frame is read.
void CDssConvert::open_acm_stream() {
  const MMRESULT result = acmStreamOpen(&m_hAcmStream, nullptr, &m_wfxSource, &m_wfxDest, nullptr, 0, 0,
                                        ACM_STREAMOPENF_NONREALTIME);
  if (result != MMSYSERR_NOERROR) {
    // cleanup() closes any handle that is not null, so none may be left over from a failed open.
    m_hAcmStream = nullptr;
    SNX_LOG_ERROR(result, "by acmStreamOpen(...)");
    SNX_RAISE(SNX_ERR_COMPRESSIONID_NOT_SUPPORTED, "by open_acm_stream()");
  }
}

// True means that the caller wants to stop, not that the report succeeded; the loops answer it by
// raising SNX_CANCEL.
bool CDssConvert::report(double done, double total) {
  if (!snx::ReportProgress(m_progress, done, total)) return false;
  SNX_LOG_INFO("CANCEL returned by m_pfnCallback()");
  return true;
}

DWORD CDssConvert::init(LPCSTR lpszDssFile_p, LPCSTR lpszWavFile_p, SNX_PROGRESS_CALLBACK pfnCallback_p,
                        LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p, DWORD dwPercentFrom_p,
                        DWORD dwPercentTo_p, DWORD dwDestRate_p) {
  SNX_LOG_ENTRY("CDssConvert::init(...)");
  return SNX_CATCH("CDssConvert::init()", SNX_ERR, [&]() -> DWORD {
    // Only the value 1 selects the WINAPI calling convention; other nonzero values count as false.
    m_progress = {pfnCallback_p, lCallback_p, bCallConvWINAPI_p == 1, dwPercentFrom_p, dwPercentTo_p};
    // Stored before init_format_data, which computes the PCM format and the frame size from it.
    m_dwDestRate = dwDestRate_p;
    if (!lpszDssFile_p) SNX_RAISE(SNX_ERR_FILE_NAME, "no DSS-filename");
    m_szDestFile =
        snx::ConversionDestination(lpszDssFile_p, lpszWavFile_p, ".Wav", "no Extension in DSS-filename");
    m_pDssFile = std::make_unique<CDssFile>();
    if (m_pDssFile->create_file(lpszDssFile_p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, TRUE) != SNX_OK)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "by m_pDssFile->create_file(.)");
    // The id comes from the opened DSS file, and the formats that follow from it are needed both
    // by the new WAV file and by the ACM stream.
    if (const DWORD formats = init_format_data(m_pDssFile->get_compression_id()); formats != SNX_OK)
      snx::Raise(formats);
    m_pWavFile = std::make_unique<CWavFile>();
    m_pWavFile->create_new_wave_file(m_szDestFile.c_str(), MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE,
                                     &m_wfxDest);
    open_acm_stream();
    return SNX_OK;
  });
}

// Decodes one frame from m_abySrcFrame and appends the PCM to the WAV file. The header is prepared
// and released for each frame, as the source length may differ from one call to the next.
void CDssConvert::decode_frame(DWORD dwBlockAlign_p) {
  // Zeroed as a whole, because ACM expects the status field to be 0 before the header is prepared.
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = m_abySrcFrame.data();
  header.cbSrcLength = dwBlockAlign_p;
  header.pbDst = m_abyDstBuffer.data();
  header.cbDstLength = m_dwDstBufferSize;
  if (acmStreamPrepareHeader(m_hAcmStream, &header, 0) != MMSYSERR_NOERROR)
    SNX_RAISE(SNX_ERR_ACM_STREAM, "by acmStreamPrepareHeader(...)");
  if (acmStreamConvert(m_hAcmStream, &header, 0) != MMSYSERR_NOERROR) {
    // A prepared header has to be released before it goes out of scope, so this comes before the
    // raise.
    acmStreamUnprepareHeader(m_hAcmStream, &header, 0);
    SNX_RAISE(SNX_ERR_ACM_STREAM, "by acmStreamConvert(...)");
  }
  if (acmStreamUnprepareHeader(m_hAcmStream, &header, 0) != MMSYSERR_NOERROR)
    SNX_RAISE(SNX_ERR_ACM_STREAM, "by acmStreamUnprepareHeader(..)");
  // What the decoder produced, never bytes it did not write.
  m_pWavFile->write_data(m_abyDstBuffer.data(), std::min(header.cbDstLengthUsed, m_dwDstBufferSize));
}

// Needs the init that opens the ACM stream. The loop ends at the frame count, at a read that
// answers nonzero, or at a cut in the file; in all three cases the WAV file is finished with the
// frames decoded so far. Other errors and a cancel leave the lambda before closing_work.
DWORD CDssConvert::conversion() {
  SNX_LOG_ENTRY("CDssConvert::conversion()");
  return SNX_CATCH("CDssConvert::conversion()", SNX_ERR, [&]() -> DWORD {
    if (!m_pDssFile || !m_pWavFile || !m_hAcmStream) SNX_RAISE(SNX_ERR, "not initialised");
    const DWORD total = m_pDssFile->get_total_nr_of_frames();
    m_dwFrameCounter = 0;
    while (m_dwFrameCounter < total) {
      DWORD align = 0, frame = 0;
      BYTE id = 0;
      try {
        if (m_pDssFile->transfer_from_file_to_buffer(m_abySrcFrame.data(), &align, &frame, &id) != 0) break;
      } catch (const snx::SnxError& e) {
        // Only a read error in a file that is known to be cut counts as its end. Everything else
        // is passed on, so a real read failure is not taken for a short dictation.
        if (e.code != SNX_ERR_READ_FILE || !m_pDssFile->is_cut()) throw;
        SNX_LOG_INFO("file cut inside its last frame: converted up to the last whole frame");
        break;
      }
      // The id comes with each frame and is checked before decoding, because the stream was opened
      // for the formats of a single id.
      if (const DWORD family = m_pDssFile->check_compressionId(id); family != SNX_OK)
        SNX_RAISE(family, "by m_pDssFile->check_compressionId()");
      decode_frame(align);
      // Counted before the report, so the last frame reports total of total.
      ++m_dwFrameCounter;
      if (report(m_dwFrameCounter, total)) snx::Raise(SNX_CANCEL);
    }
    // Comes before the markers, which are written to the file by its name, while m_pWavFile has it
    // opened exclusively.
    m_pWavFile->closing_work(&m_wfxSource);
    if (m_pDssFile->get_nr_of_fileheaders() >= 3 && m_pDssFile->get_fileheader_3()) {
      BYTE markers[kMarkersSize];
      std::memcpy(markers, m_pDssFile->get_fileheader_3(), kMarkersSize);
      if (const DWORD written = WriteSpokenInstructionMarkersToFile(m_szDestFile.c_str(), markers);
          written != SNX_OK)
        SNX_RAISE(written, "WriteSpokenInstructionMarkersToFile failed");
    }
    return SNX_OK;
  });
}

// Prepares the copying direction. No ACM stream is opened here, since the WAV data must already be
// coded; encryption() does not ask for one.
DWORD CDssConvert::init(LPCSTR lpszWavFile_p, LPCSTR lpszDssFile_p, int nNrOfFileheaders_p,
                        SNX_PROGRESS_CALLBACK pfnCallback_p, LONG_PTR lCallback_p, BOOL bCallConvWINAPI_p,
                        DWORD dwPercentFrom_p, DWORD dwPercentTo_p) {
  SNX_LOG_ENTRY("CDssConvert::init(...)");
  return SNX_CATCH("CDssConvert::init()", SNX_ERR, [&]() -> DWORD {
    m_progress = {pfnCallback_p, lCallback_p, bCallConvWINAPI_p == 1, dwPercentFrom_p, dwPercentTo_p};
    if (!lpszWavFile_p) SNX_RAISE(SNX_ERR_FILE_NAME, "no WAV-filename");
    if (nNrOfFileheaders_p < 1 || nNrOfFileheaders_p > 3)
      SNX_RAISE(SNX_ERR_INVALID_PARAMETER, "number of headers");
    m_szDestFile =
        snx::ConversionDestination(lpszWavFile_p, lpszDssFile_p, ".Dss", "no Extension in WAV-filename");
    m_pWavFile = std::make_unique<CWavFile>();
    m_pWavFile->open_file(lpszWavFile_p, MMIO_READ | MMIO_DENYWRITE);
    DWORD format_size = 0;
    m_pWavFile->get_sizeof_format(&format_size);
    // The DSS codings have no extra bytes: a longer fmt body is cut to the
    // record.
    std::vector<BYTE> format(std::max<DWORD>(format_size, sizeof(WAVEFORMATEX)), 0);
    if (m_pWavFile->read_format(reinterpret_cast<WAVEFORMATEX*>(format.data()), format_size) != SNX_OK)
      SNX_RAISE(SNX_ERR_INVALID_WAVFMT, "by read_format(.)");
    // Takes only the fixed record out of the buffer, which is at least that long even when the fmt
    // body is shorter.
    std::memcpy(&m_wfxSource, format.data(), sizeof m_wfxSource);
    // A fmt body of 16 bytes ends before cbSize, so the field is set here instead of being taken
    // from the file.
    if (format_size < sizeof(WAVEFORMATEX)) m_wfxSource.cbSize = 0;
    m_wfxDest = m_wfxSource;

    m_pDssFile = std::make_unique<CDssFile>();
    // Only the rate decides: 12000 gives id 0 and any other rate gives id 4, the two 42-byte
    // codings in FormatsOfCompressionId.
    m_pDssFile->set_compression_id(m_wfxSource.nSamplesPerSec == 12000 ? 0 : 4);
    // The range 1 to 3 was checked above, so the cast loses nothing.
    m_pDssFile->set_nr_of_fileheaders(static_cast<WORD>(nNrOfFileheaders_p));
    if (m_pDssFile->create_file(m_szDestFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                FALSE) != SNX_OK)
      SNX_RAISE(SNX_ERR_OPEN_FILE, "by m_pDssFile->create_file(.)");
    // Follows create_file because it changes the headers of the new DSS file and writes them back.
    carry_dictation_header(lpszWavFile_p);
    if (nNrOfFileheaders_p > 2) {
      BYTE markers[kMarkersSize];
      // Markers that cannot be read are no error; header 3 then stays as create_file left it.
      if (ReadSpokenInstructionMarkersToArray(lpszWavFile_p, markers) == SNX_OK &&
          m_pDssFile->get_fileheader_3()) {
        std::memcpy(m_pDssFile->get_fileheader_3(), markers, kMarkersSize);
        if (m_pDssFile->write_fileheader(3) != SNX_OK)
          SNX_RAISE(SNX_ERR_WRITE_FILE, "by write_fileheader(3)");
      }
    }
    return SNX_OK;
  });
}

// Takes over the dictation's header from the WAV file into headers 1 and 2 of the DSS file, except
// for the fields that describe the DSS file itself. A header that is there but cannot be
// classified fails the conversion, while one of another kind is passed over.
void CDssConvert::carry_dictation_header(LPCSTR lpszWavFile_p) {
  BYTE raw[kRawHeaderSize] = {};
  DWORD length = kRawHeaderSize;
  // A WAV without a dictation header makes a DSS file with the default one.
  if (ReadTKR2HeaderDataToMemory(lpszWavFile_p, raw, &length) != SNX_OK) return;
  DWORD kind = 0;
  if (const DWORD classified = GetTKR2FileKind(raw, length, &kind); classified != SNX_OK)
    snx::Raise(classified);
  if (kind != TKR2_KIND_DICTATION && kind != TKR2_KIND_INSTRUCTION) return;
  BYTE* header1 = m_pDssFile->get_fileheader();
  if (!header1) SNX_RAISE(SNX_ERR, "no DSS header 1");
  // Kept aside first, as the copy below overwrites the whole header.
  const BYTE count = header1[0];
  std::memcpy(header1, raw, DSS_HEADER_SIZE);
  // The count is this file's: the source's would make its blocks start
  // elsewhere.
  header1[0] = count;
  if (m_pDssFile->write_fileheader(1) != SNX_OK) SNX_RAISE(SNX_ERR_WRITE_FILE, "by write_fileheader(1)");
  BYTE* header2 = m_pDssFile->get_fileheader_2();
  // The second header is copied only when this file has one and the data read from the WAV covers
  // two whole headers; otherwise its default stays.
  if (m_pDssFile->get_nr_of_fileheaders() < 2 || !header2 || length < 2 * DSS_HEADER_SIZE) return;
  std::memcpy(header2, raw + DSS_HEADER_SIZE, DSS_HEADER_SIZE);
  // The id must name the coding of this file's frames, so the one copied from the source is
  // replaced.
  header2[kHeader2IdOffset] = m_pDssFile->get_compression_id();
  header2[kHeader2IdOffset + 1] = 0;
  if (m_pDssFile->write_fileheader(2) != SNX_OK) SNX_RAISE(SNX_ERR_WRITE_FILE, "by write_fileheader(2)");
}

// Copies the coded data from the WAV file into the DSS file in pieces; despite the name, nothing
// is enciphered in this method. A WAV without data skips the loop, and the file is still finished.
DWORD CDssConvert::encryption() {
  SNX_LOG_ENTRY("CDssConvert::encryption()");
  return SNX_CATCH("CDssConvert::encryption()", SNX_ERR, [&]() -> DWORD {
    if (!m_pDssFile || !m_pWavFile) SNX_RAISE(SNX_ERR, "not initialised");
    DWORD size = 0;
    m_pWavFile->get_sizeof_data(&size);
    // About one second of sound, rounded down to whole frames so that none is split between two
    // pieces: 1750 / 42 = 41 frames or 1722 bytes, 1167 / 42 = 27 frames or 1134 bytes. The lower
    // limit of one frame keeps the piece from becoming 0, which would make the loop endless.
    const DWORD piece = std::max<DWORD>(m_wfxSource.nAvgBytesPerSec / kUnit, 1) * kUnit;
    std::vector<BYTE> buffer(piece);
    DWORD done = 0;
    while (done < size) {
      const DWORD wanted = std::min(piece, size - done);
      const DWORD got = m_pWavFile->read_data(buffer.data(), wanted);
      if (got < wanted) {
        SNX_LOG_WARNING("Bytes read is less than expected -> cancel operation !");
        // A short read ends the copying, but the whole frames it brought are kept, and the file is
        // finished below as usual.
        if (got >= kUnit && m_pDssFile->write_frames(buffer.data(), got - got % kUnit) != SNX_OK)
          SNX_RAISE(SNX_ERR_WRITE_FILE, "by write_frames()");
        break;
      }
      // A remainder of less than a unit at the end of a piece is not a frame.
      if (m_pDssFile->write_frames(buffer.data(), got - got % kUnit) != SNX_OK)
        SNX_RAISE(SNX_ERR_WRITE_FILE, "by write_frames()");
      // Counts the bytes read, not those written. With 1800 bytes the second piece has 78, of
      // which 42 are written and 36 dropped, and `done` still reaches the size.
      done += got;
      if (report(done, size)) snx::Raise(SNX_CANCEL);
    }
    // Both closing steps come after the last frame, since the length fields can only be right once
    // all data is written. A cancel raises out of the loop and skips them.
    if (m_pDssFile->write_datablock() != SNX_OK) SNX_RAISE(SNX_ERR_WRITE_FILE, "by write_datablock()");
    if (const DWORD lengths = m_pDssFile->update_length_fields(); lengths != SNX_OK)
      SNX_RAISE(lengths, "by update_length_fields()");
    return SNX_OK;
  });
}

// Each member is emptied after it is released, so a second call, such as the destructor's after an
// explicit one, finds nothing left to do. It also copes with an init that failed halfway, because
// each member is tested first.
DWORD CDssConvert::cleanup() {
  if (m_hAcmStream) acmStreamClose(m_hAcmStream, 0);
  m_hAcmStream = nullptr;
  if (m_pDssFile) m_pDssFile->cleanup();
  m_pDssFile.reset();
  if (m_pWavFile) m_pWavFile->cleanup();
  m_pWavFile.reset();
  return SNX_OK;
}
