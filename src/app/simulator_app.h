#pragma once
// The application object: creates and shows the main window.

#include <wx/app.h>

#include "link/port_name.h"

class MainWindow;

class SimulatorApp : public wxApp {
 public:
  SimulatorApp() = default;
  SimulatorApp(ComPortMap comMap, bool withSplash)
      : comMap(std::move(comMap)), withSplash(withSplash) {}

  bool OnInit() override;
  int OnExit() override;

  MainWindow* mainWindow = nullptr;
  bool resetSettings = false;

 private:
  ComPortMap comMap;
  bool withSplash = true;
};
