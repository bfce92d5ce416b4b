// The audio driver's state for the whole process: its instances, the global
// data (tone, playback speed, wave volume) and the latest status change.
#pragma once

#include <map>
#include <memory>

#include "platform/audiodrv/AudioInstance.h"

namespace qlaudiodrv {

class AudioDriverCore {
 public:
  static AudioDriverCore& Get();

  DWORD Command(UINT device_id, UINT command, DWORD flags, DWORD_PTR block);
  DWORD StatusChangeInfo(_ShAudioData& data) const;
  AudioInstance* Find(UINT device_id);
  // Every live instance, for the simulation's requests.
  std::map<UINT, std::unique_ptr<AudioInstance>>& instances() { return instances_; }
  void Post(AudioInstance& instance, UINT message, WPARAM wparam, LPARAM lparam) const;

 private:
  DWORD Open(DWORD flags, DWORD_PTR block);
  DWORD OpenNew(AudioInstance& instance, DWORD flags) const;
  DWORD OpenExisting(AudioInstance& instance) const;
  // The next free id within 16 bits; 0 when every one is in use.
  UINT TakeId();
  DWORD Close(UINT device_id);
  DWORD OnInstance(AudioInstance& instance, UINT command, DWORD flags, DWORD_PTR block);
  // Stops the running action when a transport command is refused.
  DWORD StopOnRefusal(AudioInstance& instance, DWORD result);
  DWORD Play(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD PlayList(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD Record(AudioInstance& instance, DWORD flags);
  DWORD Wind(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD Seek(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD Delete(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD Undo(AudioInstance& instance);
  DWORD Save(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD Status(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD Set(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD SetFormat(AudioInstance& instance, DWORD flags, const MCI_WAVE_SET_PARMS& set);
  DWORD SetEx(AudioInstance& instance, DWORD flags, DWORD_PTR block);
  DWORD SetGlobalData(DWORD flags, DWORD_PTR block);
  DWORD StatusGlobalData(DWORD flags, DWORD_PTR block);

  // Transport.
  void Start(AudioInstance& instance, Action action, bool notify, UINT command);
  // The simulation's record of the range that starts playing.
  void BeginPlayedRange(AudioInstance& instance);
  void Tick(UINT device_id);
  void TickPlay(AudioInstance& instance, std::size_t budget);
  void TickRecord(AudioInstance& instance, std::size_t budget);
  void TickWind(AudioInstance& instance, std::size_t budget);
  void ReportProgress(AudioInstance& instance, std::uint64_t now, int level, bool input);
  // Ends the running action; `error` goes to the last notify error.
  void Finish(AudioInstance& instance, WPARAM how, DWORD error);
  void StatusChange(AudioInstance& instance, UINT command, bool input);
  double PlaybackRate() const;

  std::map<UINT, std::unique_ptr<AudioInstance>> instances_;
  UINT nextId_ = 1;
  DWORD tone_ = 0;
  int playbackSpeed_ = 0;
  DWORD waveVolume_ = 100;
  _ShAudioData statusChange_{};
};

}  // namespace qlaudiodrv
