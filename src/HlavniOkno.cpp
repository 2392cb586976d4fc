#include "HlavniOkno.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "map/MapColors.h"
#include "map/MapLoader.h"
#include "picture/RoutePicture.h"
#include "platform/Glyphs.h"
#include "platform/MessageBoxes.h"
#include "platform/TApplication.h"
#include "route/FindRoute.h"
#include "route/RouteFile.h"
#include "route/RouteTarget.h"

namespace trovanka {

TForm1* Form1 = nullptr;
QString soubormapy;
QString soubortrasy;
std::int32_t sirka = 0;
std::int32_t vyska = 0;
Pole pole;

void releaseModuleState() {
    pole = Pole();
    soubortrasy = QString();
    soubormapy = QString();
    sirka = 0;
    vyska = 0;
}

QString routeFileName(const QString& mapFileName) {
    // Characters, not UTF-16 units: a character outside the BMP counts once.
    std::u32string name = mapFileName.toStdU32String();
    if (name.size() >= 4) name.resize(name.size() - 4);
    return QString::fromStdU32String(name) + QStringLiteral("_trasa") + QStringLiteral(".txt");
}

namespace {

// The client area that the controls reach, with a margin like the one on the left and top.
constexpr int kClientWidth = 476;
constexpr int kClientHeight = 283;
constexpr int kFrameLeft = 192;
constexpr int kFrameTop = 107;

// What "Najdi cestu!" says after a load that was refused or failed, when there is no map to search.
constexpr const char* kNoMapMessage = "Mapa není načtena.";
// Added to the found message when the route file was not written: it could not be (the error box said
// why), or the user kept the file it would have replaced.
constexpr const char* kRouteNotSavedMessage = "Trasa nebyla uložena.";
// The error box of a load or a search that ran out of memory.
constexpr const char* kNoMemoryMessage = "Na tuto mapu nestačí paměť.";

// The question before a route replaces a file that holds something else.
QString replaceQuestion(const QString& routeFile) {
    return QStringLiteral("Soubor „%1“ neobsahuje trasu. Přepsat ho trasou?").arg(routeFile);
}

// Shows the out-of-memory box when `failure` is std::bad_alloc (true), else leaves it to the caller.
bool showIfOutOfMemory(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        Application->ShowException(QString::fromUtf8(kNoMemoryMessage));
        return true;
    } catch (...) {
        return false;
    }
}

// Shows `name` in `text`: the caption is cut at its panel's edge, so the tooltip shows it whole, as
// plain text on one line whatever characters the name holds.
void showName(TStaticText* text, const QString& name) {
    text->setCaption(name);
    text->setToolTip(QStringLiteral("<p style='white-space:pre'>") + name.toHtmlEscaped() +
                     QStringLiteral("</p>"));
}

// Sets `closed` once `window` is asked to close, for as long as it lives.
class CloseWatch : public QObject {
  public:
    explicit CloseWatch(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~CloseWatch() override { window_->removeEventFilter(this); }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    std::atomic<bool> closed{false};

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) closed = true;
        return false;
    }

  private:
    QWidget* window_;
};

// The operations of `inner` until `stop` is set; after that every open and read fails, so that a load
// nobody waits for any more ends at its next read.
class StoppableFiles final : public FileOps {
  public:
    StoppableFiles(FileOps& inner, const std::atomic<bool>& stop) : inner_(inner), stop_(stop) {}
    int open(const std::string& path) override { return stop_ ? -ECANCELED : inner_.open(path); }
    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        return stop_ ? -ECANCELED : inner_.read(fd, buffer, size);
    }
    void close(int fd) override { inner_.close(fd); }
    std::optional<FileIdentity> identify(int fd) override { return inner_.identify(fd); }

  private:
    FileOps& inner_;
    const std::atomic<bool>& stop_;
};

// A name as the system's file functions take it.
std::string systemName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// Shows the wait cursor while it lives, also when the work fails.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The route over the map picture, painted into the raster the window shows; the command line's pictures are
// painted by the same function.
TImage::Overlay routeOverlay(std::vector<Cell> route, int mapWidth, int mapHeight) {
    return [route = std::move(route), mapWidth, mapHeight](Canvas& shown) {
        paintRoute(shown, route, mapWidth, mapHeight);
    };
}

}  // namespace

