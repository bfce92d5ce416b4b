// The cost of one interface call of the control with logging switched off
// (the logging library loaded, its level off): the logging scope, the result
// kept as LastError and the exit line's test. The driver's notifications at
// 120 ms intervals go through the same path, so a call must cost far below a
// microsecond. The peer is a bare virtual getter of the same value without
// the scope, called through a pointer the compiler cannot see through and
// kept out of line, so that it stays a real call.
#include <benchmark/benchmark.h>

#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/com/com_ptr.h"

namespace {

struct IBareState {
  virtual HRESULT get_State(QlXAudioState* value) = 0;

 protected:
  ~IBareState() = default;
};

class BareState final : public IBareState {
 public:
  [[gnu::noinline]] HRESULT get_State(QlXAudioState* value) override {
    if (value == nullptr) return qlxaudPOINTER;
    *value = state_;
    return qlxaudOK;
  }

 private:
  QlXAudioState state_ = qlxNoSoundFile;
};

platform::ComPtr<IQlAudio> MakeControl(platform::ComModule& module) {
  platform::ComPtr<IQlAudio> audio;
  platform::CreateComObject<CQlXAudMain>(module, nullptr, IID_IQlAudio, audio.PutVoid());
  return audio;
}

void BM_BareVirtualGetter(benchmark::State& state) {
  BareState bare;
  QlXAudioState value = qlxStop;
  for (auto _ : state) {
    IBareState* target = &bare;
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(target->get_State(&value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_BareVirtualGetter);

void BM_GetStateThroughIQlAudio(benchmark::State& state) {
  platform::ComModule module;
  platform::ComPtr<IQlAudio> audio = MakeControl(module);
  if (!audio) {
    state.SkipWithError("the control could not be made");
    return;
  }
  QlXAudioState value = qlxStop;
  for (auto _ : state) {
    benchmark::DoNotOptimize(audio->get_State(&value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetStateThroughIQlAudio);

void BM_GetStateThroughIDispatch(benchmark::State& state) {
  platform::ComModule module;
  platform::ComPtr<IQlAudio> audio = MakeControl(module);
  if (!audio) {
    state.SkipWithError("the control could not be made");
    return;
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  for (auto _ : state) {
    VARIANT result;
    VariantInit(&result);
    benchmark::DoNotOptimize(audio->Invoke(DISPID_PROP_AUD_STATE, IID_NULL, LOCALE_USER_DEFAULT,
                                           DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
    benchmark::DoNotOptimize(result.lVal);
  }
}
BENCHMARK(BM_GetStateThroughIDispatch);

}  // namespace
