#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace slidora {

// A captioned group of radio buttons chosen by item index (0 = first item).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    // An index past the last item selects the last item; a negative one the first.
    void setItemIndex(int index);
    int itemCount() const;

signals:
    // The user chose an item (mouse or keyboard); not raised by setItemIndex.
    void itemClicked(int index);

private:
    QButtonGroup* buttons_;
    bool settingIndex_ = false;
};

}  // namespace slidora