TForm1::TForm1() : TForm(kClientWidth, kClientHeight) {
    setWindowTitle(QStringLiteral("Trovanka"));
    move(kFrameLeft, kFrameTop);
    QWidget* const window = client();
    const QString noFile = QString::fromUtf8(kNoFileYet);

    otevrit = new TOpenDialog(this);
    otevrit->Filter = QStringLiteral("Textové soubory|*.txt|Mapy|mapa*.txt");
    otevrit->FilterIndex = 2;

    itrasa = new TImage(window, 0, 0, 255, 255);

    Panel1 = new TPanel(window, 264, 8, 201, 65);
    bnacist = new TButton(Panel1, 118, 32, 75, 25, QStringLiteral("Načíst"));
    stmapa = new TStaticText(Panel1, 8, 8, noFile);

    Panel2 = new TPanel(window, 264, 80, 201, 65);
    Panel2->setFont(windowFont());
    btrasa = new TButton(Panel2, 120, 32, 75, 25, QStringLiteral("Změnit"));
    trasafile = new TStaticText(Panel2, 8, 8, noFile);

    zmenit = new TSaveDialog(this);
    zmenit->Filter = QStringLiteral("txt soubor|*.txt");
    zmenit->FilterIndex = 1;

    najdicestu = new TBitBtn(window, 320, 152, 97, 25, QStringLiteral("Najdi cestu!"), runnerGlyph());

    StaticText1 = new TStaticText(window, 264, 176, QStringLiteral("Legenda"));
    StaticText2 = new TStaticText(window, 360, 256, QStringLiteral("Mimo cestu"));
    StaticText3 = new TStaticText(window, 424, 256, QStringLiteral("Cesta"));
    StaticText3->setFont(windowFont());
    StaticText4 = new TStaticText(window, 272, 256, QStringLiteral("Bezpečná cesta"));
    StaticText5 = new TStaticText(window, 328, 240, QStringLiteral("Start"));
    StaticText6 = new TStaticText(window, 416, 240, QStringLiteral("Cíl"));

    legend = new TShape(window, 320, 184, 113, 49);

    setTabOrder(bnacist, btrasa);
    setTabOrder(btrasa, najdicestu);
    bnacist->setFocus();
    bindEvents();
}

void TForm1::bindEvents() {
    // Every binding runs its handler through the application's dispatch, which shows what fails.
    const auto run = [](auto handler) { Application->Dispatch(handler); };
    connect(bnacist, &QPushButton::clicked, this, [this, run] { run([this] { bnacistClick(bnacist); }); });
    connect(btrasa, &QPushButton::clicked, this, [this, run] { run([this] { btrasaClick(btrasa); }); });
    connect(najdicestu, &QPushButton::clicked, this,
            [this, run] { run([this] { najdicestuClick(najdicestu); }); });
    const auto bindMouseMove = [this, run](TStaticText* label,
                                           void (TForm1::*handler)(QObject*, TShiftState, int, int)) {
        connect(label, &TStaticText::mouseMoved, this,
                [this, run, label, handler](TShiftState shift, int x, int y) {
                    run([&] { (this->*handler)(label, shift, x, y); });
                });
    };
    bindMouseMove(StaticText2, &TForm1::StaticText2MouseMove);
    bindMouseMove(StaticText3, &TForm1::StaticText3MouseMove);
    bindMouseMove(StaticText4, &TForm1::StaticText4MouseMove);
    bindMouseMove(StaticText5, &TForm1::StaticText5MouseMove);
    bindMouseMove(StaticText6, &TForm1::StaticText6MouseMove);
    // The pointer over the map shows its colour in the legend. Before any picture exists every label is
    // regular already, and asking for the picture would turn the empty area white, so nothing is asked.
    connect(itrasa, &TImage::mouseMoved, this, [this, run](TShiftState shift, int x, int y) {
        run([&] {
            if (itrasa->hasCanvas()) itrasaMouseMove(itrasa, shift, x, y);
        });
    });
}

void TForm1::bnacistClick(QObject*) {
    najdicestu->setEnabled(false);
    if (!otevrit->Execute()) return;
    najdicestu->setEnabled(true);
    // The route drawn belongs to the map loaded so far; whatever this load ends in, it is no longer the
    // map's route. The picture under it stays until a new one is painted.
    itrasa->clearOverlay();
    soubormapy = otevrit->FileName;
    soubortrasy = routeFileName(otevrit->FileName);
    showName(trasafile, soubortrasy);
    showName(stmapa, otevrit->FileName);
    zobrazmapu(stmapa->caption());
}

