/*
 * Packs a single file into a compressed container, unpacks one or probes one, leaving the format
 * itself to the container library. A packing or unpacking call stores the callback and clears the
 * cancel flag, checks the names, then runs the library with this object as its progress listener.
 * A cancel leaves two traces, an exception and m_dwCancel, so it is recognised whether the library
 * lets the exception through or returns a result instead. The private workers remove partial
 * output and rethrow; the public methods turn what arrives into a code.
 */
#include "snxapi/file_compression.h"

#include <cstring>
#include <string>

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_file_system_directory.h"
#include "Tessel/brx_base/ql_file_system_file.h"
#include "Tessel/brx_base/ql_gz_container.h"
#include "platform/system/win_path.h"
#include "snxapi/snx_error.h"
#include "snxapi/snx_log.h"
#include "snxapi/snx_result.h"

SNX_LOG_UNIT("FileCompression");

namespace {

// The chunk the container reads and writes in.
constexpr uint32_t kChunkSize = 16384;

struct ContainerErrorRow {
  uint32_t container_result;
  const char* text;
  DWORD snx_code;
};

// There is no row for success, so 0 would come out as "Internal error"; callers ask for a mapping
// only after a failure. Result 111 gives SNX_ERR_READ_FILE, while SNX_ERR_FILE_EXISTS comes only
// from this class's own checks before the library runs.
constexpr ContainerErrorRow kContainerErrors[] = {
    {2, "Out of memory", SNX_ERR_MEMORY_ALLOCATION},
    {11, "Out of memory", SNX_ERR_MEMORY_ALLOCATION},
    {13, "Invalid parameter", SNX_ERR_INVALID_PARAMETER},
    {15, "Read or Write error", SNX_ERR_OPEN_FILE},
    {44, "file open error", SNX_ERR_OPEN_FILE},
    {45, "Invalid file or read error", SNX_ERR_READ_FILE},
    {46, "File write error", SNX_ERR_WRITE_FILE},
    {48, "File not found", SNX_ERR_FILE_NAME},
    {111, "Error File already exists", SNX_ERR_READ_FILE},
};
constexpr ContainerErrorRow kOtherContainerError{0, "Internal error", SNX_ERR};

// The library's file names keep the Windows form; callers may hand in
// native names as well.
CQlFileName FileName(LPCSTR text) {
  return CQlFileName(CQlString(platform::ToWindowsPath(text).c_str(), 0, CQlString::kAll));
}

CQlFileName FolderName(LPCSTR text) {
  CQlFileName folder;
  folder.SetFullName(CQlString(platform::ToWindowsPath(text).c_str(), 0, CQlString::kAll), true);
  return folder;
}

// A folder of that name does not count, so packing a folder is refused like packing a missing
// file.
bool FileExists(const CQlFileName& name) {
  return CQlFileSystemFile(name).Exists();
}

bool FolderExists(const CQlFileName& name) {
  return CQlFileSystemDirectory(name).Exists();
}

// Removes what a failed or cancelled call left at a name that was free when
// the call began.
void RemoveLeftOver(const CQlFileName& name) {
  CQlFileSystemFile file(name);
  // The failure may have come before the output was created, hence the test. The outcome of Delete
  // is not looked at, so the caller still gets the code of the original failure.
  if (file.Exists()) file.Delete();
}

// Logs a container failure with its text and gives its SNX code.
DWORD MappedContainerFailure(uint32_t containerResult) {
  CQlString text;
  const DWORD code = CFileCompression::GetErrorText(containerResult, &text);
  SNX_LOG_ERROR(code, text.GetBuffer());
  return code;
}

}  // namespace

DWORD CFileCompression::GetErrorText(uint32_t containerResult, CQlString* text) {
  const ContainerErrorRow* row = &kOtherContainerError;
  for (const ContainerErrorRow& candidate : kContainerErrors) {
    // The results in the table are distinct, so running on after a match cannot replace it; with
    // no match the fallback row stays.
    if (candidate.container_result == containerResult) row = &candidate;
  }
  if (text != nullptr) text->Assign(row->text, 0, CQlString::kAll);
  return row->snx_code;
}

void CFileCompression::SetCallback(SNX_PROGRESS_CALLBACK callback, LONG_PTR lCallback, BOOL bCallConvWINAPI) {
  // Both pointers are cleared because OnProgress tries m_pfnCallbackWinApi first: one left from an
  // earlier call on the same object would win over a new m_pfnCallback.
  m_pfnCallback = nullptr;
  m_pfnCallbackWinApi = nullptr;
  // Only the value 1 selects the WINAPI pointer; another non-zero BOOL, such as -1, goes to
  // m_pfnCallback.
  if (bCallConvWINAPI == 1) {
    m_pfnCallbackWinApi = callback;
  } else {
    m_pfnCallback = callback;
  }
  m_lCallback = lCallback;
  // Without this reset an object whose last call was cancelled would report SNX_CANCEL for a run
  // that succeeded.
  m_dwCancel = 0;
}

