// The real speakers: the evdev PC-speaker device, the console tone ioctl,
// the terminal bell, and silence. None of them ever prints anything; a
// failed write only means no sound. While a tone speaker is open, a signal
// that ends the program silences it first (see the terminal guard).
#pragma once

#include <memory>
#include <string>

#include "platform/speaker.h"
#include "platform/terminal.h"

namespace vx {

// Tones through the PC-speaker input device (EV_SND / SND_TONE events).
class EvdevSpeaker : public Speaker {
 public:
  // Opens the PC-speaker event device for writing; nullptr when there is
  // none or it is not writable.
  static std::unique_ptr<EvdevSpeaker> Open();
  // The path of the PC-speaker event device, or "" when none is found.
  static std::string FindDevice();
  // Takes ownership of `fd`, an open, writable event device.
  explicit EvdevSpeaker(int fd);
  // Stops any sounding tone and closes the device.
  ~EvdevSpeaker() override;
  EvdevSpeaker(const EvdevSpeaker&) = delete;
  EvdevSpeaker& operator=(const EvdevSpeaker&) = delete;

  // Sounds `hertz` until Stop (0 or less stops).
  void Start(int hertz) override;
  // Silences the speaker.
  void Stop() override;
  // Does nothing: the signal's tones are played instead.
  void Signal(int) override {}

 private:
  void Write(int value);
  int fd_;
  bool sounding_ = false;
};

// Tones through the console's KIOCSOUND ioctl, on a Linux virtual console.
class ConsoleToneSpeaker : public Speaker {
 public:
  // Uses fd 0, else /dev/tty, whichever answers KDGETMODE (is a virtual
  // console); nullptr when neither does.
  static std::unique_ptr<ConsoleToneSpeaker> Open();
  // Uses `fd` (a console); closes it at the end only when `owned`.
  ConsoleToneSpeaker(int fd, bool owned);
  // Stops any sounding tone and closes the terminal if it was opened here.
  ~ConsoleToneSpeaker() override;
  ConsoleToneSpeaker(const ConsoleToneSpeaker&) = delete;
  ConsoleToneSpeaker& operator=(const ConsoleToneSpeaker&) = delete;

  // Sounds `hertz` until Stop (0 or less stops).
  void Start(int hertz) override;
  // Silences the speaker.
  void Stop() override;
  // Does nothing: the signal's tones are played instead.
  void Signal(int) override {}

 private:
  int fd_;
  bool owned_;
  bool sounding_ = false;
};

// No tones; each built-in signal rings the terminal bell once.
class BellSpeaker : public Speaker {
 public:
  // Rings `terminal`, which must outlive the speaker.
  explicit BellSpeaker(Terminal& terminal) : terminal_(terminal) {}
  // Does nothing: the tune stays silent.
  void Start(int) override {}
  // Does nothing.
  void Stop() override {}
  // Rings the terminal bell once.
  void Signal(int) override { terminal_.Bell(); }

 private:
  Terminal& terminal_;
};

// No sound at all.
class SilentSpeaker : public Speaker {
 public:
  // Does nothing.
  void Start(int) override {}
  // Does nothing.
  void Stop() override {}
  // Does nothing.
  void Signal(int) override {}
};

// The speaker for the setting `setting` (VX_SOUND; may be null): "off" is
// silent, "bell" rings the bell, anything else (auto) takes the evdev device
// when writable, else the console tone when the terminal is a console, else
// the bell. Case does not matter.
std::unique_ptr<Speaker> ChooseSpeaker(const char* setting, Terminal& terminal);

// True for the settings ChooseSpeaker knows: unset or empty (auto), "auto",
// "bell" and "off", in any case.
bool SoundSettingUsable(const char* setting);

}  // namespace vx
