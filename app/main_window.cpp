#include "app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "platform/app_info.h"
#include "platform/back_surface.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/picture_list.h"
#include "platform/sound.h"
#include "platform/surface_widget.h"
#include "platform/user_paths.h"
#include "ui/about_box.h"
#include "ui/input_switches.h"
#include "ui/readme_window.h"
#include "ui/settings.h"
#include "ui/settings_dialog.h"
#include "view/frames.h"
#include "view/screen_host.h"

namespace slidora {

// The settings switch the joystick through this.
class JoystickSwitches : public InputSwitches {
public:
    explicit JoystickSwitches(Joystick& joystick) : joystick_(joystick) {}
    void setJoystickEnabled(bool enabled) override { joystick_.setJoystickEnabled(enabled); }
    void setForceFeedback(bool enabled) override { joystick_.setForceFeedback(enabled); }

private:
    Joystick& joystick_;
};

namespace {

std::unique_ptr<BackSurface> makeSurface() {
    PictureList pictures;
    QString error;
    if (!pictures.load(QStringLiteral(":/pictures"), &error))
        qWarning("The Slidora: pictures could not be loaded: %s", qPrintable(error));
    return std::make_unique<BackSurface>(std::move(pictures));
}

double screenRefreshRate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->refreshRate() : 60.0;
}

}  // namespace

TForm1::TForm1(Clock& clock, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent),
      clock_(clock),
      pacer_(clock, screenRefreshRate()),
      surface_(makeSurface()),
      DXWaveList1(std::make_unique<WaveList>()),
      joystick_(std::make_unique<Joystick>()),
      switches_(std::make_unique<JoystickSwitches>(*joystick_)),
      host_(std::make_unique<ScreenHost>(*surface_, *DXWaveList1, *joystick_)),
      game_(*host_) {
    setWindowTitle(QStringLiteral("The Slidora ver.") + QLatin1String(kVersion));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // Fixed size: a minimise button and the system menu, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    DXDraw1 = new SurfaceWidget(surface_->image(), this);
    setCentralWidget(DXDraw1);
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    surface_->setPresenter([this](const QImage&) {
        pacer_.waitForRefresh();
        DXDraw1->showNow();
    });
    DXDraw1->OnFirstShow = [this] { DXDraw1Initialize(); };

    host_->attach(game_);
    host_->onEndGame = [this] { endGame(); };
    host_->onPause = [this](int ms) { clock_.sleepFor(std::chrono::milliseconds(ms)); };
    host_->onError = [this](const std::string& message) { showError(this, QString::fromStdString(message)); };

    keyboard_ = new Keyboard(this);
    DXTimer1.OnTimer = [this] { DXTimer1Timer(); };
    DXTimer2.OnTimer = [this] { DXTimer2Timer(); };
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) DXTimer1Activate();
    });

    // FormCreate: the colour tables come with the surface; the state starts paused on an all-floor
    // board. The side windows are made once and only ever shown modally.
    surface_->applyColourTable();
    Form2 = new TForm2(this);
    AboutBox = new TAboutBox(this);
    readme = new Treadme(this);
    settings_ = std::make_unique<SettingsController>(game_.s, *Form2, switches_.get(), settingsPath);
    openFolder_ = stagesFolder();
}

TForm1::~TForm1() { DXDraw1Finalize(); }

void TForm1::buildMenu() {
    auto item = [this](QMenu* menu, const QString& caption, void (TForm1::*handler)(), bool enabled) {
        QAction* action = menu->addAction(caption);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* File1 = menuBar()->addMenu(QStringLiteral("ゲーム(&G)"));
    N6 = item(File1, QStringLiteral("GameStart(&G)"), &TForm1::N6Click, true);
    StageList1 = item(File1, QStringLiteral("ステージ選択(&L)"), &TForm1::StageList1Click, true);
    StageList1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(N6, &QAction::changed, StageList1, [this] { StageList1->setEnabled(N6->isEnabled()); });
    ReTryR1 = item(File1, QStringLiteral("ReTry(&R)"), &TForm1::ReTryR1Click, false);
    N4 = item(File1, QStringLiteral("Pause(&P)"), &TForm1::N4Click, false);
    Con1 = item(File1, QStringLiteral("Continue(&C)"), &TForm1::Con1Click, false);
    File1->addSeparator();
    X1 = item(File1, QStringLiteral("Exit(&X)"), &TForm1::X1Click, true);
    QMenu* N1 = menuBar()->addMenu(QStringLiteral("設定(&S)"));
    N3 = item(N1, QStringLiteral("ゲーム全般の設定(&S)"), &TForm1::N3Click, true);
    QMenu* N2 = menuBar()->addMenu(QStringLiteral("その他(&O)"));
    Readmem1 = item(N2, QStringLiteral("Readme(&R)"), &TForm1::Readmem1Click, true);
    About1 = item(N2, QStringLiteral("バージョン情報(&V)"), &TForm1::About1Click, true);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        const QRect frame = frameGeometry();
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void TForm1::DXDraw1Initialize() {
    surface_->setReady(true);
    DXTimer1.setEnabled(true);
}

void TForm1::DXDraw1Finalize() {
    surface_->setReady(false);
    DXTimer1.setEnabled(false);
}

void TForm1::DXTimer1Activate() {
    GameState& s = game_.s;
    if (s.StageLoaded == 0) {
        version_ = settings_->load();
        if (!surface_->ready()) return;
        drawTitle(*surface_, version_.toStdString());
        surface_->present();
    }
    if (s.Paused == 0 && s.GoalReached != 1 && s.Crushed != 1 && surface_->ready()) {
        composeActivationRedraw(*surface_, game_);
        if (s.EndPhase < 2) surface_->present();
    }
    if (!startupStage_.isEmpty()) {
        const QString path = std::exchange(startupStage_, QString());
        QTimer::singleShot(0, this, [this, path] { StartStage(path); });
    }
}

void TForm1::X1Click() {
    quitting_ = true;
    DXTimer1.setEnabled(false);
    DXTimer2.setEnabled(false);
    QCoreApplication::exit(0);
}

void TForm1::N3Click() { settings_->N3Click(); }
void TForm1::Readmem1Click() { readme->exec(); }
void TForm1::About1Click() { AboutBox->exec(); }

QString TForm1::stagesFolder() {
    const QString folder = playerStagesFolder(shippedFiles().stages);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace slidora
