#include "app/simulator_app.h"

#include "app/main_window.h"

bool SimulatorApp::OnInit() {
  if (!wxApp::OnInit()) return false;
  mainWindow = new MainWindow(nullptr, comMap, withSplash);
  mainWindow->Centre(wxBOTH);
  mainWindow->Show(true);
  SetTopWindow(mainWindow);
  return true;
}

int SimulatorApp::OnExit() {
  return wxApp::OnExit();
}
