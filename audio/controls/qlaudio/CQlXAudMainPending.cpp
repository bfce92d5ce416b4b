// Members whose behaviour is not built yet: each opens its logging scope
// and answers qlxaudNOTIMPL.
#include "audio/controls/qlaudio/CQlXAudMain.h"

HRESULT CQlXAudMain::AddTone(BSTR /*FileName*/, LONG* /*ToneId*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::AddTone()");
  return FinishTone(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::RemoveTone(LONG /*ToneId*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::RemoveTone()");
  return FinishTone(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::PlayTone(LONG /*ToneId*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::PlayTone()");
  return FinishTone(scope, qlxaudNOTIMPL, __LINE__);
}
