/*
 * Calls one event on each sink of a connection point through IDispatch::Invoke, with a log line
 * before and after the call when there is a logger. The argument copies and the result live inside
 * the loop body, so what one sink does to them does not reach the next.
 */
#include "audio/controls/qlaudio/CQlXEventFiring.h"

#include <array>
#include <cstring>
#include <new>

#include "audio/controls/qlaudio/CQlXHelper.h"

namespace {

constexpr CQlXLogContext kEventContext{kLogCategoryControl, 0};
constexpr UINT kMaxEventArgs = 2;

void LogFrame(CQlXAudioLogging* logger, const char* word, const char* label) {
  if (logger == nullptr) return;
  logger->Write(kEventContext, kLogTrace, __FILE__, __LINE__, "%s event handler for %s event", word,
                label != nullptr ? label : "");
}

// The arguments of one call: dispatch order is the last argument first.
class DispatchArgs {
 public:
  DispatchArgs(const VARIANT* args, UINT count) : count_(count) {
    for (VARIANT& v : slots_) VariantInit(&v);
    // Filled from the back: with two arguments args[0] lands in slot 1 and args[1] in slot 0.
    for (UINT i = 0; i < count_; ++i) {
      if (FAILED(VariantCopy(&slots_[count_ - 1 - i], &args[i]))) throw std::bad_alloc();
    }
  }
  ~DispatchArgs() {
    for (VARIANT& v : slots_) VariantClear(&v);
  }
  DispatchArgs(const DispatchArgs&) = delete;
  DispatchArgs& operator=(const DispatchArgs&) = delete;
  VARIANT* data() { return count_ == 0 ? nullptr : slots_.data(); }

 private:
  std::array<VARIANT, kMaxEventArgs> slots_{};
  UINT count_;
};

}  // namespace

VARIANT QlXLongArg(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

HRESULT FireQlXEvent(platform::ConnectionPoint& point, CQlXAudioLogging* logger, const CQlXEvent& event) {
  // The slots hold two values, so a larger count is cut rather than written past the array.
  const UINT count = event.count > kMaxEventArgs ? kMaxEventArgs : event.count;
  HRESULT last = 0;
  point.ForEachSink([&](IUnknown* sink) {
    VARIANT result;
    // All zero is an empty VARIANT with scode 0, which is the answer when a sink leaves the result
    // alone.
    std::memset(&result, 0, sizeof result);
    DispatchArgs args(event.args, count);
    DISPPARAMS params{args.data(), nullptr, count, 0};
    LogFrame(logger, "Calling", CQlXHelper::GetEventCallLabel(event.id));
    // A sink that fails or lacks the event does not concern the others.
    static_cast<IDispatch*>(sink)->Invoke(event.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                          &result, nullptr, nullptr);
    LogFrame(logger, "Returning from", CQlXHelper::GetEventReturnLabel(event.id));
    // Read before VariantClear, which empties the result.
    last = result.scode;
    VariantClear(&result);
  });
  return last;
}
