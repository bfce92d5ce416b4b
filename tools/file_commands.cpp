// qlx copy, delete, pack and unpack: the sound-file library's safe copy and
// delete and its compressed container. A copy is complete and verified or it
// does not exist; a file is deleted by first emptying it under a scratch
// name. With -y an existing output is replaced only once the new one is
// complete: the work goes to a name of its own beside it first.
#include <filesystem>
#include <string>

#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"
#include "snxapi/conversion_temporary.h"
#include "snxapi/snxapi.h"
#include "tools/commands.h"
#include "tools/snx_call.h"

namespace qlx {
namespace {

const Option kCopyOptionRows[] = {
    {"write-through", 'w', "", "write the copy through to the disk and leave its dictation header as it is"},
};

// A name as the library's A functions take it, or a failure in words.
bool Ansi(Context& ctx, const std::string& path, std::string* ansi, int* status) {
  if (platform::AnsiFromUtf8(path, ansi)) return true;
  *status = ctx.Fail(path, "the name has characters outside code page 1252");
  return false;
}

bool Exists(const std::string& ansi) {
  return GetFileAttributesA(ansi.c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD WINAPI ShowProgress(LONG_PTR value, UINT, DWORD percent) {
  reinterpret_cast<Context*>(value)->Progress(static_cast<int>(percent));
  return SNX_OK;
}

// Runs `make` into `output`: straight there when nothing stands there, else
// (with -y) into a temporary beside it that then replaces it.
template <typename Make>
int IntoOutput(Context& ctx, const std::string& shown, const std::string& output, Make&& make) {
  if (!Exists(output)) {
    const DWORD made = make(output);
    ctx.Progress(100);
    return made == SNX_OK ? kExitOk : ctx.Fail(shown, CodeText(made));
  }
  CConversionTemporary temporary(output);
  if (!temporary.made())
    return ctx.Fail(shown, "cannot make a file beside it: " + Win32ErrorText(GetLastError()));
  DeleteFileA(temporary.name());  // the library makes the file itself, new
  const DWORD made = make(temporary.name());
  ctx.Progress(100);
  if (made != SNX_OK) {
    DeleteFileA(temporary.name());
    return ctx.Fail(shown, CodeText(made));
  }
  DWORD error = ERROR_SUCCESS;
  if (!temporary.MoveTo(output, true, &error))
    return ctx.Fail(shown, "cannot replace: " + Win32ErrorText(error));
  return kExitOk;
}

}  // namespace

const std::span<const Option> kCopyOptions{kCopyOptionRows};

int RunCopy(Context& ctx, const Arguments& args) {
  const std::string& source = args.operands()[0];
  const std::string& destination = args.operands()[1];
  int status = kExitOk;
  std::string from, to;
  if (!Ansi(ctx, source, &from, &status) || !Ansi(ctx, destination, &to, &status)) return status;
  if (!ctx.MayWrite(destination, [&](const std::string&) { return Exists(to); })) return kExitFailed;
  const BOOL write_through = args.Has("write-through") ? TRUE : FALSE;
  return IntoOutput(ctx, destination, to, [&](const std::string& out) {
    return QLSNXSecureCopyFile(from.c_str(), out.c_str(), write_through);
  });
}

int RunDelete(Context& ctx, const Arguments& args) {
  int status = kExitOk;
  std::string file;
  if (!Ansi(ctx, args.operands()[0], &file, &status)) return status;
  const DWORD deleted = QLSNXSecureDeleteFile(file.c_str());
  return deleted == SNX_OK ? kExitOk : ctx.Fail(args.operands()[0], CodeText(deleted));
}

int RunPack(Context& ctx, const Arguments& args) {
  const std::string& source = args.operands()[0];
  const std::string target = args.operands().size() > 1 ? args.operands()[1] : source + ".zrd";
  int status = kExitOk;
  std::string from, to;
  if (!Ansi(ctx, source, &from, &status) || !Ansi(ctx, target, &to, &status)) return status;
  if (!ctx.MayWrite(target, [&](const std::string&) { return Exists(to); })) return kExitFailed;
  return IntoOutput(ctx, target, to, [&](const std::string& out) {
    return QLSNXCompressFile(from.c_str(), out.c_str(), ShowProgress, reinterpret_cast<LONG_PTR>(&ctx));
  });
}

int RunUnpack(Context& ctx, const Arguments& args) {
  const std::string& container = args.operands()[0];
  int status = kExitOk;
  std::string from;
  if (!Ansi(ctx, container, &from, &status)) return status;
  BYTE valid = 0;
  char stored[MAX_PATH] = {};
  const DWORD probed = QLSNXIsValidCompressedFile(from.c_str(), &valid, stored, sizeof stored);
  if (probed != SNX_OK) return ctx.Fail(container, CodeText(probed));
  if (!valid) return ctx.Fail(container, "not a compressed container");
  std::string folder;
  if (args.operands().size() > 1) {
    if (!Ansi(ctx, args.operands()[1], &folder, &status)) return status;
  } else {
    folder = std::filesystem::path(from).parent_path().string();
    if (folder.empty()) folder = ".";
  }
  const std::string output = folder + "/" + stored;
  if (!ctx.MayWrite(output, [&](const std::string&) { return Exists(output); })) return kExitFailed;
  if (!Exists(output)) {
    const DWORD unpacked =
        QLSNXDecompressFile(from.c_str(), folder.c_str(), ShowProgress, reinterpret_cast<LONG_PTR>(&ctx));
    ctx.Progress(100);
    return unpacked == SNX_OK ? kExitOk : ctx.Fail(container, CodeText(unpacked));
  }
  // The container names its file: it is unpacked into a folder of its own
  // beside the output and then moved over it.
  CConversionTemporary scratch(output, ".unpack");
  if (!scratch.made()) return ctx.Fail(container, "cannot make a folder beside the output");
  const std::string scratch_folder = scratch.name();
  DeleteFileA(scratch_folder.c_str());
  if (!CreateDirectoryA(scratch_folder.c_str(), nullptr))
    return ctx.Fail(container, "cannot make a folder beside the output: " + Win32ErrorText(GetLastError()));
  const DWORD unpacked = QLSNXDecompressFile(from.c_str(), scratch_folder.c_str(), ShowProgress,
                                             reinterpret_cast<LONG_PTR>(&ctx));
  ctx.Progress(100);
  const std::string unpacked_file = scratch_folder + "/" + stored;
  int result = kExitOk;
  if (unpacked != SNX_OK) {
    result = ctx.Fail(container, CodeText(unpacked));
  } else if (!MoveFileExA(unpacked_file.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    result = ctx.Fail(output, "cannot replace: " + Win32ErrorText(GetLastError()));
  }
  DeleteFileA(unpacked_file.c_str());
  RemoveDirectoryA(scratch_folder.c_str());
  return result;
}

}  // namespace qlx
