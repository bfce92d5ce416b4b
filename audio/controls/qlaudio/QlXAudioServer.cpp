/*
 * Serves the DLL's COM entry points: the four Dll exports forward to one InprocServer, built from
 * the class table, the registration script, the type library description and the module's counts.
 * CreateQlAudio is the creator listed for CLSID_QlAudio, and it makes its objects against the same
 * ComModule the server holds, so both work on one set of counts. These shared objects are
 * function-local statics, built at first use. A fifth export hands out a resource table with the
 * two beep waves.
 */
#include "audio/controls/qlaudio/QlXAudioServer.h"

#include "audio/controls/qlaudio/CQlXAudBeepSounds.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/system/module_resources.h"

namespace qlaudio {
namespace {

// The class, its two ProgIDs and the library id; the class's own key is
// rewritten on every registration, the CLSID key above it is never removed.
constexpr char kRegistrationScript[] = R"(HKCR
{
  QLAUDIOLib.QlAudio.1 = s 'Quillon QlAudio Class'
  {
    CLSID = s '{9DFE5F02-9428-4D83-9093-35C023144649}'
  }
  QLAUDIOLib.QlAudio = s 'Quillon.QlAudio Class'
  {
    CLSID = s '{9DFE5F02-9428-4D83-9093-35C023144649}'
    CurVer = s 'QLAUDIOLib.QlAudio.1'
  }
  NoRemove CLSID
  {
    ForceRemove {9DFE5F02-9428-4D83-9093-35C023144649} = s 'Quillon QlAudio Class'
    {
      ProgID = s 'QLAUDIOLib.QlAudio.1'
      VersionIndependentProgID = s 'QLAUDIOLib.QlAudio'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '{C8669524-0C57-4F6D-8C08-F46FDFD3C5FF}'
    }
  }
})";

// Static because Server() keeps working from its address; a temporary would not outlive the
// constructor call.
const TypeLibraryInfo& TypeLibrary() {
  static const TypeLibraryInfo library{LIBID_QLAUDIOLib,
                                       "QLAUDIOLib",
                                       "Quillon Audio Type Library",
                                       kQlAudioLibMajor,
                                       kQlAudioLibMinor,
                                       kQlAudioLibLocale,
                                       {{"IQlAudio", IID_IQlAudio},
                                        {"IAudioDevice", IID_IAudioDevice},
                                        {"ITonePlayer", IID_ITonePlayer},
                                        {"_DQlAudioEvents", DIID__DQlAudioEvents},
                                        {"_DQlToneEvents", DIID__DQlToneEvents}}};
  return library;
}

// Passes `outer` and `iid` straight through, so aggregation and interface checks are decided in
// CreateComObject and its HRESULT reaches the caller unchanged.
HRESULT CreateQlAudio(IUnknown* outer, REFIID iid, void** out) {
  return platform::CreateComObject<CQlXAudMain>(ServerModule(), outer, iid, out);
}

}  // namespace

platform::ComModule& ServerModule() {
  static platform::ComModule module;
  return module;
}

platform::InprocServer& Server() {
  // The arguments call ServerModule() and TypeLibrary() before the server is complete, so both
  // statics are finished earlier and are destroyed after it.
  static platform::InprocServer server(ServerModule(), {{CLSID_QlAudio, CreateQlAudio, true}},
                                       kRegistrationScript, &TypeLibrary(),
                                       reinterpret_cast<const void*>(&CreateQlAudio));
  return server;
}

}  // namespace qlaudio

// The record-standby beeps, played when no beep file lies beside the module.
extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources() {
  // The entries store raw pointers and sizes, not copies: the wave buffers must stay in place for
  // as long as a caller uses the table.
  static const QlResourceEntry entries[] = {
      {0, "WAVE", kInsertBeepResource, nullptr, 0, InsertBeepWave().data(),
       static_cast<DWORD>(InsertBeepWave().size())},
      {0, "WAVE", kOverwriteBeepResource, nullptr, 0, OverwriteBeepWave().data(),
       static_cast<DWORD>(OverwriteBeepWave().size())},
  };
  // The 2 is the length of `entries` and has to change with it.
  static const QlResourceTable table{entries, 2, nullptr, 0};
  return &table;
}

extern "C" QL_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return qlaudio::Server().GetClassObject(clsid, iid, out);
}
extern "C" QL_MODULE_EXPORT HRESULT DllCanUnloadNow() {
  return qlaudio::Server().CanUnloadNow();
}
extern "C" QL_MODULE_EXPORT HRESULT DllRegisterServer() {
  return qlaudio::Server().RegisterServer();
}
extern "C" QL_MODULE_EXPORT HRESULT DllUnregisterServer() {
  return qlaudio::Server().UnregisterServer();
}
