#pragma once

#include "orders/Reception.h"

#include <QDialog>
#include <QStringList>
#include <functional>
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

namespace core {
class Clock;
class Prompt;
} // namespace core
namespace staff { struct Session; }

namespace orders {

class BarcodeScanner;
class DeviceCatalogue;
struct DefectCode;

// The reception of a device for repair: one new order.
class TsrPor : public QDialog
{
    Q_OBJECT

public:
    // What the screen needs from around it, given by the program when it opens the screen.
    struct Hooks
    {
        std::function<std::optional<QString>()> askStartNumber;     // the first order's number
        std::function<std::optional<DefectCode>()> pickSymptom;     // the symptom catalogue as a picker
        std::function<void(const QString &)> showPreviousRepairs;   // the text viewer
        std::function<QString()> pickOrderFile;                     // empty: cancelled
        std::function<void(const ReceptionForm &, qint64)> printCard; // empty: the card cannot be printed yet
        bool checkImei = false;       // the serial must be a 15-digit number
        bool lookUpByImei = true;     // "Check GSM by IMEI"
        std::function<void(bool)> rememberLookUpByImei;
        BarcodeScanner *scanner = nullptr; // open when a scanner is in use
    };

    TsrPor(Reception &reception, DeviceCatalogue &catalogue, core::Prompt &prompt, const core::Clock &clock,
           const staff::Session &session, Hooks hooks, QWidget *parent = nullptr);

    // Proposes the number (asking for the first one); false when the screen cannot open.
    bool prepare();

    // The order saved by this screen (0 before).
    qint64 savedNumber() const { return m_saved; }
    ReceptionForm form() const;

    static const QStringList &accessoryItems();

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

private:
    void buildForm();
    void fillLists();
    void refillModels();
    bool confirmCatalogueName(QComboBox *field);
    void articleChanged();
    void brandChanged();
    void warrantyChanged();
    void priorityChanged();
    void serialChanged(const QString &text);
    void clientNameLeft();
    void accessoryToggled(int row);
    void syncAccessoryTicks();
    void openSendOut();
    void focusField(const QString &objectName);

    Reception &m_reception;
    DeviceCatalogue &m_catalogue;
    core::Prompt &m_prompt;
    const core::Clock &m_clock;
    const staff::Session &m_session;
    Hooks m_hooks;
    qint64 m_saved = 0;
    bool m_syncingAccessories = false;

    QLineEdit *eNomer, *eDate, *eClientName, *eClientAdres, *eClientPhone, *eSerial, *eMaden, *eSaveCode, *eHardID,
        *eSoftVer, *eHardVer, *eAksPop, *eDefectMore, *eFiscal, *eNote, *eServAdres;
    QComboBox *eArt, *eMarka, *eModels, *cmbClerk, *cmbWarr, *cmbGarant, *cmbType, *cmbDlv, *cmbWarClient, *eServName;
    QLabel *lbDlv, *lbWarClient;
    QDateEdit *backDate;
    QListWidget *chkAcc;
    QPlainTextEdit *eDefect;
    QCheckBox *chkImei, *chkPrn, *chkExt;
    QPushButton *btnRec, *btnCancel, *btnCheck, *BitBtn1, *BitBtn2, *addDefect, *bRecExp, *bCancel;
    QGroupBox *pExport;
    QList<Technician> m_technicians;
};

} // namespace orders
