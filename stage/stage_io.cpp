/*
 * Loads a stage from its file and puts a new best score into that file. Loading reads the bytes up
 * to the size limit, hands them to parseStage and puts the path before the reason if either step
 * fails. Saving checks the stage as loaded, then the file as it is now, then the score in it, and
 * replaces the content only when all three let it through.
 */
#include "stage/safe_file.h"
#include "stage/stage_file.h"
#include "stage/texts.h"

namespace slidora {

namespace {

// A plain flag without a lock: set it before another thread can be reading a stage.
bool standardInputAccepted = false;

std::optional<std::string> readStageBytes(const std::string& path, std::string* reason, ReadProblem* problem) {
    if (standardInputAccepted && namesStandardInputStream(path))
        return readStandardInput(kMaxStageFileBytes, reason, problem);
    return readRegularFile(path, kMaxStageFileBytes, reason, problem);
}

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return withArguments(gameText("Files", "%1 に書き込めません\n%2"), {path, reason});
}

}  // namespace

void acceptStandardInputStages(bool accept) { standardInputAccepted = accept; }

std::optional<StageData> readStageFile(const std::string& path, std::string* error) {
    std::string reason;
    ReadProblem problem = ReadProblem::None;
    const auto bytes = readStageBytes(path, &reason, &problem);
    if (!bytes) {
        // The reason is replaced here, as a file over 1048576 bytes is reported as no stage rather
        // than as a read error.
        if (problem == ReadProblem::TooLarge)
            reason = withArguments(gameText("Files", "ステージではありません: ファイルが %1 バイトを超えています"),
                                   {std::to_string(kMaxStageFileBytes)});
        if (error) *error = path + ": " + reason;
        return std::nullopt;
    }
    auto stage = parseStage(*bytes, &reason);
    if (!stage && error) *error = path + ": " + reason;
    return stage;
}

StageSaveResult saveBestScore(const std::string& path, const StageData& loaded, std::int32_t bestScore) {
    if (!loaded.writeBackProblem.empty())
        return {StageSave::LeftAlone,
                withArguments(gameText("Files", "%1 はゲームが書くステージファイルの形ではないため、ベストスコアを"
                                                "記録しませんでした。ファイルはそのままです。"),
                              {path})};
    // Read again: another program, or another copy of the game, may have written it since it was loaded.
    std::string reason;
    // Reads only a regular file, even when stages are accepted from standard input: a pipe that
    // was read once cannot be read again.
    const auto now = readRegularFile(path, kMaxStageFileBytes, &reason);
    if (!now) return {StageSave::Failed, cannotWrite(path, reason)};
    if (!whyNotWrittenBack(*now, loaded).empty())
        return {StageSave::LeftAlone,
                withArguments(gameText("Files", "%1 はプレイ中にほかで書き換えられたため、ベストスコアを記録しません"
                                                "でした。ファイルはそのままです。"),
                              {path})};
    const auto current = parseStage(*now);
    // An equal score is kept too: with 500 in the file, 500 writes nothing and 501 goes on. A
    // stage never finished holds -1, so even 0 is written.
    if (current && current->bestScore >= bestScore) return {StageSave::KeptBetter, {}};
    if (!replaceFileContent(path, formatStage(loaded, bestScore), &reason))
        return {StageSave::Failed, cannotWrite(path, reason)};
    return {StageSave::Written, {}};
}

}  // namespace slidora
