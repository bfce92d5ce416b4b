// The SNXAPI entry points. Every one returns an SNX code; nothing thrown
// inside leaves it.
#include "platform/system/kernel_object.h"
#include "snxapi/conversion_temporary.h"
#include "snxapi/dss_convert.h"
#include "snxapi/file_compression.h"
#include "snxapi/internal.h"
#include "snxapi/mp3_convert.h"
#include "snxapi/secure_file_management.h"
#include "snxapi/snx_error.h"
#include "snxapi/snxapi.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/wma_convert.h"

// Exposes the sound-file library as extern "C" functions that mostly log their arguments, screen
// out null names and hand the work to a class or function elsewhere. Compression, safe copy and
// conversion each build a fresh worker object per call, so no such object is shared between calls;
// the filter flags are global. The four conversion workers share one path: log, reject null names,
// derive the destination, then let IntoDestination run init, work and cleanup on a temporary
// before renaming it. SNX and QLSNX twins that take a callback differ in the flag telling the
// worker which calling convention that pointer has.
SNX_LOG_UNIT("snxconv");

extern "C" DWORD WINAPI QLSNXReadSpokenInstructionMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers) {
  SNX_LOG_ENTRY("QLSNXReadSpokenInstructionMarkers(...)");
  // Only the name is tested here; a null marker array is passed on to the called function, which
  // answers for it.
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  // The work runs inside SNX_CATCH because an exception must not cross the extern "C" boundary;
  // the WAV path reports its failures by raising them.
  return SNX_CATCH("QLSNXReadSpokenInstructionMarkers", SNX_ERR,
                   [&] { return ReadSpokenInstructionMarkersToArray(lpszFileName, pbyMarkers); });
}

extern "C" DWORD WINAPI QLSNXWriteSpokenInstructionMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers) {
  SNX_LOG_ENTRY("QLSNXWriteSpokenInstructionMarkers(...)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  // As with reading, codes raised by the WAV layer are turned into a return value here, so the
  // lambda must contain everything that can raise.
  return SNX_CATCH("QLSNXWriteSpokenInstructionMarkers", SNX_ERR,
                   [&] { return WriteSpokenInstructionMarkersToFile(lpszFileName, pbyMarkers); });
}

extern "C" DWORD SNXWAVSetFilterConfiguration(LONG lFilterFlags) {
  SNX_LOG_ENTRY("-----SNXWAVSetFilterConfiguration(...)");
  SNX_LOG_PARAM("lFilterFlags", "%d", lFilterFlags);
  // Both ends are inclusive: 0 and 3 pass, -1 and 4 are refused. The test comes before the store,
  // so a refused value leaves the earlier flags in force.
  if (lFilterFlags < 0 || lFilterFlags > 3) {
    SNX_LOG_ERROR(SNX_ERR, "SNX_ERR, invalid value");
    return SNX_ERR;
  }
  g_lFilterFlags.store(lFilterFlags);
  return SNX_OK;
}

// No callback is involved, so the twin can forward unchanged and needs no convention flag.
extern "C" DWORD WINAPI QLSNXWAVSetFilterConfiguration(LONG lFilterFlags) {
  return SNXWAVSetFilterConfiguration(lFilterFlags);
}

// ---------------------------------------------------------------------------
// Compressed container.

namespace {

// Callers log before they check their arguments, so either name may be null here. The substitute
// text is needed because formatting a null pointer with %s is undefined.
void LogNames(const char* first, LPCSTR source, const char* second, LPCSTR destination) {
  SNX_LOG_PARAM(first, "%s", source ? source : "(null)");
  SNX_LOG_PARAM(second, "%s", destination ? destination : "(null)");
}

}  // namespace

extern "C" DWORD SNXCompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                 SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----SNXCompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  // FALSE marks pfnCallback as the plain SNX form. Names are not tested here, so a null one
  // reaches QlCompressFile, whose code is returned as it is.
  return compression.QlCompressFile(pcszSrcFileName, pcszDstPath, pfnCallback, lCallback, FALSE);
}

