#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

#include "generate/random_stage.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace slidora {

// "ランダムステージ": the difficulty, the size and the seed of a stage to make. The seed comes
// filled in with a fresh one; a seed a friend shared can be typed over it.
class RandomStageDialog : public QDialog {
    Q_OBJECT
public:
    explicit RandomStageDialog(std::uint64_t freshSeed, QWidget* parent = nullptr);

    // What the fields ask for; nullopt while the seed is no whole number (OK is off then).
    std::optional<RandomStageRequest> request() const;
    // The choices a dialog opened before held, kept for the next one.
    void choose(Difficulty difficulty, StageSize size);

    QComboBox* difficultyBox = nullptr;
    QComboBox* sizeBox = nullptr;
    QLineEdit* seedField = nullptr;
    QPushButton* okButton = nullptr;
};

// A seed nobody chose: the clock and the system's randomness mixed. Only a new seed comes from
// here; the stage itself depends on the seed alone.
std::uint64_t freshRandomSeed();

}  // namespace slidora
