#include "platform/sound_backends.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/terminal_guard.h"

namespace vx {

namespace {

// The PIT input frequency the console ioctl divides by.
constexpr int kPitHertz = 1193180;

int OpenForWriting(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Stops the tone of an event device or a console; async-signal-safe, for
// the signal that ends the program while a tone sounds.
void SilenceEventDevice(int fd) {
  input_event ev{};
  ev.type = EV_SND;
  ev.code = SND_TONE;
  ev.value = 0;
  const ssize_t written = write(fd, &ev, sizeof ev);
  (void)written;  // nothing more can be done from a signal handler
}
void SilenceConsole(int fd) { ioctl(fd, KIOCSOUND, 0UL); }

// True when the event device open on `fd` can sound tones (SND_TONE).
bool HasTone(int fd) {
  unsigned char bits[SND_MAX / 8 + 1] = {};
  if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof bits), bits) < 0) return false;
  return (bits[SND_TONE / 8] >> (SND_TONE % 8)) & 1;
}

// True when the device at `path` opens for writing and can sound tones.
bool IsToneDevice(const std::string& path) {
  const int fd = OpenForWriting(path);
  if (fd < 0) return false;
  const bool tone = HasTone(fd);
  close(fd);
  return tone;
}

// The entries of `dir` for which `keep` holds, sorted by name, as full paths.
template <typename Keep>
std::vector<std::string> ListDir(const std::string& dir, Keep keep) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (keep(name)) out.push_back(dir + "/" + name);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// True when `fd` is a virtual console (KIOCSOUND alone would not prove it).
bool IsConsole(int fd) {
  int mode = 0;
  return ioctl(fd, KDGETMODE, &mode) == 0;
}

}  // namespace

std::string EvdevSpeaker::FindDevice() {
  for (const std::string& path : ListDir("/dev/input/by-path", [](const std::string& name) {
         return EndsWith(name, "-event-spkr");
       }))
    if (IsToneDevice(path)) return path;
  for (const std::string& path :
       ListDir("/dev/input", [](const std::string& name) { return name.rfind("event", 0) == 0; }))
    if (IsToneDevice(path)) return path;
  return "";
}

std::unique_ptr<EvdevSpeaker> EvdevSpeaker::Open() {
  const std::string path = FindDevice();
  if (path.empty()) return nullptr;
  const int fd = OpenForWriting(path);
  if (fd < 0) return nullptr;
  return std::make_unique<EvdevSpeaker>(fd);
}

EvdevSpeaker::EvdevSpeaker(int fd) : fd_(fd) { SetSpeakerSilencer(SilenceEventDevice, fd_); }

EvdevSpeaker::~EvdevSpeaker() {
  ClearSpeakerSilencer(fd_);
  if (sounding_) Stop();
  if (fd_ >= 0) close(fd_);
}

void EvdevSpeaker::Write(int value) {
  input_event ev{};
  ev.type = EV_SND;
  ev.code = SND_TONE;
  ev.value = value;
  // A failed write only means no sound; an interrupted one is tried again.
  while (write(fd_, &ev, sizeof ev) < 0 && errno == EINTR) {
  }
}

void EvdevSpeaker::Start(int hertz) {
  if (hertz <= 0) return Stop();
  Write(hertz);
  sounding_ = true;
}

void EvdevSpeaker::Stop() {
  Write(0);
  sounding_ = false;
}

std::unique_ptr<ConsoleToneSpeaker> ConsoleToneSpeaker::Open() {
  if (IsConsole(0)) return std::make_unique<ConsoleToneSpeaker>(0, false);
  const int fd = OpenForWriting("/dev/tty");
  if (fd < 0) return nullptr;
  if (IsConsole(fd)) return std::make_unique<ConsoleToneSpeaker>(fd, true);
  close(fd);
  return nullptr;
}

ConsoleToneSpeaker::ConsoleToneSpeaker(int fd, bool owned) : fd_(fd), owned_(owned) {
  SetSpeakerSilencer(SilenceConsole, fd_);
}

ConsoleToneSpeaker::~ConsoleToneSpeaker() {
  ClearSpeakerSilencer(fd_);
  if (sounding_) Stop();
  if (owned_ && fd_ >= 0) close(fd_);
}

void ConsoleToneSpeaker::Start(int hertz) {
  if (hertz <= 0) return Stop();
  // The ioctl takes the timer divisor; 0 would mean silence, so keep it >= 1.
  const unsigned long divisor = static_cast<unsigned long>(std::max(1, kPitHertz / hertz));
  ioctl(fd_, KIOCSOUND, divisor);
  sounding_ = true;
}

void ConsoleToneSpeaker::Stop() {
  ioctl(fd_, KIOCSOUND, 0UL);
  sounding_ = false;
}

bool SoundSettingUsable(const char* setting) {
  const char* s = setting != nullptr ? setting : "";
  return *s == '\0' || strcasecmp(s, "auto") == 0 || strcasecmp(s, "bell") == 0 ||
         strcasecmp(s, "off") == 0;
}

std::unique_ptr<Speaker> ChooseSpeaker(const char* setting, Terminal& terminal) {
  const char* s = setting != nullptr ? setting : "";
  if (strcasecmp(s, "off") == 0) return std::make_unique<SilentSpeaker>();
  if (strcasecmp(s, "bell") == 0) return std::make_unique<BellSpeaker>(terminal);
  if (auto evdev = EvdevSpeaker::Open()) return evdev;
  if (auto console = ConsoleToneSpeaker::Open()) return console;
  return std::make_unique<BellSpeaker>(terminal);
}

}  // namespace vx
