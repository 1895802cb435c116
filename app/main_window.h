#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

#include "game/game.h"
#include "platform/clock.h"
#include "platform/frame_timer.h"

class QAction;

namespace slidora {

class BackSurface;
class SurfaceWidget;
class ScreenHost;
class WaveList;
class Joystick;
class Keyboard;
class TForm2;
class TAboutBox;
class Treadme;
class SettingsController;
class JoystickSwitches;

// The main window: owns every game component and the game itself.
// Handlers keep the names the game has always used for them.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // clock: the game's time source (tests pass their own); settingsPath: the settings file.
    TForm1(Clock& clock, const QString& settingsPath, QWidget* parent = nullptr);
    ~TForm1() override;

    // A stage to start once the window is up, as if chosen in the open-file dialog.
    void setStartupStage(const QString& path) { startupStage_ = path; }

    GameState& state() { return game_.s; }
    BackSurface& surface() { return *surface_; }

    // Menu items, by their designer names.
    QAction *N6 = nullptr, *ReTryR1 = nullptr, *N4 = nullptr, *Con1 = nullptr, *X1 = nullptr;
    QAction *N3 = nullptr, *Readmem1 = nullptr, *About1 = nullptr;
    QAction* StageList1 = nullptr;  // "ステージ選択": offered whenever GameStart is

    FrameTimer DXTimer1;  // frame timer: draws the play frame, hands over to the input timer
    FrameTimer DXTimer2;  // input timer: polls for a direction, then runs the slide

    // Menu commands.
    void N6Click();
    void StageList1Click();
    void ReTryR1Click();
    void N4Click();
    void Con1Click();
    void X1Click();
    void N3Click();
    void Readmem1Click();
    void About1Click();

    // Timer ticks and the activation of the application.
    void DXTimer1Timer();
    void DXTimer2Timer();
    void DXTimer1Activate();

    // GameStart once the dialog has returned a file.
    void StartStage(const QString& path);

    // Where the open-file dialog first looks: the player's stages.
    static QString stagesFolder();


private:
    void buildMenu();
    void DXDraw1Initialize();
    void DXDraw1Finalize();
    void Delay(int milliseconds);
    bool beginGame();
    void endGame();
    void showEvent(QShowEvent* event) override;

    Clock& clock_;
    FramePacer pacer_;
    QString startupStage_;
    QString OpenDialog1FileName;  // the current stage file: ReTry reads it, the settlements write it
    QString openFolder_;
    QString version_ = QStringLiteral("3");
    bool quitting_ = false;
    bool centred_ = false;

    std::unique_ptr<BackSurface> surface_;
    std::unique_ptr<WaveList> DXWaveList1;
    std::unique_ptr<Joystick> joystick_;
    std::unique_ptr<JoystickSwitches> switches_;
    std::unique_ptr<ScreenHost> host_;
    Game game_;
    SurfaceWidget* DXDraw1 = nullptr;
    Keyboard* keyboard_ = nullptr;
    TForm2* Form2 = nullptr;
    TAboutBox* AboutBox = nullptr;
    Treadme* readme = nullptr;
    std::unique_ptr<SettingsController> settings_;
};

}  // namespace slidora