void TForm1::zobrazmapu(const QString& FileName) {
    // A long load must not freeze the window: it runs aside while the window repaints. It paints into a
    // copy of the picture and fills sizes and a grid of its own, which the window takes over on its own
    // thread afterwards, so that nothing the window shows is touched by two threads.
    Canvas picture = itrasa->hasCanvas() ? itrasa->Canvas() : Canvas(itrasa->width(), itrasa->height());
    bool painted = false;
    std::int32_t width = sirka;
    std::int32_t height = vyska;
    Pole grid;
    const CloseWatch watch(this);
    StoppableFiles files(*fileOps, watch.closed);
    const std::string path = systemName(FileName);
    LoadResult load{};
    std::exception_ptr failure;
    {
        const WaitCursor wait;
        try {
            load = Application->RunAside([&] {
                const auto canvas = [&]() -> Canvas& {
                    painted = true;
                    return picture;
                };
                return loadMap(path, width, height, canvas, grid, files);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The window was closed during the load: the program is ending, there is no one to show anything.
    if (watch.closed) return;

    sirka = width;
    vyska = height;
    pole = std::move(grid);
    mapLoadFailed = failure || load.outcome != LoadOutcome::Painted;
    if (painted) {
        // A new painting replaces the picture under the route drawn last, also when it stopped halfway.
        itrasa->clearOverlay();
        itrasa->Canvas() = std::move(picture);
        itrasa->update();
    }
    if (failure) {
        if (showIfOutOfMemory(failure)) return;
        std::rethrow_exception(failure);
    }
    if (load.outcome == LoadOutcome::Painted) {
        itrasa->resize(load.pictureWidth, itrasa->height());
        itrasa->resize(itrasa->width(), load.pictureHeight);
    }
    if (!load.message.empty()) ShowMessage(QString::fromStdString(load.message));
}

void TForm1::btrasaClick(QObject*) {
    if (!zmenit->Execute()) return;
    soubortrasy = zmenit->FileName;
    showName(trasafile, zmenit->FileName);
}

void TForm1::najdicestuClick(QObject*) {
    RouteResult result;
    std::exception_ptr failure;
    {
        // A long search must not freeze the window: it runs aside while the window repaints.
        const WaitCursor wait;
        try {
            result = Application->RunAside([this] { return routeFinder(pole); });
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The window was closed while the search ran: the program is ending, there is no one to tell.
    if (!isVisible()) return;
    if (failure) {
        if (showIfOutOfMemory(failure)) return;
        std::rethrow_exception(failure);
    }
    switch (result.outcome) {
        case RouteOutcome::NoMap:
            // Before any load there is nothing to say; after a failed one the user must learn why
            // nothing happens.
            if (mapLoadFailed) ShowMessage(QString::fromUtf8(kNoMapMessage));
            return;
        case RouteOutcome::NoStart:
        case RouteOutcome::NoRoute:
            ShowMessage(QString::fromStdString(routeMessage(result)));
            return;
        case RouteOutcome::Found:
            break;
    }
    itrasa->setOverlay(routeOverlay(result.route, pole.sirka(), pole.vyska()));
    const QString found = QString::fromStdString(routeMessage(result));
    // Files, not names, are compared: "folder/./mapa.txt" and a link to the map are the map too.
    if (sameFile(systemName(soubortrasy), systemName(soubormapy))) {
        ShowMessage(found + QLatin1Char(' ') + QString::fromUtf8(kRouteIsMapMessage));
        return;
    }
    const QString notSaved = found + QLatin1Char(' ') + QString::fromUtf8(kRouteNotSavedMessage);
    // A file that holds something else than a route (a map, a note) is not lost without a word.
    if (routeTarget(systemName(soubortrasy)) == RouteTarget::Other &&
        !AskYesNo(replaceQuestion(soubortrasy))) {
        ShowMessage(notSaved);
        return;
    }
    try {
        writeRouteFile(systemName(soubortrasy), result.route);
    } catch (...) {
        // The error box says why; the route was still found and drawn, and the user is told so.
        Application->HandleException(std::current_exception());
        ShowMessage(notSaved);
        return;
    }
    ShowMessage(found);
}

void TForm1::StaticText5MouseMove(QObject*, TShiftState, int, int) {
    legend->setBrushColor(toQColor(clBlue));
}

void TForm1::StaticText6MouseMove(QObject*, TShiftState, int, int) {
    legend->setBrushColor(toQColor(clRed));
}

void TForm1::StaticText4MouseMove(QObject*, TShiftState, int, int) {
    legend->setBrushColor(toQColor(clLime));
}

void TForm1::StaticText2MouseMove(QObject*, TShiftState, int, int) {
    legend->setBrushColor(toQColor(clBlack));
}

void TForm1::StaticText3MouseMove(QObject*, TShiftState, int, int) {
    legend->setBrushColor(toQColor(clGreen));
}

void TForm1::itrasaMouseMove(QObject*, TShiftState, int X, int Y) {
    for (TStaticText* label : {StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, StaticText6})
        label->setBold(false);
    const TColor colour = itrasa->Canvas().pixel(X, Y);
    if (colour == clBlack)
        StaticText2->setBold(true);
    else if (colour == clRed)
        StaticText6->setBold(true);
    else if (colour == clGreen)
        StaticText3->setBold(true);
    else if (colour == clLime)
        StaticText4->setBold(true);
    else if (colour == clBlue)
        StaticText5->setBold(true);
}

}  // namespace trovanka
