// What the window tests share: the program's start under an offscreen display and a silent sound
// driver, and answering the message boxes a command opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QString>
#include <QTimer>

namespace slidora::test {

// The text of the message box answerNextMessageBox closed last.
inline QString lastMessage;

// Closes whatever message box opens next, and keeps its text.
inline void answerNextMessageBox() {
    lastMessage.clear();
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            lastMessage = box->text();
            box->accept();
        }
    });
}

// The body of a window test's main: offscreen and silent unless told otherwise, the player's
// folders in Qt's test locations.
inline int runWindowTests(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace slidora::test