void CFileCompression::OnProgress(uint32_t* percent) {
  if (percent == nullptr) return;
  DWORD answer = 0;
  if (m_pfnCallbackWinApi != nullptr) {
    answer = m_pfnCallbackWinApi(m_lCallback, SNX_PROGRESS_MESSAGE, *percent);
  } else if (m_pfnCallback != nullptr) {
    answer = m_pfnCallback(m_lCallback, SNX_PROGRESS_MESSAGE, *percent);
  } else {
    return;
  }
  // Only the exact value SNX_CANCEL stops the work; other answers, non-zero ones included, let it
  // go on.
  if (answer != SNX_CANCEL) return;
  // Has to precede Raise, which does not return; FinishContainerCall and ExceptionResult both rely
  // on the flag.
  m_dwCancel = SNX_CANCEL;
  SNX_LOG_INFO("CANCEL returned by m_pfnCallback()");
  snx::Raise(SNX_CANCEL);
}

DWORD CFileCompression::FinishContainerCall(uint32_t containerResult, const char* cancelText) {
  // The flag outranks the result: if the library caught the exception and returned even kQlGzOk,
  // the call still counts as cancelled and the caller then removes the output.
  if (m_dwCancel != 0) {
    SNX_LOG_ERROR(SNX_CANCEL, cancelText);
    return SNX_CANCEL;
  }
  if (containerResult != kQlGzOk) return MappedContainerFailure(containerResult);
  return SNX_OK;
}

DWORD CFileCompression::ExceptionResult(const char* text) const {
  // Reached from catch (...), where the exception's type is unknown; the flag is the only way left
  // to tell a cancel from another failure.
  if (m_dwCancel != 0) {
    SNX_LOG_ERROR(SNX_CANCEL, "SNX_CANCEL operation canceled");
    return SNX_CANCEL;
  }
  SNX_LOG_ERROR(SNX_ERR, text);
  return SNX_ERR;
}

DWORD CFileCompression::QlCompressFile(LPCSTR source, LPCSTR destination, SNX_PROGRESS_CALLBACK callback,
                                       LONG_PTR lCallback, BOOL bCallConvWINAPI) {
  SNX_LOG_ENTRY("CFileCompression::QlCompressFile(...)");
  SetCallback(callback, lCallback, bCallConvWINAPI);
  if (source == nullptr || destination == nullptr) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, one of the filenames is NULL");
    return SNX_ERR_FILE_NAME;
  }
  SNX_LOG_PARAM("pcszSrcFileName", "%s", source);
  SNX_LOG_PARAM("pcszDstPath", "%s", destination);
  try {
    return Compress(source, destination);
  } catch (const snx::SnxError& e) {
    // The SNX_CANCEL raised by OnProgress also arrives here when the library lets it pass, so
    // e.code needs no look at the flag.
    SNX_LOG_ERROR(e.code, "catched in CFileCompression::QlCompressFile()");
    return e.code;
  } catch (...) {
    return ExceptionResult("exception in QlCompressFile()");
  }
}

DWORD CFileCompression::Compress(LPCSTR source, LPCSTR destination) {
  const CQlFileName sourceName = FileName(source);
  const CQlFileName destinationName = FileName(destination);
  CQlFileName destinationFolder(destinationName);
  destinationFolder.ClearFileName();
  if (!FileExists(sourceName)) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_PARAMETER, "sourcefile does not exist!");
    return SNX_ERR_INVALID_PARAMETER;
  }
  if (!FolderExists(destinationFolder)) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_PARAMETER, "destination directory does not exist!");
    return SNX_ERR_INVALID_PARAMETER;
  }
  // Also catches a destination equal to the source. The check must stay ahead of the pack call,
  // because the removals below rely on the name having been free.
  if (FileExists(destinationName)) {
    SNX_LOG_ERROR(SNX_ERR_FILE_EXISTS, "destination file already exists!");
    return SNX_ERR_FILE_EXISTS;
  }
  // From here on the destination is this call's own: whatever stops the
  // call must not leave a part of a container behind.
  uint32_t result = kQlGzOk;
  try {
    result = QlGzPackFile(sourceName, &destinationName, this, kChunkSize);
  } catch (...) {
    // Cleaning up before the rethrow keeps the original exception for QlCompressFile to turn into
    // a code.
    RemoveLeftOver(destinationName);
    throw;
  }
  const DWORD code = FinishContainerCall(result, "SNX_CANCEL: operation cancelled by user");
  // A container that found the destination to be the source under another
  // name has written nothing; that file is the source and stays.
  if (code != SNX_OK && result != kQlGzSameFile) RemoveLeftOver(destinationName);
  return code;
}

