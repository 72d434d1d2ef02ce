#pragma once

#include "common/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace desk {

class Services;

// A visit recorded as done: by which clerk, with a note. Records it on OK.
class TfrmVisit : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmVisit(Services &services, common::ui::ScreenKit &kit, qint64 visitId, QWidget *parent = nullptr);

public Q_SLOTS:
    void BitBtn1Click();

private:
    Services &m_services;
    qint64 m_visit;
    QComboBox *cmbClerk;
    QLineEdit *eNote;
    QPushButton *BitBtn1, *BitBtn2;
};

} // namespace desk
