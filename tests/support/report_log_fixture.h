// Test fixture: a fresh report log per test, its lines, and the fatal flag reset around it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/report_log.h"

// Lines of a text file read in text mode ("" lines kept); empty when it cannot be read.
inline std::vector<std::string> ReadTextLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class ReportLogTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
    ASSERT_EQ(1, ReportLogCreate(kLogPath));
  }
  void TearDown() override { g_bFatal = 0; }

  std::vector<std::string> LogLines() const { return ReadTextLines(kLogPath); }

  static constexpr const char* kLogPath = "test_report.txt";
};
