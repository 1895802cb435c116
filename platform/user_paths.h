#pragma once

#include <QString>
#include <QStringList>

namespace slidora {

// The files the game comes with, found from the program's own folder: stages beside the program
// (a portable copy), the installed layout, or the checkout the program was built in.
struct ShippedFiles {
    QString stages;  // the shipped stages folder; empty when none is found
    QString readme;  // README.md; empty when none is found
};
ShippedFiles findShippedFiles(const QString& programFolder);
ShippedFiles shippedFiles();  // of the running program

// The player's folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they hold an absolute path,
// else ~/.config and ~/.local/share.
QString configHome();
QString dataHome();

// The settings file: the one beside the program when it exists or that folder is writable (a
// checkout, a portable copy); otherwise slidora/slidora.ini in the configuration folder, whose
// folder is created here.
QString chooseSettingsFile(const QString& besideProgram);
// The same choice, without making any folder: for reading what the game would read.
QString settingsFileFor(const QString& besideProgram);

// Where the player's stages are: the shipped folder itself when the player may write there, else
// slidora/stages in the data folder once it exists.
QString playerStagesFolder(const QString& shippedStages);

// When the player may not write the shipped folder, copies every shipped stage the player has no
// copy of yet into slidora/stages in the data folder. A file already there, whatever it is, is
// never touched: it holds a best score. Returns one line for each stage that could not be copied.
QStringList copyMissingStages(const QString& shippedStages);

// The stage to play for a path given on the command line: a shipped stage becomes the player's
// copy of it (where its best score goes); any other path stays as it is.
QString stageToPlay(const QString& path, const QString& shippedStages, const QString& playerFolder);

}  // namespace slidora
