// A printer for tests: keeps every byte it is sent, answers the ready test
// from a script, and can be made to fail after a given number of bytes.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace vx {

class MemoryPrinter : public Printer {
 public:
  // Answers of the next ready tests, in order; once they are used up,
  // every test answers `ReadyAfterScript` (true unless changed).
  void ScriptReady(std::initializer_list<bool> answers) {
    readyScript_.insert(readyScript_.end(), answers);
  }
  void SetReadyAfterScript(bool ready) { readyAfterScript_ = ready; }

  // The write that would take the bytes past `count` (counted over all
  // reports) sends only the bytes up to it and fails with `errorNumber`.
  void FailAfterBytes(std::size_t count, int errorNumber) {
    failAfter_ = count;
    failError_ = errorNumber;
    failArmed_ = true;
  }
  // The next BeginReport fails with `errorNumber`.
  void FailNextBegin(int errorNumber) { beginError_ = errorNumber; }

  bool Ready() override;
  void SetReportTitle(std::string_view title) override { title_ = title; }
  bool BeginReport() override;
  bool WriteBytes(std::string_view bytes) override;
  bool EndReport() override;
  void AbortReport() override;
  int ErrorNumber() const override { return error_; }

  // Every byte accepted, over all reports.
  const std::string& Bytes() const { return bytes_; }
  // The title last given to the reports.
  const std::string& Title() const { return title_; }
  int ReadyTests() const { return readyTests_; }
  // The size of every write accepted or refused, over all reports.
  const std::vector<std::size_t>& WriteSizes() const { return writeSizes_; }
  int ReportsBegun() const { return begun_; }
  int ReportsEnded() const { return ended_; }
  int ReportsAborted() const { return aborted_; }
  bool InReport() const { return inReport_; }
  // A write or end while no report was begun (a misuse the tests check for).
  int WritesOutsideReport() const { return outside_; }

 private:
  std::deque<bool> readyScript_;
  bool readyAfterScript_ = true;
  bool failArmed_ = false;
  std::size_t failAfter_ = 0;
  int failError_ = 0;
  int beginError_ = 0;
  int error_ = 0;
  std::string bytes_;
  std::string title_;
  std::vector<std::size_t> writeSizes_;
  int readyTests_ = 0, begun_ = 0, ended_ = 0, aborted_ = 0, outside_ = 0;
  bool inReport_ = false;
  bool broken_ = false;  // a write failed in this report
};

}  // namespace vx
