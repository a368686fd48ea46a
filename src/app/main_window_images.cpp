// The embedded pictures (registered once as memory files with their resource text) and the
// start-up splash.

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/splash.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <thread>

#include "app/main_window.h"
#include "zerivoimage.h"

void MainWindow::initImageResources() {
  // The files stay registered for the whole run; a later window finds them there.
  static bool registered = false;
  if (registered) return;
  registered = true;

  wxMemoryFSHandler::AddFile("XRC_resource/dummy_file", wxString("dummy one"));
  wxFileSystem fileSystem;
  wxFSFile* probe = fileSystem.OpenFile("memory:XRC_resource/dummy_file");
  wxMemoryFSHandler::RemoveFile("XRC_resource/dummy_file");
  if (probe == nullptr)
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
  else
    delete probe;

  wxMemoryFSHandler::AddFile("XRC_resource/zerivoimage$vexalogo.gif", vexalogoGif,
                             vexalogoGifLength);
  wxMemoryFSHandler::AddFile("XRC_resource/zerivoimage$gpssplash.gif", gpssplashGif,
                             gpssplashGifLength);
  wxMemoryFSHandler::AddFile("XRC_resource/zerivoimage$._img.xrc", imageResourceXrc,
                             imageResourceXrcLength);
  wxXmlResource::Get()->Load("memory:XRC_resource/zerivoimage$._img.xrc");
}

void MainWindow::showSplash() {
  const wxBitmap picture = wxXmlResource::Get()->LoadBitmap("CZERIvoView::gpssplash");
  new wxSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 5000, nullptr, wxID_ANY,
                     wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  // Keep the splash painted during the pause: a single pass of the event loop does not get a
  // freshly mapped window drawn on every desktop.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
