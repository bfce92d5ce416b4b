// The error lines several of the control's members write alike.
#pragma once

inline constexpr char kNoAudioDriverText[] = "Error: Audio MCI driver is not initialized.";
inline constexpr char kNoControlDriverText[] = "Error: Control MCI driver is not initialized.";
inline constexpr char kNoSoundFileText[] = "Error: No soundfile open.";
