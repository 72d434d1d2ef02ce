#pragma once

#include "common/ui/Screen.h"
#include "desk/RefusalProtocols.h"

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace common::ui { class OptionalDate; }

namespace desk {

class RefusalModel;
class Services;

// The register of refused warranties: the orders with a refusal protocol searched, a
// protocol written for an order in the state "warranty refused" and printed, reprinted,
// the list printed. Opened for one order just reported so, it writes that order's
// protocol and closes.
class TfrmRejectWars : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmRejectWars(Services &services, common::ui::ScreenKit &kit, std::optional<qint64> order = std::nullopt,
                   QWidget *parent = nullptr);

public Q_SLOTS:
    void reject() override;
    void BitBtn1Click(); // open the search panel
    void BitBtn5Click(); // search
    void BitBtn2Click(); // add a protocol
    void ePorExit();     // the order number typed
    void btnOkClick();   // store and print
    void btnExitClick(); // give the protocol up
    void BitBtn3Click(); // reprint
    void BitBtn4Click(); // print the list

protected:
    void showEvent(QShowEvent *event) override;

private:
    RefusalCriterion criterion() const;
    void criterionChanged();
    void currentChanged();
    void reasonsChanged();
    void endAdding();
    void print(qint64 order, const QString &reasons);

    RefusalProtocols &m_refusals;
    std::optional<qint64> m_fixedOrder;
    bool m_opened = false;
    RefusalModel *m_model;
    QString m_heading;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *btnClose;
    QLabel *StaticText1;
    QFrame *pSearch;
    QList<QRadioButton *> m_criteria; // rb0 … rb5
    QLineEdit *eSearch;
    QCheckBox *chkPeriod;
    common::ui::OptionalDate *date1, *date2;
    QPushButton *BitBtn5;
    QTableView *grid;
    QPlainTextEdit *memoReason;
    QFrame *pAdd;
    QLineEdit *ePor;
    QPlainTextEdit *dxMemo1;
    QPushButton *btnOk, *btnExit;
};

} // namespace desk
