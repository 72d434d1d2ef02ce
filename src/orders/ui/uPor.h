#pragma once

#include "common/ui/Screen.h"
#include "orders/Reception.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace devices { class BarcodeScanner; }

namespace orders {

class Services;

// The reception of a device for repair: one new order.
class TsrPor : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrPor(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
    ~TsrPor() override;

    // Proposes the number (asking for the first one); false when the screen cannot open.
    bool prepare();

    // The order is made for a planned visit at the client's: it starts with the visit's
    // client, and saving links the visit to it.
    void forVisit(qint64 visitId, const QString &client, const QString &address);

    // The order saved by this screen (0 before).
    qint64 savedNumber() const { return m_saved; }
    ReceptionForm form() const;

    static const QStringList &accessoryItems();

    // Picks a registered firm (the firm chooser, starting at the name typed); its name.
    using PickFirm = std::function<std::optional<QString>(const QString &typed)>;
    // The firm-choice button is shown once there is a chooser.
    void setFirmChooser(PickFirm pick);

public Q_SLOTS:
    void btnRecClick();
    void btnCancelClick();
    void btnCheckClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void addDefectClick();
    void bRecExpClick();
    void bCancelClick();
    void scannerCode(const QString &code);
    void btnFirmsClick();

private:
    void buildForm();
    void fillLists();
    void refillModels();
    void confirmCatalogueName(QComboBox *field);
    void articleChanged();
    void brandChanged();
    void warrantyChanged();
    void priorityChanged();
    void serialChanged(const QString &text);
    void clientNameLeft();
    void accessoryToggled(int row);
    void syncAccessoryTicks();
    void openSendOut();
    void printCard();

    Services &m_services;
    Reception &m_reception;
    std::unique_ptr<devices::BarcodeScanner> m_scanner;
    core::Answers m_answers; // the questions the clerk has said yes to
    qint64 m_saved = 0;
    qint64 m_visit = 0;
    PickFirm m_pickFirm;
    QPushButton *btnFirms = nullptr;
    bool m_syncingAccessories = false;

    QLineEdit *eNomer, *eDate, *eClientName, *eClientAdres, *eClientPhone, *eSerial, *eMaden, *eSaveCode, *eHardID,
        *eSoftVer, *eHardVer, *eAksPop, *eDefectMore, *eFiscal, *eNote, *eServAdres;
    QComboBox *eArt, *eMarka, *eModels, *cmbClerk, *cmbWarr, *cmbGarant, *cmbType, *cmbDlv, *cmbWarClient, *eServName;
    QLabel *lbDlv, *lbWarClient, *lbImeiHint;
    QDateEdit *backDate;
    QListWidget *chkAcc;
    QPlainTextEdit *eDefect;
    QCheckBox *chkImei, *chkPrn, *chkExt;
    QPushButton *btnRec, *btnCancel, *btnCheck, *BitBtn1, *BitBtn2, *addDefect, *bRecExp, *bCancel;
    QGroupBox *pExport;
    QList<Technician> m_technicians;
};

// The first order number, asked for while there is no order at all (reception and the
// air-conditioner form alike); empty when the user gives none.
std::optional<qint64> askStartNumber(QWidget *parent, common::ui::ScreenKit &kit);

} // namespace orders
