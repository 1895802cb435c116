#include "ui/radio_group.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace slidora {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        layout->addWidget(button, 1);
    }
    // Toggles, not clicks: arrow keys move the choice too.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked) return;
        // Tab enters the group at its choice, however it was made; arrows move between the items.
        for (QAbstractButton* button : buttons_->buttons())
            button->setFocusPolicy(button == buttons_->button(id) ? Qt::StrongFocus : Qt::ClickFocus);
        if (!settingIndex_) emit itemClicked(id);
    });
    setItemIndex(0);
}

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

int RadioGroup::itemCount() const { return static_cast<int>(buttons_->buttons().size()); }

void RadioGroup::setItemIndex(int index) {
    if (itemCount() == 0) return;
    index = std::clamp(index, 0, itemCount() - 1);
    settingIndex_ = true;
    buttons_->button(index)->setChecked(true);
    settingIndex_ = false;
}

}  // namespace slidora
