// The common road of every event of the control's two sources: one call of
// the event's dispatch method on each connected sink, framed by log lines.
//
// Only the client's apartment thread calls here.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "platform/com/connection_point.h"

// One event to fire: its DISPID (one of the event table's, which gives the
// labels of the lines around each sink's call) and its arguments in their
// declared order (at most two).
struct CQlXEvent {
  DISPID id;
  const VARIANT* args;
  UINT count;
};

// Calls the event on every sink of `point`, a failing sink not keeping the
// next one from being called, and answers the scode the last called sink
// left in the result (0 when no sink was called). Each sink gets its own
// copy of the arguments; when a copy cannot be made std::bad_alloc leaves
// here. `logger` may be null.
HRESULT FireQlXEvent(platform::ConnectionPoint& point, CQlXAudioLogging* logger, const CQlXEvent& event);

// A VT_I4 argument.
VARIANT QlXLongArg(LONG value);
