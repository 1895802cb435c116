#include "view/play_notes.h"

#include <string>

#include "stage/texts.h"

namespace slidora {

namespace {

std::string slideLine(std::int32_t direction) {
    switch (direction) {
    case dirUp: return gameText("Screen", "ヒント：上へ滑ろう");
    case dirDown: return gameText("Screen", "ヒント：下へ滑ろう");
    case dirLeft: return gameText("Screen", "ヒント：左へ滑ろう");
    case dirRight: return gameText("Screen", "ヒント：右へ滑ろう");
    default: return {};
    }
}

}  // namespace

PlayNotes hintNotes(const Hint& hint) {
    switch (hint.kind) {
    case Hint::Kind::Move:
        // Not proven: the best game found in the time there was, which a better one may beat.
        if (!hint.proven)
            return {hint.direction,
                    {slideLine(hint.direction),
                     withArguments(hint.success ? gameText("Screen", "%1点でクリア（未証明）")
                                                : gameText("Screen", "%1点（激突・未証明）"),
                                   {std::to_string(hint.score)})}};
        if (hint.success)
            return {hint.direction,
                    {slideLine(hint.direction), withArguments(gameText("Screen", "最高 %1点でクリア"), {std::to_string(hint.score)})}};
        // The slide leads to a crush, on purpose: said as the sacrifice it is, against a clear
        // where one is still possible, so the arrow never reads as the way to the stove.
        return {hint.direction,
                {slideLine(hint.direction),
                 hint.clearScore ? withArguments(gameText("Screen", "捨て身%1＞クリア%2"),
                                                 {std::to_string(hint.score), std::to_string(*hint.clearScore)})
                                 : withArguments(gameText("Screen", "捨て身が最高 %1点"), {std::to_string(hint.score)})}};
    case Hint::Kind::NoEnd:
        return {dirWaiting, {gameText("Screen", "ヒント：どう滑っても"), gameText("Screen", "ゲームが終わらない…")}};
    case Hint::Kind::Unsettled: break;
    }
    return {dirWaiting, {gameText("Screen", "ヒント：読み切れなかった…")}};
}

PlayNotes thinkingNotes() { return {dirWaiting, {gameText("Screen", "ヒント：考え中…")}}; }

PlayNotes stoveOutOfReachNotes(bool atStart) {
    // From the start no slide is there to take back, and ReTry would only come back here.
    if (atStart) return {dirWaiting, {gameText("Screen", "クリアできないステージだ…")}};
    return {dirWaiting, {gameText("Screen", "もうストーブに届かない…"), gameText("Screen", "Ctrl+Zで戻すかReTryを")}};
}

PlayNotes sacrificeNotes(std::int32_t score) {
    return {dirWaiting,
            {gameText("Screen", "ここは激突が最高点！"),
             withArguments(gameText("Screen", "つぶれて %1点が最高"), {std::to_string(score)})}};
}

PlayNotes teachingNotes(const StageIndexEntry& stage, Language language) {
    const std::string& note = language == Language::English ? stage.noteEn : stage.noteJa;
    PlayNotes notes;
    std::size_t start = 0;
    while (start < note.size() && notes.lines.size() < 2) {
        const std::size_t bar = note.find('|', start);
        notes.lines.push_back(note.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        start = bar == std::string::npos ? note.size() : bar + 1;
    }
    return notes;
}

}  // namespace slidora