DWORD CFileCompression::QlDecompressFile(LPCSTR container, LPCSTR destinationFolder,
                                         SNX_PROGRESS_CALLBACK callback, LONG_PTR lCallback,
                                         BOOL bCallConvWINAPI) {
  SNX_LOG_ENTRY("CFileCompression::QlDecompressFile(...)");
  SetCallback(callback, lCallback, bCallConvWINAPI);
  if (container == nullptr || destinationFolder == nullptr) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, one of the filenames is NULL");
    return SNX_ERR_FILE_NAME;
  }
  SNX_LOG_PARAM("pcszSrcFileName", "%s", container);
  SNX_LOG_PARAM("pcszDstPath", "%s", destinationFolder);
  try {
    return Decompress(container, destinationFolder);
  } catch (const snx::SnxError& e) {
    SNX_LOG_ERROR(e.code, "catched in CFileCompression::QlDecompressFile()");
    return e.code;
  } catch (...) {
    return ExceptionResult("exception in QlDecompressFile()");
  }
}

DWORD CFileCompression::Decompress(LPCSTR container, LPCSTR destinationFolder) {
  const CQlFileName containerName = FileName(container);
  const CQlFileName folder = FolderName(destinationFolder);
  if (!FileExists(containerName)) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_PARAMETER, "sourcefile does not exist!");
    return SNX_ERR_INVALID_PARAMETER;
  }
  if (!FolderExists(folder)) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_PARAMETER, "destination directory does not exist!");
    return SNX_ERR_INVALID_PARAMETER;
  }
  uint32_t isContainer = 0;
  CQlFileName output;
  // The output name is stored inside the container, so it has to be read before the check for an
  // existing file and before any clean-up can be aimed.
  const uint32_t probe = QlGzProbeContainer(containerName, &isContainer, output);
  // A readable file of another kind probes as kQlGzOk with isContainer 0; an empty file already
  // fails here.
  if (probe != kQlGzOk) return MappedContainerFailure(probe);
  if (isContainer == 0) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_PARAMETER, "sourcefile not compressed!");
    return SNX_ERR_INVALID_PARAMETER;
  }
  // Gives the path the library is expected to write to. It receives only the folder below, so
  // RemoveLeftOver works only while both arrive at the same name.
  output.SetPath(folder);
  if (FileExists(output)) {
    SNX_LOG_ERROR(SNX_ERR_FILE_EXISTS, "decompressed file already exists!");
    SNX_LOG_ERROR(SNX_ERR_FILE_EXISTS, output.GetFullName().GetBuffer());
    return SNX_ERR_FILE_EXISTS;
  }
  uint32_t result = kQlGzOk;
  try {
    result = QlGzUnpackFile(containerName, &folder, this, kChunkSize);
  } catch (...) {
    RemoveLeftOver(output);
    throw;
  }
  const DWORD code = FinishContainerCall(result, "SNX_CANCEL: operation canceled by user");
  // The name was found free above, so what stands there after a failure is taken to be this call's
  // partial file.
  if (code != SNX_OK) RemoveLeftOver(output);
  return code;
}

DWORD CFileCompression::IsValidCompressedFile(LPCSTR container, BYTE* pbIsContainer, char* nameBuffer,
                                              LONG bufferSize) {
  SNX_LOG_ENTRY("CFileCompression::IsValidCompressedFile(...)");
  if (container == nullptr) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  if (pbIsContainer == nullptr || nameBuffer == nullptr) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_POINTER, "SNX_ERR_INVALID_POINTER, invalid pointer");
    return SNX_ERR_INVALID_POINTER;
  }
  try {
    *pbIsContainer = 0;
    uint32_t isContainer = 0;
    CQlFileName stored;
    const uint32_t probe = QlGzProbeContainer(FileName(container), &isContainer, stored);
    if (probe != kQlGzOk) return MappedContainerFailure(probe);
    CQlString name = stored.GetFullName();
    // The caller is promised a bare name such as "memo.dss", so a backslash from the full-name
    // form has to go.
    name.Trim(0, '\\');
    *pbIsContainer = isContainer != 0 ? 1 : 0;
    // Counts the terminating zero: a 15-character name needs 16. The signed type matters, as a
    // bufferSize of -1 compares as too small instead of turning into a huge unsigned number. An
    // empty name still needs 1 byte.
    const auto needed = static_cast<long long>(name.GetLength()) + 1;
    if (bufferSize < needed) {
      SNX_LOG_ERROR(SNX_ERR_BUFFER_TOO_SMALL, "origFileName buffer too small");
      return SNX_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(nameBuffer, name.GetBuffer(), static_cast<size_t>(needed));
    return SNX_OK;
  } catch (...) {
    // No callback runs during a probe, so there is no cancel to tell apart and every exception
    // becomes SNX_ERR.
    SNX_LOG_ERROR(SNX_ERR, "exception in IsValidCompressedFile");
    return SNX_ERR;
  }
}
