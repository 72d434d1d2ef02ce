#pragma once

#include "common/ui/Screen.h"
#include "orders/OrderClosing.h"
#include "orders/OrderWorksheet.h"
#include "orders/Reception.h"

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace common::ui { class MoneyEdit; }

namespace orders {

class Services;

// What the order screen needs of other areas.
struct ReportHooks
{
    // Today's exchange rates, asking for them when the day has none; empty when the user
    // does not give them (the step that needed them then writes nothing).
    std::function<std::optional<store::DayRates>()> ratesOfDay;
    // The warranty-refusal protocol of an order, opened beside the order screen; the
    // question about it is asked only where there is one.
    std::function<void(qint64 order)> refusalProtocol;
};

// The work and parts of one repair order: the technician's work lines, the parts taken
// from stock, the technician, the warranty, the fee, the discount and the total. Every
// change of a line is written at once with the order's sums. In mode Parts only parts
// are issued and returned; in mode Report everything; in mode Payment only the fee, the
// total and the discount are open.
class TfrmOtchet : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmOtchet(Services &services, common::ui::ScreenKit &kit, qint64 number, SheetMode mode, ReportHooks hooks = {},
               QWidget *parent = nullptr);
    ~TfrmOtchet() override;

    // Reads the order and prices it for the mode, asking for the day's rates first
    // where needed; false when the screen should not open (no order, rates refused).
    bool prepare();

    const Worksheet &sheet() const { return m_sheet; }

public Q_SLOTS:
    void reject() override;
    void addWorkOpClick();
    void delWorkClick();
    void btnAddPartClick();
    void btnDelPartClick();
    void btnProtSNClick(); // the serial-change protocol of the order
    void cmbClerksChange(int index);
    void cmbWarChange(int index);
    void cmbStateChange(int index);
    void eTaksaChange();
    void eOtstChange();
    void eSumaChange();
    void lbSolderedClick();
    void btnReadyClick();
    void btnPayClick();
    void btnExitClick();

private:
    void buildForm();
    void fillTechnicians();
    void setMode();
    void showSheet(const Worksheet &sheet);
    void showFigures();
    bool ratesFor(qint64 partId = 0);
    // Sets the screen up for the mode of its context, with the order as stored.
    bool openSheet();
    ClosingFigures typedFigures() const;
    // The report or the payment, with the user's answers to its questions; true when it
    // was written.
    bool closingStep(const std::function<core::Result<void>(const core::Answers &)> &step);
    // Runs a change of the worksheet and shows its outcome; false when it was refused.
    bool change(const std::function<core::Result<Worksheet>()> &call);
    bool partButtonsShown() const;
    qint64 currentLine(QTableWidget *grid) const;

    Services &m_services;
    ReportHooks m_hooks;
    SheetContext m_context;
    Worksheet m_sheet;
    OrderFigures m_figures; // as the user types them
    QString m_guarantor;    // the guarantor the order had when it opened
    QList<Technician> m_technicians;
    bool m_ratesKnown = false;
    bool m_filling = false;
    bool m_serialIssued = false; // a serialised part was built in on this screen

    QWidget *pInfo;
    QLabel *lbOrder, *lbClient, *lbDevice, *lbSerial;
    QLineEdit *dbSoldered;
    QPushButton *lbSoldered;
    QComboBox *cmbClerks, *cmbWar, *cmbState, *cmbRepCode, *cmbWarCode, *cmbPay;
    QLabel *lbRepCode, *lbWarCode;
    QGroupBox *pnWork, *pnParts;
    QTableWidget *porTrud, *porParts;
    QPushButton *addWorkOp, *delWork, *btnAddPart, *btnDelPart, *btnProtSN;
    QLabel *pnMsg, *lbOuter, *eDiscParts, *eDiscJobs;
    common::ui::MoneyEdit *eParts, *eTrudClient, *eTrudClerk, *eTaksa, *eOuter, *eOtst, *eSuma;
    QPushButton *btnReady, *btnPay, *btnExit;
};

} // namespace orders
