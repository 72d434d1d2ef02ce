#pragma once

#include "common/ui/Screen.h"
#include "invoicing/Invoices.h"

class QDateEdit;
class QPushButton;
class QTreeWidget;

namespace invoicing {

class Services;

// The register of invoices: those of a period with their lines; a valid invoice printed
// again as stored, a recent one annulled, the list printed.
class TfmSprFact : public common::ui::Screen
{
    Q_OBJECT

public:
    TfmSprFact(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnRefreshClick();
    void Button1Click();
    void BitBtn3Click();
    void btnPrnClick();

private:
    void datesChanged(bool untilChanged);
    void currentChanged();
    const RegisteredInvoice *current() const;
    void focusNumber(const QString &number);

    Services &m_services;
    QList<RegisteredInvoice> m_invoices;
    QDateEdit *frDate;
    QDateEdit *toDate;
    QPushButton *btnRefresh;
    QTreeWidget *mView;
    QPushButton *Button1;
    QPushButton *BitBtn3;
    QPushButton *btnPrn;
    QPushButton *btnExpand;
    QPushButton *btnCollapse;
    QPushButton *BitBtn1;
};

} // namespace invoicing
