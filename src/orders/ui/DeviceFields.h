#pragma once

#include "common/ui/ScreenKit.h"
#include "orders/Reception.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace devices { class BarcodeScanner; }

namespace orders {

class Services;

// The device part of receiving a repair: what the device is (article, make, model,
// serial and its codes), its accessories and defect, the technician, the warranty, the
// urgency and the deadline, the client's own reference; with their lists, the questions
// that add a missing article, make or model to its catalogue, the model found by the
// IMEI's first digits, the barcode scanner, and the device's earlier repairs. Reception
// and the batch's device dialog both are built on it.
class DeviceFields;

// Runs the handler whenever the field loses the focus.
void onLeave(QWidget *field, std::function<void()> handler);

class DeviceFields : public QWidget
{
    Q_OBJECT

public:
    DeviceFields(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
    ~DeviceFields() override;

    static const QStringList &accessoryItems();

    // The service's form keys of these fields and the widgets that show them.
    common::ui::Fields fields() const;
    // The questions the clerk has said yes to (a name added to a catalogue, a short serial).
    core::Answers &answers() { return m_answers; }

    // Fills the device part of a form.
    void fill(ReceptionForm &form) const;
    // Takes the device of an order file: reference, deadline, make, model, serial,
    // accessories and defect.
    void takeFromFile(const ReceptionForm &form);

    // The order group's form: a screen adds its own rows of the order there.
    QFormLayout *orderForm() const { return m_orderForm; }
    // A group of the screen's own (the client) above the device, beside the order group.
    void addAboveDevice(QWidget *group);
    // The fields in tab order, the first and the last.
    QWidget *firstField() const;
    QWidget *lastField() const;

    QComboBox *brandField() const { return eMarka; }
    QLineEdit *defectMoreField() const { return eDefectMore; }

public Q_SLOTS:
    void scannerCode(const QString &code);
    void btnCheckClick(); // the device's earlier repairs
    void btnHistoryClick(); // the device's earlier orders by its serial alone
    void BitBtn1Click();  // the reference number received already?
    void addDefectClick();

private:
    void fillLists();
    void refillModels();
    void confirmCatalogueName(QComboBox *field);
    void articleChanged();
    void brandChanged();
    void warrantyChanged();
    void priorityChanged();
    void serialChanged(const QString &text);
    void showHistoryCount(qint64 count);
    void accessoryToggled(int row);
    void syncAccessoryTicks();
    template<typename Call>
    auto attempt(Call &&call) const
    {
        return m_kit.attempt(std::forward<Call>(call), fields());
    }

    Services &m_services;
    Reception &m_reception;
    common::ui::ScreenKit &m_kit;
    std::unique_ptr<devices::BarcodeScanner> m_scanner;
    core::Answers m_answers;
    bool m_syncingAccessories = false;
    QList<Technician> m_technicians;
    QFormLayout *m_orderForm = nullptr;
    class QGridLayout *m_grid = nullptr;

    QComboBox *eArt, *eMarka, *eModels, *cmbClerk, *cmbWarr, *cmbGarant, *cmbType, *cmbDlv, *cmbWarClient;
    QLineEdit *eSerial, *eMaden, *eSaveCode, *eHardID, *eSoftVer, *eHardVer, *eAksPop, *eDefectMore, *eFiscal;
    QCheckBox *chkImei;
    QLabel *lbImeiHint, *lbDlv, *lbWarClient;
    QListWidget *chkAcc;
    QPlainTextEdit *eDefect;
    QPushButton *addDefect, *BitBtn1, *btnCheck, *btnHistory;
    QDateEdit *backDate;
};

} // namespace orders
