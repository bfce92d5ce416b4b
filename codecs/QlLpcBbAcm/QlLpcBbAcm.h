// The LPC_BB driver of the audio compression manager, a module of its own
// ("QlLpcBbAcm.dll") that a host adds by its driver procedure: it converts
// 16-bit mono PCM at 16000 Hz to LPC_BB (tag 0x0098) and back, answers
// format suggestions between the two and describes both format tags.
#pragma once

#include "platform/acm/acm_driver.h"
#include "platform/system/module_resources.h"

// The driver procedure (see acm_driver.h for the messages). DRV_ messages
// answer 1; ACMDM_ messages MMSYSERR_NOERROR, ACMERR_NOTPOSSIBLE for formats
// it does not serve, MMSYSERR_INVALPARAM for a missing or short record;
// MMSYSERR_NOTSUPPORTED for any other message. Nothing is thrown out of it;
// an allocation failure is MMSYSERR_NOMEM.
extern "C" QL_MODULE_EXPORT LRESULT DriverProc(DWORD_PTR dwDriverId, HACMDRIVERID hdrvr, UINT uMsg,
                                               LPARAM lParam1, LPARAM lParam2);
