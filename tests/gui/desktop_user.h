#pragma once
// A person at the keyboard of the virtual display, for what lives in the toolkit itself (native
// boxes and file choosers the testing hooks cannot reach): an xdotool script that runs beside the
// test while the window waits in a modal box. The script is cut off after its time limit, so a
// box that never appears or never closes cannot hang the test run.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class DesktopUser {
 public:
  // Starts the script at once. Besides $PID (this process), it may use:
  //   window_named TITLE        waits for this process's visible window with that title, prints
  //                             its id;
  //   new_window TITLE...       waits for a visible window of this process whose title is none
  //                             of the given ones (an empty title included), prints its id;
  //   press WINDOW KEY...       gives WINDOW the keyboard and presses the keys;
  //   type_into WINDOW TEXT     gives WINDOW the keyboard and types TEXT;
  //   closed WINDOW             waits for WINDOW to go; one that stays ends this process (a
  //                             modal box left open would hold the test for good).
  explicit DesktopUser(const std::string& script,
                       std::chrono::seconds limit = std::chrono::seconds(30));
  ~DesktopUser();
  DesktopUser(const DesktopUser&) = delete;
  DesktopUser& operator=(const DesktopUser&) = delete;

  // Whether the script has ended (the toolkit must keep running until then: a box closed by the
  // user leaves the screen only when the event loop turns).
  bool ended() const { return scriptEnded; }
  // Waits for the script's end and returns what it printed.
  std::string finish();
  bool succeeded() const { return status == 0; }
  // What the script's commands said on their error output (for a failure's message).
  const std::string& complaints() const { return complained; }

 private:
  std::string folder;
  std::string printed;
  std::string complained;
  int status = -1;
  std::atomic<bool> scriptEnded{false};
  std::thread runner;
};
