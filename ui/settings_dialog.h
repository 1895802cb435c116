#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;
class QWidget;

namespace slidora {

class RadioGroup;

// The settings dialog. Created once; its controls keep their state between showings.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QTabWidget* SettingTab;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    RadioGroup* RadioGroup1;  // sound effects
    RadioGroup* RadioGroup2;  // BGM: there is no music, so it stays disabled
    RadioGroup* RadioGroup3;  // joystick
    RadioGroup* RadioGroup4;  // vibration: only with the joystick
    QPushButton* BitBtn1;     // OK
    QPushButton* BitBtn2;     // キャンセル

public slots:
    // Vibration can only be chosen together with the joystick.
    void RadioGroup3Click();
};

}  // namespace slidora
