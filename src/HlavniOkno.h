// The main window: the class TForm1 with its controls, their event bindings and the handlers of the Load,
// Change and Find path commands and of the legend, and the module state that lives for the whole run.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "map/Pole.h"
#include "platform/TButton.h"
#include "platform/TFileDialog.h"
#include "platform/TForm.h"
#include "platform/TImage.h"
#include "platform/TPanel.h"
#include "platform/TShape.h"
#include "platform/TShiftState.h"
#include "platform/TStaticText.h"
#include "platform/TextFile.h"
#include "route/FindRoute.h"

namespace trovanka {

// The caption of both name texts until a name is known.
inline constexpr const char* kNoFileYet = "Zatím nebyl načten žádný soubor";

// The route file that belongs to a map file: its last four characters dropped, then "_trasa.txt" added.
QString routeFileName(const QString& mapFileName);

class TForm1 : public TForm {
  public:
    // The window with every control of its layout and every event binding; not shown yet.
    TForm1();

    TOpenDialog* otevrit;
    TImage* itrasa;
    TPanel* Panel1;
    TButton* bnacist;
    TStaticText* stmapa;
    TPanel* Panel2;
    TButton* btrasa;
    TSaveDialog* zmenit;
    TBitBtn* najdicestu;
    TStaticText* trasafile;
    TStaticText* StaticText1;
    TStaticText* StaticText2;
    TStaticText* StaticText3;
    TStaticText* StaticText4;
    TStaticText* StaticText5;
    TStaticText* StaticText6;
    TShape* legend;

    // The file operations the map file is read through; tests put failing ones here. They are used on
    // the thread the load runs on.
    FileOps* fileOps = &posixFileOps();
    // The search of "Najdi cestu!", used on the thread the search runs on; tests put slow or failing
    // ones here.
    std::function<RouteResult(const Pole&)> routeFinder = findRoute;
    // True after a load that was refused or failed, until a map loads.
    bool mapLoadFailed = false;

    // Load: choose a map file, show its name and its route file's name, take the route drawn last off
    // the picture, load and paint the map.
    void bnacistClick(QObject* Sender);
    // Reads, measures and paints the map file FileName aside from the window, which repaints meanwhile
    // and shows the wait cursor; shows the loader's message, if any, and the out-of-memory box when the
    // map does not fit in memory. Returns at once, showing nothing, when the window is closed during the
    // load.
    void zobrazmapu(const QString& FileName);
    // Change: choose another route file name and show it.
    void btrasaClick(QObject* Sender);
    // Find path: search the loaded map, draw the route over the picture, write it to the route file and
    // say what happened; after a failed load, say that no map is loaded. A route file that holds
    // something else than a route is replaced only when the user says so.
    void najdicestuClick(QObject* Sender);
    // Each paints the legend's swatch in its label's colour.
    void StaticText5MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void StaticText6MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void StaticText4MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void StaticText2MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void StaticText3MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    // Makes bold the legend label of the colour at picture pixel (X, Y), all others regular.
    void itrasaMouseMove(QObject* Sender, TShiftState Shift, int X, int Y);

  private:
    void bindEvents();
};

// The one window, set when it is created.
extern TForm1* Form1;

// The module state.
extern QString soubormapy;
extern QString soubortrasy;
extern std::int32_t sirka;
extern std::int32_t vyska;
extern Pole pole;

// Releases pole, soubortrasy and soubormapy, in that order, and sets sirka and vyska back to 0: the
// module holds its start values again.
void releaseModuleState();

}  // namespace trovanka
