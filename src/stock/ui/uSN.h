#pragma once

#include "common/ui/Screen.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stock {

class Delivery;

// The serial numbers of one line of a delivery, one per piece. A number is taken only
// when it is not empty, not typed before in this delivery and not on the shelf already.
class TfrmSN : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmSN(const Delivery &delivery, qint64 partId, QStringList serials, common::ui::ScreenKit &kit,
           QWidget *parent = nullptr);

    const QStringList &serials() const { return m_serials; }

public Q_SLOTS:
    void btnAddClick();
    void btnDelClick();

private:
    void refresh();

    const Delivery &m_delivery;
    qint64 m_partId;
    QStringList m_serials;
    QListWidget *lstSN;
    QLineEdit *eSN;
    QLabel *lbCount;
    QPushButton *btnAdd;
    QPushButton *btnDel;
    QPushButton *btnOk;
};

} // namespace stock
