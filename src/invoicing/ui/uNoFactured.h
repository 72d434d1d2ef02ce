#pragma once

#include "common/ui/Screen.h"
#include "invoicing/UninvoicedPayments.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace invoicing {

class Services;

// The payments of a client firm not invoiced yet: the chosen ones (in the order chosen)
// are invoiced together or deleted.
class TfrmNoFactured : public common::ui::Screen
{
    Q_OBJECT

public:
    // `firmId`: the firm shown first (0: the first of the register).
    TfrmNoFactured(Services &services, common::ui::ScreenKit &kit, qint64 firmId = 0, QWidget *parent = nullptr);

public Q_SLOTS:
    void cmbSprChange();
    void TBItem1Click();
    void mnNewDogClick();
    void mnPrnDatesClick();

private:
    qint64 firmId() const;
    QList<UninvoicedPayment> chosen() const;

    Services &m_services;
    QList<FirmName> m_firms;
    QList<UninvoicedPayment> m_payments;
    QList<int> m_order; // the rows selected, in the order they were
    QComboBox *cmbSpr;
    QTableWidget *grid;
    QPushButton *TBItem1;
    QPushButton *mnNewDog;
    QPushButton *mnPrnDates;
    QPushButton *btnClose;
};

} // namespace invoicing
