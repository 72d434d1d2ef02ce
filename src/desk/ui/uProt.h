#pragma once

#include "common/ui/Screen.h"
#include "desk/HandOverProtocols.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace common::ui { class OptionalDate; }

namespace desk {

class ProtocolModel;
class Services;

// The hand-over protocols of firm clients: the search, the gathering of a client's
// unnumbered rows into a protocol and its numbering, the reprint, the list's print and
// export.
class TfrmProt : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmProt(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void Button1Click();   // search
    void btnDeffClick();   // gather the current row
    void btnRecClick();    // number the gathered rows
    void btnCancelClick(); // give up the gathering
    void mnPrntClick();    // reprint the current row's protocol
    void BitBtn3Click();   // print the list
    void Button3Click();   // export

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProtocolRequest request() const;
    void filterChanged();
    void printProtocol(qint64 number);

    HandOverProtocols &m_protocols;
    ProtocolModel *m_model;
    QList<ProtocolClient> m_clients;
    qint64 m_gatheringClient = 0;
    QList<qint64> m_gathered;
    QLineEdit *searchStr;
    QComboBox *eProt, *eClient;
    common::ui::OptionalDate *date1, *date2;
    QPushButton *Button1;
    QTableView *grid;
    QLabel *pnNo;
    QFrame *panExt;
    QListWidget *mData;
    QPushButton *btnRec, *btnCancel;
    QPushButton *mnPrnt, *BitBtn3, *Button3, *BitBtn4;
};

} // namespace desk
