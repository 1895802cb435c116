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

// Where a game keeps the player's own files, decided by where it runs from and never by whether
// it may write there (root may write anywhere):
//  - Portable: the folder holds the marker file the player made (kPortableMarker): settings beside
//    the program, and the stages beside it are the player's own;
//  - Checkout: run from a build tree: settings beside the program, the player's copies of the
//    shipped stages in kCheckoutStagesFolder beside them, so the checkout's files stay as committed;
//  - Installed: anything else, root included: everything in the player's XDG folders.
enum class GameKind { Installed, Checkout, Portable };
inline constexpr char kPortableMarker[] = "slidora-portable";
inline constexpr char kCheckoutStagesFolder[] = "slidora-stages";
GameKind gameKindOf(const QString& programFolder);

// The player's folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they hold an absolute path,
// else ~/.config and ~/.local/share.
QString configHome();
QString dataHome();

// The settings file, for besideProgram, the settings path beside a program: that path itself for
// a checkout or a portable copy, else slidora/slidora.ini in the configuration folder, whose folder
// chooseSettingsFile creates.
QString chooseSettingsFile(const QString& besideProgram);
// The same choice, without making any folder: for reading what the game would read.
QString settingsFileFor(const QString& besideProgram);

// Where the player's stages, best scores and replays belong, for a program in programFolder.
QString ownStagesFolderFor(const QString& programFolder, const QString& shippedStages);
// The folder the game shows and plays: that one, or, when it is not there (it could not be made),
// the shipped stages of a checkout, or an installed game's when nobody can write them anyway.
QString playerStagesFolderFor(const QString& programFolder, const QString& shippedStages);
QString playerStagesFolder(const QString& shippedStages);  // of the running program

// Brings the player's copies up to date with the shipped set, at each start: the set is what the
// shipped index names (every shipped stage when there is no index). A stage the player has no
// copy of is copied; a copy whose shipped board is unchanged since the last start is the player's,
// with its best score and replay, whatever it holds; a copy of a board the new set changed is moved
// aside (NAME.old.ST2, with its replay) and stays playable, and the new board takes its place.
// Anything that is not a regular file is never touched. The player's index follows the shipped one.
// Does nothing when the two folders are one. Returns one line for each thing that could not be done.
QStringList updatePlayerStages(const QString& shippedStages, const QString& playerStages);

// The stage to play for a path given on the command line: a shipped stage becomes the player's
// copy of it (where its best score goes); any other path stays as it is.
QString stageToPlay(const QString& path, const QString& shippedStages, const QString& playerFolder);

// The folder whose stage files are played for a stage folder the player opened: the player's
// copies for the shipped set (as stageToPlay does for a file); for any other folder nobody may write
// in (a pack on read-only media), copies in the player's own "slidora-packs" folder, kept up to date
// as the shipped set's copies are (updatePlayerStages; stages its index leaves out are copied once),
// so best scores land there and never in the folder; otherwise the folder itself. problems receives what could not be copied; the folder itself
// is given when no copy could be made at all.
QString playableFolder(const QString& folder, const QString& shippedStages, const QString& playerStages,
                       QStringList* problems = nullptr);
// The stage file to play for a stage file: the same file in playableFolder of its folder, when there
// is one; else the file itself.
QString playableStage(const QString& path, const QString& shippedStages, const QString& playerStages,
                      QStringList* problems = nullptr);

}  // namespace slidora
