// A test terminal that keeps every screen the program presents, with the
// tick it was presented at: the program presents before each wait, so
// these are the screens an operator would have seen, in order.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/test_terminal.h"

namespace vx::test {

class FrameRecorder : public TestTerminal {
 public:
  struct Frame {
    Tick tick;
    ScreenImage image;

    std::string Text(int row, int col, int len) const {
      std::string out;
      for (int c = col; c < col + len; ++c) out.push_back(static_cast<char>(image.at(row, c).ch));
      return out;
    }
    int Attr(int row, int col) const { return image.at(row, col).attr; }
  };

  explicit FrameRecorder(Clock& clock) : clock_(clock) {}

  void Present(const ScreenImage& image) override {
    frames.push_back({clock_.Ticks(), image});
    TestTerminal::Present(image);
  }

  // The first frame from `from` on for which `shows` holds; -1 if none.
  int Find(const std::function<bool(const Frame&)>& shows, int from = 0) const {
    for (int i = std::max(from, 0); i < static_cast<int>(frames.size()); ++i)
      if (shows(frames[static_cast<std::size_t>(i)])) return i;
    return -1;
  }
  // How many times the screen came to show it (runs of frames count once).
  int Appearances(const std::function<bool(const Frame&)>& shows) const {
    int count = 0;
    bool before = false;
    for (const Frame& f : frames) {
      const bool now = shows(f);
      if (now && !before) ++count;
      before = now;
    }
    return count;
  }

  std::vector<Frame> frames;

 private:
  Clock& clock_;
};

}  // namespace vx::test
