#pragma once
// A main window whose COM1 is a virtual port, connected, with the test holding the port's far
// end like a device on the other side of the cable.

#include <unistd.h>

#include <filesystem>

#include "../link/test_support.h"
#include "app/app_state.h"
#include "gui_test_support.h"

inline std::string scratchPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("ezz-gui-" + name + "-" + std::to_string(getpid()));
}

class ConnectedWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    link = scratchPath("com1");
    std::string error;
    ASSERT_TRUE(ports.set(1, "pty:" + link, error)) << error;
    MainWindowTest::SetUp();
    click(window->connectButton);
    ASSERT_EQ(window->connectButton->GetLabel(), "Disconnect");
    farEnd = TestEnd::open(link);
    ASSERT_NE(farEnd, nullptr) << link;
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    appState.logEnabled = false;
    appState.logPath.clear();
  }

  // What arrives at the far end until the line has been quiet for a while.
  std::string received(std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
    return farEnd->drain(quiet);
  }

  std::string link;
  std::unique_ptr<TestEnd> farEnd;
};
