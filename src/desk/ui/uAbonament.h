/*
 * Declares the contracts screen, which keeps the loaded contracts, visits and instalments in three
 * lists that are shown through three item models and their table views. Private helpers pick the
 * current contract, show it and its visit state, and show the screen again for a given number.
 * Buttons whose names start with mn or btn are the screen's commands, each with its own slot.
 */
#pragma once

#include "common/ui/Screen.h"
#include "desk/Contracts.h"
#include "desk/ui/uNewDog.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace desk {

class Services;

// The contracts desk: the contracts with their visits and instalments; new, changed and
// annulled contracts, visits recorded as done, and the monthly payments.
class TfrmAbonament : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmAbonament(Services &services, common::ui::ScreenKit &kit, TfrmNewDog::OpenFirms openFirms,
                  QWidget *parent = nullptr);

public Q_SLOTS:
    void btnSprClick();
    void mnNewDogClick();
    void mnChangeClick();
    void mnCloseClick();
    void mnVisitClick();
    void mnPayClick();
    void btnPayClick();
    void mnPrnGridClick();
    void mnPrnDatesClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<Contract> currentContract() const;
    void showContract();
    void showVisitState();
    void reshow(qint64 number);

    Services &m_services;
    // Passed on to the new-contract form built by TfrmNewDog.
    TfrmNewDog::OpenFirms m_openFirms;
    QList<Contract> m_contracts;
    QList<Visit> m_visits;
    QList<Instalment> m_instalments;
    QComboBox *cmbSpr;
    QPushButton *btnSpr, *mnNewDog, *mnChange, *mnClose, *mnVisit, *mnPay, *btnPay, *mnPrnGrid, *mnPrnDates;
    // Row models for gridDog, gridDates and gridPay, in that order.
    QStandardItemModel *m_contractRows, *m_visitRows, *m_payRows;
    QTableView *gridDog, *gridDates, *gridPay;
    // Group box that holds the instalment grid and the pay button.
    QGroupBox *pnPay;
};

} // namespace desk
