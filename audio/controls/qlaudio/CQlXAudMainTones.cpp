// The tone player: up to 20 short sound files, each on a driver instance and
// a notification window of its own, played on request while the control is
// idle.
#include <memory>

#include "audio/controls/qlaudio/CQlTonePlayer.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"

namespace {

constexpr std::size_t kMaxTones = 20;
constexpr LONG kMaxToneMs = 3000;
constexpr char kInvalidToneId[] = "Error: Invalid tone id.";

bool TonesMayPlay(QlXAudioState state) {
  return state == qlxStop || state == qlxNoSoundFile || state == qlxVORStop;
}

}  // namespace

bool CQlXAudMain::ToneDriversReady(CQlXAudioLoggingHelper& scope, HRESULT& refusal) {
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    refusal = FinishTone(scope, qlxaudNotInitialized, __LINE__);
    return false;
  }
  // The tones need only the audio driver.
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, kNoControlDriverText);
  return true;
}

HRESULT CQlXAudMain::AddTone(BSTR FileName, LONG* ToneId) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::AddTone()");
  HRESULT refusal = qlxaudOK;
  if (!ToneDriversReady(scope, refusal)) return refusal;
  if (ToneId == nullptr) return FinishTone(scope, qlxaudPOINTER, __LINE__);
  if (m_mapTones.size() >= kMaxTones) {
    LogLine(kLogWarning, __LINE__, "A maximum number of 20 tones can be added.");
    return FinishTone(scope, E_FAIL, __LINE__);
  }
  // A player that is not kept goes when the call returns.
  const auto player = std::make_shared<CQlTonePlayer>(this, &m_oMixer, &m_oAudioDevice);
  HRESULT result = player->Initialize();
  if (FAILED(result)) {
    LogLine(kLogError, __LINE__, "Error: Tone player did not initialize.");
    return FinishTone(scope, result, __LINE__);
  }
  LONG length = 0;
  result = player->OpenFile(FileName, &length);
  if (FAILED(result)) {
    LogLine(kLogError, __LINE__, "Error: Tone player did not open file.");
    return FinishTone(scope, result, __LINE__);
  }
  if (length > kMaxToneMs) {
    LogLine(kLogError, __LINE__, "Error: Tone playback length cannot be greater then 3 seconds.");
    player->Close();
    return FinishTone(scope, qlxaudOutOfRange, __LINE__);
  }
  // Counted without overflow: after the largest id the count goes on from
  // the smallest, and an id still in use is refused.
  m_nLastToneId = static_cast<LONG>(static_cast<ULONG>(m_nLastToneId) + 1U);
  if (m_mapTones.count(m_nLastToneId) != 0) return FinishTone(scope, E_INVALIDARG, __LINE__);
  *ToneId = m_nLastToneId;
  m_mapTones.emplace(m_nLastToneId, player);
  return FinishTone(scope, S_OK, __LINE__);
}

std::shared_ptr<CQlTonePlayer> CQlXAudMain::FindTone(LONG id) {
  const auto it = m_mapTones.find(id);
  if (it != m_mapTones.end()) return it->second;
  LogLine(kLogError, __LINE__, kInvalidToneId);
  return nullptr;
}

HRESULT CQlXAudMain::RemoveTone(LONG ToneId) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::RemoveTone()");
  HRESULT refusal = qlxaudOK;
  if (!ToneDriversReady(scope, refusal)) return refusal;
  // The sinks of ToneEndPlay may add or remove tones meanwhile: the entry is
  // found again by its id.
  const std::shared_ptr<CQlTonePlayer> player = FindTone(ToneId);
  if (!player) return FinishTone(scope, E_INVALIDARG, __LINE__);
  player->Close();
  m_mapTones.erase(ToneId);
  return FinishTone(scope, S_OK, __LINE__);
}

HRESULT CQlXAudMain::PlayTone(LONG ToneId) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::PlayTone()");
  HRESULT refusal = qlxaudOK;
  if (!ToneDriversReady(scope, refusal)) return refusal;
  const std::shared_ptr<CQlTonePlayer> player = FindTone(ToneId);
  if (!player) return FinishTone(scope, E_INVALIDARG, __LINE__);
  if (player->IsPlaying() || !TonesMayPlay(m_eState))
    return FinishTone(scope, qlxaudIncorrectState, __LINE__);
  return FinishTone(scope, player->Play(FALSE), __LINE__);
}

void CQlXAudMain::RemoveAllTones() {
  // Taken out first: a sink of ToneEndPlay that adds or removes a tone meets
  // a map that no loop here walks.
  std::map<LONG, std::shared_ptr<CQlTonePlayer>> tones;
  tones.swap(m_mapTones);
  for (auto& [id, player] : tones) player->Close();
}
