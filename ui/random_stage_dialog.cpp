/*
 * Builds a form for difficulty, size and seed, and turns its fields into a request when asked.
 * Each change of the seed text runs request() again, and OK is enabled only while that gives a
 * value. The items of both boxes must stay in the order of the Difficulty and StageSize values,
 * because their indexes are cast to those enums and back.
 */
#include "ui/random_stage_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <chrono>
#include <random>

#include "ui/dialog_font.h"

namespace slidora {

RandomStageDialog::RandomStageDialog(std::uint64_t freshSeed, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("ランダムステージ"));
    auto* form = new QFormLayout;
    difficultyBox = new QComboBox(this);
    difficultyBox->addItems({tr("やさしい"), tr("ふつう"), tr("むずかしい"), tr("達人")});
    difficultyBox->setCurrentIndex(static_cast<int>(Difficulty::Medium));
    sizeBox = new QComboBox(this);
    sizeBox->addItems({tr("小 (10×10)"), tr("中 (14×14)"), tr("大 (20×20)")});
    sizeBox->setCurrentIndex(static_cast<int>(StageSize::Medium));
    seedField = new QLineEdit(QString::number(freshSeed), this);
    // Twenty digits hold every 64-bit seed; request() refuses the few beyond it.
    seedField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,20}")), seedField));
    form->addRow(tr("難易度"), difficultyBox);
    form->addRow(tr("広さ"), sizeBox);
    form->addRow(tr("シード"), seedField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(seedField, &QLineEdit::textChanged, this, [this] { okButton->setEnabled(request().has_value()); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFont(dialogFont());
}

std::optional<RandomStageRequest> RandomStageDialog::request() const {
    bool ok = false;
    const qulonglong seed = seedField->text().toULongLong(&ok);
    // Reached with an empty field, or with a number past 18446744073709551615, such as twenty
    // nines, which the validator lets through.
    if (!ok) return std::nullopt;
    RandomStageRequest r;
    r.seed = seed;
    r.difficulty = static_cast<Difficulty>(difficultyBox->currentIndex());
    r.size = static_cast<StageSize>(sizeBox->currentIndex());
    return r;
}

void RandomStageDialog::choose(Difficulty difficulty, StageSize size) {
    difficultyBox->setCurrentIndex(static_cast<int>(difficulty));
    sizeBox->setCurrentIndex(static_cast<int>(size));
}

// The device's value is moved up 20 bits and mixed with the clock count by exclusive or. The
// remainder then lies between 0 and 999999999, so the seed has at most nine digits.
std::uint64_t freshRandomSeed() {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Short enough to read out and type in.
    return ((static_cast<std::uint64_t>(device()) << 20) ^ now) % 1'000'000'000u;
}

}  // namespace slidora