extern "C" DWORD WINAPI QLSNXCompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                          QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----QLSNXCompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  // The cast changes only the pointer's static type, so TRUE must go with it to tell the worker
  // what the pointer really is. Change one without the other and the callback would be called
  // under the wrong convention wherever the two differ.
  return compression.QlCompressFile(pcszSrcFileName, pcszDstPath,
                                    reinterpret_cast<SNX_PROGRESS_CALLBACK>(pfnCallback), lCallback, TRUE);
}

extern "C" DWORD SNXDecompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                   SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----SNXDecompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  return compression.QlDecompressFile(pcszSrcFileName, pcszDstPath, pfnCallback, lCallback, FALSE);
}

extern "C" DWORD WINAPI QLSNXDecompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                            QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----QLSNXDecompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  // The same pairing of cast and TRUE as in QLSNXCompressFile.
  return compression.QlDecompressFile(pcszSrcFileName, pcszDstPath,
                                      reinterpret_cast<SNX_PROGRESS_CALLBACK>(pfnCallback), lCallback, TRUE);
}

extern "C" DWORD SNXIsValidCompressedFile(LPCSTR pcszSrcFileName, BYTE* pbValid, char* pszOrigFileName,
                                          LONG lBufferSize) {
  SNX_LOG_ENTRY("-----SNXIsValidCompressedFile(...)");
  SNX_LOG_PARAM("pcszSrcFileName", "%s", pcszSrcFileName ? pcszSrcFileName : "(null)");
  SNX_LOG_PARAM("lBufferSize", "%d", lBufferSize);
  CFileCompression compression;
  const DWORD result =
      compression.IsValidCompressedFile(pcszSrcFileName, pbValid, pszOrigFileName, lBufferSize);
  // The flag is logged whatever the result was, so only the pointer needs testing.
  if (pbValid) SNX_LOG_PARAM("bValid", "%d", *pbValid);
  // The name is read back only after SNX_OK, since a failed call gives no ground to expect a
  // terminated string in the caller's buffer.
  if (result == SNX_OK && pszOrigFileName) SNX_LOG_PARAM("origFileName", "%s", pszOrigFileName);
  return result;
}

extern "C" DWORD WINAPI QLSNXIsValidCompressedFile(LPCSTR pcszSrcFileName, BYTE* pbValid,
                                                   char* pszOrigFileName, LONG lBufferSize) {
  return SNXIsValidCompressedFile(pcszSrcFileName, pbValid, pszOrigFileName, lBufferSize);
}

// ---------------------------------------------------------------------------
// Safe copy and delete.

extern "C" DWORD WINAPI QLSNXSecureCopyFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstFileName,
                                            BOOL bWriteThrough) {
  SecureFileManagement files;
  return files.CopyFile(pcszSrcFileName, pcszDstFileName, bWriteThrough);
}

extern "C" DWORD WINAPI QLSNXSecureDeleteFile(LPCSTR pcszFileName) {
  SecureFileManagement files;
  return files.DeleteFile(pcszFileName);
}

// The result is a yes/no value, not an SNX code: 1 means a file can be created and 0 means it
// cannot, so comparing it with SNX_OK (0) would read it backwards.
extern "C" DWORD WINAPI QLSNXCheckDrive(LPCSTR pcszPath, DWORD* pdwError) {
  // With no place for the system error the answer is 0, the same as for an unusable folder, and
  // the path is not looked at.
  if (!pdwError) return 0;
  SecureFileManagement files;
  return files.CheckDrive(pcszPath, pdwError);
}

// ---------------------------------------------------------------------------
// Conversion workers.

