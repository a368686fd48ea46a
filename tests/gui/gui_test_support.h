#pragma once
// What every GUI test needs: a window to drive, a way to let the toolkit run, and a record of
// the modal boxes the code under test showed (each answered by the testing hooks).

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"

// One modal box as the code showed it.
struct ShownBox {
  std::string kind;  // "message", "file" or the dialog's class name
  std::string message;
  std::string caption;
  long style = 0;
};

// Every box shown since the last clearShownBoxes(), in order.
std::vector<ShownBox>& shownBoxes();
void clearShownBoxes();
std::vector<std::string> shownMessages();

// Every byte of a file (empty when it cannot be read).
std::string fileBytes(const std::string& path);

// Lets the toolkit run (events, timers, idle) for the given time.
void pumpEvents(std::chrono::milliseconds duration);
// Every byte of a file (empty when it cannot be read).
std::string fileBytes(const std::string& path);

// Lets the toolkit run until done() is true or the time is up; returns done().
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The longest time the last pumpUntil's event loop could not turn.
std::chrono::milliseconds longestGapOfLastPump();

// Control events as the toolkit raises them for a user's click.
void click(wxButton* button);
void select(wxRadioButton* option);
void setTicked(wxCheckBox* box, bool ticked);
void choose(wxChoice* choice, const wxString& item);

// The sentence selection dialog the window opened last and has not closed, or null.
class SentenceSelectionDialog;
SentenceSelectionDialog* openSelectionDialog(MainWindow* window);

// Destroys the top-level windows other than the ones given (splash and About windows).
void destroyOtherTopLevels(const std::vector<wxWindow*>& keep);

// A fresh main window (no splash), shown, for each test; destroyed afterwards.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  MainWindow* window = nullptr;
  ComPortMap ports;  // set before SetUp to point COM1 elsewhere
};
