/*
 * Opens the main window when the application starts and makes it the top window.
 */
#include "app/simulator_app.h"

#include "app/main_window.h"

#include <wx/filefn.h>

bool SimulatorApp::OnInit() {
  if (!wxApp::OnInit()) return false;
  mainWindow = new MainWindow(nullptr, comMap, withSplash);
  mainWindow->Centre(wxBOTH);
  // Removed before rememberSettingsIn is handed the path.
  if (resetSettings) wxRemoveFile(settingsFilePath());
  mainWindow->rememberSettingsIn(settingsFilePath());
  mainWindow->Show(true);
  SetTopWindow(mainWindow);
  return true;
}

int SimulatorApp::OnExit() {
  return wxApp::OnExit();
}