namespace {

DWORD NullNames() {
  SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, one of the filenames is NULL");
  return SNX_ERR_FILE_NAME;
}

// Runs a converter into a temporary beside `destination`, which takes the
// destination's name (replacing a file there) only once the conversion
// succeeded: a failure or a cancel leaves what was there before.
template <typename Converter, typename Init, typename Work>
DWORD IntoDestination(const std::string& destination, const char* init_failure, Init&& init, Work&& work) {
  // Declared before the converter, so it is destroyed after it: the converter is gone before the
  // temporary is disposed of.
  CConversionTemporary temporary(destination);
  if (!temporary.made()) {
    // GetLastError() has to be read before any other system call can overwrite it. No converter
    // exists yet, so this exit needs no cleanup.
    SNX_LOG_ERROR(GetLastError(), "GetLastError() after CreateFile() temporary file");
    return SNX_ERR_OPEN_FILE;
  }
  Converter converter;
  // The converter is given the temporary's name, never the destination's, so an existing file
  // there stays untouched while the conversion runs.
  DWORD result = init(converter, temporary.name());
  if (result != SNX_OK) {
    SNX_LOG_ERROR(result, init_failure);
  } else {
    result = work(converter);
  }
  // Runs after a failed init as well as after the work, so each Converter's cleanup() must cope
  // with a half-initialised object. It also has to come before MoveTo, because Windows can refuse
  // to rename a file that is still open.
  converter.cleanup();
  // A cancel is not SNX_OK either: work returning 2 leaves here with 2, and the rename is never
  // tried.
  if (result != SNX_OK) return result;
  DWORD error = ERROR_SUCCESS;
  // The system error goes only to the log. If the destination is held open and the move fails with
  // 32, the log shows 32 and the caller gets SNX_ERR_WRITE_FILE (15).
  if (!temporary.MoveTo(destination, true, &error)) {
    SNX_LOG_ERROR(error, "MoveFile failed");
    return SNX_ERR_WRITE_FILE;
  }
  return SNX_OK;
}

// The destination a worker writes, or the code of a name it cannot derive.
DWORD WorkerDestination(LPCSTR source, LPCSTR destination, const char* extension, const char* text,
                        std::string* out) {
  // The lambda itself can only answer SNX_OK, so any other code stems from an exception, and *out
  // is then not assigned. For example, source memo.dss with extension ".Wav" and a destination
  // lacking a file name gives memo.Wav.
  return SNX_CATCH("ConversionDestination", SNX_ERR, [&] {
    *out = snx::ConversionDestination(source, destination, extension, text);
    return SNX_OK;
  });
}

void LogWorker(const char* entry, LPCSTR source, LPCSTR destination, BOOL bCallConvWINAPI, DWORD start,
               DWORD end) {
  SNX_LOG_ENTRY(entry);
  LogNames("source", source, "destination", destination);
  SNX_LOG_PARAM("bCallConvWINAPI", "%d", bCallConvWINAPI);
  SNX_LOG_PARAM("dwProgressStart", "%u", start);
  SNX_LOG_PARAM("dwProgressEnd", "%u", end);
}

}  // namespace

extern "C" DWORD SNXDSSToWAVInternal(LPCSTR pcszDSSFileName, LPCSTR pcszWAVFileName,
                                     SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback,
                                     BOOL bCallConvWINAPI, DWORD dwProgressStart, DWORD dwProgressEnd,
                                     DWORD dwSampleRate) {
  LogWorker("-----SNXDSSToWAVInternal(...)", pcszDSSFileName, pcszWAVFileName, bCallConvWINAPI,
            dwProgressStart, dwProgressEnd);
  // Must precede the destination step, which works on both names as text.
  if (!pcszDSSFileName || !pcszWAVFileName) return NullNames();
  // Done at the start of both workers that use CDssConvert; the MP3 and WMA workers have no such
  // step.
  snx::ResetFrameKindLogging();
  std::string destination;
  // A name that cannot be derived ends the call before any temporary is created.
  if (const DWORD named = WorkerDestination(pcszDSSFileName, pcszWAVFileName, ".Wav",
                                            "no Extension in DSS-filename", &destination);
      named != SNX_OK)
    return named;
  // The lambdas capture by reference, which holds because IntoDestination calls them before it
  // returns and does not keep them.
  return IntoDestination<CDssConvert>(
      destination, "by dssConvert.init()",
      [&](CDssConvert& c, LPCSTR out) {
        return c.init(pcszDSSFileName, out, pfnCallback, lCallback, bCallConvWINAPI, dwProgressStart,
                      dwProgressEnd, dwSampleRate);
      },
      [](CDssConvert& c) { return c.conversion(); });
}

extern "C" DWORD SNXWavToDssInternal(LPCSTR pcszWAVFileName, LPCSTR pcszDSSFileName, int nNrOfFileheaders,
                                     SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback,
                                     BOOL bCallConvWINAPI, DWORD dwProgressStart, DWORD dwProgressEnd) {
  LogWorker("-----SNXWavToDssInternal(...)", pcszWAVFileName, pcszDSSFileName, bCallConvWINAPI,
            dwProgressStart, dwProgressEnd);
  if (!pcszWAVFileName || !pcszDSSFileName) return NullNames();
  snx::ResetFrameKindLogging();
  std::string destination;
  if (const DWORD named = WorkerDestination(pcszWAVFileName, pcszDSSFileName, ".Dss",
                                            "no Extension in WAV-filename", &destination);
      named != SNX_OK)
    return named;
  // CDssConvert serves both directions: the init overload taking a header count, followed by
  // encryption(), packs a DSS file, while the other overload and conversion() unpack one.
  return IntoDestination<CDssConvert>(
      destination, "by dssConvert.init()",
      [&](CDssConvert& c, LPCSTR out) {
        return c.init(pcszWAVFileName, out, nNrOfFileheaders, pfnCallback, lCallback, bCallConvWINAPI,
                      dwProgressStart, dwProgressEnd);
      },
      [](CDssConvert& c) { return c.encryption(); });
}

extern "C" DWORD SNXMP3ToWAV(LPCSTR pcszMP3FileName, LPCSTR pcszWAVFileName,
                             SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback, BOOL bCallConvWINAPI,
                             DWORD dwProgressStart, DWORD dwProgressEnd) {
  LogWorker("-----SNXMP3ToWAV(...)", pcszMP3FileName, pcszWAVFileName, bCallConvWINAPI, dwProgressStart,
            dwProgressEnd);
  if (!pcszMP3FileName || !pcszWAVFileName) return NullNames();
  std::string destination;
  if (const DWORD named = WorkerDestination(pcszMP3FileName, pcszWAVFileName, ".Wav",
                                            "no Extension in Mp3-filename", &destination);
      named != SNX_OK)
    return named;
  // No sample rate is passed, unlike for DSS, as the output keeps the rate of the MP3 file.
  return IntoDestination<CMp3Convert>(
      destination, "by mp3Convert.init()",
      [&](CMp3Convert& c, LPCSTR out) {
        return c.init(pcszMP3FileName, out, pfnCallback, lCallback, bCallConvWINAPI, dwProgressStart,
                      dwProgressEnd);
      },
      [](CMp3Convert& c) { return c.conversion(); });
}

extern "C" DWORD SNXWMAToWAV(LPCSTR pcszWMAFileName, LPCSTR pcszWAVFileName,
                             SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback, BOOL bCallConvWINAPI,
                             DWORD dwProgressStart, DWORD dwProgressEnd) {
  LogWorker("-----SNXWMAToWAV(...)", pcszWMAFileName, pcszWAVFileName, bCallConvWINAPI, dwProgressStart,
            dwProgressEnd);
  if (!pcszWMAFileName || !pcszWAVFileName) return NullNames();
  std::string destination;
  if (const DWORD named = WorkerDestination(pcszWMAFileName, pcszWAVFileName, ".Wav",
                                            "no Extension in Wma-filename", &destination);
      named != SNX_OK)
    return named;
  return IntoDestination<CWmaConvert>(
      destination, "by wmaConvert.init()",
      [&](CWmaConvert& c, LPCSTR out) {
        return c.init(pcszWMAFileName, out, pfnCallback, lCallback, bCallConvWINAPI, dwProgressStart,
                      dwProgressEnd);
      },
      [](CWmaConvert& c) { return c.conversion(); });
}

extern "C" DWORD SNXDSSToWAV(LPCSTR pcszDSSFileName, LPCSTR pcszWAVFileName,
                             SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  // Fixes the choices the internal worker leaves open: plain callback, progress from 0 to 100, and
  // 16000 rather than 12000 Hz for standard-play files.
  return SNXDSSToWAVInternal(pcszDSSFileName, pcszWAVFileName, pfnCallback, lCallback, FALSE, 0, 100, 16000);
}

extern "C" DWORD WINAPI QLSNXDSSToWAV(LPCSTR pcszDSSFileName, LPCSTR pcszWAVFileName,
                                      QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  // Calls the internal worker directly because SNXDSSToWAV always passes FALSE, which would
  // misdescribe the cast callback.
  return SNXDSSToWAVInternal(pcszDSSFileName, pcszWAVFileName,
                             reinterpret_cast<SNX_PROGRESS_CALLBACK>(pfnCallback), lCallback, TRUE, 0, 100,
                             16000);
}
